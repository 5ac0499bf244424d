// The execute steps of the delete, accelerator, identification-LED and
// set-all-ports-mode dialogs: what they run instead of, or before, the
// generic step. The drives an identification-LED dialog lights are those
// of device_roles.h.

#include <algorithm>
#include <iterator>

#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "sal/dialogs/device_roles.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/sal_globals.h"

namespace VLKSAL {

namespace {

using VLKSAL_PRIVATE::SALGlobals;
using LEDOption = VLKSAL_PRIVATE::_SALLEDManager::LEDManagerDurationOption;

namespace DeviceNames = Interface::NIMBMod::Device;
const char kDeleteArray[] = "OPERATION_WRITE_DELETE_ARRAY";

// The text after a value's fixed prefix length; a shorter value has none.
std::string After(const std::string& value, std::size_t prefix) {
  return value.size() >= prefix ? value.substr(prefix) : std::string();
}

unsigned int RoleMask(const std::string& set) {
  if (set == "DATA") return 2;
  if (set == "SPARE") return 4;
  if (set == "TRANSIENT") return 8;
  if (set == "UNASSIGNED") return 1;
  return 255;
}

struct DurationRow {
  const char* text;
  LEDOption option;
};
const DurationRow kDurations[] = {
    {"DEFAULT", VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_DEFAULT},
    {"TERMINATE", VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_TERMINATE},
    {"TIME1", VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_TIME1},
    {"TIME4", VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_TIME4},
    {"TIME24", VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_TIME24},
};

// Deleting the only logical drive of an array deletes the array: the
// handler then runs the array's deletion on the array. Only when the one
// logical drive below the parent is the target itself, so that no array
// holding another logical drive is ever taken for it.
void DeleteArrayWithItsOnlyLogicalDrive(std::string& deviceOperation, Common::shared_ptr<Core::Device>& target) {
  if (!target) return;
  const Common::shared_ptr<Core::Device> array = target->GetParent();
  if (!array) return;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  if (drives.size() != 1 || drives.begin()->get() != target.get()) return;
  deviceOperation = kDeleteArray;
  target = array;
}

}  // namespace

// The logical drive is read again first: one deleted since the page was
// opened never turns into the deletion of its array.
OperationPagePtr SALDeleteLogicalDriveHandler::Execute(unsigned int tag) {
  if (RereadTarget()) DeleteArrayWithItsOnlyLogicalDrive(m_deviceOperationName, m_targetDevice);
  return SALOperationHandler::Execute(tag);
}

OperationPagePtr SALDeleteCachingLunHandler::Execute(unsigned int tag) {
  if (RereadTarget()) DeleteArrayWithItsOnlyLogicalDrive(m_deviceOperationName, m_targetDevice);
  return SALOperationHandler::Execute(tag);
}

OperationPagePtr SALManageArrayAcceleratorHandler::Execute(unsigned int tag) {
  const char kId[] = "ATTR_NAME_UNIQUE_ID";
  OperationPagePtr initial = GetInitialPage();
  if (const OperationControl* control = initial ? initial->FindControl(kId, false) : nullptr) {
    std::vector<std::string> listed(control->m_Values.begin(), control->m_Values.end());
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> chosen;
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it) {
      if (it->first == kId) chosen.push_back(it->second);
    }
    std::vector<std::string> others;
    if (chosen.empty()) {
      others = listed;
    } else {
      std::sort(chosen.begin(), chosen.end());
      std::set_difference(listed.begin(), listed.end(), chosen.begin(), chosen.end(), std::back_inserter(others));
    }
    // The logical drives the choice leaves are acted on too: each must be
    // one the page showed.
    Common::vector<std::string> refusals;
    for (const std::string& id : others) {
      if (!refusals.empty()) break;
      if (VLKSAL_PRIVATE::CheckShownDevice(id, SALGlobals.m_deviceManager.GetDevice(id), refusals))
        m_secondaryArguments.push_back(Answer(kId, id));
    }
    if (!refusals.empty()) {
      OperationPagePtr page = NewPage();
      page->m_Tag = static_cast<std::int32_t>(tag);
      MakeErrorPage(page, refusals, "Dismiss");
      return page;
    }
  }
  return SALOperationHandler::Execute(tag);
}

bool SALDeleteMultipleArrayHandler::ActsOnShownDevices(const AnswerList&, bool reread, Common::vector<std::string>&) {
  if (!reread) return true;
  // The controller read again before anything is sent, by way of the
  // target or, with no target left, of the master: with array A deleted
  // from the command line while the page is open and another A made on
  // other drives, the registry's old A would pass as shown and the new A
  // would be deleted. Each array is then checked as it comes.
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  if (!RereadTarget()) manager.ReenumerateBeforeOperation(manager.GetMasterDevice(), kDeleteArray);
  return true;
}

OperationPagePtr SALDeleteMultipleArrayHandler::Execute(unsigned int tag) {
  OperationPagePtr page = NewPage();
  page->m_Tag = static_cast<std::int32_t>(tag);
  // A target that is no array (a controller, a logical drive) deletes
  // nothing and tells nothing. No target at all is the first confirmed
  // array found gone when the controller was read again (B deleted
  // elsewhere, B and A confirmed): it was an array, so A is deleted as
  // confirmed and B is told gone; stopping would leave A there, untold.
  if (m_targetDevice && !m_targetDevice->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY"))
    return page;
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  Common::vector<std::string> failures;
  bool deleted = false;
  const Common::vector<std::string> ids = SALGlobals.m_operationTexts;
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    const Common::shared_ptr<Core::Device> array = manager.GetDevice(*it);
    // An array other than the one the page was confirmed for is never
    // deleted: with array B deleted elsewhere and a new B made on other
    // drives, the new B's data would be lost. One gone is told gone.
    if (!VLKSAL_PRIVATE::CheckShownDevice(*it, array, failures)) continue;
    // A confirmed array that no longer offers its deletion (the cache of
    // its volume no longer the first of the cache array's, the caches
    // rebuilt elsewhere since the page opened) stays: passed over, the page
    // would say the arrays were deleted while it is still there.
    if (!array->HasOperation(kDeleteArray)) {
      failures.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
      continue;
    }
    const Core::OperationReturn result = array->Perform(array->GetOperation(kDeleteArray));
    // A refused deletion is told, never counted as deleted: with the
    // controller refusing B, the success note would tell B deleted.
    if (result.IsSuccess()) {
      deleted = true;
    } else {
      failures.push_back(VLKSAL_PRIVATE::FailureReasonOf(result));
    }
  }
  manager.ReenumerateAfterOperation(m_targetDevice, kDeleteArray);
  if (!failures.empty()) {
    MakeErrorPage(page, failures, deleted ? "Refresh" : "Dismiss");
    return page;
  }
  page->m_Messages.clear();
  page->m_Messages.push_back(OperationMessage("NOTE", "STR_DELETE_ARRAYS_SUCCESS"));
  page->m_Result = "ExecutedWithMessage";
  page->m_AuxiliaryText = manager.GetMasterDeviceId();
  Common::vector<OperationButton> buttons;
  buttons.push_back(OperationButton("Dismiss", "", "STR_DISMISS", true));
  page->SetButtons(buttons);
  page->FillAllSALTypes();
  return page;
}

OperationPagePtr SALBlinkDeviceHandler::Execute(unsigned int tag) {
  OperationPagePtr page = NewPage();
  page->m_Tag = static_cast<std::int32_t>(tag);
  bool on = true;
  std::string set;
  LEDOption option = VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_DEFAULT;
  for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it) {
    if (it->first == "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS") {
      on = it->second == "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON";
    } else if (it->first == "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET") {
      set = After(it->second, std::char_traits<char>::length("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_"));
    } else if (it->first == "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION") {
      const std::string duration =
          After(it->second, std::char_traits<char>::length("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_"));
      // A duration outside the table, or an answer no longer than the
      // prefix, leaves the option as it was.
      for (const DurationRow& row : kDurations) {
        if (duration == row.text) option = row.option;
      }
    }
  }
  VLKSAL_PRIVATE::_SALLEDManager::DeviceList devices;
  if (on) {
    VLKSAL_PRIVATE::CollectDevicesByRole(m_targetDevice, devices, RoleMask(set));
    // The manager lights the whole controller for an empty list (spares
    // chosen on an array that has none): drives nobody chose would blink,
    // and the page would tell it as done.
    if (devices.empty()) {
      Common::vector<std::string> texts;
      texts.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
      MakeErrorPage(page, texts, "Dismiss");
      return page;
    }
  } else {
    option = VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_OFF;
  }
  SALGlobals.m_ledManager.BlinkDevices(devices, option);
  page->m_Result = "Executed";
  page->m_Messages.clear();
  if (option == VLKSAL_PRIVATE::_SALLEDManager::LED_DURATION_OFF) {
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_OFF"));
  } else if (set != "ALL") {
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING"));
  }
  if (!page->m_Messages.empty()) {
    page->m_Result = "ExecutedWithMessage";
    Common::vector<OperationButton> buttons;
    buttons.push_back(OperationButton("Dismiss", "", "STR_DISMISS", true));
    page->SetButtons(buttons);
  }
  return page;
}

namespace {

struct PortModeRow {
  const char* all;
  const char* mode;
};
const PortModeRow kAllPortModes[] = {
    {"ATTR_VALUE_ALL_PORT_MODE_CORVEX", "ATTR_VALUE_PORT_MODE_CORVEX"},
    {"ATTR_VALUE_ALL_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_HBA"},
    {"ATTR_VALUE_ALL_PORT_MODE_MIXED", "ATTR_VALUE_PORT_MODE_MIXED"},
};
const char kSetPortMode[] = "OPERATION_WRITE_SET_PORT_MODE";
const char kPortAnswerPrefix[] = "STR_SEL_PORT_MODE_FOR_PORT_";

// Whether the submitted page showed port: its own mode control.
bool PageShowsPort(const Core::Device& port) {
  const OperationPagePtr& page = VLKSAL_PRIVATE::CurrentPage();
  return page && page->FindControl(kPortAnswerPrefix + port.GetValueFor("ATTR_NAME_PORT_ID"), true) != nullptr;
}

// One port's mode change; what went wrong is appended to errors. A port
// that no longer offers the change is passed over, unless the page showed
// it: 2I listed, then seeing a drive on a second connector (a dual-domain
// path) before the answer, would otherwise end on the success note though
// its mode was never set; it is told by name.
void SetPortMode(const Common::shared_ptr<Core::Device>& port, const std::string& mode,
                 Common::vector<std::string>& errors) {
  if (!port || !port->IsValid()) {
    errors.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
    return;
  }
  // RegisterWriteOperations: the port's write operations brought up to date.
  port->RefreshWriteOperations();
  if (!port->HasOperation(kSetPortMode)) {
    if (PageShowsPort(*port)) {
      errors.push_back("STR_PORT_NAME_X|" + port->GetValueFor("ATTR_NAME_PORT_NAME"));
      errors.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
    }
    return;
  }
  Common::shared_ptr<Core::DeviceOperation> operation = port->GetOperation(kSetPortMode);
  Core::SetExplicitArgument(operation, "ATTR_NAME_PORT_MODE", mode);
  const Core::OperationReturn result = port->Perform(operation);
  SALGlobals.m_deviceManager.ReenumerateAfterOperation(port, kSetPortMode);
  if (!result.HasAttribute("ATTR_NAME_STATUS")) {
    errors.push_back("STR_ERROR_VERIFY_STATUS");
    return;
  }
  if (result.IsSuccess()) return;
  errors.push_back("STR_PORT_NAME_X|" + port->GetValueFor("ATTR_NAME_PORT_NAME"));
  errors.push_back(VLKSAL_PRIVATE::FailureReasonOf(result));
}

}  // namespace

OperationPagePtr SALSetAllPortsModeHandler::Execute(unsigned int tag) {
  OperationPagePtr page = NewPage();
  page->m_Tag = static_cast<std::int32_t>(tag);
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  Common::vector<std::string> portIds;
  if (const Common::shared_ptr<Core::Device>& master = manager.GetMasterDevice()) {
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_PORT"));
    Core::DeviceFinder::DeviceList ports;
    finder.Find(ports, Core::DeviceFinder::kDepthFirst);
    for (auto it = ports.begin(); it != ports.end(); ++it) {
      portIds.push_back((*it)->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));
    }
  }
  const std::string all = VLKSAL_PRIVATE::AnswerAt(m_arguments, 0).second;
  const char* allMode = nullptr;
  for (const PortModeRow& row : kAllPortModes) {
    if (all == row.all) allMode = row.mode;
  }
  Common::vector<std::string> errors;
  if (allMode != nullptr) {
    for (auto it = portIds.begin(); it != portIds.end(); ++it) SetPortMode(manager.GetDevice(*it), allMode, errors);
  } else {
    // One answer per port after the set-type answer, each naming its port
    // by id behind the prefix's 27 characters; a missing answer, or a name
    // shorter than the prefix, sets nothing.
    const std::size_t prefix = std::char_traits<char>::length(kPortAnswerPrefix);
    for (unsigned int i = 1; i <= portIds.size(); ++i) {
      const Answer answer = VLKSAL_PRIVATE::AnswerAt(m_arguments, i);
      if (answer.first.size() < prefix) continue;
      const std::string wanted = answer.first.substr(prefix);
      for (auto it = portIds.begin(); it != portIds.end(); ++it) {
        const Common::shared_ptr<Core::Device> port = manager.GetDevice(*it);
        if (port && port->GetValueFor("ATTR_NAME_PORT_ID") == wanted) {
          SetPortMode(port, answer.second, errors);
          break;
        }
      }
    }
  }
  Common::vector<OperationButton> buttons;
  if (errors.empty()) {
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_SET_ALL_PORTS_EXECUTE_SUCCESS"));
    buttons.push_back(OperationButton("Dismiss", "", "STR_DISMISS", true));
    page->m_Result = "ExecutedWithMessage";
  } else {
    page->m_Messages.push_back(OperationMessage("ERROR", errors));
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_ERROR_SOME_PORTS_HAVE_ERRORS"));
    buttons.push_back(OperationButton("Refresh", "", "STR_DISMISS", true));
    page->m_Result = "ExecutedWithError";
  }
  page->SetButtons(buttons);
  page->FillAllSALTypes();
  return page;
}

}  // namespace VLKSAL
