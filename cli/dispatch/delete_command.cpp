// "delete": removes a controller's whole configuration, arrays or logical
// drives of the targets. A chain of checks may turn a deletion of logical
// drives into the deletion of their array (every drive of one array named)
// or into a clear configuration of their controller (every drive of the
// controller named), told by their count: a target names the drives of one
// controller, each once. Unless "forced", the user confirms; a declined
// question deletes nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/controller_warnings.h"
#include "cli/targets/delete_op.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/framework/device_lookup.h"
#include "schema/logical_drive.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace ConfigArray = Interface::ConfigMod::Array;
namespace ConfigController = Interface::ConfigMod::ArrayController;
namespace ConfigDrive = Interface::ConfigMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
typedef Common::shared_ptr<Core::Device> Handle;

const char kZeroIdentifier[] = "00000000000000000000000000000000";
const char kRenameWarning[] =
    "Deleting an array can cause other array letters to become renamed. E.g. Deleting array A from arrays A,B,C "
    "will result in two remaining arrays A,B ... not B,C";
const char kWriteBackCached[] =
    "This logical drive is currently being cached using the \"write-back\" write policy. To be able to delete it, "
    "convert it to \"write-through\" write policy. For example, the following command converts logical drive 1 on "
    "the controller in slot 0 to use the \"write-through\" write policy:\n\tctrl slot=0 ld 1 modify "
    "writepolicy=writethrough\n";

std::vector<Handle> LogicalDrivesUnder(const Handle& device) {
  return Operations::FindDevices(
      device, {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE))});
}

bool Offers(const Handle& device, const char* operation) { return device && device->HasOperation(operation); }

// The first operating-system volume of the drive is in use. The deletion
// operations themselves refuse a drive any of whose volumes is in use.
bool FirstVolumeInUse(const Handle& drive) { return drive && Schema::LogicalDrive::IsVolumeInUse(*drive); }

bool BootVolumeSet(const Handle& controller, const char* name) {
  return controller && controller->HasAttribute(name) && controller->GetValueFor(name) != kZeroIdentifier;
}

}  // namespace

void StorageCLI::Delete() {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  // The command's flags and what its first target is.
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  const bool override = TakeFlagParameter(utils.m_parameters, "override");
  bool wildcard = HasDriveWildcard(utils.m_commandText);
  const Handle first = utils.m_selectedDevices.front().first;
  std::string kind = first ? first->GetValueFor(Dev::ATTR_NAME_TYPE) : std::string();

  // An unsupported configuration asks before anything else.
  if (!forced && first && ReportUnsupportedConfiguration(m_printer, first, true)) {
    bool declined = false;
    ConfirmUnlessForced(declined, forced,
                              "Any previously existing data on the logical drive may not be valid or recoverable. "
                              "Continue? (y/n) ");
    if (declined) return;
  }

  // Logical drives named: all of an array's or a controller's become the
  // deletion of that array or controller.
  if (kind == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    const Handle array = GetArrayOfDevice(first);
    const Handle controller = GetControllerOfDevice(first);
    const std::vector<Handle> arrayDrives = LogicalDrivesUnder(array);
    const std::vector<Handle> controllerDrives = LogicalDrivesUnder(controller);
    std::vector<Handle> targets;
    for (const auto& entry : utils.m_selectedDevices) targets.push_back(entry.first);
    bool sameArray = true;
    const std::string arrayId = array ? array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : std::string();
    for (const Handle& target : targets) {
      const Handle own = GetArrayOfDevice(target);
      if ((own ? own->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : std::string()) != arrayId) {
        sameArray = false;
        break;
      }
    }
    const bool allDeletable = std::all_of(arrayDrives.begin(), arrayDrives.end(), [](const Handle& drive) {
      return Offers(drive, ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
    });
    auto becomeArrayDeletion = [&]() {
      utils.m_selectedDevices.clear();
      utils.m_selectedDevices.push_back(TargetEntry(array, false));
      kind = A::ATTR_VALUE_TYPE_ARRAY;
      wildcard = false;
    };
    // As many drives named as the controller (the array) has: every drive
    // of the controller (of the array) is named.
    if (targets.size() == controllerDrives.size()) {
      if (!allDeletable) {
        CError::PrintError(m_printer, MapString(ConfigController::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES), "", 1);
      } else if (Offers(controller, ConfigController::OPERATION_WRITE_CLEAR_CONFIGURATION)) {
        utils.m_selectedDevices.clear();
        utils.m_selectedDevices.push_back(TargetEntry(controller, false));
        kind = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
        wildcard = false;
      } else if (arrayDrives.size() == 1 && targets.size() == 1) {
        if (FirstVolumeInUse(first)) {
          CError::PrintError(m_printer, MapString(ConfigController::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES), "", 1);
        } else {
          becomeArrayDeletion();
        }
      }
    } else if (targets.size() == arrayDrives.size() && sameArray && allDeletable) {
      becomeArrayDeletion();
    } else if (targets.size() > 1) {
      CError::PrintError(m_printer,
                         "You must either delete the last logical drive or all logical drives in a given array or "
                         "controller.",
                         "", 1);
    }
  }

  // Arrays: the renaming warning, and whether the array's logical drives
  // can go with it.
  bool zephcache = false;
  if (kind == A::ATTR_VALUE_TYPE_ARRAY && !wildcard) {
    m_printer.Print(std::string("\n").append(WrapText(kRenameWarning, "Warning: ", 79)).append("\n\n"), 0);
    const Handle array = utils.m_selectedDevices.front().first;
    zephcache = array && array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE);
    bool allDeletable = true;
    bool inUse = false;
    for (const Handle& drive : LogicalDrivesUnder(array)) {
      allDeletable = allDeletable && Offers(drive, ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
      inUse = inUse || FirstVolumeInUse(drive);
    }
    if (!allDeletable && !zephcache && !Offers(array, ConfigArray::OPERATION_WRITE_DELETE_ARRAY)) {
      if (inUse) {
        CError::PrintError(m_printer, MapString(ConfigController::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES), "", 1);
      } else {
        CError::PrintError(m_printer,
                           "Cannot delete this array. One or more logical drives in this array may have an associated "
                           "Zephcache that is not the last one created in the Zephcache Array.",
                           "", 1);
      }
    }
  }

  // Every controller at once (a wildcard) is refused.
  if (CError::GetErrorCode() == 0 && kind == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && wildcard)
    CError::PrintError(m_printer, "Deleting all controllers is currently not supported.", "", 1);

  // A cache logical drive named alone is a Zephcache deletion.
  if (kind == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE && !wildcard && first &&
      first->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
    zephcache = true;

  // A controller's logical drives must all be deletable (unless
  // "override" is given); checked after an earlier refusal too.
  if (kind == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && !override) {
    const Handle controller = utils.m_selectedDevices.front().first;
    const bool hba = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA);
    Handle blocking;
    for (const Handle& drive : LogicalDrivesUnder(controller)) {
      if (Offers(drive, ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE)) continue;
      if (hba && CError::GetUnavailableReason(drive, ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE) ==
                     Reason::ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO)
        continue;
      blocking = drive;
      break;
    }
    if (blocking && blocking->HasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK)) {
      // `Core::DeviceFinder::FindFirst` with the type and the primary LUN.
      const Handle primary = Operations::FindFirstDevice(
          GetControllerOfDevice(blocking),
          {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)),
           Operations::Criterion(LD::ATTR_NAME_PRIMARY_LUN, blocking->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN))});
      CError::PrintError(m_printer, (primary ? GetDeviceTypeText(primary, 0) + " " : std::string()) + kWriteBackCached,
                         "", 1);
    } else if (blocking && !utils.ReportUnusedParameters()) {
      CError::PrintError(m_printer,
                         "Has cached LUN or " + MapString(ConfigController::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES) +
                             " or " + MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK) +
                             ".  The delete command deletes part of an existing configuration. If performing a clear "
                             "configuration of the entire controller (i.e. ctrl slot=1 delete), the \"override\" option "
                             "may be specified to allow mounted volumes to be removed.",
                         "", 1);
    }
  }

  // A controller without logical drives has nothing to delete.
  const Handle target = utils.m_selectedDevices.front().first;
  if (facade.IsDeviceOfType(target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
      target->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) == "0")
    CError::PrintError(m_printer, "The specified device does not have any logical drives.", "", 1);

  // Any refusal so far, or a parameter no check took, ends the command.
  if (CError::GetErrorCode() != 0) return;
  if (utils.ReportUnusedParameters()) return;

  // The data-loss question (the Zephcache one for a cache), unless forced.
  bool declined = false;
  ConfirmUnlessForced(declined, forced,
                            zephcache ? "This action will result in the Zephcache being deleted. The logical drive "
                                        "will no longer be accelerated by a Zephcache. Continue? (y/n)"
                                      : "Deleting the specified device(s) will result in data being lost. Continue? "
                                        "(y/n) ");
  if (declined) return;

  // Each target is deleted in turn, after its own questions (other logical
  // drives moved, a boot volume cleared).
  CDeleteOp deletion(m_printer);
  deletion.m_override = override;
  const StorageUTILS::SelectedDevices targets = utils.m_selectedDevices;
  for (const auto& entry : targets) {
    const Handle& device = entry.first;
    bool go = true;
    if (!forced && facade.IsDeviceOfType(device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
      const Handle array = GetArrayOfDevice(device);
      declined = false;
      if (!array || array->GetValueFor(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) !=
                        device->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER))
        go = ConfirmUnlessForced(declined, forced,
                                       "This operation will cause other logical drives in the array to be moved. While "
                                       "these drives are being moved, some operations on this array may not be "
                                       "available. Continue? (y/n) ") && go;
    }
    if (!forced && facade.IsDeviceOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        (BootVolumeSet(device, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) || BootVolumeSet(device, AC::ATTR_NAME_BOOT_VOLUME_SECONDARY)) &&
        device->HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) && device->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) != "0") {
      declined = false;
      go = ConfirmUnlessForced(declined, forced,
                                     "There is currently a boot volume defined for this controller. Performing this "
                                     "operation will cause the boot volume to be cleared. Continue? (y/n)") && go;
    }
    if (!forced && facade.IsDeviceOfType(device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
      const Handle controller = GetControllerOfDevice(device);
      const std::string id = device->GetValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
      const bool boot = (BootVolumeSet(controller, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) &&
                         controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) == id) ||
                        (BootVolumeSet(controller, AC::ATTR_NAME_BOOT_VOLUME_SECONDARY) &&
                         controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY) == id);
      if (boot) {
        declined = false;
        go = ConfirmUnlessForced(declined, forced,
                                       "This logical drive is currently set as a boot volume (primary or secondary). "
                                       "Performing this operation will cause the boot volume to be cleared. Continue? "
                                       "(y/n)") && go;
      }
    }
    if (go) deletion.Execute(device);
  }
}
