/*
 * Decides whether a controller can be given an SSD cache array and which drives that array may
 * take. The filter works from cheap controller tests to scans of the device tree: caching support,
 * the ordinary array-creation tests, cache and battery, then the arrays with their logical drives,
 * and last the unassigned drives. The first failed test sets the reason and ends the run. The size
 * test relies on process-wide caching limits, so they are loaded for this controller before any
 * logical drive is measured. The capability tree is built separately, from the candidate drives
 * that are solid-state.
 */
#include "operations/config/write_create_caching_array.h"

#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/config/new_array_drive_offer.h"
#include "operations/config/write_create_caching_logical_drive.h"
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
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
typedef Common::shared_ptr<Core::Device> Handle;

bool IsSsd(const std::string& interfaceText) {
  return interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD;
}

// Pairing with a caching drive is not looked at, since the filter ends at the first cache array it
// meets. Both size bounds are inclusive: 33,554,432 blocks pass and 33,554,431 do not. A largest
// of 0, meaning no usable algorithm, lets no drive through.
bool IsCacheable(const Core::Device& drive, std::uint64_t largest) {
  const std::uint64_t blocks = Common::StringToNumber<std::uint64_t>(drive.GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  return !drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS) &&
         drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) &&
         blocks >= WriteCreateCachingLogicalDrive::kSmallestCachingVolume && blocks <= largest;
}

class WriteCreateCachingArrayFilter : public FilterCreateArray {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle controller = FindParentController(device);
    if (!controller) {
      // Unavailable without a reason: there is no controller above the device to give one about.
      result.SetAvailable(false);
      return result;
    }
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE")) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    // The assignment replaces the whole result, so the base filter has to run before the later
    // tests add their reasons to it.
    result = FilterCreateArray::Apply(device);
    if (!result.IsAvailable()) return result;
    FilterCacheStatus cache;
    if (!TakeFilterResult(result, cache, device)) return result;
    // Compared as text, so only a reported count of exactly 0 refuses; a controller that does not
    // report the count goes on.
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_BATTERY_PACK_COUNT, "0")) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK);
      result.SetComment("The Battery Pack Count is 0");
      return result;
    }
    // Must come before LargestCacheableDataVolume, which reads the process-wide algorithm list and
    // sizes and would otherwise answer for the controller loaded last.
    WriteCreateCachingLogicalDrive::LoadCachingLimits(controller);
    const std::uint64_t largest = WriteCreateCachingLogicalDrive::LargestCacheableDataVolume();
    bool dataArray = false;
    bool cacheable = false;
    // The loop goes on after a cacheable drive is found, because a cache array may still follow
    // and has to refuse the creation. With a data array first and a cache array second, the result
    // is CACHE_ARRAY_EXISTS.
    for (const Handle& array : FindArrays(controller)) {
      if (array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS);
        return result;
      }
      if (!array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_DATA)) continue;
      dataArray = true;
      // One cacheable drive is enough, so later data arrays are no longer searched; only their
      // type is still looked at.
      if (cacheable) continue;
      for (const Handle& drive : FindLogicalDrives(array))
        if (IsCacheable(*drive, largest)) {
          cacheable = true;
          break;
        }
    }
    if (!dataArray || !cacheable) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES);
      return result;
    }
    // With this mode enabled, a drive that predicts its failure does not count as a usable SSD; in
    // any other mode it counts like an OK one.
    const bool predictiveSpareRebuild =
        controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    bool ssd = false;
    // Stops at the first fitting SSD. The minimum number of drives for an array is not tested
    // here.
    for (const Handle& drive : FindPhysicalDrives(controller)) {
      if (!drive->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
          !drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED))
        continue;
      const bool ok = drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) ||
                      (!predictiveSpareRebuild &&
                       drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE));
      if (ok && IsSsd(drive->GetValueFor(PD::ATTR_NAME_INTERFACE))) {
        ssd = true;
        break;
      }
    }
    if (!ssd) result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_SSD_DRIVES_FOR_CREATION_NOT_AVAILABLE);
    return result;
  }
};

}  // namespace

// Offers the SAS SSDs before the SATA SSDs, with the controller's drive limit per array as the
// maximum. The limit is read as a 16-bit number and written back as text; without a controller it
// is "0".
Common::shared_ptr<Core::Capability> WriteCreateCachingArray::pCapabilitiesImpl(Handle device) {
  const Handle controller = FindParentController(device);
  const std::string maximum = std::to_string(
      controller ? Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY)) : 0);
  // Each candidate is paired with its interface text, and that second half is what IsSsd tests.
  KindedDrives ssds;
  // The drives a new array may take, a failed drive never among them: a
  // cache array made on a failed SSD would take the write-back data of the
  // volumes it caches onto a drive that cannot keep it (a failed SSD next
  // to an OK one, which lets the filter pass, would be offered).
  for (const auto& candidate : FindCandidates(controller))
    if (IsSsd(candidate.second)) ssds.push_back(candidate);
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  AddDrivesByInterface(root, {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD}, ssds, maximum);
  return root;
}

std::string WriteCreateCachingArray::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_CACHING_ARRAY;
}

Common::shared_ptr<Core::Filter> WriteCreateCachingArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteCreateCachingArrayFilter());
}

}  // namespace Operations
