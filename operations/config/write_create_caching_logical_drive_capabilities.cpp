// The capability tree of WriteCreateCachingLogicalDrive: for a data
// logical drive, the RAID levels its caching drive may have on the cache
// array, each with its size range (from 33,554,432 blocks to the space
// of the cache array, the first algorithm's cache-volume limit and the
// size of the drive cached) and, on caching version 2, its write
// policies; on the cache array, one such tree per data logical drive it
// may cache.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/device_finder.h"
#include "operations/config/write_create_caching_logical_drive.h"
#include "operations/framework/device_lookup.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::Capability> Node;

// The sizes in this tree are worked out with this algorithm's limits, also on caching version 2.
constexpr std::uint8_t kHashing = 1;
constexpr unsigned char kCachingSectors = 32;
// The text form of kSmallestCachingVolume (2^25). The two must change together, or the published
// minimum would differ from the one the size tests apply.
const char kSmallestText[] = "33554432";

// Builds a class node from which one value is chosen. A closed range lists its allowed values as
// children; an open one, used for the size, gives a minimum and maximum with the default as its
// child.
Node Class(const char* name, const char* type, const char* range) {
  return Node(new Core::CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(type),
                                        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
                                        Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE), Core::AttributeValue(range)));
}

Node Instance(const std::string& value, bool isDefault) {
  return Node(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false));
}

bool Is(const Core::Device& device, const char* name, const char* value) { return device.HasAttributeAndIs(name, value); }

// What one tree needs of the controller and its cache array.
struct Context {
  Handle controller;
  // Stays an empty node if the controller publishes no RAID class; no level is then offered and
  // the tree stays empty.
  Node raidLevels;  // the controller's RAID class
  // Borrowed from the cacheArray handle in pCapabilitiesImpl, which outlives the context's use.
  Schema::Array* cacheArray = nullptr;
};

// Tells whether the controller allows a caching drive of RAID level r. Version 1 allows RAID 0
// alone; any other version goes by the flags below, and a level without a flag, such as RAID 0,
// passes.
bool LevelPasses(const Core::Device& c, const std::string& r) {
  const std::string version = c.GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION);
  if (version == "1") return r == LD::ATTR_VALUE_RAID_0;
  if (r == LD::ATTR_VALUE_RAID_1VOZ || r == LD::ATTR_VALUE_RAID_10VOZ) return false;
  // RAID 5 is dropped only when both flags are reported false, so a missing flag lets it pass. The
  // levels below work the other way round: their flag must be reported true. One RAID 5 flag left
  // on is enough because each leaves one write policy usable.
  if (r == LD::ATTR_VALUE_RAID_5)
    return !(Is(c, AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_FALSE) &&
             Is(c, AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_FALSE));
  if (r == LD::ATTR_VALUE_RAID_1 || r == LD::ATTR_VALUE_RAID_10)
    return Is(c, AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID1_RAID10_ENABLED_TRUE);
  if (r == LD::ATTR_VALUE_RAID_50)
    return Is(c, AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_TRUE);
  if (r == LD::ATTR_VALUE_RAID_6 || r == LD::ATTR_VALUE_RAID_60)
    return Is(c, AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID6_RAID60_ENABLED_TRUE);
  return true;
}

// Adds the write policies level r may use, on caching version 2 only. For RAID 5 with write-back
// reported off, write-through is the only policy and the default; with RAID5_RAID50 reported off
// instead, only write-back remains. LevelPasses has already dropped RAID 5 with both off, so the
// class is never empty.
void AddWritePolicies(const Core::Device& c, const std::string& r, const Node& raid) {
  if (c.GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) != "2") return;
  Node policies = Class(LD::ATTR_NAME_CACHE_WRITE_POLICY, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                        Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  bool writeBack = false;
  if (!(r == LD::ATTR_VALUE_RAID_5 &&
        Is(c, AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_FALSE))) {
    policies->AddChild(Instance(LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, true));
    writeBack = true;
  }
  // Write-through becomes the default only if write-back was not added, which leaves exactly one
  // default in the class.
  if (!((r == LD::ATTR_VALUE_RAID_5 || r == LD::ATTR_VALUE_RAID_50) &&
        Is(c, AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, AC::ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_FALSE)))
    policies->AddChild(Instance(LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, !writeBack));
  raid->AddChild(policies);
}

// The RAID class of the caching drive for primary, under parent.
void AddRaidClass(const Context& context, const Core::Device& primary, const Node& parent) {
  const Core::Device& c = *context.controller;
  const unsigned short drives = static_cast<unsigned short>(context.cacheArray->GetDataDriveMap().CountDrives());
  const std::uint64_t freeBlocks =
      Common::StringToNumber<std::uint64_t>(context.cacheArray->GetValueFor(A::ATTR_NAME_FREE_BLOCKS));
  const std::uint64_t primaryBlocks = Common::StringToNumber<std::uint64_t>(primary.GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  Schema::ArrayController* typed = dynamic_cast<Schema::ArrayController*>(context.controller.get());
  // A controller that is not a Schema::ArrayController counts as one without large logical drive
  // support.
  const bool large = typed != nullptr && typed->IsLargeLogicalDriveSupported();
  const unsigned short parityStripe = Schema::LogicalDrive::GetMaxParityStripeSize(context.controller);
  Node levels = Class(LD::ATTR_NAME_RAID, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  Node last;
  for (Core::Capability::Iterator it = context.raidLevels->Begin(); it != context.raidLevels->End(); ++it) {
    const std::string r = (*it)->GetValueFor(LD::ATTR_NAME_RAID);
    if (!LevelPasses(c, r)) continue;
    unsigned short dataDrives = 0;
    // A level that cannot be laid out on this number of drives is skipped; otherwise dataDrives is
    // filled in for the size computation below.
    if (!Schema::LogicalDrive::ComputeParityGroups(r, drives, 0, dataDrives)) continue;
    Node raid = Instance(r, false);
    bool sized = false;
    for (Core::Capability::Iterator cls = (*it)->Begin(); cls != (*it)->End(); ++cls) {
      if ((*cls)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) != LD::ATTR_NAME_STRIPE_SIZE) continue;
      for (Core::Capability::Iterator size = (*cls)->Begin(); size != (*cls)->End(); ++size) {
        // Sizes are worked out for strip size 16 only, so a level whose strip class does not list
        // it gets no size range and is not offered.
        if ((*size)->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE) != "16") continue;
        // Keeps the full stripe, 16 times the drive count, within the controller's limit. With 8
        // drives it is 128, so a limit of 64 refuses the level and one of 128 allows it. RAID 0, 1
        // and 10 are exempt, as is a controller that reports no limit.
        if (c.HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE) && r != LD::ATTR_VALUE_RAID_0 &&
            r != LD::ATTR_VALUE_RAID_1 && r != LD::ATTR_VALUE_RAID_10 &&
            Common::StringToNumber<std::uint64_t>(c.GetValueFor(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)) <
                std::uint64_t{16} * drives)
          continue;
        std::uint64_t fits = 0;
        // No cylinder cap, the 2^31-block cap of a caching volume, no
        // boot-boundary cap.
        Schema::LogicalDrive::ComputeMaxSize(large, true, true, freeBlocks, kCachingSectors, parityStripe, drives,
                                             dataDrives, fits, false);
        // The space on the cache array and the algorithm's cache-volume limit both bound the size;
        // the smaller one counts.
        std::uint64_t maximum = std::min(fits, WriteCreateLogicalDrive::MaxCacheVolumeSize(kHashing));
        if (maximum < WriteCreateCachingLogicalDrive::kSmallestCachingVolume) continue;
        // The default is a tenth of the cached drive, raised to the minimum and then held to the
        // maximum. With room for 400,000,000 blocks, a primary of 1,000,000,000 gets a maximum of
        // 400,000,000 and a default of 100,000,000. A primary of 200,000,000 gets a maximum of
        // 200,000,000, and its tenth, 20,000,000, is raised to 33,554,432.
        std::uint64_t byDefault = std::max(primaryBlocks / 10, WriteCreateCachingLogicalDrive::kSmallestCachingVolume);
        // A caching drive is never offered larger than the drive it caches. This cap follows the
        // minimum test, so the range relies on a primary of at least 33,554,432 blocks, which
        // IsCandidate requires on the cache array's path.
        maximum = std::min(maximum, primaryBlocks);
        byDefault = std::min(byDefault, maximum);
        Node range = Class(LD::ATTR_NAME_USEABLE_BLOCKS, Cap::ATTR_VALUE_INSTANCE_TYPE_BLOCK, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
        range->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(std::to_string(maximum))));
        range->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue(kSmallestText)));
        range->AddChild(Instance(std::to_string(byDefault), true));
        raid->AddChild(range);
        sized = true;
      }
    }
    // Only a level with a size range enters the class. An unsized node is discarded at the end of
    // the pass, together with any policies added to it.
    if (sized) {
      levels->AddChild(raid);
      last = raid;
    }
    AddWritePolicies(c, r, raid);
  }
  if (!last) return;
  // The last level kept is the default, so the default follows the order of the controller's RAID
  // class.
  last->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
  parent->AddChild(levels);
}

// Applies the conditions for a primary drive again, on usable blocks, because the tree lists every
// drive that may be chosen while the filter stops at the first one it finds.
bool IsCandidate(const Core::Device& drive, std::uint64_t largest) {
  const std::uint64_t blocks = Common::StringToNumber<std::uint64_t>(drive.GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  return Is(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE) &&
         Is(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) &&
         Is(drive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) &&
         !Is(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS) &&
         blocks >= WriteCreateCachingLogicalDrive::kSmallestCachingVolume && blocks <= largest;
}

}  // namespace

// Collects the controller, its RAID class and the cache array in a context, then builds one RAID
// class for a data drive or one per candidate for the cache array. Each missing piece returns the
// empty root, which stands for nothing to offer.
Node WriteCreateCachingLogicalDrive::pCapabilitiesImpl(Handle device) {
  Node root(new Core::Capability());
  // This device's own controller's caching limits, whatever an earlier run
  // loaded; the supported-algorithm list stays as the filter left it (the
  // sizes below use the first algorithm's limits).
  WriteCreateLogicalDrive::InitCachingInfo(FindParentArrayController(device));
  Context context;
  context.controller = FindParentController(device);
  if (!context.controller) return root;
  context.raidLevels = Node(new Core::Capability());
  if (Is(*context.controller, Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    // The RAID levels come from the capabilities of the controller's information operation.
    // Without that operation or its tree, the empty node set above stays in place.
    const Common::shared_ptr<Core::DeviceOperation> info =
        context.controller->GetOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO);
    const Node tree = info ? info->pCapabilities(context.controller) : Node();
    if (tree)
      for (Core::Capability::Iterator it = tree->Begin(); it != tree->End(); ++it)
        if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == LD::ATTR_NAME_RAID) {
          context.raidLevels = *it;
          break;
        }
  }
  const bool onArray = Is(*device, Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY);
  // An array is used as the cache array directly; only a start from a logical drive needs the
  // search below.
  Handle cacheArray = onArray ? device : Handle();
  if (!cacheArray) {
    Core::DeviceFinder finder(context.controller);
    finder.AddCriterion(Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(A::ATTR_VALUE_ARRAY_TYPE_CACHE)));
    cacheArray = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  context.cacheArray = dynamic_cast<Schema::Array*>(cacheArray.get());
  // Without a cache array nothing can be made.
  if (context.cacheArray == nullptr) return root;
  if (!onArray) {
    AddRaidClass(context, *device, root);
    return root;
  }
  const std::uint64_t largest = MaxDataVolumeSize(kHashing);
  Node primaries = Class(LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE,
                         Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  bool any = false;
  for (const Handle& drive : FindLogicalDrives(context.controller)) {
    if (!IsCandidate(*drive, largest)) continue;
    // The first candidate kept is the default. The flag any changes only when a candidate is
    // added, so one dropped for lack of a RAID class passes the default on to the next.
    Node candidate = Instance(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), !any);
    AddRaidClass(context, *drive, candidate);
    if (candidate->Begin() == candidate->End()) continue;
    primaries->AddChild(candidate);
    any = true;
  }
  // A primary class without candidates is left out, so callers see an empty root and not an empty
  // choice.
  if (any) root->AddChild(primaries);
  return root;
}

}  // namespace Operations
