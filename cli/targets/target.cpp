#include "cli/targets/target.h"

#include "cli/session/application_layer.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/keyword_tables.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_factory.h"
#include "sal/sal_globals.h"

namespace {

Common::shared_ptr<Core::Device>& TestRoot() {
  static Common::shared_ptr<Core::Device> root;
  return root;
}

bool IsWildcard(const std::string& word) { return word == "all" || word == "allunassigned"; }

}  // namespace

Common::shared_ptr<Core::Device> GetTargetRoot() {
  if (TestRoot()) return TestRoot();
  // The application layer's copy of the tree, the one its rescans keep.
  const Common::shared_ptr<Core::Device>& root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  return root ? root : Core::DeviceFactory().GetRootDevice();
}

void SetTargetRootForTesting(const Common::shared_ptr<Core::Device>& root) { TestRoot() = root; }

void RescanTopLevel() { VLKSCL_PRIVATE::GetApplicationLayer().RescanTopLevelDevices(); }

bool PrintErrorIf(CLIPrinter& printer, bool condition, const std::string& message) {
  if (condition) CError::PrintError(printer, message, "", 1);
  return condition;
}

std::string InvalidTargetSyntax(const std::string& word) {
  return "Invalid target syntax. \"" + word + "\" is not a valid target. Type \"help\" for more details.";
}

CTarget::CTarget(const CLIPrinter& printer) : m_printer(printer) {}

CTarget::~CTarget() { ReleaseControllerLocks(); }

void CTarget::SplitTargetWords() {
  m_targetWords.clear();
  for (const std::string& word : SplitQuoted(m_commandText, false, ' ')) {
    if (IsCommandWord(word)) break;
    m_targetWords.push_back(word);
  }
}

bool CTarget::CheckWildcardPlacement(size_t first, size_t last) {
  bool seenWildcard = false;
  for (size_t i = first; i < last && i < m_targetWords.size(); ++i) {
    const std::string& word = m_targetWords[i];
    if (IsWildcard(word)) {
      if (seenWildcard) {
        CError::PrintError(m_printer,
                           "After specifying a wildcard, you cannot specify any further devices in the target.", "",
                           1);
        return false;
      }
      seenWildcard = true;
    } else if (word.find("all") != std::string::npos) {
      CError::PrintError(m_printer, "Invalid command. Type \"help\" for a list of valid commands.", "", 1);
      return false;
    } else if (seenWildcard) {
      CError::PrintError(m_printer,
                         "After specifying a wildcard, you cannot specify any further devices in the target.", "", 1);
      return false;
    }
  }
  return true;
}

bool CTarget::CheckSetTargetWildcards(const std::vector<std::string>& words, size_t first, size_t last) {
  bool found = false;
  for (size_t i = first; i < last && i < words.size(); ++i) {
    if (words[i].find("all") == std::string::npos) continue;
    CError::PrintError(m_printer, "The set target command does not support wildcards.", "", 1);
    found = true;
  }
  return found;
}

void CTarget::ReplaceSelection(const DeviceList& list) {
  TargetSelection selection;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (CError::m_nErrorCode != 0) break;
    bool flag = false;
    for (const TargetEntry& old : m_selection) {
      if (old.first.get() == it->get()) flag = old.second;
    }
    selection.emplace_back(*it, flag);
  }
  m_selection.swap(selection);
}

bool CTarget::NoControllerBlockRaised() const {
  return !m_firmwareBlocked && !m_applicationBlocked && !m_cacheBlocked;
}

std::vector<Common::shared_ptr<Core::Device>> CTarget::SelectedDevices() const {
  std::vector<Common::shared_ptr<Core::Device>> devices;
  for (const TargetEntry& entry : m_selection)
    if (entry.first) devices.push_back(entry.first);
  return devices;
}

DeviceList CTarget::FindBelowSelection(const std::string& type,
                                       const std::vector<std::pair<std::string, std::string>>& criteria) const {
  DeviceList found;
  // Below every selected device, not the first alone: after "controller
  // all" a level searched below one controller would drop the others'.
  std::vector<Core::Device*> roots;
  for (const TargetEntry& entry : m_selection) {
    if (!entry.first) continue;
    bool seen = false;
    for (Core::Device* root : roots) seen = seen || root == entry.first.get();
    if (seen) continue;
    roots.push_back(entry.first.get());
    Core::DeviceFinder finder(entry.first);
    finder.AddCriterion(MakeCriterion(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
    for (const auto& [name, value] : criteria) finder.AddCriterion(MakeCriterion(name, value));
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
  }
  return found;
}

namespace TargetDeviceList {

void Resolve(CTarget& target, const std::string& commandText, TargetSelection::const_iterator first,
             TargetSelection::const_iterator last, bool quiet, bool lockMode, const std::string& commandWord) {
  target.m_lockMode = lockMode;
  target.m_commandText = commandText;
  target.m_selection.assign(first, last);
  if (quiet) target.m_printer.SetEnabled(false);
  target.ResolveTarget(commandWord);
  target.m_printer.SetEnabled(true);
}

void AppendDevicesTo(const CTarget& target, TargetSelection& destination) {
  destination.insert(destination.end(), target.m_selection.begin(), target.m_selection.end());
}

}  // namespace TargetDeviceList

bool HasDriveWildcard(const std::string& text) {
  for (const std::string& word : SplitAtWhitespace(text)) {
    if (IsCommandWord(word)) return false;
    if (word.find("all") != std::string::npos || word.find("port=") != std::string::npos ||
        word.find("status=") != std::string::npos) {
      return true;
    }
  }
  return false;
}
