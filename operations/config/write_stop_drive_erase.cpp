#include "operations/config/write_stop_drive_erase.h"

#include <cstdint>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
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
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint16_t kLeaveEraseState = 2;

bool IsLogicalDrive(const Core::Device& device) {
  return device.HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

bool IsSanitizePattern(const Core::Device& drive) {
  for (const char* pattern : {PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
                              PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN})
    if (drive.HasAttributeAndIs(LD::ATTR_NAME_ERASE_PATTERN, pattern)) return true;
  return false;
}

class WriteStopDriveEraseFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (IsLogicalDrive(*device)) {
      FilterIsNotBackupLogicalDevice backup;
      if (!TakeFilterResult(result, backup, device)) return result;
    }
    if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
        device->HasAssociation(A::ASSOCIATION_DATA_DRIVE)) {
      const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(A::ASSOCIATION_DATA_DRIVE);
      for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
        if (!*it || !(*it)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) continue;
        if ((*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) ||
            (*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP)) {
          result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
          return result;
        }
      }
    }
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (!device->HasAttribute(LD::ATTR_NAME_ERASE_STATUS)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING);
      return result;
    }
    if (device->HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_COMPLETED)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED);
      return result;
    }
    if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) && IsSanitizePattern(*device)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED);
      result.SetComment("Sanitize erase is running on a Vespra controller.");
      return result;
    }
    if (device->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED);
      result.SetComment("Sanitize erase is running on a non Vespra controller.");
    }
    return result;
  }
};

// The erase mark of a logical drive's configuration, cleared once its
// erase has stopped.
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

}  // namespace

Core::OperationReturn& UpdateDriveEraseState(Core::OperationReturn& result, Core::Device& drive, BMICDevice& device) {
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const bool logical = IsLogicalDrive(drive);
  std::uint16_t number = 0;
  if (logical) {
    number = Schema::LogicalDrive::GetDriveNumber(drive);
  } else {
    Schema::PhysicalDrive* physical = dynamic_cast<Schema::PhysicalDrive*>(&drive);
    if (physical == nullptr) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      return result;
    }
    number = physical->GetDriveNumber();
  }
  const EraseTarget target = logical ? EraseTarget::Logical(number) : EraseTarget::Physical(number);
  if (!ChangeDriveEraseWord(device, target, kLeaveEraseState, result)) return result;
  if (logical) ClearEraseMark(drive, device, result);
  return result;
}

Core::OperationReturn WriteStopDriveErase::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result;
  return UpdateDriveEraseState(result, drive, drive);
}

Core::OperationReturn WriteStopDriveErase::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result;
  return UpdateDriveEraseState(result, drive, drive);
}

std::string WriteStopDriveErase::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_STOP_DRIVE_ERASE;
}

Common::shared_ptr<Core::Filter> WriteStopDriveErase::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteStopDriveEraseFilter());
}

}  // namespace Operations
