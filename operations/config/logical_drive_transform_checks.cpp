#include "operations/config/logical_drive_transform_checks.h"

#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;

bool IsErasing(const Handle& array, const char* association) {
  if (!array->HasAssociation(association)) return false;
  const Common::shared_ptr<Core::DeviceAssociation> drives = array->GetAssociation(association);
  if (!drives) return false;
  for (auto it = drives->Begin(); it != drives->End(); ++it)
    if (*it && (*it)->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS)) return true;
  return false;
}

}  // namespace

bool PassArrayTransformationFilters(Core::FilterReturn& result, const Handle& device) {
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  if (array == nullptr) {
    result.SetAvailable(false);
    return false;
  }
  FilterIsDataLogicalDevice data;
  if (!TakeFilterResult(result, data, device)) return false;
  FilterIsNotCaching notCaching;
  if (!TakeFilterResult(result, notCaching, device)) return false;
  if (array->GetLogicalDriveMap().IsEmpty()) {
    result.SetAvailable(false);
    return false;
  }
  FilterControllerStatus controllerStatus;
  if (!TakeFilterResult(result, controllerStatus, device)) return false;
  FilterTransformationCapable transformable;
  if (!TakeFilterResult(result, transformable, device)) return false;
  FilterArrayTransformationCapable arrayTransformable;
  if (!TakeFilterResult(result, arrayTransformable, device)) return false;
  FilterCacheStatus cache;
  return TakeFilterResult(result, cache, device);
}

bool PassLogicalDriveTransformationFilters(Core::FilterReturn& result, const Handle& device) {
  if (!device || dynamic_cast<Schema::LogicalDrive*>(device.get()) == nullptr) {
    result.SetAvailable(false);
    return false;
  }
  FilterIsDataLogicalDevice data;
  if (!TakeFilterResult(result, data, device)) return false;
  FilterIsNotCaching notCaching;
  if (!TakeFilterResult(result, notCaching, device)) return false;
  FilterControllerStatus controller;
  if (!TakeFilterResult(result, controller, device)) return false;
  FilterTransformationCapable transformable;
  if (!TakeFilterResult(result, transformable, device)) return false;
  FilterCacheStatus cache;
  return TakeFilterResult(result, cache, device);
}

Handle FindArrayOfLogicalDrive(const Handle& drive) {
  for (Handle at = drive; at; at = at->GetParent())
    if (at->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) return at;
  return Handle();
}

bool IsArrayOrLogicalDriveErasing(const Handle& array, const Handle& drive) {
  return IsErasing(array, A::ASSOCIATION_DATA_DRIVE) || IsErasing(array, A::ASSOCIATION_SPARE_DRIVE) ||
         drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
}

std::string ArrayStatusUnavailableReason(const Handle& array) {
  const std::string status =
      array->HasAttribute(A::ATTR_NAME_STATUS) ? array->GetValueFor(A::ATTR_NAME_STATUS) : A::ATTR_VALUE_STATUS_OK;
  if (status == A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)
    return Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE;
  if (status != A::ATTR_VALUE_STATUS_OK) return Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK;
  return std::string();
}

Handle FindArrayOfTransformedDrive(Core::FilterReturn& result, const Handle& drive) {
  const Handle array = FindArrayOfLogicalDrive(drive);
  if (!array) result.SetAvailable(false);
  return array;
}

bool PassTransformedDriveArrayFilters(Core::FilterReturn& result, const Handle& array, const Handle& drive) {
  if (array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                               A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES);
    return false;
  }
  if (IsArrayOrLogicalDriveErasing(array, drive)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_ERASING);
    return false;
  }
  const std::string statusReason = ArrayStatusUnavailableReason(array);
  if (!statusReason.empty()) {
    result.SetUnavailableReason(statusReason);
    return false;
  }
  FilterArrayLDStatus logicalDrives;
  return TakeFilterResult(result, logicalDrives, array);
}

}  // namespace Operations
