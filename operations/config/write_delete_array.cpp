#include "operations/config/write_delete_array.h"

#include <algorithm>
#include <vector>

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/logical_drive_removal.h"
#include "operations/config/reapply_controller_settings.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/sort_devices_by_attribute.h"
#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<Handle> Handles;

Handles LogicalDrivesOf(const Handle& device) {
  return FindDevices(device, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)});
}
Handles ArraysOf(const Handle& controller) { return FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)}); }
bool IsCacheArray(const Handle& array) {
  return array && array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE);
}
bool IsWriteBack(const Handle& drive) {
  return drive->HasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
}

// The cache array that deleting array takes first: the controller's only
// other array, when array is a data array; null otherwise.
Handle CacheArrayDeletedFirst(const Handle& array, const Handle& controller) {
  const Handles arrays = ArraysOf(controller);
  if (arrays.size() != 2 || IsCacheArray(array)) return Handle();
  for (const Handle& candidate : arrays)
    if (IsCacheArray(candidate)) return candidate;
  return Handle();
}

class DeleteableArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> array) override {
    Core::FilterReturn result;
    if (!array || dynamic_cast<Schema::Array*>(array.get()) == nullptr) {
      result.SetAvailable(false);
      return result;
    }
    const Handles drives = LogicalDrivesOf(array);
    for (const Handle& drive : drives) {
      // `Schema::LogicalDrive::IsVolumeInUse`: any volume of the drive in use.
      if (Schema::IsAnyVolumeInUse(*drive)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
        return result;
      }
    }
    if (IsCacheArray(array)) {
      for (const Handle& drive : drives) {
        if (IsWriteBack(drive) &&
            !drive->HasAttributeAndIs(LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP)) {
          result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
          return result;
        }
      }
    }
    std::vector<std::string> primaries;
    bool writeBack = false;
    for (const Handle& drive : drives) {
      if (!drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
        continue;
      primaries.push_back(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
      writeBack = writeBack || IsWriteBack(drive);
    }
    const Handle arrayController = FindParentArrayController(array);
    if (!primaries.empty() && writeBack &&
        !(arrayController && arrayController->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_ENABLED,
                                                                AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE))) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
      result.SetComment(
          "The array has a cached primary volume with write policy Writeback, but the controller reportsthat SSD "
          "Caching is not enabled, so there is no way to break the pairing thus delete will fail");
      result.SetFixAdvice("Use Clear Configuration");
      return result;
    }
    const Handle controller = FindParentController(array);
    const Handle lastCacheArray = CacheArrayDeletedFirst(array, controller);
    if (lastCacheArray) {
      // The visit deletes that cache array first, and its own refusal is
      // this array's: a write-back cache logical drive goes with the blocks
      // it has not yet written to its volume, and should the volume's own
      // removal then be refused (the controller refusing its 0x51 after
      // the cache went), the volume stays without them: data lost. Shown
      // by delete-lab cut to array D and its cache array E, write policy
      // write-back, "ctrl slot=1 array A delete forced".
      const Core::FilterReturn cache = Apply(lastCacheArray);
      if (!cache.IsAvailable()) return cache;
    }
    if (primaries.empty()) return result;
    Handle cacheArray;
    for (const Handle& candidate : ArraysOf(controller))
      if (IsCacheArray(candidate)) {
        cacheArray = candidate;
        break;
      }
    if (!cacheArray || ArraysOf(controller).size() < 3) return result;
    Handles caches = LogicalDrivesOf(cacheArray);
    SortDevicesByAttribute<unsigned long long>(caches.begin(), caches.end(), SortKey(LD::ATTR_NAME_DATA_OFFSET, true));
    std::size_t matched = 0;
    for (const Handle& cache : caches) {
      if (matched >= primaries.size()) break;
      const std::string primary = cache->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN);
      if (std::find(primaries.begin(), primaries.end(), primary) == primaries.end()) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE);
        return result;
      }
      ++matched;
    }
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteDeleteArray::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = array.GetSelf();
  const Handle controller = FindParentController(self);
  const Handles arrays = ArraysOf(controller);
  // One record for the whole deletion: should the array's own logical
  // drives not all go after its cache array went, the words name the
  // cache logical drives deleted and the volumes whose pairs were broken.
  ChangeRecord change;
  if (arrays.size() == 1) {
    result = ReapplyControllerSettings(controller, true);
  } else if (const Handle cacheArray = CacheArrayDeletedFirst(self, controller)) {
    Schema::Array* typed = dynamic_cast<Schema::Array*>(cacheArray.get());
    // The cache array's own refusal (see the filter) holds here too: the
    // filter's verdict was reached when the array's operations were
    // listed, and the tree may have changed since.
    DeleteableArrayFilter filter;
    if (typed == nullptr || !filter.Apply(cacheArray).IsAvailable())
      return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    for (const Handle& drive : LogicalDrivesOf(self)) change.Plan(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    // The cache array's own deletion (its visit, where the two-array rule
    // does not apply).
    DeleteLogicalDrives(result, *typed, true, false, change);
    if (result.IsSuccess()) {
      typed->SetChangedFlag(true);
      for (const Handle& drive : LogicalDrivesOf(self))
        if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
          change.ChangedHow(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCachePairBroken);
      // The tree is read again: the volumes of this array still carried
      // their broken pairs, and their removal would break each again,
      // which the controller refuses.
      Core::Device::ReenumeratePredicate all;
      controller->Reenumerate(all);
      result = ReapplyControllerSettings(controller, true);
    }
  }
  if (result.IsSuccess()) DeleteLogicalDrives(result, array, true, false, change);
  if (!result.IsSuccess()) {
    change.Fail(result);
    return result;
  }
  array.SetChangedFlag(true);
  return result;
}

std::string WriteDeleteArray::nameImpl() const { return Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY; }

Common::shared_ptr<Core::Filter> WriteDeleteArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DeleteableArrayFilter());
}

}  // namespace Operations
