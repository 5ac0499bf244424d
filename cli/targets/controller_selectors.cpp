// The controller level of a target: its grammar and the selectors "slot=",
// "serialnumber=", "index=", "first", "all", "noncx" and the I/O location.

#include <cctype>
#include <cstdlib>

#include "cli/words/cli_error.h"
#include "cli/words/keyword_tables.h"
#include "cli/targets/target.h"
#include "cli/words/text_helpers.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"

namespace {

namespace Controller = Interface::StorageMod::ArrayController;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// Every device of kind type in the tree, depth first, matching criteria.
DeviceList FindInTree(const std::string& type, const std::vector<std::pair<std::string, std::string>>& criteria) {
  DeviceList found;
  const Common::shared_ptr<Core::Device> root = GetTargetRoot();
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, Core::AttributeValue(type)));
  for (const auto& [name, value] : criteria) finder.AddCriterion(Core::Attribute(name, Core::AttributeValue(value)));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// The words of the I/O-location selector that follow it ("iobay=",
// "iochassis="); they belong to the selector.
size_t LocationWordsAfter(const std::vector<std::string>& words, size_t selector) {
  size_t count = 0;
  for (size_t i = selector + 1; i < words.size(); ++i) {
    const std::string name = SplitNameValue(words[i], '=').first;
    if (name != "iobay" && name != "iochassis") break;
    ++count;
  }
  return count;
}

}  // namespace

size_t SelectorWordCount(const std::vector<std::string>& words, size_t selector) {
  if (selector >= words.size()) return 0;
  if (SplitNameValue(words[selector], '=').first != "iocabinet") return 1;
  return 1 + LocationWordsAfter(words, selector);
}

Core::Attribute MakeCriterion(const std::string& name, const std::string& value) {
  return Core::Attribute(name, Core::AttributeValue(value));
}

std::pair<std::string, std::string> SplitNameValue(const std::string& word, char separator) {
  const size_t cut = word.find(separator);
  if (cut == std::string::npos) return {word, ""};
  const size_t next = word.find(separator, cut + 1);
  return {word.substr(0, cut), word.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1)};
}

std::string FindTargetWordValue(const std::vector<std::string>& words, size_t first, size_t last,
                                const std::string& name) {
  for (size_t i = first; i < last && i < words.size(); ++i) {
    const auto [wordName, value] = SplitNameValue(words[i], '=');
    if (wordName == name && !value.empty()) return value;
  }
  return "";
}

bool ParseTargetWords(CTarget& target, size_t first, size_t last) {
  const std::vector<std::string>& w = target.m_targetWords;
  last = std::min(last, w.size());
  CLIPrinter& printer = target.m_printer;
  if (first >= last || w[first] != "controller") {
    CError::PrintError(printer, "Expecting \"controller\" in target. Type \"help\" for more information.", "", 1);
    return false;
  }
  if (first + 1 == last) {
    CError::PrintError(printer, "Expecting parameters to identify controller", "", 1);
    return false;
  }
  const size_t selector = first + 1;
  const std::string name = SplitNameValue(w[selector], '=').first;
  auto value = [&](const char* n) { return FindTargetWordValue(w, selector, last, n); };
  if (name == "slot") {
    if (PrintErrorIf(printer, value("slot").empty(), "Expecting \"slot=#\"")) return false;
  } else if (name == "serialnumber") {
    if (PrintErrorIf(printer, value("serialnumber").empty(), "Expecting \"serialnumber=#\"")) return false;
  } else if (name == "index") {
    if (PrintErrorIf(printer, value("index").empty(), "Expecting \"<target> index=#\"")) return false;
  } else if (name == "iocabinet") {
    bool failed = PrintErrorIf(printer, value("iobay").empty(), "Expecting \"iobay=#\"");
    failed = PrintErrorIf(printer, value("iochassis").empty(), "Expecting \"iochassis=#\"") || failed;
    failed = PrintErrorIf(printer, value("iocabinet").empty(), "Expecting \"iocabinet=#\"") || failed;
    if (failed) return false;
  } else if (name != "all" && name != "noncx" && name != "first") {
    CError::PrintError(printer,
                       "The controller must be identified by slot, serialnumber, index, first, or IPF information.",
                       "", 1);
    return false;
  }

  const size_t device = selector + SelectorWordCount(w, selector);
  if (device >= last) return true;
  const std::string& d = w[device];
  if (d == "array") {
    const size_t id = device + 1;
    if (id >= last || w[id] == "logicaldrive" || w[id] == "physicaldrive" || w[id] == "ssdphysicaldrive" ||
        w[id] == "port") {
      CError::PrintError(printer, "Expecting parameters to identify array", "", 1);
      return false;
    }
    if (id + 1 >= last) return true;
    const std::string& after = w[id + 1];
    if (after == "logicaldrive" || after == "physicaldrive" || after == "tapedrive" || after == "ssdphysicaldrive") {
      return true;
    }
    CError::PrintError(printer, InvalidTargetSyntax(after), "", 1);
    return false;
  }
  if (d == "enclosure" || d == "logicaldrive" || d == "physicaldrive" || d == "ssdphysicaldrive" ||
      d == "tapedrive" || d == "sep" || d == "zoningsep" || d == "port") {
    if (device + 1 < last && !IsCommandWord(w[device + 1])) return true;
    CError::PrintError(printer, "Expecting parameters to identify " + d, "", 1);
    return false;
  }
  CError::PrintError(printer, InvalidTargetSyntax(d), "", 1);
  return false;
}

void CTarget::SelectDirectly(const Common::shared_ptr<Core::Device>& controller) {
  m_selection.emplace_back(controller, false);
  if (!m_lockMode) return;
  // A command that changes configuration reads the controller afresh, as
  // a slot's: the start-up's tree offers no write operation, so that
  // without the read "ctrl first modify rebuildpriority=high" (or
  // "index=1") is refused on the controller that "ctrl slot=0" changes
  // ("... is not a valid option ... There are no options currently
  // available.", exit 1).
  if (IsControllerRefreshEnabled()) ReadControllerAfresh(m_selection.back());
  // It is locked as every other selector's controller: unlocked, "ctrl
  // first modify rebuildpriority=high" would send its change while another
  // instance holds the controller's lock and may be changing it.
  m_resolvedControllers.push_back(controller);
}

bool CTarget::ResolveController(size_t position, const std::string& commandWord) {
  const std::string s = position < m_targetWords.size() ? m_targetWords[position] : std::string();
  const auto [name, value] = SplitNameValue(s, '=');

  if (s == "all" || s == "noncx") {
    // Under "all" a command that changes configuration reads every
    // controller afresh, as it reads the one controller a slot names: the
    // start-up's tree offers no write operation, so that without the read
    // "ctrl all modify rebuildpriority=high" is refused on a controller that
    // "ctrl slot=0" changes ("... is not a valid option for ... There are no
    // options currently available."). "noncx" drops the array controllers
    // from its selection, so it reads none of them.
    SelectControllers(FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {}), m_lockMode && s == "all");
    if (s == "all") {
      DeviceList failed = FindInTree(Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, {});
      for (auto it = failed.begin(); it != failed.end(); ++it) m_selection.emplace_back(*it, false);
    } else {
      m_selection.clear();
      DeviceList adapters = FindInTree(Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA, {});
      for (auto it = adapters.begin(); it != adapters.end(); ++it) m_selection.emplace_back(*it, false);
    }
  } else if (name == "slot") {
    SelectControllers(FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {{Controller::ATTR_NAME_SLOT, value}}),
                      true);
  } else if (name == "serialnumber") {
    const std::string wanted = ToUpperText(value);
    const size_t found = SelectControllers(
        FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {{Controller::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, wanted}}),
        true);
    if (found == 0) {
      // A serial number stored with trailing blanks.
      DeviceList all = FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {});
      for (auto it = all.begin(); it != all.end(); ++it) {
        if (Common::TrimRight((*it)->GetValueFor(Controller::ATTR_NAME_CONTROLLER_SERIAL_NUMBER)) != wanted) continue;
        SelectDirectly(*it);
        break;
      }
    }
  } else if (name == "iocabinet") {
    const std::string cabinet = FindTargetWordValue(m_targetWords, 0, m_targetWords.size(), "iocabinet");
    const std::string bay = FindTargetWordValue(m_targetWords, 0, m_targetWords.size(), "iobay");
    const std::string chassis = FindTargetWordValue(m_targetWords, 0, m_targetWords.size(), "iochassis");
    bool missing = PrintErrorIf(m_printer, bay.empty(), "Expecting \"iobay=#\"");
    missing = PrintErrorIf(m_printer, chassis.empty(), "Expecting \"iochassis=#\"") || missing;
    missing = PrintErrorIf(m_printer, cabinet.empty(), "Expecting \"iocabinet=#\"") || missing;
    if (!missing) {
      SelectControllers(FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                   {{Controller::ATTR_NAME_IO_CABINET, cabinet},
                                    {Controller::ATTR_NAME_IO_BAY, bay},
                                    {Controller::ATTR_NAME_IO_CHASSIS, chassis}}),
                        true);
    }
  } else if (name == "index" || name == "first") {
    const bool numeric = AllCharactersMatch(isdigit, value);
    const long long number = ReadLeadingDecimal<int>(value);
    const long long wanted = name == "first" ? (numeric ? 0 : -1) : number - 1;
    DeviceList all = FindInTree(Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {});
    long long counter = 0;
    for (auto it = all.begin(); it != all.end() && wanted >= 0; ++it, ++counter) {
      if (counter != wanted) continue;
      SelectDirectly(*it);
      break;
    }
  }

  if (m_selection.empty() && CError::m_nErrorCode == 0) {
    if (s == "all") {
      if (NoControllerBlockRaised() && commandWord != "diag") {
        CError::PrintError(m_printer,
                           "No controllers detected. Possible causes:\n\t- The driver for the installed controller(s) "
                           "is not loaded.\n\t- On LINUX, the scsi_generic (sg) driver module is not loaded.\n\tSee "
                           "the README file for more details.",
                           "", 1);
      }
    } else if (NoControllerBlockRaised()) {
      const bool failedInSlot =
          name == "slot" &&
          !FindInTree(Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER,
                      {{Controller::ATTR_NAME_SLOT, value}})
               .empty();
      CError::PrintError(m_printer,
                         "The controller identified by \"" + s +
                             (failedInSlot ? "\" is in a failed state and no further information can be obtained."
                                           : "\" was not detected."),
                         "", 1);
    }
  }
  return CError::m_nErrorCode == 0;
}
