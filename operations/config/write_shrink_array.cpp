#include "operations/config/write_shrink_array.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/transformation_filters.h"
#include "operations/info/array_geometry.h"
#include "schema/physical_drive.h"

namespace CA = Interface::ConfigMod::Array;

namespace Operations {

namespace {

using namespace ArrayChangeFrame;

char const* const kOperation = Interface::ConfigMod::Array::OPERATION_WRITE_SHRINK_ARRAY;
char const* const kShrinkType = Interface::ConfigMod::Array::ATTR_NAME_SHRINK_TYPE;
const char* const kOriginal = CA::ATTR_VALUE_SHRINK_TYPE_ORIGINAL;
const char* const kRemoveGroups = CA::ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS;
const char kMinimumReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED";
const char* const kWrongCount = CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS;
const char kNoRoom[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ENOUGH_SPACE_ON_PHYSICAL_DRIVE";
constexpr std::uint16_t kNoShrink = 0xFFFF;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

std::uint16_t Groups(const Core::Device& drive) {
  return Common::StringToNumber<std::uint16_t>(drive.GetValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT));
}

std::vector<Handle> LogicalDrivesOf(const Handle& array) {
  std::vector<Handle> drives;
  for (const Handle& drive : FindLogicalDrives(array)) drives.push_back(drive);
  return drives;
}

std::vector<Handle> DataDrivesOf(const Handle& array) {
  std::vector<Handle> drives;
  if (!array || !array->HasAssociation(A::ASSOCIATION_DATA_DRIVE)) return drives;
  const Common::shared_ptr<Core::DeviceAssociation> members = array->GetAssociation(A::ASSOCIATION_DATA_DRIVE);
  if (!members) return drives;
  for (auto it = members->Begin(); it != members->End(); ++it)
    if (*it) drives.push_back(*it);
  return drives;
}

// ceil(usable / dataDrives) × drives; nothing fits no data drive.
std::uint64_t Striped(std::uint64_t usable, std::int32_t dataDrives, std::uint16_t drives) {
  if (dataDrives <= 0) return kAllOnes;
  return (usable + static_cast<std::uint64_t>(dataDrives) - 1) / static_cast<std::uint64_t>(dataDrives) * drives;
}

// The step and the fewest drives every logical drive of array allows; an
// increment of 0 counts as 1. Always true.
bool ShrinkLimits(const std::vector<Handle>& drives, std::uint16_t dataDrives, bool removeGroups,
                  std::uint16_t& step, std::uint16_t& fewest) {
  step = 1;
  fewest = 1;
  for (const Handle& drive : drives) {
    const std::uint16_t increment = WriteShrinkArray::GetShrinkDriveIncrement(drive, dataDrives, removeGroups);
    step = Change::CountMultiple(step, increment == 0 ? 1 : increment);
    fewest = std::max(fewest, WriteShrinkArray::GetShrinkMinimumDriveCount(drive, dataDrives, removeGroups));
  }
  return true;
}

Handle OwningController(const Handle& device) {
  const Handle start = FindParentController(device);
  if (!start) return start;
  Core::DeviceFinder finder(start);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

class WriteShrinkArrayFilter : public TreeFilter<WriteShrinkArray> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!PassArrayTransformationFilters(result, device)) return result;
    if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      return result;
    }
    if (device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                                  A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES);
      return result;
    }
    FilterArrayLDStatus logicalDrives;
    if (!TakeFilterResult(result, logicalDrives, device)) return result;
    FilterArrayLDTransformStatus transforms;
    if (!TakeFilterResult(result, transforms, device)) return result;
    PassTreeReason(result, operation(), device);
    return result;
  }
};

}  // namespace

std::uint16_t WriteShrinkArray::GetShrinkDriveIncrement(const Handle& drive, std::uint16_t dataDrives,
                                                        bool removeGroups) {
  const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
  if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) return 2;
  if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) return 3;
  if (Change::IsGroupedRaid(raid)) {
    const std::uint16_t groups = Groups(*drive);
    // With no parity group count, N / g divides by zero (a crash): 0 is
    // given instead, which the walk counts as 1.
    if (removeGroups && groups == 0) return 0;
    return removeGroups ? static_cast<std::uint16_t>(dataDrives / groups) : groups;
  }
  return 1;
}

std::uint16_t WriteShrinkArray::GetShrinkMinimumDriveCount(const Handle& drive, std::uint16_t dataDrives,
                                                           bool removeGroups) {
  const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
  if (raid == LD::ATTR_VALUE_RAID_0) return 1;
  if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) return 2;
  if (raid == LD::ATTR_VALUE_RAID_5) return 3;
  if (raid == LD::ATTR_VALUE_RAID_6) return 4;
  if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) return 3;
  if (Change::IsGroupedRaid(raid)) {
    const std::uint16_t groups = Groups(*drive);
    // With no parity group count, 2 x (N / g) divides by zero (a crash):
    // no count fits instead.
    if (removeGroups && groups == 0) return kNoShrink;
    if (removeGroups) return static_cast<std::uint16_t>(2 * (dataDrives / groups));
    return static_cast<std::uint16_t>((raid == LD::ATTR_VALUE_RAID_50 ? 3 : 4) * groups);
  }
  return kNoShrink;
}

// `AreSparesLargeEnoughAfterShrink`.
bool AreSparesLargeEnough(const Handle& array, const Handle& controller, const PhysicalDriveMap& leaving) {
  Schema::Array* device = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  if (device == nullptr || !controller) return true;
  std::uint64_t smallest = kAllOnes;
  const std::vector<Handle> drives = [&] {
    std::vector<Handle> found;
    for (const Handle& drive : FindPhysicalDrives(controller)) found.push_back(drive);
    return found;
  }();
  for (const Handle& drive : drives) {
    const Schema::PhysicalDrive* member = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    if (member == nullptr || !drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA)) continue;
    const std::uint16_t number = member->GetDriveNumber();
    if (!device->GetDataDriveMap().IsSet(number) || leaving.IsSet(number) || !drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS))
      continue;
    smallest = std::min(smallest, Change::NumberOf(*drive, PD::ATTR_NAME_TOTAL_BLOCKS));
  }
  for (const Handle& drive : drives) {
    const Schema::PhysicalDrive* member = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    if (member == nullptr || !drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) continue;
    if (!device->GetSpareDriveMap().IsSet(member->GetDriveNumber()) || !drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS))
      continue;
    if (Change::NumberOf(*drive, PD::ATTR_NAME_TOTAL_BLOCKS) < smallest) return false;
  }
  return true;
}

std::uint64_t GetRequiredRawBlocks(const Handle& array, std::uint16_t currentCount, std::uint16_t newCount,
                                   bool keepGroupSize) {
  std::uint64_t total = 0;
  for (const Handle& drive : FindLogicalDrives(array)) {
    const std::uint64_t usable = Change::NumberOf(*drive, LD::ATTR_NAME_USEABLE_BLOCKS);
    const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
    std::uint64_t term = 0;
    if (raid == LD::ATTR_VALUE_RAID_0) {
      term = usable;
    } else if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) {
      term = 2 * usable;
    } else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
      term = 3 * usable;
    } else if (raid == LD::ATTR_VALUE_RAID_5) {
      term = Striped(usable, std::int32_t{newCount} - 1, newCount);
    } else if (raid == LD::ATTR_VALUE_RAID_6) {
      term = Striped(usable, std::int32_t{newCount} - 2, newCount);
    } else if (Change::IsGroupedRaid(raid)) {
      std::uint16_t groups = Groups(*drive);
      if (keepGroupSize) {
        // M / (N / g) divides by zero where g is 0 or above N (a crash):
        // nothing fits instead.
        if (groups == 0) return kAllOnes;
        const std::uint16_t perGroup = static_cast<std::uint16_t>(currentCount / groups);
        if (perGroup == 0) return kAllOnes;
        groups = static_cast<std::uint16_t>(newCount / perGroup);
      }
      const std::int32_t parity = raid == LD::ATTR_VALUE_RAID_50 ? groups : 2 * groups;
      term = Striped(usable, std::int32_t{newCount} - parity, newCount);
    }
    if (term == kAllOnes || total + term < total) return kAllOnes;
    total += term;
  }
  return total;
}

CapHandle WriteShrinkArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  const Handle controller = array != nullptr ? OwningController(device) : Handle();
  const auto unavailable = [&root]() {
    root->SetAttribute(Core::Attribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(kMinimumReached)));
    return root;
  };
  if (array == nullptr) return unavailable();
  const bool mpg = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_MPG_SUPPORTED, AC::ATTR_VALUE_MPG_SUPPORTED_TRUE);
  const std::uint16_t n = Change::DataDriveCount(*array);
  const std::uint64_t alignment =
      device->HasAttribute(A::ATTR_NAME_ALIGNMENT_SIZE) ? Change::NumberOf(*device, A::ATTR_NAME_ALIGNMENT_SIZE) : 512;
  const std::uint64_t blockSize =
      device->HasAttribute(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE) ? Change::NumberOf(*device, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE) : 512;
  // A block size of 0 would divide A / B by zero (a crash): no type is
  // offered instead.
  if (blockSize == 0) return unavailable();
  const std::vector<Handle> logicalDrives = LogicalDrivesOf(device);
  const bool grouped = std::any_of(logicalDrives.begin(), logicalDrives.end(), [](const Handle& drive) {
    return Change::IsGroupedRaid(drive->GetValueFor(LD::ATTR_NAME_RAID));
  });
  // One alignment's worth of blocks for each logical drive after the
  // first; none when the alignment is below one block, where A / B - 1
  // would wrap to 2^64 - 1 (512-byte alignment on 4096-byte blocks, two
  // logical drives) and no shrink would ever be offered.
  const std::uint64_t unit = alignment / blockSize;
  const std::uint64_t allowance =
      logicalDrives.empty() || unit == 0 ? 0 : (logicalDrives.size() - 1) * (unit - 1);
  const std::uint64_t total = Change::NumberOf(*device, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const std::uint64_t reserved = Common::StringToNumber<std::uint32_t>(device->GetValueFor(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  // No room where the reserved blocks pass the total: T - R would wrap to
  // a huge room and offer a shrink no drive has space for.
  const std::uint64_t perDrive = total > reserved ? total - reserved : 0;

  const CapHandle types = PC::ListParameter(kShrinkType);
  bool failed = false;
  for (const char* type : {kOriginal, kRemoveGroups}) {
    const bool removeGroups = type == kRemoveGroups;
    if (removeGroups && !(mpg && grouped)) continue;
    std::uint16_t step = 1;
    std::uint16_t kept = 1;
    if (!ShrinkLimits(logicalDrives, n, removeGroups, step, kept)) {
      failed = true;
      continue;
    }
    const std::uint32_t most = n / step * step;
    bool feasible = most > kept;
    while (feasible) {
      const std::uint64_t raw = GetRequiredRawBlocks(device, n, kept, removeGroups);
      const std::uint64_t needed = raw == kAllOnes ? kAllOnes : raw + kept * allowance;
      if (needed != kAllOnes && perDrive * kept >= needed) break;
      kept = static_cast<std::uint16_t>(std::min<std::uint32_t>(std::uint32_t{kept} + step, kNoShrink));
      feasible = most > kept;
    }
    if (!feasible || kept + step > n) {
      failed = true;
      continue;
    }
    const std::uint32_t removable = (n - kept) / step * step;
    const CapHandle drives = Change::DriveClass(step, removable, step);
    for (const Handle& drive : DataDrivesOf(device)) Change::OfferDrive(drives, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false);
    const bool isDefault = !removeGroups || types->Begin() == types->End();
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(type), isDefault, false));
    instance->AddChild(drives);
    types->AddChild(instance);
  }
  if (types->Begin() == types->End()) {
    (void)failed;
    return unavailable();
  }
  root->AddChild(types);
  return root;
}

Core::OperationReturn WriteShrinkArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  if (!HasArgument(kShrinkType)) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kShrinkType);
  const Handle controller = FindParentController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const std::string type = GetArgument(kShrinkType);
  // Only the array's own data drives that the tree offers may leave it: a
  // drive of another array, counted among those named, would pass the
  // count test while the planner takes out only this array's drives (RAID 0
  // on three drives, one of its drives and one of another array named:
  // one drive leaves, the change is told as done; removing parity groups,
  // the groups are recounted for two). A number the map cannot hold
  // refuses the list: passed over, the shrink would take out fewer drives
  // than named.
  const CapHandle offered =
      Change::ChildClass(Change::InstanceFor(Change::ChildClass(pCapabilitiesImpl(self), kShrinkType), type),
                         Dev::ATTR_NAME_UNIQUE_ID);
  PhysicalDriveMap leaving = Change::EmptyMapFor(controller);
  for (const std::string& id : Change::NamedDriveIds(*this)) {
    const Handle found = Change::FindDrive(controller, id);
    const Schema::PhysicalDrive* drive = found ? dynamic_cast<const Schema::PhysicalDrive*>(found.get()) : nullptr;
    if (drive == nullptr || !Change::Offers(offered, id) || !leaving.Set(drive->GetDriveNumber()))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
  }
  std::uint64_t alignment = 512;
  for (const Handle& drive : DataDrivesOf(self)) {
    const Schema::PhysicalDrive* member = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    if (member != nullptr && !leaving.IsSet(member->GetDriveNumber()))
      alignment = LeastCommonMultiple(alignment, Change::NumberOf(*drive, PD::ATTR_NAME_NATIVE_BLOCK_SIZE));
  }
  const bool removeGroups = type == kRemoveGroups;
  const std::uint16_t n = Change::DataDriveCount(array);
  const std::uint16_t d = static_cast<std::uint16_t>(leaving.CountDrives());
  std::uint16_t step = 1;
  std::uint16_t kept = 1;
  std::uint64_t size = 0;
  const std::vector<Handle> logicalDrives = LogicalDrivesOf(self);
  for (const Handle& drive : logicalDrives) size += Change::NumberOf(*drive, LD::ATTR_NAME_TOTAL_BLOCKS);
  // n < kept: with fewer drives than the minimum, the 16-bit n - d would
  // wrap past it and a count no layout fits would pass.
  if (!ShrinkLimits(logicalDrives, n, removeGroups, step, kept) || n < kept || d % step != 0 ||
      d > (n - kept) / step * step || n - d < kept)
    return Change::Failure(kWrongCount);
  const std::uint64_t total = Change::NumberOf(*self, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const std::uint64_t reserved = Change::NumberOf(*self, A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE);
  if ((total > reserved ? total - reserved : 0) * (n - d) < size) return Change::Failure(kNoRoom);

  // Spares too small for the drives that stay leave with the change: the
  // plan is built without them, and they are back when it fails (left
  // cleared after a refused commit, B with its spare 1I:1:12 would show no
  // spare while the controller still holds it).
  const PhysicalDriveMap spares = array.GetSpareDriveMap();
  const bool dropSpares = !spares.IsEmpty() && !AreSparesLargeEnough(self, controller, leaving);
  if (dropSpares) array.SetSpareDriveMap(PhysicalDriveMap(spares.GetByteCount()));
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  {
    VirtualArrayFactory::ScopedModel plan(self);
    if (plan->IsValid()) {
      plan->ShrinkArray(leaving, removeGroups, static_cast<std::uint32_t>(std::min<std::uint64_t>(alignment, 0xFFFFFFFFu)));
      result = plan->Commit(false);
    }
  }
  if (dropSpares && !result.IsSuccess()) array.SetSpareDriveMap(spares);
  return result;
}

std::string WriteShrinkArray::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteShrinkArray::pFilterImpl() const {
  return MakeTreeFilter<WriteShrinkArrayFilter>(this);
}

}  // namespace Operations
