#include "operations/config/write_manage_logical_drive_acceleration.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/config/cache_config_status.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/transformation_filters.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint8_t kIoBypassFlag = 0x08;  // bMoreUnitFlags

bool InIoPath(const Core::Device& array) {
  return array.HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
}

bool HasCachedPrimary(const Handle& array) {
  for (const Handle& drive : FindLogicalDrives(array))
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
      return true;
  return false;
}

class WriteManageLogicalDriveAccelerationFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle controller = FindParentArrayController(device);
    if (!controller) {
      result.SetAvailable(false);
      return result;
    }
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                                      AC::ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE)) {
      result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    if (!controller->HasAttributeAndIs(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("IO Bypass is not supported on the controller");
      result.SetFixAdvice("Upgrade to FW and OS Drivers that support Gravlo");
      return result;
    }
    if (!device->HasAttributeAndIs(A::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD) &&
        !device->HasAttributeAndIs(A::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS);
      result.SetComment("The operation is only applicable to SSDs");
      return result;
    }
    if (device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE) ||
        device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP) ||
        device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
      result.SetComment("The array is the wrong type; ATTR_NAME_ARRAY_TYPE cannot be CACHE, SET_BACKUP or SET_BACKUP_ORPHAN");
      return result;
    }
    if (HasCachedPrimary(device)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
      result.SetComment("Cannot enable GRAVLO on a cached primary volume");
      return result;
    }
    if (device->HasAttribute(A::ATTR_NAME_STATUS) && !device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(
          device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)
              ? Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE
              : Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      return result;
    }
    FilterArrayLDStatus drives;
    if (!TakeFilterResult(result, drives, device)) return result;
    if (device->HasAttributeAndIs(A::ATTR_NAME_IS_ARRAY_TRANSFORMING, A::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
      return result;
    }
    FilterControllerStatus status;
    TakeFilterResult(result, status, controller);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteManageLogicalDriveAcceleration::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = array.GetSelf();
  const Handle controller = FindParentArrayController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  const bool current = InIoPath(array);
  std::string target = current ? A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT : A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH;
  if (HasArgument(A::ATTR_NAME_ACCELERATION_MODE)) target = GetArgument(A::ATTR_NAME_ACCELERATION_MODE);
  bool ioPath = false;
  bool acceleratorOn = false;
  if (target == A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) {
    ioPath = true;
  } else if (target == A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT) {
    acceleratorOn = HasArgumentAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
  } else {
    // A refused mode changes nothing: marked before the refusal,
    // "ATTR_VALUE_ACCELERATION_MODE_SOMETIMES" would leave an accelerated
    // array marked independent.
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, A::ATTR_NAME_ACCELERATION_MODE, result);
    return result;
  }
  if (current && ioPath) return result;

  // What the change did is named when it fails part way (the drives whose
  // record was written, the caching it turned off); nothing is undone.
  ChangeRecord change;
  std::vector<std::uint16_t> numbers;
  std::vector<std::string> cachedIds;  // the drives whose caching was on
  std::vector<std::string> ids;
  for (const Handle& drive : FindLogicalDrives(self)) {
    const std::uint16_t number = Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    numbers.push_back(number);
    ids.push_back(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    change.Plan(ids.back());
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
      cachedIds.push_back(ids.back());
  }

  if (ioPath) {
    // A cached primary volume would keep its SSD cache beside the bypass;
    // its pair is not taken apart here (UpdateCacheLunAssociation with
    // destroy): refused, nothing sent. Taken apart, a performer that skipped
    // the filter on an array whose drive has a write-back cache would
    // destroy cache drives nobody named, with the lines not yet written.
    if (HasCachedPrimary(self)) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      return result;
    }
    // The bypass must not run beside a cache still on: a failed map update
    // stops here rather than be reported as done, for with the bypass set
    // the host's I/O would pass by write-back data the cache still holds.
    result = SenseCacheConfigStatus(controller, false, numbers);
    if (!result.IsSuccess()) return result;
    for (const std::string& id : cachedIds) change.ChangedSetting(id, ChangeRecord::kWhatCaching);
  }
  Schema::Array* transport = &array;
  // From independent to independent only the accelerator choice is sent:
  // no drive's record changes.
  const std::size_t records = !current && !ioPath ? 0 : numbers.size();
  // A drive whose record cannot be read is skipped and the others are
  // still changed; the first such read is the change's answer at the end,
  // where a success would tell a drive left in the old mode as changed.
  std::optional<Core::OperationReturn> unread;
  // Every record is read; once a write has failed no further one is sent.
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint16_t number = numbers[i];
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    Core::OperationReturn read(Ret::ATTR_VALUE_STATUS_SUCCESS);
    if (!ExecuteAndRecordCommand(sense, *transport, read) || !read.IsSuccess()) {
      if (!unread) unread = read;
      continue;
    }
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    if (ioPath) {
      record->bMoreUnitFlags = static_cast<std::uint8_t>(record->bMoreUnitFlags | kIoBypassFlag);
    } else {
      record->bMoreUnitFlags = static_cast<std::uint8_t>(record->bMoreUnitFlags & ~kIoBypassFlag);
    }
    Schema::LogicalDrive::SetConfigurationTypeCode(controller, array, record);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
    set.SetBuffer(record);
    if (ExecuteAndRecordCommand(set, *transport, result) && result.IsSuccess()) change.Changed(ids[i]);
  }
  // The accelerator asked for is part of the change: its failure is one.
  if (result.IsSuccess() && !ioPath) result = SenseCacheConfigStatus(controller, acceleratorOn, numbers);
  if (result.IsSuccess() && unread) result = *unread;
  if (!result.IsSuccess()) {
    change.Fail(result);
    return result;
  }
  // Marked only once every drive took the mode: a refused or failed
  // change leaves the array's mode as it was, where marked first an array
  // whose first record write was refused would be shown (and a logical
  // drive then created on it laid out) in the mode none of its drives has.
  array.SetAcceleratedIOPath(ioPath);
  return result;
}

Common::shared_ptr<Core::Capability> WriteManageLogicalDriveAcceleration::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> array) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const Handle controller = FindParentArrayController(array);
  const bool noBoard =
      controller && controller->HasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE);
  Common::shared_ptr<Core::Capability> mode = ParameterCapabilities::ListParameter(A::ATTR_NAME_ACCELERATION_MODE);
  if (!InIoPath(*array)) {
    ParameterCapabilities::AddValue(mode, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH, true, false);
    root->AddChild(mode);
    return root;
  }
  ParameterCapabilities::AddValue(mode, A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, true, false);
  if (!noBoard) {
    Common::shared_ptr<Core::Capability> accelerator = ParameterCapabilities::ListParameter(LD::ATTR_NAME_ARRAY_ACCELERATOR);
    ParameterCapabilities::AddValue(accelerator, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, true, false);
    ParameterCapabilities::AddValue(accelerator, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED, false, false);
    root->AddChild(accelerator);
  }
  root->AddChild(mode);
  return root;
}

std::string WriteManageLogicalDriveAcceleration::nameImpl() const {
  return Interface::ConfigMod::Array::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION;
}

Common::shared_ptr<Core::Filter> WriteManageLogicalDriveAcceleration::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteManageLogicalDriveAccelerationFilter());
}

}  // namespace Operations
