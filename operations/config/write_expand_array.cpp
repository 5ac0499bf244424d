#include "operations/config/write_expand_array.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/filter.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/new_array_drive_offer.h"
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
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

namespace Operations {

namespace {

using namespace ArrayChangeFrame;

char const* const kOperation = Interface::ConfigMod::Array::OPERATION_WRITE_EXPAND_ARRAY;
char const* const kExpandType = Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE;
char const* const kOriginal = Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL;
char const* const kAddParityGroups = Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS;
const char* const kNoDrives = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;
const char kTooFewForGroups[] = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS";
const char kStripeReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED";
const char kMaximumReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES";
const char* const kSmrMismatch = CA::ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH;
char const* const kStripExceeded = Interface::ConfigMod::Array::ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED;
const char kMaxDisks[] = "ATTR_NAME_OPERATION_FAILURE_REASON_MAX_DISKS";

bool IsMirror(const Core::Device& drive) {
  const std::string raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  return raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10;
}

bool IsGrouped(const Core::Device& drive) { return Change::IsGroupedRaid(drive.GetValueFor(LD::ATTR_NAME_RAID)); }

// The smaller of the controller's safe full stripe and transformation
// memory; nothing when it lacks either.
bool TransformableStripe(const Core::Device& controller, std::uint64_t& limit) {
  if (!controller.HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE) ||
      !controller.HasAttribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE))
    return false;
  limit = std::min(Change::NumberOf(controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE),
                   Change::NumberOf(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE));
  return true;
}

// The strip of the widest RAID 1 or 1+0 logical drive of array, when the
// grown drive count is odd; false when no limit applies.
bool MirrorStripLimit(const Handle& array, const Handle& controller, std::uint16_t added, std::uint32_t& strip,
                      std::uint32_t& total, std::uint64_t& limit) {
  Schema::Array* device = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  if (device == nullptr || !controller) return false;
  bool mirrored = false;
  strip = 0;
  for (const Handle& drive : FindLogicalDrives(array)) {
    if (!IsMirror(*drive)) continue;
    mirrored = true;
    strip = std::max(strip, Common::StringToNumber<std::uint32_t>(drive->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE)));
  }
  total = static_cast<std::uint32_t>(Change::DataDriveCount(*device)) + added;
  if (!mirrored || total % 2 == 0) return false;
  limit = std::min(Change::NumberOf(*controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE),
                   Change::NumberOf(*controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE));
  return true;
}

class WriteExpandArrayFilter : public TreeFilter<WriteExpandArray> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!PassArrayTransformationFilters(result, device)) return result;
    if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      return result;
    }
    FilterArrayLDStatus logicalDrives;
    if (!TakeFilterResult(result, logicalDrives, device)) return result;
    FilterArrayLDTransformStatus transforms;
    if (!TakeFilterResult(result, transforms, device)) return result;
    if (!PassTreeReason(result, operation(), device)) return result;
    const Handle controller = FindParentArrayController(device);
    if (!controller) {
      result.SetAvailable(false);
      return result;
    }
    if (Change::DataDriveCount(static_cast<Schema::Array&>(*device)) ==
        Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY))) {
      result.SetUnavailableReason(kMaximumReached);
      return result;
    }
    FilterEncryptionCheckControllerLockout lockout;
    TakeFilterResult(result, lockout, controller);
    return result;
  }
};

}  // namespace

std::uint16_t WriteExpandArray::GetMaxDisksForStripSize(const Handle& array, const Handle& controller,
                                                       std::uint16_t added) {
  std::uint32_t strip = 0;
  std::uint32_t total = 0;
  std::uint64_t limit = 0;
  // A mirrored logical drive of strip 0 would divide by zero here; it reads as no limit.
  if (!MirrorStripLimit(array, controller, added, strip, total, limit) || strip == 0) return 0;
  return static_cast<std::uint16_t>(limit / strip);
}

void WriteExpandArray::CheckStripSizeForExpand(const Handle& array, const Handle& controller, std::uint16_t added,
                                               Core::OperationReturn& result) {
  std::uint32_t strip = 0;
  std::uint32_t total = 0;
  std::uint64_t limit = 0;
  if (!MirrorStripLimit(array, controller, added, strip, total, limit)) return;
  // The product is taken in 32 bits; with strips of 16 bits and drive
  // counts far below 65536 it cannot wrap.
  if (static_cast<std::uint32_t>(total * strip) <= limit) return;
  result = Change::Failure(kStripExceeded);
  result.SetAttribute(Core::Attribute(
      kMaxDisks, Core::AttributeValue(std::to_string(GetMaxDisksForStripSize(array, controller, added)))));
}

CapHandle WriteExpandArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  const Handle controller = array != nullptr ? FindParentArrayController(device) : Handle();
  if (array == nullptr || !controller) return root;
  const bool mpg = controller->HasAttributeAndIs(AC::ATTR_NAME_MPG_SUPPORTED, AC::ATTR_VALUE_MPG_SUPPORTED_TRUE);
  const bool psr = controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                 AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  const std::vector<Handle> logicalDrives = [&] {
    std::vector<Handle> found;
    for (const Handle& drive : FindLogicalDrives(device)) found.push_back(drive);
    return found;
  }();
  const bool grouped = std::any_of(logicalDrives.begin(), logicalDrives.end(),
                                   [](const Handle& drive) { return IsGrouped(*drive); });
  const std::string interface = device->GetValueFor(A::ATTR_NAME_INTERFACE);
  const std::string recording = device->GetValueFor(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  const std::uint64_t needed = Change::NumberOf(*device, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  std::vector<std::string> offered;
  for (const Handle& drive : FindPhysicalDrives(controller)) {
    // Only drives of the plain physical-drive type: a 4K-native drive is
    // never offered. A text the array lacks reads as empty, and matches
    // only a drive that carries the attribute with an empty text.
    if (!drive->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
        !drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
        !drive->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, interface) ||
        !drive->HasAttributeAndIs(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording))
      continue;
    // A failed drive, or one of no valid size, is never offered: the data laid onto it would be lost.
    if (IsUnofferedDriveStatus(WeighedDriveStatus(*drive), psr)) continue;
    // A drive without a block count reads as 0 blocks: too small for any
    // array that needs blocks on each drive.
    if (Change::NumberOf(*drive, PD::ATTR_NAME_TOTAL_BLOCKS) < needed) continue;
    offered.push_back(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  }
  const std::uint16_t dataDrives = Change::DataDriveCount(*array);
  const std::uint16_t perArray = Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY));
  std::uint64_t limit = 0;
  const bool capped = TransformableStripe(*controller, limit);

  const CapHandle types = PC::ListParameter(kExpandType);
  std::string reason;
  for (const char* type : {kOriginal, kAddParityGroups}) {
    const bool addGroups = type == kAddParityGroups;
    if (addGroups && !(mpg && grouped)) continue;
    const std::uint16_t n = static_cast<std::uint16_t>(std::min<std::size_t>(offered.size(), 0xFFFF));
    if (n == 0) {
      reason = kNoDrives;
      continue;
    }
    std::uint16_t step = 1;
    std::uint32_t bestStrip = 0;
    std::uint32_t bestGroups = 1;
    bool zeroGroups = false;
    for (const Handle& drive : logicalDrives) {
      const std::uint32_t strip = Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE));
      std::uint32_t groups = 1;
      if (drive->HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)) {
        groups = Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT));
        // A drive of no parity groups has no group size: no step fits it.
        if (groups == 0) {
          zeroGroups = true;
          break;
        }
        const std::uint16_t perGroup = static_cast<std::uint16_t>(dataDrives / groups);
        step = Change::CountMultiple(step, addGroups ? perGroup : static_cast<std::uint16_t>(groups));
      } else {
        const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
        if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
          groups = 3;
          step = Change::CountMultiple(step, 3);
        }
      }
      if (strip / groups > bestStrip / bestGroups) {
        bestStrip = strip;
        bestGroups = groups;
      }
    }
    if (zeroGroups) {
      reason = kTooFewForGroups;
      continue;
    }
    std::uint32_t allowed = n;
    if (capped) {
      std::uint64_t total = std::uint64_t{dataDrives} + n;
      while (total * bestStrip / bestGroups > limit && allowed > 0) {
        --total;
        --allowed;
      }
    }
    const std::uint32_t roundedOffer = n / step * step;
    const std::uint32_t roundedAllowed = allowed / step * step;
    if (roundedOffer < step) {
      reason = kTooFewForGroups;
      continue;
    }
    if (roundedAllowed < step) {
      reason = kStripeReached;
      continue;
    }
    // The room the controller's drives-per-array limit leaves, in 16 bits:
    // less room than one step publishes a maximum below the minimum, and an
    // array already past the limit wraps to a large room (the visit refuses
    // the count that would pass the limit).
    const std::uint32_t room = static_cast<std::uint16_t>(perArray - dataDrives);
    const CapHandle drives = Change::DriveClass(step, std::min(roundedAllowed, room), step);
    for (const std::string& id : offered) Change::OfferDrive(drives, id, false);
    const bool isDefault = types->Begin() == types->End();
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(type), isDefault, false));
    instance->AddChild(drives);
    types->AddChild(instance);
  }
  if (types->Begin() != types->End()) {
    root->AddChild(types);
  } else if (!reason.empty()) {
    root->SetAttribute(Core::Attribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(reason)));
  }
  return root;
}

Core::OperationReturn WriteExpandArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Without a type nothing is planned, but the drive limits below are
  // still checked and reported.
  const bool typed = HasArgument(kExpandType);
  if (!typed) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kExpandType, result);
  const Handle controller = FindParentArrayController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  // With no drive named the limits are checked for the current drive
  // count and the planner is asked to expand by the empty map.
  const std::vector<std::string> ids = Change::NamedDriveIds(*this);
  // Only the drives the tree offers for this type now may join.
  const CapHandle instance =
      Change::InstanceFor(Change::ChildClass(pCapabilitiesImpl(self), kExpandType), GetArgument(kExpandType));
  const CapHandle offered = Change::ChildClass(instance, Dev::ATTR_NAME_UNIQUE_ID);

  PhysicalDriveMap added = Change::EmptyMapFor(controller);
  // Every drive named counts towards the limits, offered or not, so that a
  // run refused for its drives still reports a count the array cannot take.
  PhysicalDriveMap named = Change::EmptyMapFor(controller);
  std::uint64_t alignment = Common::StringToNumber<std::uint32_t>(self->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE));
  const std::string recording = self->GetValueFor(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  for (const std::string& id : ids) {
    const Handle found = Change::FindDrive(controller, id);
    if (!found) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      continue;
    }
    if (found->GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT) != recording) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(kSmrMismatch)));
      continue;
    }
    const Schema::PhysicalDrive* drive = dynamic_cast<const Schema::PhysicalDrive*>(found.get());
    if (drive != nullptr) named.Set(drive->GetDriveNumber());
    // A data drive of another array, a spare, or any drive the tree does
    // not offer would be overwritten by the re-laid logical drives; a
    // drive beyond the map could not be named to the controller.
    if (drive == nullptr || (typed && !Change::Offers(offered, id)) || !added.Set(drive->GetDriveNumber())) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      continue;
    }
    alignment = LeastCommonMultiple(alignment, Change::NumberOf(*found, PD::ATTR_NAME_NATIVE_BLOCK_SIZE));
  }
  const std::uint32_t dataDrives = Change::DataDriveCount(array);
  const std::uint32_t count = named.CountDrives();
  // A controller publishing no drives-per-array limit reads as 0.
  if (dataDrives + count >
      Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY)))
    result = Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY);
  CheckStripSizeForExpand(self, controller, static_cast<std::uint16_t>(count), result);
  if (!result.IsSuccess()) return result;

  VirtualArrayFactory::ScopedModel plan(self);
  if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  plan->ExpandArray(added, GetArgument(kExpandType) == kAddParityGroups,
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(alignment, 0xFFFFFFFFu)));
  return plan->Commit(false);
}

std::string WriteExpandArray::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteExpandArray::pFilterImpl() const {
  return MakeTreeFilter<WriteExpandArrayFilter>(this);
}

}  // namespace Operations
