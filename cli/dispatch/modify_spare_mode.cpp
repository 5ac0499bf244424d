#include "cli/dispatch/modify_spare_mode.h"

#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_spare_mode.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char kKeyword[] = "spareactivationmode";
const char* const kController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char kControllerMessage[] = "The specified target must be a controller.";
const char* const kSetSpareMode = Config::OPERATION_WRITE_SET_SPARE_MODE;
const char* const kSpareMode = Config::ATTR_NAME_SPARE_MODE;
const char* const kLockedMissingPassword = AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD;
const char* const kLockedMissingPasswordTrue = AC::ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE;

const char kEnablingQuestion[] =
    "Enabling Predictive Spare Activation Mode on an array that contains physical drives in predictive failure state "
    "will trigger an immediate rebuild of the spare drive.\n\nContinue? (y/n) ";
const char kDisablingQuestion[] =
    "Disabling Predictive Spare Activation Mode will remove all spare drive(s) from arrays that contain only RAID 0 "
    "logical drives.  Any spare rebuilds currently under way will complete and the predictive failure drive will be "
    "put offline, even after Predictive Spare Activation Mode is disabled.\n\nContinue? (y/n)";

bool HasLogicalDrive(const DeviceHandle& device) {
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return !found.empty();
}

}  // namespace

void StorageCLI::ModifySpareMode(StorageUTILS& utils, const DeviceHandle& device) {
  if (!device->HasOperation(kSetSpareMode)) {
    CError::PrintOperationNotSupported(utils.m_printer, device, kSetSpareMode);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(kSetSpareMode);
  if (operation) utils.m_printer.PrintLine(CMFacade::FormatOperationParameterOptions(device, operation, kSpareMode));
}

void ModifySpareActivationMode(StorageUTILS& utils, bool forced) {
  const DeviceHandle target = utils.m_selectedDevices.front().first;
  if (!target) return;
  const std::string value = utils.m_parameters.front().second;
  if (value == "?") {
    StorageCLI::ModifySpareMode(utils, target);
    return;
  }
  if (!HasLogicalDrive(target)) {
    if (target->HasAttributeAndIs(kLockedMissingPassword, kLockedMissingPasswordTrue))
      CError::PrintError(utils.m_printer, "One or more drives are locked due to a missing controller password.", "", 1);
    else
      CError::PrintError(utils.m_printer, "The specified device does not have any logical drives.", "", 1);
    return;
  }
  // The question comes first; the perform below then reports a leftover
  // parameter or a wrong target.
  const bool known = value == "predictive" || value == "failure" || value == "default";
  if (known && !forced) {
    bool declined = false;
    ConfirmUnlessForced(declined, forced, value == "predictive" ? kEnablingQuestion : kDisablingQuestion);
    if (declined) return;
  }
  utils.PerformSingleParameterOperation(kKeyword, kSpareMode, kSetSpareMode, kController, kControllerMessage);
}
