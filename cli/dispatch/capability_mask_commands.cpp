#include "cli/dispatch/capability_mask_commands.h"

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_global_capability_mask_class.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "sal/sal_globals.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace Flag = Interface::StorageMod::GlobalCapabilityMask;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Root = Interface::StorageMod::ModRoot;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char* const kSetCapabilityMask = Root::OPERATION_WRITE_SET_CAPABILITY_MASK;
const char* const kReadControllerInfo = Flag::ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO;
const char* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char kControllerMessage[] = "The specified target must be a controller.";
const char* const kSerialNumber = AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER;
const char* const kCreatingSerialNumber = PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER;

}  // namespace

// A switch that did not take is reported: a report read without the flag
// would show the drives as if no controller had created their configuration.
// `StorageCLI::SetCapabilityMaskFlag`.
bool SetCapabilityMaskFlag(CLIPrinter& printer, const std::string& flag, const std::string& word) {
  const DeviceHandle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  if (!root || !root->HasOperation(kSetCapabilityMask)) {
    if (root) CError::PrintOperationNotSupported(printer, root, kSetCapabilityMask);
    else CError::PrintError(printer, "The capability flags cannot be switched.", "", 1);
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = root->GetOperation(kSetCapabilityMask);
  if (!operation) {
    CError::PrintOperationNotSupported(printer, root, kSetCapabilityMask);
    return false;
  }
  SetExplicitArgument(operation, flag, CMFacade::TranslateParameterValue(flag, word));
  const Core::OperationReturn result = root->Perform(operation);
  operation->ClearArguments();
  if (result.IsSuccess()) return true;
  CMFacade facade(printer);
  facade.CheckOperationReturn(result);
  if (CError::GetErrorCode() == 0) CError::SetErrorCode(1);
  return false;
}

void ModifyReadPhysicalDriveControllerInfo(StorageUTILS& utils, CLIPrinter& printer) {
  const std::string value = TakeParameterValue(utils.m_parameters, "readpdctrlinfo", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  if ((!value.empty() || !failed) && value != "on" && value != "off") {
    if (value == "?") {
      printer.PrintLine("Available options are:\n   on\n   off");
    } else {
      CError::PrintError(printer, "Invalid parameters. readpdctrlinfo\nAvailable options are:\n   on\n   off", "",
                         1);
    }
    failed = true;
  }
  if (failed) return;
  SetCapabilityMaskFlag(printer, kReadControllerInfo, value);
}

void ShowCreatingControllers(StorageUTILS& utils, CLIPrinter& printer) {
  if (utils.ReportUnusedParameters()) return;
  for (const auto& selected : utils.m_selectedDevices) {
    if (!selected.first || !selected.first->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, kControllerType)) {
      CError::PrintError(printer, kControllerMessage, "", 1);
      return;
    }
  }
  const StorageUTILS::SelectedDevices controllers = utils.m_selectedDevices;
  for (const auto& selected : controllers) {
    const DeviceHandle& controller = selected.first;
    // The drives are read again while the flag is on; it is switched off
    // whatever the read gave.
    if (!SetCapabilityMaskFlag(printer, kReadControllerInfo, "on")) return;
    Core::Device::ReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
    printer.Print(GetDeviceTypeText(controller, 0), 0);
    if (controller->HasAttribute(kSerialNumber))
      printer.PrintLine(std::string(1, ' ').append(MapString(kSerialNumber)).append(": ").append(controller->GetValueFor(kSerialNumber)));
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    Core::DeviceFinder::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::kDepthFirst);
    for (const DeviceHandle& drive : drives) {
      if (!drive->HasAttribute(kCreatingSerialNumber)) continue;
      printer.Print("   " + GetDeviceTypeText(drive, 0), 0);
      printer.PrintLine(
          std::string(1, ' ').append(MapString(kCreatingSerialNumber)).append(": ").append(drive->GetValueFor(kCreatingSerialNumber)));
    }
    const bool switchedOff = SetCapabilityMaskFlag(printer, kReadControllerInfo, "off");
    printer.PrintLine("");
    if (!switchedOff) return;
  }
}
