#include "operations/config/drive_erase_state_change.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/device_association.h"
#include "operations/config/logical_drive_erase_mark.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint16_t kLeaveEraseState = 2;

// device is a data drive of a split-mirror backup array (orphaned or not).
bool IsBackupArrayMember(Core::Device& device) {
  if (!device.HasAssociation(A::ASSOCIATION_DATA_DRIVE)) return false;
  const Common::shared_ptr<Core::DeviceAssociation> arrays = device.GetAssociation(A::ASSOCIATION_DATA_DRIVE);
  for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
    if (!*it || !(*it)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) continue;
    if ((*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) ||
        (*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP))
      return true;
  }
  return false;
}

// The erase mark of a logical drive's configuration, cleared once its
// erase has stopped. Both configuration commands record into the
// operation's own result, not into one that is dropped: with the 0x51 write
// refused by the controller, the drive stays hidden from the host and a
// dropped result would report it re-enabled (a failure told as success).
void ClearEraseMark(Core::Device& drive, BMICDevice& device, Core::OperationReturn& result) {
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, device, result)) return;
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
  std::uint8_t* bytes = record.bytes();
  if ((bytes[kBiosDisableFlagOffset] & kEraseMarkBit) == 0) return;
  bytes[kBiosDisableFlagOffset] = static_cast<std::uint8_t>(bytes[kBiosDisableFlagOffset] & ~kEraseMarkBit);
  const Handle array = FindArrayOfLogicalDrive(drive.GetSelf());
  if (array && FindLogicalDrives(array).size() > 1)
    ClearSpareAssignmentMaps(bytes, record.size(), device.GetMaxPhysicalDrivesSupported());
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, device, result);
  if (WriteBusRescanType::IsBusRescanEnabled()) {
    SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(FindParentController(drive.GetSelf()).get());
    if (scsi != nullptr) scsi->Rescan();
  }
}

bool IsLogicalDrive(const Core::Device& device) {
  return device.HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

// UpdateDriveEraseState: the request to leave the erase state in the
// drive's word, then for a logical drive its erase mark cleared.
Core::OperationReturn LeaveEraseState(Core::Device& drive, BMICDevice& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const bool logical = IsLogicalDrive(drive);
  std::uint16_t number = 0;
  if (logical) {
    number = Schema::LogicalDrive::GetDriveNumber(drive);
  } else {
    Schema::PhysicalDrive* physical = dynamic_cast<Schema::PhysicalDrive*>(&drive);
    if (physical == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    number = physical->GetDriveNumber();
  }
  const EraseTarget target = logical ? EraseTarget::Logical(number) : EraseTarget::Physical(number);
  if (!ChangeDriveEraseWord(device, target, kLeaveEraseState, result)) return result;
  if (logical) ClearEraseMark(drive, device, result);
  return result;
}

}  // namespace

Core::OperationReturn DriveEraseStateChange::visit(Schema::LogicalDrive& drive) { return LeaveEraseState(drive, drive); }

Core::OperationReturn DriveEraseStateChange::visit(Schema::PhysicalDrive& drive) { return LeaveEraseState(drive, drive); }

bool DriveEraseStateChange::PassEraseStateFilters(Core::FilterReturn& result, const Handle& device) {
  if (IsBackupArrayMember(*device)) {
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
    return false;
  }
  FilterControllerStatus status;
  if (!TakeFilterResult(result, status, device)) return false;
  if (!device->HasAttribute(LD::ATTR_NAME_ERASE_STATUS)) {
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING);
    return false;
  }
  return true;
}

}  // namespace Operations
