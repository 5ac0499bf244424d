#include "cli/targets/implicit_target.h"

#include <cstddef>
#include <string>
#include <vector>

#include "cli/session/hypervisor_host.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_text_tokenizer.h"
#include "cli/words/command_words.h"
#include "cli/words/keyword_tables.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"

namespace {

std::vector<std::string> Words(const std::string& line) { return SplitQuoted(line, false, ' '); }

// line with every character of a parameter's value (after a word's first
// "=") and of a quoted run made one that no phrase holds, each at its own
// place.
std::string WithoutValues(const std::string& line) {
  std::string bare = line;
  bool inValue = false;
  for (QuotedRunReader reader(line); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    const std::size_t width = step.kind == QuotedRunReader::Kind::kEscape ? 2 : 1;
    if (step.kind == QuotedRunReader::Kind::kOutside) {
      const char c = line[step.at];
      if (c == ' ') {
        inValue = false;
        continue;
      }
      if (!inValue) {
        inValue = c == '=';
        continue;
      }
    }
    bare.replace(step.at, width, width, '\x01');
  }
  return bare;
}

// The line holds phrase, anywhere but inside a value: a value holding a
// target command's words (modify logicaldrivelabel="clear target") would
// otherwise turn the modify into that command, and the modify would never
// run.
bool Holds(const std::string& line, const char* phrase) {
  return WithoutValues(line).find(phrase) != std::string::npos;
}

}  // namespace

CImplicitTarget::~CImplicitTarget() { ReleaseLocks(); }

void CImplicitTarget::ReleaseLocks() {
  if (m_targetText.empty()) return;
  m_target.LockControllers();
  m_target.ReleaseControllerLocks();
}

bool CImplicitTarget::SetTarget(const std::string& line) {
  const std::string prefix = "set target ";
  if (!Holds(line, prefix.c_str())) return false;
  ReleaseLocks();
  // The line is expected to begin with the phrase: the target is the rest.
  const std::string newText = line.size() > prefix.size() ? line.substr(prefix.size()) : std::string();
  TargetSelection none;
  // The command word only ends the target words, as the text's end would:
  // the devices selected are those of the text alone.
  TargetDeviceList::Resolve(m_target, newText + " show", none.begin(), none.end(), true, true, "show");
  TargetSelection selected;
  TargetDeviceList::AppendDevicesTo(m_target, selected);
  // The words' own syntax errors are printed, the resolution's are not.
  const bool valid = ParseTargetWords(m_target, 0, Words(newText).size());
  const bool resolved = valid && !selected.empty();
  if (resolved) {
    m_printer.PrintLine("\n   \"" + ShownCommandText(newText) + "\"\n");
    m_targetText = newText;
  } else if (!m_targetText.empty()) {
    m_printer.PrintLine("   The target was not changed. Current target: \"" + ShownCommandText(m_targetText) + "\"\n");
  } else {
    m_printer.PrintLine("   The target was not set. The controller may be locked for configuration by another application.\n");
  }
  return true;
}

bool CImplicitTarget::RemembersMixedModeController() {
  if (m_targetText.empty()) return false;
  TargetSelection none;
  TargetDeviceList::Resolve(m_target, m_targetText, none.begin(), none.end(), true, true, "");
  TargetSelection selected;
  TargetDeviceList::AppendDevicesTo(m_target, selected);
  m_target.ReleaseControllerLocks();
  if (selected.empty() || !selected.front().first) return false;
  namespace AC = Interface::StorageMod::ArrayController;
  Common::shared_ptr<Core::Device> device = selected.front().first;
  if (!CMFacade(m_printer).IsDeviceOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) device = GetControllerOfDevice(device);
  return device && device->HasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
}

bool CImplicitTarget::ClearTarget(const std::string& line) {
  if (!Holds(line, "clear target")) return false;
  ReleaseLocks();
  m_targetText.clear();
  m_printer.PrintLine("\n   Target Cleared.\n");
  return true;
}

bool CImplicitTarget::ShowTarget(const std::string& line) {
  if (line.find("show target") == std::string::npos && line != "target") return false;
  // The last word at single blanks: a quoted value ending in these words
  // (logicaldrivelabel="show target") ends in a quotation mark.
  const size_t blank = line.rfind(' ');
  if (line.substr(blank == std::string::npos ? 0 : blank + 1) != "target") return false;
  m_printer.PrintLine(m_targetText.empty() ? "\n   Target not set.\n" : "\n   " + ShownCommandText(m_targetText) + "\n");
  return true;
}

bool CImplicitTarget::ShowView(const std::string& line, bool physicalView) {
  if (!Holds(line, "show view")) return false;
  m_printer.PrintLine("");
  m_printer.PrintLine(physicalView ? "   view=physical" : "   view=logical");
  m_printer.PrintLine("");
  return true;
}

bool CImplicitTarget::ShowExitOnError(const std::string& line, bool exitOnError) {
  if (!Holds(line, "show exitonerror") && !Holds(line, "show eoe")) return false;
  m_printer.PrintLine("");
  m_printer.PrintLine(exitOnError ? "   exitonerror=enabled" : "   exitonerror=disabled");
  m_printer.PrintLine("");
  return true;
}

bool CImplicitTarget::NeedsImplicitTarget(const std::string& line) const {
  const std::vector<std::string> words = Words(line);
  return words.empty() || IsCommandWord(words[0]) || words[0] != "controller";
}

std::string HandleTargetCommand(CImplicitTarget& implicitTarget, const std::string& text, bool physicalView,
                                bool exitOnError) {
  // Outside values: on the hypervisor host "ld 1 modify logicaldrivelabel=target"
  // would be refused with exit 0 and the modify never run.
  if (Holds(text, "target") && IsHypervisorHost()) {
    implicitTarget.GetPrinter().PrintLine("\n   Command cannot be used under this operating system\n");
    return "";
  }
  bool handled = implicitTarget.SetTarget(text);
  handled = implicitTarget.ClearTarget(text) || handled;
  handled = implicitTarget.ShowTarget(text) || handled;
  handled = implicitTarget.ShowView(text, physicalView) || handled;
  handled = implicitTarget.ShowExitOnError(text, exitOnError) || handled;
  if (handled) return "";
  if (implicitTarget.NeedsImplicitTarget(text)) return implicitTarget.GetTargetText() + " " + text;
  return text;
}
