/*
 * Decides whether a logical drive can be deleted, returning at the first test that refuses. The
 * main split is whether the drive is the one its array names as last deleteable: that drive skips
 * the transformation tests, while any other must pass them because data behind it has to move.
 * Drives in an SSD caching pair get their own tests first and are refused outright unless they are
 * last. For a primary LUN the filter also runs a second instance of itself on the caching partner.
 * The check for volumes in use applies to both paths and comes at the end.
 */
#include "operations/framework/delete_logical_drive_filter.h"

#include "common/string_utils.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"
#include "operations/framework/transformation_filters.h"
#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

namespace {

using namespace Operations::FilterSupport;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace CReason = Interface::ConfigMod::UnavailableOperationReason;
namespace NReason = Interface::NIMBMod::UnavailableOperationReason;

// The label of the last cache array at or below controller; "" when there
// is none.
std::string LastCacheArrayLabel(const DevicePtr& controller) {
  // The loop does not stop at a match, so a later cache array overwrites an earlier one: with
  // cache arrays B and D, found in that order, the result is D.
  std::string label;
  const Operations::DeviceList arrays = Operations::FindArrays(controller);
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    if (Is(*it, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
      label = Text(*it, AR::ATTR_NAME_ARRAY_LABEL);
    }
  }
  return label;
}

}  // namespace

Core::FilterReturn FilterDeleteableLogicalDrive::Apply(Common::shared_ptr<Core::Device> drive) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(drive);
  const DevicePtr array = FindUpward(drive, AR::ATTR_VALUE_TYPE_ARRAY);
  const std::string caching = Text(drive, LD::ATTR_NAME_CACHING_ASSOCIATION);
  const bool primaryLun = caching == LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN;
  const bool cacheLun = caching == LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN;

  // Comes before the pairing tests, which make sense only on a controller with SSD caching
  // enabled. Drives outside a caching pair are unaffected.
  if (!Is(controller, AC::ATTR_NAME_SSD_CACHING_ENABLED, AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE) &&
      (primaryLun || cacheLun)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING,
           "This volume is using SSD Caching, but the controller reports it does not support SSD Caching",
           "Use Clear Configuration");
    return result;
  }

  // Without both numbers it cannot be decided whether the drive is last, and the choice between
  // the short and the full set of tests depends on that.
  if (!Has(drive, LD::ATTR_NAME_DRIVE_NUMBER) || !Has(array, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE)) {
    Refuse(result, NReason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
    return result;
  }
  const std::string driveNumber = Text(drive, LD::ATTR_NAME_DRIVE_NUMBER);
  // If the array names drive 3, deleting 3 takes the short path and deleting 2 takes the full one.
  const bool last = driveNumber == Text(array, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE);

  // The presence of the attribute counts, not its value. While it is there, only drives in the
  // last cache array may go, so a drive in a data array is refused too.
  if (Has(controller, AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR) &&
      Text(array, AR::ATTR_NAME_ARRAY_LABEL) != LastCacheArrayLabel(controller)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY,
           "There is more than one cache array, and this logical volume is not in the last one",
           "Find the last cache array and delete it");
    return result;
  }

  if (primaryLun) {
    if (!last) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY);
      return result;
    }
    const std::string cacheLunNumber = Text(drive, LD::ATTR_NAME_CACHE_LUN);
    // The number comparison keeps a drive that names itself as its cache from being asked about
    // again. A partner that cannot be found below the controller does not block the deletion.
    if (m_asksPartner && Has(drive, LD::ATTR_NAME_CACHE_LUN) && cacheLunNumber != driveNumber) {
      const DevicePtr partner = FindFirstBelow(controller, LD::ATTR_NAME_DRIVE_NUMBER, cacheLunNumber);
      if (partner) {
        FilterDeleteableLogicalDrive partnerFilter(false);
        // Both conditions must hold. If drive 1 is cached by 5 and 5 is refused for write-back
        // caching, 1 still passes while 5 is the last of its array, but is refused when that array
        // names 6.
        if (!Operations::ApplyFilter(partnerFilter, partner).IsAvailable() &&
            Text(FindUpward(partner, AR::ATTR_VALUE_TYPE_ARRAY), AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) !=
                cacheLunNumber) {
          Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY);
          return result;
        }
      }
    }
  } else if (cacheLun) {
    if (!last) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY);
      return result;
    }
    // A pair that failed at power-up skips the write-back and flushing tests, so its cache volume
    // can be removed in either state.
    if (!Is(drive, LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP)) {
      // A write-back cache can hold data that has not reached the primary volume yet, and deleting
      // it would lose that data.
      if (Is(drive, LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK)) {
        Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
        return result;
      }
      if (Is(drive, LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING)) {
        Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING);
        return result;
      }
    }
  }

  // Primary and cache LUNs that are not last have already been refused, so only drives outside a
  // caching pair get into this block and the next one like it.
  if (!last) {
    // Deleting a drive in front of others moves their data.
    FilterControllerStatus status;
    FilterTransformationCapable transformation;
    FilterCacheStatus cache;
    FilterIsNotCaching notCaching;
    // The order decides the reported reason: a controller that is not OK is named before a missing
    // transformation capability or a bad cache.
    Core::Filter* chain[] = {&status, &transformation, &cache, &notCaching};
    for (Core::Filter* filter : chain) {
      if (!Operations::TakeFilterResult(result, *filter, drive)) return result;
    }
  }

  // Applies to the last drive as well, after the controller tests for the others.
  if (Is(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED);
    return result;
  }

  if (!last) {
    const std::string arrayStatus =
        Has(array, AR::ATTR_NAME_STATUS) ? Text(array, AR::ATTR_NAME_STATUS) : AR::ATTR_VALUE_STATUS_OK;
    // Unlike in FilterCreateLogicalDrive, enhanced RPI support makes no exception for an
    // initializing array.
    if (arrayStatus == AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE);
      return result;
    }
    if (arrayStatus != AR::ATTR_VALUE_STATUS_OK) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
             "The array status is not OK - ATTR_NAME_STATUS != OK");
      return result;
    }
    if (!Is(controller, AC::ATTR_NAME_MOVE_LUN_SUPPORTED, AC::ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    const Operations::DeviceList drives = Operations::FindLogicalDrives(array);
    // Counts the failed drives of the array and notes whether one of them is another drive than
    // the one to delete.
    int failed = 0;
    bool onlyThisFailed = true;
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      if (!Is(*it, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED)) continue;
      ++failed;
      if (Text(*it, LD::ATTR_NAME_DRIVE_NUMBER) != driveNumber) onlyThisFailed = false;
    }
    // A failed drive may itself be deleted if it is the only one. For drive 2 of 1, 2 and 3: 2
    // failed alone passes, 3 failed alone is refused, and 2 and 3 both failed is refused.
    if (failed != 0 && !(failed == 1 && onlyThisFailed)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE);
      return result;
    }
    if (Has(drive, LD::ATTR_NAME_DATA_OFFSET)) {
      const std::uint64_t offset = Common::StringToNumber<std::uint64_t>(Text(drive, LD::ATTR_NAME_DATA_OFFSET));
      // Only drives behind this one would be moved. With offsets 0, 1000 and 2000, deleting the
      // drive at 1000 checks the stripe size of the one at 2000 alone; the strict comparison
      // leaves out the drive itself.
      for (auto it = drives.begin(); it != drives.end(); ++it) {
        if (Has(*it, LD::ATTR_NAME_DATA_OFFSET) &&
            Common::StringToNumber<std::uint64_t>(Text(*it, LD::ATTR_NAME_DATA_OFFSET)) > offset &&
            IsTrue(*it, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)) {
          Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                 "A logical drive with a higher offset has a full stripe size which is larger than the controller "
                 "transformation memory");
          return result;
        }
      }
    }
  }

  // Every volume of the drive, not its first alone (IsVolumeInUse): with a
  // second path whose volume is mounted, asking the first alone would let
  // the deletion destroy a file system in use.
  if (dynamic_cast<Schema::LogicalDrive*>(drive.get()) != nullptr && Schema::IsAnyVolumeInUse(*drive)) {
    // Reached by last drives too, since freeing only the tail still destroys the volume on it.
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS);
  }
  return result;
}
