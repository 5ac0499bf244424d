/*
 * Switches a process-wide flag through an operation of the root device, and uses that flag to
 * report which controller created the configuration on the physical drives. The "modify" handler
 * sets the flag and leaves it as set. The report turns it on, reads the controller again, prints
 * what its drives now carry and turns it off, one controller after another. The order matters,
 * because the attribute is looked for on the drives after the read made under the flag.
 */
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

// `StorageCLI::SetCapabilityMaskFlag`. The flag is the process's own: the
// operation sets it and sends nothing to a controller, so the result is
// not examined.
void SetCapabilityMaskFlag(const std::string& flag, const std::string& word) {
  const DeviceHandle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  if (!root || !root->HasOperation(kSetCapabilityMask)) return;
  const Common::shared_ptr<Core::DeviceOperation> operation = root->GetOperation(kSetCapabilityMask);
  if (!operation) return;
  // The word is translated into the value that this flag's attribute uses, so callers can pass the
  // command line's own "on" and "off".
  SetExplicitArgument(operation, flag, CMFacade::TranslateParameterValue(flag, word));
  root->Perform(operation);
  // Leaves no flag behind in the operation object once it has run.
  operation->ClearArguments();
}

void ModifyReadPhysicalDriveControllerInfo(StorageUTILS& utils, CLIPrinter& printer) {
  const std::string value = TakeParameterValue(utils.m_parameters, "readpdctrlinfo", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  // An empty value is passed over if a check above has already failed, as that error was told;
  // without one it is an invalid parameter. Any other value is examined in both cases, so "?"
  // lists the options even after a failure. It also sets failed, which keeps "?" from being
  // switched as a value.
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
  SetCapabilityMaskFlag(kReadControllerInfo, value);
}

void ShowCreatingControllers(StorageUTILS& utils, CLIPrinter& printer) {
  if (utils.ReportUnusedParameters()) return;
  // The whole selection is checked before the first read, so one wrong target among several stops
  // the report before any controller is touched.
  for (const auto& selected : utils.m_selectedDevices) {
    if (!selected.first || !selected.first->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, kControllerType)) {
      CError::PrintError(printer, kControllerMessage, "", 1);
      return;
    }
  }
  // The loop runs over a copy, so its references do not depend on the selection staying unchanged
  // during the reads.
  const StorageUTILS::SelectedDevices controllers = utils.m_selectedDevices;
  for (const auto& selected : controllers) {
    const DeviceHandle& controller = selected.first;
    // The drives are read again while the flag is on, and it is switched
    // off whatever the read gave.
    SetCapabilityMaskFlag(kReadControllerInfo, "on");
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
      // A drive without the attribute is left out, so a controller can appear with its heading
      // alone.
      if (!drive->HasAttribute(kCreatingSerialNumber)) continue;
      printer.Print("   " + GetDeviceTypeText(drive, 0), 0);
      printer.PrintLine(
          std::string(1, ' ').append(MapString(kCreatingSerialNumber)).append(": ").append(drive->GetValueFor(kCreatingSerialNumber)));
    }
    // Switches the flag off even if it was on before the report, so a run over at least one
    // controller undoes an earlier "readpdctrlinfo=on".
    SetCapabilityMaskFlag(kReadControllerInfo, "off");
    printer.PrintLine("");
  }
}
