/*
 * Checks and starts the creation of a caching logical drive, either from the cache array or from
 * the data drive to be cached. Both visits load the caching limits, record where the primary
 * drive's number comes from and hand over to WriteCreateLogicalDrive on the cache array. The
 * filter first tests the controller, then branches on the kind of device it was given. The
 * algorithm list here and the sizes kept by the base class are shared by the whole process, so
 * both have to be loaded for the controller in hand before a size is compared.
 */
#include "operations/config/write_create_caching_logical_drive.h"

#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
typedef Common::shared_ptr<Core::Device> Handle;

// Algorithm numbers, in the form CachingLineCount, MaxDataVolumeSize and MaxCacheVolumeSize take
// them.
constexpr std::uint8_t kHashing = 1;
constexpr std::uint8_t kHashing2 = 2;
constexpr std::uint8_t kRegional = 3;
constexpr std::uint8_t kSimple = 4;
// An algorithm with fewer cache lines than this is left out when the largest data volume is worked
// out.
constexpr std::uint16_t kLeastCacheLines = 64;

// Takes the first array of type cache in depth-first order. The handle is empty when there is no
// controller or no such array, so callers test it before use.
Handle FindCacheArray(const Handle& controller) {
  if (!controller) return Handle();
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(A::ATTR_VALUE_ARRAY_TYPE_CACHE)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

std::uint64_t Blocks(const Core::Device& drive, const char* attribute) {
  return Common::StringToNumber<std::uint64_t>(drive.GetValueFor(attribute));
}

// A logical drive in no pair, healthy, of data, not bypassing the cache.
bool IsUnpairedDataDrive(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE) &&
         drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) &&
         drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) &&
         !drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
}

// Inclusive at both ends. With a largest of 0 nothing is in range, so a controller without a
// usable algorithm has no cacheable volume.
bool InCacheableRange(std::uint64_t blocks, std::uint64_t largest) {
  return blocks >= WriteCreateCachingLogicalDrive::kSmallestCachingVolume && blocks <= largest;
}

// The caching creation's own tests, then those of a new logical drive on
// the cache array (FilterCreateLogicalDrive with its caching flag).
class WriteCreateCachingLogicalDriveFilter : public Core::Filter {
 public:
  // Controller tests come first and are gathered in one result; the device tests start only if
  // that result is still available. An array must be of type cache, and a logical drive is judged
  // together with its controller's cache array. A device of another type gets the controller's
  // result.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle controller = FindParentArrayController(device);
    if (!controller) {
      result.SetAvailable(false);
      return result;
    }
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    // Runs even when caching is unsupported, so the shared list describes this controller and not
    // the one examined before it.
    WriteCreateCachingLogicalDrive::InitSupportedAlgorithms(controller);
    if (result.IsAvailable()) {
      FilterCacheStatus cache;
      TakeFilterResult(result, cache, device);
    }
    if (result.IsAvailable() && controller->HasAttributeAndIs(AC::ATTR_NAME_BATTERY_PACK_COUNT, "0"))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK);
    // More than one cache array is reported whatever came before.
    if (controller->HasAttribute(AC::ATTR_NAME_CACHE_ARRAY_COUNT) &&
        Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_CACHE_ARRAY_COUNT)) > 1) {
      // Replaces a reason set earlier, such as a bad cache status, because this test is not
      // guarded by IsAvailable.
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_MULTIPLE_CACHE_ARRAYS);
      result.SetComment("The array controller currently has more than one Zephcache array");
      result.SetFixAdvice("Delete one or more Zephcaches on this controller");
    }
    if (!result.IsAvailable()) return result;
    const bool onArray = device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY);
    if (onArray && !device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_ARRAY);
      return result;
    }
    // Loads the sizes that the next test reads through MaxCacheVolumeSize.
    WriteCreateLogicalDrive::InitCachingInfo(controller);
    // If even the hashing limit lies below the smallest caching volume of 33,554,432 blocks, no
    // caching drive could be made, whatever the data drive.
    if (WriteCreateLogicalDrive::MaxCacheVolumeSize(kHashing) < WriteCreateCachingLogicalDrive::kSmallestCachingVolume) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_MEMORY_EXHAUSTED);
      return result;
    }
    if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) return OnLogicalDrive(*device, controller, result);
    if (onArray) return OnCacheArray(device, controller, result);
    return result;
  }

 private:
  // The cache array is judged first, as the place where the new drive would go, and only then the
  // drive to be cached. Each early return keeps the first reason found; only the two size tests at
  // the end can replace one another.
  Core::FilterReturn OnLogicalDrive(const Core::Device& drive, const Handle& controller, Core::FilterReturn& result) {
    const Handle cacheArray = FindCacheArray(controller);
    if (!cacheArray) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHING_ARRAY);
      return result;
    }
    // The second flag asks for the tests of a caching drive. They are applied to the cache array,
    // not to the data drive the operation was started on.
    FilterCreateLogicalDrive onCacheArray(false, true);
    if (!TakeFilterResult(result, onCacheArray, cacheArray)) return result;
    if (!drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
      return result;
    }
    if (!drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CACHED);
      return result;
    }
    if (!drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_PRIMARY_VOLUME);
      return result;
    }
    if (drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED_WITH_IO_BYPASS);
      return result;
    }
    // Loaded again after the nested filter has run, so that the two size tests use this
    // controller's limits.
    WriteCreateLogicalDrive::InitCachingInfo(controller);
    const std::uint64_t blocks = Blocks(drive, LD::ATTR_NAME_USEABLE_BLOCKS);
    if (blocks > WriteCreateCachingLogicalDrive::LargestCacheableDataVolume())
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_BIG);
    // Comes second and so wins when both tests fail, which takes a largest below the minimum. With
    // a largest of 0, a drive of 20,000,000 blocks ends as too small and one of 40,000,000 as too
    // big.
    if (blocks < WriteCreateCachingLogicalDrive::kSmallestCachingVolume)
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_SMALL);
    return result;
  }

  // Looks for one drive on the controller that could be cached, then applies the creation tests to
  // the array itself.
  Core::FilterReturn OnCacheArray(const Handle& array, const Handle& controller, Core::FilterReturn& result) {
    WriteCreateLogicalDrive::InitCachingInfo(controller);
    const std::uint64_t largest = WriteCreateCachingLogicalDrive::LargestCacheableDataVolume();
    bool found = false;
    for (const Handle& drive : FindLogicalDrives(controller)) {
      // Total and usable blocks must both be in range; a drive whose usable size fits but whose
      // total size exceeds the largest is passed over.
      if (IsUnpairedDataDrive(*drive) && InCacheableRange(Blocks(*drive, LD::ATTR_NAME_TOTAL_BLOCKS), largest) &&
          InCacheableRange(Blocks(*drive, LD::ATTR_NAME_USEABLE_BLOCKS), largest)) {
        found = true;
        break;
      }
    }
    if (!found) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES);
      result.SetComment("No data volumes found to cache - may be too big or too small to cache");
      return result;
    }
    FilterCreateLogicalDrive creation(false, true);
    // The return value is not needed, as the merged result is returned either way.
    TakeFilterResult(result, creation, array);
    return result;
  }
};

}  // namespace

std::vector<std::uint8_t> WriteCreateCachingLogicalDrive::m_supportedAlgorithms;

void WriteCreateCachingLogicalDrive::InitSupportedAlgorithms(const Handle& controller) {
  // The list is static and filled by appending, so without this each load would add to the entries
  // of the one before.
  m_supportedAlgorithms.clear();
  // A null controller, or a version other than "2", gives plain hashing. Version 2 gives the list
  // {2}, and with the debug switch {2, 4, 3}.
  const bool second = controller && controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) == "2";
  m_supportedAlgorithms.push_back(second ? kHashing2 : kHashing);
  if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableZirudoruDebug) {
    m_supportedAlgorithms.push_back(kSimple);
    m_supportedAlgorithms.push_back(kRegional);
  }
}

// Takes the maximum over the listed algorithms that have enough cache lines. If one has 128 lines
// and a limit of 500,000,000 blocks and another 32 lines and 900,000,000, the answer is
// 500,000,000.
std::uint64_t WriteCreateCachingLogicalDrive::LargestCacheableDataVolume() {
  std::uint64_t largest = 0;
  for (std::uint8_t algorithm : m_supportedAlgorithms) {
    if (CachingLineCount(algorithm) < kLeastCacheLines) continue;
    const std::uint64_t size = MaxDataVolumeSize(algorithm);
    if (size > largest) largest = size;
  }
  return largest;
}

void WriteCreateCachingLogicalDrive::LoadCachingLimits(const Handle& device) {
  const Handle controller = FindParentArrayController(device);
  // With no array controller above the device nothing is loaded, and the shared limits keep their
  // earlier contents.
  if (!controller) return;
  InitSupportedAlgorithms(controller);
  InitCachingInfo(controller);
}

// Each visit loads this controller's caching limits, the ones the filter
// run of the same perform leaves: every result stays the same, and a
// visit never works with the limits another controller's run left.
Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::Array& array) {
  LoadCachingLimits(array.GetSelf());
  // Set on every visit, because the same operation object may have visited a logical drive before
  // and would still hold that drive's number as the primary.
  m_primaryLunFromArgument = true;
  return WriteCreateLogicalDrive::visit(array);
}

// The drive visited becomes the primary: its number is stored and the base class is told not to
// take one from the arguments. Both must be set before the base visit, which does the creation.
Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::LogicalDrive& drive) {
  LoadCachingLimits(drive.GetSelf());
  m_primaryLunFromArgument = false;
  m_primaryLunNumber = Schema::LogicalDrive::GetDriveNumber(drive);
  const Handle controller = FindParentController(drive.GetSelf());
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Schema::Array* cacheArray = dynamic_cast<Schema::Array*>(FindCacheArray(controller).get());
  // Without a cache array there is nowhere to make the caching drive:
  // a failure, and nothing is sent.
  if (cacheArray == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  // Calls the base visit by name. This class's own visit for an array would set
  // m_primaryLunFromArgument back to true, and the number stored above would not be used.
  return WriteCreateLogicalDrive::visit(*cacheArray);
}

std::string WriteCreateCachingLogicalDrive::nameImpl() const {
  return Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteCreateCachingLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteCreateCachingLogicalDriveFilter());
}

}  // namespace Operations
