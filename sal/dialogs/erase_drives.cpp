// The erase-drives dialog: the selected drives grouped by the erase
// patterns they accept, one choice per group (with the sanitize
// completion mode under each sanitize pattern), and the execute step that
// erases each group's drives with the group's pattern, going on past a
// drive that fails.

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/operation_arguments.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/erase_pattern_options.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/sal_globals.h"
#include "sal/views/physical_drive_record.h"

namespace VLKSAL {

namespace {

using VLKSAL_PRIVATE::SALGlobals;
typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

const char kEraseDrive[] = "OPERATION_WRITE_ERASE_DRIVE";
const char kAttributeName[] = "ATTR_NAME_ATTRIBUTE_NAME";
const char kInterface[] = "ATTR_NAME_INTERFACE";
const char kUnrestrictedMarker[] = "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE";
const char kUnrestricted[] = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED";
const char kRestricted[] = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED";
const char kCompletionMode[] = "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE";
const char kGroupPrefix[] = "STR_SEL_ERASE_TYPE_GROUP";
const char kContainedDevices[] = "CONTAINED_DEVICES";
const char kDefaultPattern[] = "ATTR_VALUE_ERASE_PATTERN_4";

const char* const kSanitizePatterns[] = {
    "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE",
    "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
    "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
};

bool IsSanitizePattern(const std::string& pattern) {
  for (const char* name : kSanitizePatterns) {
    if (pattern == name) return true;
  }
  return false;
}

// The parameter a class of the capability tree sets; a class for the
// drive interface sets none here.
std::string ParameterOf(Core::Capability& parameter) {
  const std::string name = parameter.GetValueFor(kAttributeName);
  return name == kInterface ? std::string() : name;
}

bool Contains(const Common::vector<std::string>& list, const std::string& text) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == text) return true;
  }
  return false;
}

// Same number of patterns, and every one of options among them.
bool SamePatterns(const Common::vector<std::string>& options, const Common::vector<std::string>& entry) {
  if (options.size() != entry.size()) return false;
  for (auto it = options.begin(); it != options.end(); ++it) {
    if (!Contains(entry, *it)) return false;
  }
  return true;
}

std::string Index(unsigned int n) { return std::to_string(n); }

OperationControl CompletionModeControl(unsigned int group, bool unrestricted) {
  OperationControl control;
  control.m_Name = kCompletionMode + Index(group);
  control.m_Label = kCompletionMode;
  control.AddProperty("CONTROL_TYPE", "Radio");
  control.AddProperty("DATA_TYPE", "String");
  control.AddProperty("CARDINALITY", "Single");
  if (unrestricted) control.m_Values.push_back(kUnrestricted);
  control.m_Values.push_back(kRestricted);
  control.AddProperty("DEFAULT_VALUE", kRestricted);
  control.AddProperty("DEFAULT_VALUE_INDEX", unrestricted ? "1" : "0");
  return control;
}

// The "LABEL" of the drive's summary section, followed by ":"; nothing
// for a drive without one.
void AppendDriveLabel(const Common::shared_ptr<Core::Device>& drive, Common::vector<std::string>& errors) {
  const DevicePropertySections sections = VLKSAL_PRIVATE::GetPhysicalDriveDetails(drive, 0);
  if (sections.empty()) return;
  const DevicePropertySection& summary = sections[0];
  for (auto it = summary.second.begin(); it != summary.second.end(); ++it) {
    if (it->first == "LABEL") {
      errors.push_back(it->second + ":");
      return;
    }
  }
}


}  // namespace

void GetErasePatternOptions(ErasePatternSets& sets, const std::string& id) {
  const Common::shared_ptr<Core::Device> drive = SALGlobals.m_deviceManager.GetDevice(id);
  if (!drive || !drive->HasOperation(kEraseDrive)) return;
  const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kEraseDrive);
  const CapabilityPtr root = operation ? operation->GetCapabilities(drive) : CapabilityPtr();
  if (!root) return;
  Common::vector<std::string> options;
  // Once a sanitize pattern that may complete unrestricted is met, every
  // later class ends with the marker as well.
  bool unrestricted = false;
  for (auto parameter = root->Begin(); parameter != root->End(); ++parameter) {
    if (!*parameter) continue;
    const std::string name = ParameterOf(**parameter);
    for (auto value = (*parameter)->Begin(); value != (*parameter)->End(); ++value) {
      if (!*value) continue;
      if (!name.empty() && (*value)->HasAttribute(name)) options.push_back((*value)->GetValueFor(name));
      if (unrestricted) continue;
      for (auto nested = (*value)->Begin(); nested != (*value)->End() && !unrestricted; ++nested) {
        if (!*nested) continue;
        const std::string mode = ParameterOf(**nested);
        if (mode.empty()) continue;
        for (auto choice = (*nested)->Begin(); choice != (*nested)->End(); ++choice) {
          if (*choice && (*choice)->HasAttributeAndIs(mode, kUnrestricted)) unrestricted = true;
        }
      }
    }
    if (unrestricted) options.push_back(kUnrestrictedMarker);
  }
  bool merged = false;
  for (auto it = sets.begin(); it != sets.end(); ++it) {
    if (!SamePatterns(options, it->first)) continue;
    it->second.push_back(id);
    merged = true;
  }
  if (merged) return;
  Common::vector<std::string> drives;
  drives.push_back(id);
  sets.push_back(ErasePatternSet(options, drives));
}

OperationControlList SALEraseDrivesHandler::GetControls(const CapabilityPtr&) {
  ErasePatternSets sets;
  const Common::vector<std::string> selected = SALGlobals.m_selectedDeviceIds;
  for (auto it = selected.begin(); it != selected.end(); ++it) GetErasePatternOptions(sets, *it);
  OperationControlList controls;
  for (unsigned int n = 0; n < sets.size(); ++n) {
    const ErasePatternSet& set = sets[n];
    OperationControl control;
    control.m_Name = kGroupPrefix + Index(n);
    control.m_Label = "STR_SEL_ERASE_TYPE";
    control.AddProperty("CONTROL_TYPE", "RadioDevices");
    control.AddProperty("DATA_TYPE", "String");
    control.AddProperty("CARDINALITY", "Single");
    const bool unrestricted = Contains(set.first, kUnrestrictedMarker);
    for (auto p = set.first.begin(); p != set.first.end(); ++p) {
      if (*p == kUnrestrictedMarker) continue;
      control.m_Values.push_back(*p);
      if (IsSanitizePattern(*p)) {
        Common::vector<OperationControl> children;
        children.push_back(CompletionModeControl(n, unrestricted));
        control.m_ChildControls.push_back(Common::pair<std::string, Common::vector<OperationControl> >(*p, children));
      }
      if (*p == kDefaultPattern) {
        control.AddProperty("DEFAULT_VALUE", *p);
        control.AddProperty("DEFAULT_VALUE_INDEX", Index(control.m_Values.size() - 1));
      }
    }
    for (auto id = set.second.begin(); id != set.second.end(); ++id) control.AppendPropertyValue(kContainedDevices, *id);
    controls.push_back(control);
  }
  return controls;
}

void SALEraseDrivesHandler::EraseDrive(const std::string& id, const std::string& pattern, const std::string& mode,
                                       const OperationPagePtr& page, Common::vector<std::string>& errors) {
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  const Common::shared_ptr<Core::Device> drive = manager.GetDevice(id);
  // A drive that is no longer the one the page showed is refused with the
  // text alone; the other drives are erased all the same.
  if (!VLKSAL_PRIVATE::CheckShownDevice(id, drive, errors)) return;
  // RegisterWriteOperations: the drive's write operations brought up to date.
  drive->RefreshWriteOperations();
  // A drive the page listed that no longer offers the erase (1I:1:9
  // started erasing elsewhere since) is told: passed over, the page would
  // say Executed for a drive that got nothing.
  if (!drive->HasOperation(m_deviceOperationName)) {
    AppendDriveLabel(drive, errors);
    errors.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(m_deviceOperationName);
  Core::SetExplicitArgument(operation, "ATTR_NAME_ERASE_PATTERN", pattern);
  // The completion mode the page asked for goes with the pattern: without
  // it a sanitize answered "unrestricted" would run in the drive's default.
  if (!mode.empty()) {
    Core::SetExplicitArgument(operation, kCompletionMode, mode);
  }
  const Core::OperationReturn result = drive->Perform(operation);
  manager.ReenumerateAfterOperation(drive, m_deviceOperationName);
  if (!result.HasAttribute("ATTR_NAME_STATUS")) {
    errors.push_back("STR_ERROR_VERIFY_STATUS");
    return;
  }
  if (result.IsSuccess()) {
    page->m_Result = "Executed";
    AddResultMessages(result, page);
    return;
  }
  AppendDriveLabel(drive, errors);
  errors.push_back(VLKSAL_PRIVATE::FailureReasonOf(result));
}

OperationPagePtr SALEraseDrivesHandler::Execute(unsigned int tag) {
  OperationPagePtr page = NewPage();
  page->m_Tag = static_cast<std::int32_t>(tag);
  const OperationPagePtr current = VLKSAL_PRIVATE::CurrentPage();
  const std::size_t prefix = std::char_traits<char>::length(kGroupPrefix);
  Common::vector<std::string> errors;
  const AnswerList answers = m_arguments;
  for (auto answer = answers.begin(); answer != answers.end(); ++answer) {
    if (answer->first.size() < prefix || answer->first.compare(0, prefix, kGroupPrefix) != 0) continue;
    const OperationControl* found = current ? current->FindControl(answer->first, false) : nullptr;
    if (found == nullptr) continue;
    // A copy: the erases below may change what the current page holds.
    const OperationControl group = *found;
    const std::string& pattern = answer->second;
    // The group's completion mode goes with a pattern that asks for one
    // (a sanitize pattern, under which the group's control holds it); a
    // group without that answer erases restricted, as the drive does by
    // default.
    std::string mode;
    if (!group.GetChildControls(pattern).empty()) {
      const std::string modeName = kCompletionMode + answer->first.substr(prefix);
      for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (it->first == modeName) {
          mode = it->second;
          break;
        }
      }
    }
    const Common::vector<std::string> ids = VLKSAL_PRIVATE::SplitAtBar(group.GetProperty(kContainedDevices));
    for (auto id = ids.begin(); id != ids.end(); ++id) EraseDrive(*id, pattern, mode, page, errors);
  }
  if (!errors.empty()) {
    page->m_Messages.clear();
    page->m_Messages.push_back(OperationMessage("ERROR", errors));
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_ERROR_OTHER_DRIVES_WILL_CONTINUE"));
    Common::vector<OperationButton> buttons;
    buttons.push_back(OperationButton("Refresh", "", "STR_DISMISS", true));
    page->m_Buttons = buttons;
    page->m_Result = "ExecutedWithError";
    page->FillAllSALTypes();
  }
  return page;
}

}  // namespace VLKSAL
