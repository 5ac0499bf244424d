#include "operations/config/transformation_candidates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/write_shrink_array.h"
#include "operations/framework/device_lookup.h"
#include "operations/info/array_geometry.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Change = ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;

std::uint32_t DataDrives(const Handle& array) {
  Schema::Array* schema = dynamic_cast<Schema::Array*>(array.get());
  return schema != nullptr ? schema->GetDataDriveMap().CountDrives() : 0;
}

// Steps are counted in 32 bits: the lcm of two 32-bit counts always fits
// the 64-bit one, whose low half is the 32-bit product.
std::uint32_t Lcm(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint32_t>(LeastCommonMultiple(a, b)); }

// A parity-group count of 0 counts as one group, so that the drives per
// group (N div groups) has a value.
std::uint32_t GroupsOf(const Core::Device& logicalDrive) {
  return std::max<std::uint32_t>(1, static_cast<std::uint16_t>(Change::NumberOf(logicalDrive, LD::ATTR_NAME_PARITY_GROUP_COUNT)));
}

// Held at all ones: wrapped, the all-ones need of a RAID 50 with parity-group count 0 plus a second logical drive's alignment slack offers a shrink that does not fit.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a + b < a ? ~std::uint64_t{0} : a + b; }

// Held at all ones too: wrapped, an alignment of 2^62 + 1 units behind two logical drives gives four drives a slack of 0 and offers a shrink that cannot hold it.
std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > ~std::uint64_t{0} / a ? ~std::uint64_t{0} : a * b;
}

}  // namespace

void FindCandidateDrives(const Handle& array, CandidateList& drives, bool used, bool sameInterface) {
  drives.clear();
  const Handle controller = array ? FindParentArrayController(array) : Handle();
  if (!controller) return;
  const std::string interface = array->GetValueFor(A::ATTR_NAME_INTERFACE);
  const std::string recording = array->GetValueFor(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  const std::uint64_t required = GetTargetBlocksPerDrive(array, used);
  const bool predictive =
      controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  std::vector<Core::Attribute> criteria = {
      Criterion(Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)};
  if (sameInterface) {
    criteria.push_back(Criterion(PD::ATTR_NAME_INTERFACE, interface));
    criteria.push_back(Criterion(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording));
  }
  for (const Handle& drive : FindDevices(controller, criteria, Core::DeviceFinder::kDepthFirst)) {
    const std::string status = WeighedDriveStatus(*drive);
    if (IsDriveStatusRuledOut(status, DriveUse::kTransformationCandidate)) continue;
    if (predictive && status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE) continue;
    if (!sameInterface && drive->GetValueFor(PD::ATTR_NAME_INTERFACE) == interface) continue;
    // Reserved blocks above the total count as no usable blocks: the
    // subtraction would wrap to nearly 2^64 and pass any size.
    if (GetUsableDriveBlocks(*drive).value_or(0) < required) continue;
    drives.push_back(drive);
  }
}

std::uint32_t FindUnassignedCandidateDrives(const Handle& array, CandidateList& drives, bool used, bool sameInterface) {
  CandidateList candidates;
  FindCandidateDrives(array, candidates, used, sameInterface);
  std::uint32_t appended = 0;
  for (const Handle& drive : candidates) {
    if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) continue;
    drives.push_back(drive);
    ++appended;
  }
  return appended;
}

ShrinkOptions ComputeShrinkOptions(const Handle& array, std::uint16_t& dataDrives) {
  ShrinkOptions options;
  const std::uint32_t n = DataDrives(array);
  dataDrives = static_cast<std::uint16_t>(n);
  const std::uint64_t alignment = Change::NumberOf(*array, A::ATTR_NAME_ALIGNMENT_SIZE);
  std::uint64_t blockSize = Change::NumberOf(*array, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE);
  if (blockSize == 0) blockSize = 512;
  const std::uint64_t units = alignment / blockSize;

  const DeviceList logicalDrives = FindLogicalDrives(array);
  const std::uint64_t count = logicalDrives.size();
  std::uint32_t min1 = 1, step1 = 1, min2 = 1, step2 = 1;
  for (const Handle& drive : logicalDrives) {
    const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
    std::uint32_t least = 1, least2 = 1, multiple = 1, multiple2 = 1;
    if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) {
      least = least2 = multiple = multiple2 = 2;
    } else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
      least = least2 = multiple = multiple2 = 3;
    } else if (raid == LD::ATTR_VALUE_RAID_5) {
      least = least2 = 3;
    } else if (raid == LD::ATTR_VALUE_RAID_6) {
      least = least2 = 4;
    } else if (Change::IsGroupedRaid(raid)) {
      const std::uint32_t groups = GroupsOf(*drive);
      const std::uint32_t perGroup = n / groups;
      least = (raid == LD::ATTR_VALUE_RAID_50 ? 3 : 4) * groups;
      multiple = groups;
      least2 = 2 * perGroup;
      multiple2 = perGroup;
      options.hasParityGroups = true;
    }
    min1 = std::max(min1, least);
    min2 = std::max(min2, least2);
    step1 = Lcm(step1, multiple);
    step2 = Lcm(step2, multiple2);
  }
  const std::uint64_t perDrive = GetTargetBlocksPerDrive(array, false);
  // Units - 1 and L - 1 count as 0 where they would go below it.
  const std::uint64_t slackUnits = SaturatingMultiply(units == 0 ? 0 : units - 1, count == 0 ? 0 : count - 1);

  // First form: as far down as the logical drives fit, one step at a time.
  options.firstFormCount = n;
  options.firstFormStep = step1;
  if (static_cast<std::int64_t>(min1) <= static_cast<std::int64_t>(n) - step1 && n > min1) {
    std::int64_t k = n;
    for (;;) {
      k -= step1;
      if (k < static_cast<std::int64_t>(min1)) break;
      const std::uint64_t needed =
          SaturatingAdd(GetRequiredRawBlocks(array, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(k), false),
                        SaturatingMultiply(slackUnits, static_cast<std::uint64_t>(k)));
      if (perDrive * static_cast<std::uint64_t>(k) < needed) break;
      options.firstFormAllowed = true;
      options.firstFormCount = static_cast<std::uint32_t>(k);
      if (k == min1) break;
    }
  }

  // Second form: whole groups leave; every count down to its minimum must
  // fit.
  options.secondFormStep = step2;
  options.secondFormCount = min2;
  if (!options.hasParityGroups || static_cast<std::int64_t>(min2) > static_cast<std::int64_t>(n) - step2) return options;
  std::int64_t k = n;
  for (;;) {
    k -= step2;
    if (k < static_cast<std::int64_t>(min2)) break;
    const std::uint64_t needed =
        GetRequiredRawBlocks(array, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(k), true);
    if (perDrive * static_cast<std::uint64_t>(k) < needed) break;
    options.secondFormCount = static_cast<std::uint32_t>(k);
    if (k == min2) {
      options.secondFormAllowed = true;
      break;
    }
  }
  return options;
}

namespace {

// The largest multiple of step not above room, lowered by step while the
// full stripe over n + k drives (stripe per group times drives) is above
// limit; no limit when it is null. Sets allowed and stripeLimited; a form
// the stripe rules out keeps the largest multiple as its maximum.
std::uint32_t LargestAddition(std::uint32_t room, std::uint32_t step, std::uint32_t n, std::uint32_t stripe,
                              std::uint32_t groups, const std::uint64_t* limit, bool& allowed, bool& stripeLimited) {
  const std::uint32_t largest = room / step * step;
  if (largest < step) {
    allowed = false;
    return 0;
  }
  if (limit == nullptr) return largest;
  for (std::uint32_t k = largest;; k -= step) {
    if (static_cast<std::uint32_t>((n + k) * stripe) / groups <= *limit) return k;
    if (k <= step) {
      allowed = false;
      stripeLimited = true;
      return largest;
    }
  }
}

}  // namespace

ExpandOptions ComputeExpandOptions(const Handle& array, const Handle& controller, std::uint16_t maximumDrives) {
  ExpandOptions options;
  CandidateList unassigned;
  const std::uint32_t available = FindUnassignedCandidateDrives(array, unassigned, false, true);
  if (available == 0) return options;
  const std::uint32_t n = DataDrives(array);
  // A count above the maximum wraps to a large room, cut to the drives.
  const std::uint32_t room = std::min(static_cast<std::uint32_t>(maximumDrives - n), available);
  if (room == 0) {
    options.maximumReached = true;
    return options;
  }

  const DeviceList logicalDrives = FindLogicalDrives(array);
  options.firstFormAllowed = !logicalDrives.empty();
  options.firstFormStep = 1;
  options.secondFormStep = 1;
  std::uint16_t stripe = 0;
  std::uint32_t groups = 1;
  std::uint32_t maxStripe = 0;
  bool parity = false;
  for (const Handle& drive : logicalDrives) {
    const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
    const std::uint16_t s = static_cast<std::uint16_t>(Change::NumberOf(*drive, LD::ATTR_NAME_STRIPE_SIZE));
    if (raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
        raid == LD::ATTR_VALUE_RAID_1E) {
      stripe = s;
    } else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
      options.firstFormStep = Lcm(options.firstFormStep, 3);
      options.secondFormStep = Lcm(options.secondFormStep, 3);
      stripe = s;
    } else {
      std::uint32_t g = 1;
      if (drive->HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)) {
        options.hasParityGroups = true;
        options.secondFormAllowed = true;
        g = GroupsOf(*drive);
        options.firstFormStep = Lcm(options.firstFormStep, g);
        options.secondFormStep = Lcm(options.secondFormStep, n / g);
      } else {
        maxStripe = std::max<std::uint32_t>(maxStripe, s);
      }
      parity = true;
      if (s / g > stripe / groups) {
        stripe = s;
        groups = g;
      }
    }
  }

  const bool stripeLimit = controller && controller->HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE);
  const std::uint64_t cache = stripeLimit ? Change::NumberOf(*controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) : 0;
  const std::uint64_t safe = stripeLimit ? Change::NumberOf(*controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE) : 0;
  if (options.firstFormAllowed) {
    const std::uint64_t limit = parity ? std::min(cache, safe) : cache;
    options.firstFormMaximum =
        LargestAddition(room, options.firstFormStep, n, stripe, groups, stripeLimit ? &limit : nullptr,
                        options.firstFormAllowed, options.firstFormStripeLimited);
  }
  if (options.secondFormAllowed) {
    const std::uint64_t limit = std::min(cache, safe);
    options.secondFormMaximum =
        LargestAddition(room, options.secondFormStep, n, maxStripe, 1, stripeLimit && maxStripe != 0 ? &limit : nullptr,
                        options.secondFormAllowed, options.secondFormStripeLimited);
  }
  return options;
}

}  // namespace Operations
