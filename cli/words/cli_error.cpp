#include "cli/words/cli_error.h"

#include <algorithm>

#include "cli/session/hypervisor_host.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"

int CError::m_nErrorCode = 0;
bool CError::m_shouldExitOnError = false;
bool CError::m_errorEncountered = false;

void CError::PrintError(CLIPrinter& printer, const std::string& message, const std::string& detail, int code) {
  printer.PrintLine("");
  printer.PrintLine(WrapText(message, "Error: ", 79));
  printer.PrintLine(detail);
  m_nErrorCode = code;
  if (m_shouldExitOnError) m_errorEncountered = true;
}

std::string CError::GetUnavailableReason(const Common::shared_ptr<Core::Device>& device,
                                        const std::string& operation) {
  if (!device || !device->HasUnavailableOperation(operation)) return "";
  const Common::shared_ptr<Core::AttributeSource> record = device->GetUnavailableOperation(operation);
  if (!record) return "";
  return record->GetValueFor(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
}

void CError::PrintOperationNotSupported(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device,
                                        const std::string& operation) {
  const Common::shared_ptr<Core::Device> held = device;
  const std::string reason = GetUnavailableReason(held, operation);
  const std::string reasonPart = reason.empty() ? std::string() : "\nReason: " + MapString(reason);
  PrintError(printer,
             "This operation is not supported with the current configuration. Use the \"show\" command on devices "
             "to show additional details about the configuration." +
                 reasonPart,
             "", 1);
}

namespace {

// The word of text around position: from after the blank before it to the
// next blank. At a blank, the word that follows it.
void WordAt(const std::string& text, size_t position, size_t& begin, size_t& end) {
  begin = position;
  while (begin > 0 && text[begin - 1] != ' ' && text[begin] != ' ') --begin;
  if (text[begin] == ' ') ++begin;
  end = text.find(' ', begin);
  if (end == std::string::npos) end = text.size();
}

}  // namespace

std::string GetWordAt(const std::string& text, size_t position) {
  if (position >= text.size()) return "";
  size_t begin = 0;
  size_t end = 0;
  WordAt(text, position, begin, end);
  return text.substr(begin, end - begin);
}

std::string WrapText(const std::string& original, const std::string& prefix, size_t width) {
  // Where the installation's wrapped-text marker is, every wrapped text
  // ends with one blank.
  const std::string text = WrapsWithTrailingBlank() ? original + " " : original;
  const size_t indent = prefix.size();
  std::string result;
  std::string line = prefix;
  auto breakLine = [&]() {
    result += line;
    result += '\n';
    line.assign(indent, ' ');
  };
  auto append = [&](char c) {
    if (c != '\0') line += c;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      breakLine();
      ++i;
      continue;
    }
    const bool full = width != 0 && !line.empty() && line.size() % width == 0;
    if (i > 0 && full) {
      if (c == ' ') {
        ++i;  // blanks at the end of a full line are never printed
        continue;
      }
      if (text[i - 1] == ' ') {
        breakLine();
        append(c);
        ++i;
        continue;
      }
      size_t begin = 0;
      size_t end = 0;
      WordAt(text, i, begin, end);
      if (indent + (end - begin) > width) {
        // The word cannot fit on any line: cut it here.
        breakLine();
        append(c);
        ++i;
        continue;
      }
      // Move the word to the next line whole, dropping the blank before it.
      // A line end inside the word still ends the line and indents the next:
      // copied along, the unavailable-operation refusal's "configuration.\nReason:"
      // put its reason at column 0 and counted the line before it into its width.
      const size_t nuls = static_cast<size_t>(std::count(text.begin() + begin, text.begin() + i, '\0'));
      const size_t onLine = i - begin - nuls;  // the NULs were never put on the line
      line.erase(line.size() - onLine - 1);
      breakLine();
      const size_t lineEnd = text.find('\n', begin);
      const size_t moved = lineEnd < end ? lineEnd : end;
      line += text.substr(begin, moved - begin);
      i = moved;
      continue;
    }
    append(c);
    ++i;
  }
  result += line;
  return result;
}
