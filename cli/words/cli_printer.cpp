/*
 * Routes printed text to one of four places and pages what was captured. Print passes its bytes to
 * Emit, which prefers the printer's open batch, then the process-wide held text, then the capture
 * buffer, then the stream. Batch and Hold put their own string in that path and pass it on through
 * Emit when they end or are released, so it lands in the next place that applies. FlushPaged
 * empties the capture buffer straight to the stream, so text still in a live batch or hold is not
 * part of it.
 */
#include "cli/words/cli_printer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/session/executor_state.h"
#include "cli/words/text_helpers.h"
#include "common/compound_list.h"

bool CLIPrinter::m_doPage = false;
Common::OutputStreamToBuffer CLIPrinter::m_pSS;
std::string* CLIPrinter::m_held = nullptr;
const char CLIPrinter::kPagingPrompt[] =
    "Press '+', '-', or 'q'  and then Enter for next page, previous page, and quit: ";

namespace {

std::istream* gPagingInput = &std::cin;

// Bypasses Emit on purpose: while paging is on, Emit would put the pages and the prompt back into
// the capture buffer.
void WriteTo(Common::OutputStream* stream, const std::string& text) {
  if (stream != nullptr && !text.empty()) stream->write(text.data(), static_cast<uint32_t>(text.size()));
}

// One answer line, at most 31 characters of it: a longer line gives its
// first 31 and leaves the stream failed. At the end of the input, or once
// the stream has failed, the answer is empty.
std::string ReadAnswer() {
  // The prompt waits in the console's buffer until it is written out.
  Common::FlushConsole();
  char line[32] = {};
  gPagingInput->getline(line, sizeof line);
  return line;
}

}  // namespace

void defaultHelper(std::string&) {}

CLIPrinter::CLIPrinter(Common::OutputStream* stream) : m_enabled(true), m_stream(stream) {}

// m_batch keeps its null default here, since a batch's text belongs to the one printer it was
// opened on.
CLIPrinter::CLIPrinter(const CLIPrinter& other) : m_enabled(other.m_enabled), m_stream(other.m_stream) {}

CLIPrinter& CLIPrinter::operator=(const CLIPrinter& other) {
  m_enabled = other.m_enabled;
  m_stream = other.m_stream;
  return *this;
}

CLIPrinter::Batch::Batch(CLIPrinter& printer) : m_printer(printer), m_owner(printer.m_batch == nullptr) {
  if (m_owner) m_printer.m_batch = &m_text;
}

CLIPrinter::Batch::~Batch() {
  if (!m_owner) return;
  // Detached before Emit, which would otherwise append the text to itself instead of sending it
  // on.
  m_printer.m_batch = nullptr;
  if (!m_text.empty()) m_printer.Emit(m_text.data(), static_cast<uint32_t>(m_text.size()));
}

CLIPrinter::Hold::Hold(CLIPrinter& printer) : m_printer(printer), m_owner(m_held == nullptr) {
  if (m_owner) m_held = &m_text;
}

CLIPrinter::Hold::~Hold() {
  // The address check matters after Release: another Hold may have become the owner since, and its
  // text must stay in place.
  if (m_owner && m_held == &m_text) m_held = nullptr;
}

void CLIPrinter::Hold::Release() {
  // A second Release does nothing, because the first one already detached the text.
  if (!m_owner || m_held != &m_text) return;
  m_held = nullptr;
  if (!m_text.empty()) m_printer.Emit(m_text.data(), static_cast<uint32_t>(m_text.size()));
  m_text.clear();
}

void CLIPrinter::Emit(const char* data, uint32_t length) {
  if (m_batch != nullptr) {
    m_batch->append(data, length);
  } else if (m_held != nullptr) {
    m_held->append(data, length);
  } else if (VLKSCL_PRIVATE::_gIsOfflineCLI || m_doPage) {
    m_pSS.write(data, length);
  } else if (m_stream != nullptr) {
    m_stream->write(data, length);
  }
}

CLIPrinter::~CLIPrinter() = default;

void CLIPrinter::SetPaging(bool on) { m_doPage = on; }

std::istream* CLIPrinter::SetPagingInput(std::istream* input) {
  std::istream* before = gPagingInput;
  gPagingInput = input != nullptr ? input : &std::cin;
  return before;
}

void CLIPrinter::PadToWidth(std::string& text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) text.append(static_cast<size_t>(width) - text.size(), ' ');
}

void CLIPrinter::Print(const std::string& text, int width) {
  if (!m_enabled) return;
  // Most texts need no padding and hold no NUL: they go out as they are.
  if ((width <= 0 || text.size() >= static_cast<size_t>(width)) && text.find('\0') == std::string::npos) {
    Emit(text.data(), static_cast<uint32_t>(text.size()));
    return;
  }
  // Padding comes before the cut at the NUL, so characters behind the NUL count toward the width:
  // "ab", NUL, "c" at width 6 prints just "ab".
  std::string padded = text;
  PadToWidth(padded, width);
  Emit(padded.data(), static_cast<uint32_t>(std::strlen(padded.c_str())));
}

void CLIPrinter::PrintLine(const std::string& text) { Print(text + "\n", 0); }

void CLIPrinter::PrintListValue(const std::string& value, const std::string& label, const std::string& suffix,
                                int width, void (*rewrite)(std::string&)) {
  if (value.empty() || !m_enabled) return;
  if (rewrite == nullptr) rewrite = defaultHelper;
  const Common::CompoundList items(value, true);
  for (auto it = items.begin(); it != items.end(); ++it) {
    std::string item = *it;
    rewrite(item);
    Print(label + item + suffix, width);
  }
}

void CLIPrinter::FlushPaged() {
  // Taken and cleared before any writing, so each return below, "q" included, leaves nothing for
  // the next flush.
  const std::string captured = m_pSS.size() != 0 ? m_pSS.getBuffer() : std::string();
  m_pSS.clear();

  int32_t height = 0;
  // LINES is looked at first, so it can turn paging on even when m_doPage is off.
  if (const char* lines = std::getenv("LINES")) {
    height = ReadLeadingDecimal<int32_t>(lines);
  } else if (!m_doPage) {
    WriteTo(m_stream, captured);
    return;
  } else {
    struct winsize size {};
    height = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_row : -1;
  }
  if (height == 0) {
    WriteTo(m_stream, captured);
    return;
  }

  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end = captured.find('\n'); end != std::string::npos; end = captured.find('\n', start)) {
    pieces.push_back(captured.substr(start, end - start));
    start = end + 1;
  }
  // The text after the last line end is a piece too, even when empty: "a\nb\n" gives "a", "b" and
  // "".
  pieces.push_back(captured.substr(start));

  // height - 1 lines fill a screen; a negative height makes that a number
  // no count reaches, so nothing is paged.
  const uint32_t perScreen = static_cast<uint32_t>(static_cast<int64_t>(height) - 1);
  // Two screens of lines. With height 24, perScreen is 23 and back is 46: "-" at the end of the
  // third screen (i = 68) continues at 68 - 46 + 1 = 23, the first line of the second.
  const int64_t back = 2 * static_cast<int64_t>(height) - 2;
  uint32_t count = 0;
  size_t i = 0;
  while (i < pieces.size()) {
    WriteTo(m_stream, pieces[i] + "\n");
    ++count;
    size_t next = i + 1;
    if (count >= perScreen) {
      WriteTo(m_stream, kPagingPrompt);
      // Other answers are read again without a new prompt. End of input gives an empty answer,
      // which counts as "+", so this loop cannot spin on a closed input.
      for (;;) {
        const std::string answer = ReadAnswer();
        const char first = answer.empty() ? '\0' : answer[0];
        if (first == '\0' || first == '+') {
          count = 0;
          break;
        }
        if (first == 'q') return;
        if (first == '-') {
          count = 0;
          if (i == 0) {
            // With height 1 back is 0, so "-" repeats the first line here but moves forward on
            // later ones.
            next = 0;
          } else if (back != 0) {
            next = static_cast<int64_t>(i) > back ? i - static_cast<size_t>(back) + 1 : 0;
          }
          break;
        }
      }
    }
    i = next;
  }
}
