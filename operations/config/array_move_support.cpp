/*
 * Decides whether an array may be moved or replaced and whether a drive can take part. The
 * functions that place a drive in a map go through DriveNumberOf, so a drive without a readable
 * number is refused by each of them. The array's own figures come from its Schema::Array type, and
 * a device of another type counts as having no data drives.
 */
#include "operations/config/array_move_support.h"

#include <optional>
#include <string>

#include "common/string_utils.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array.h"

namespace Operations::ArrayMove {

namespace {

namespace A = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;

// The output is meaningful only when this returns true; callers test the result before they use
// number.
bool DriveNumberOf(const Core::Device& drive, std::uint16_t& number) {
  return drive.HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) &&
         Common::TryStringToNumberStrict(drive.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER), number);
}

}  // namespace

bool PassArrayMoveFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device) {
  if (!PassArrayTransformationFilters(result, device)) return false;
  // An array whose only trouble is spares that are too small may still go on; any other status is
  // refused.
  if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK) &&
      !device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL)) {
    result.SetUnavailableReason(Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
    return false;
  }
  FilterArrayLDStatus logicalDrives;
  if (!TakeFilterResult(result, logicalDrives, device)) return false;
  FilterArrayLDTransformStatus transforms;
  return TakeFilterResult(result, transforms, device);
}

bool AddDriveNumber(const Core::Device& drive, PhysicalDriveMap& map) {
  std::uint16_t number = 0;
  // The capacity test has to come before IsSet, so that the map is never asked about a number it
  // cannot hold. With a capacity of 128, number 127 can be added and 128 is refused.
  if (!DriveNumberOf(drive, number) || number >= map.GetCapacity() || map.IsSet(number)) return false;
  map.Set(number);
  return true;
}

std::uint16_t DataDriveCount(const Common::shared_ptr<Core::Device>& array) {
  Schema::Array* typed = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  return typed == nullptr ? 0 : static_cast<std::uint16_t>(typed->GetDataDriveMap().CountDrives());
}

bool IsDataDriveOf(const Core::Device& drive, const Common::shared_ptr<Core::Device>& array) {
  Schema::Array* typed = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  std::uint16_t number = 0;
  if (typed == nullptr || !DriveNumberOf(drive, number)) return false;
  const PhysicalDriveMap& map = typed->GetDataDriveMap();
  return number < map.GetCapacity() && map.IsSet(number);
}

bool HoldsBlocks(const Core::Device& drive, std::uint64_t used) {
  const std::optional<std::uint64_t> usable = GetUsableDriveBlocks(drive);
  // An unknown size refuses the drive and an exact fit is enough: for 1000 used blocks, 1000
  // usable ones pass and 999 do not.
  return usable && *usable >= used;
}

}  // namespace Operations::ArrayMove
