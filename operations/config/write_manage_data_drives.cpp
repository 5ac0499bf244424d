/*
 * Offers and carries out changes to the set of data drives under an existing array: expanding,
 * moving, shrinking, replacing or mirroring it. The filter tells whether some change can run,
 * pCapabilitiesImpl builds a tree of change types with the drives each may use, and visit takes
 * one type and a list of drive ids and tests them against a freshly built tree. The ids mean
 * different things by type: drives to add for an expansion or a mirror, the whole new set for a
 * move or a replacement, and the drives that stay for a shrink. A replacement creates a second
 * array and adds the logical drives to it; the other changes edit a plan of the array itself and
 * commit it.
 */
#include "operations/config/write_manage_data_drives.h"

#include <algorithm>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "common/string_utils.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/operation_arguments.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_move_support.h"
#include "operations/config/array_transformation_filters.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/transformation_candidates.h"
#include "operations/config/write_create_array.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_shrink_array.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/transformation_filters.h"
#include "schema/physical_drive.h"
#include "operations/info/array_geometry.h"

namespace CA = Interface::ConfigMod::Array;

namespace Operations {

namespace {

using namespace ArrayChangeFrame;

const char* const kName = CA::OPERATION_WRITE_MANAGE_DATA_DRIVES;
// Serves both as the name of the list of types in the tree and as the argument visit reads, so a
// type chosen from the tree comes back under the same key.
const char kType[] = "ATTR_NAME_TRANSFORMATION_TYPE";

// The change each type text makes.
enum class Way { kExpand, kMove, kShrink, kReplace, kMirror };

// Several texts share one way, and the way alone does not settle the change: visit still compares
// the text itself to pick the flag it passes to ExpandArray and ShrinkArray.
struct Transformation {
  const char* type;
  Way way;
};

// In the order the tree lists them.
const Transformation kTransformations[] = {
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", Way::kExpand},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", Way::kExpand},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", Way::kExpand},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", Way::kMove},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", Way::kShrink},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG", Way::kShrink},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", Way::kShrink},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", Way::kReplace},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", Way::kMirror},
};

// The target interfaces a replacement offers, in order.
const char* const kReplaceInterfaces[] = {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS,
                                          PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SATA};

// The result points into the constant table, so it stays valid and nobody frees it. Null means an
// unknown text; visit tests for it only after it has walked the drives.
const Transformation* FindTransformation(const std::string& type) {
  for (const Transformation& transformation : kTransformations)
    if (type == transformation.type) return &transformation;
  return nullptr;
}

// The drive classes below are published as the tree hands them to a
// client: move, replace and mirror name a count, expand and shrink a count
// in steps.
CapHandle CountedDrives(unsigned count) {
  // The same number is given as the fewest and the most, so a client must choose exactly that
  // many: with count 4, four drives. A step has no meaning for a fixed count, so its attribute is
  // taken off again.
  const CapHandle drives = Change::DriveClass(count, count, 0);
  drives->RemoveAttribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  return drives;
}

// Used at two levels of the tree: for a change type under the list of types, and for a target
// interface under a replacement. The child is a drive class, or for the replacement type the class
// of interfaces.
void OfferType(const CapHandle& types, const char* type, bool byDefault, const CapHandle& child) {
  const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(type), byDefault, false));
  instance->AddChild(child);
  types->AddChild(instance);
}

// This is the id a client sends back, and visit both looks the drive up by it and compares it with
// the ids in the tree, so offers must be made under this attribute.
std::string IdOf(const Handle& drive) { return drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

// The drive classes a type instance of the tree holds: its own, or one per
// target interface of a replacement.
std::vector<CapHandle> DriveClassesOf(const CapHandle& typeInstance) {
  // A replacement has no drive class directly under it, and the other types have no interface
  // class, so one of the two lookups comes back empty for each type. The lookups are chained
  // without a test between them, so the Change helpers have to accept an empty handle.
  std::vector<CapHandle> classes;
  if (const CapHandle drives = Change::ChildClass(typeInstance, Dev::ATTR_NAME_UNIQUE_ID)) classes.push_back(drives);
  const CapHandle interfaces = Change::ChildClass(typeInstance, A::ATTR_NAME_INTERFACE);
  for (const char* interface : kReplaceInterfaces)
    if (const CapHandle drives =
            Change::ChildClass(Change::InstanceFor(interfaces, interface), Dev::ATTR_NAME_UNIQUE_ID))
      classes.push_back(drives);
  return classes;
}

class WriteManageDataDrivesFilter : public TreeFilter<WriteManageDataDrives> {
 public:
  using TreeFilter::TreeFilter;

  // The array's own state first (saved, controller, transformation
  // support, cache, status, logical drives); then the changes of its
  // drives in the tree's order; last the controller's encryption lockout.
  Core::FilterReturn Apply(Handle device) override {
    // Each test returns as soon as it fails, so the order of the tests decides which reason a
    // client is told when several apply. Moving one changes the reported reason even if the final
    // answer stays the same.
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
    // A device that is not an array and an array without logical drives get the same answer, that
    // the array is not saved.
    if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
      return result;
    }
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    FilterTransformationCapable transformable;
    if (!TakeFilterResult(result, transformable, device)) return result;
    FilterArrayTransformationCapable arrayTransformable;
    if (!TakeFilterResult(result, arrayTransformable, device)) return result;
    FilterCacheStatus cache;
    if (!TakeFilterResult(result, cache, device)) return result;
    // A spare that is too small does not stop a change of the data drives; a status other than
    // these two does.
    if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK) &&
        !device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      return result;
    }
    FilterArrayLDStatus logicalDrives;
    if (!TakeFilterResult(result, logicalDrives, device)) return result;
    FilterArrayLDTransformStatus transforms;
    if (!TakeFilterResult(result, transforms, device)) return result;
    // The first change of the drives that can run decides; when none can,
    // the mirror's reason is told.
    AllowExpandArrayFilter expand;
    AllowMoveArrayFilter move;
    AllowShrinkArrayFilter shrink;
    AllowReplaceArrayFilter replace;
    AllowMirrorArrayFilter mirror;
    Core::Filter* const ways[] = {&expand, &move, &shrink, &replace, &mirror};
    bool any = false;
    for (Core::Filter* way : ways) {
      // Each pass overwrites result, so the loop has to stop at the first available answer, or a
      // later refusal would replace it. If expansion is refused and a move allowed, shrink,
      // replace and mirror are not asked.
      result = ApplyFilter(*way, device);
      if ((any = result.IsAvailable())) break;
    }
    if (!any) return result;
    // Reached only when some change can run, so the lockout does not hide one of the reasons
    // above.
    TakeControllerLockout(result, device);
    return result;
  }
};

}  // namespace

// Each change is offered when its filter lets it run, with the drives the
// candidate search finds and the counts the options allow; at most one type
// is the default, by the filters' answers (so an expansion its filter
// allows but whose forms offer nothing still keeps the default from the
// types after it).
CapHandle WriteManageDataDrives::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  // Without an array the tree is an empty root. The unchecked cast to Schema::Array below depends
  // on this test.
  if (!device || dynamic_cast<Schema::Array*>(device.get()) == nullptr) return root;
  const Handle controller = FindParentArrayController(device);
  const CapHandle types = PC::ListParameter(kType);
  // The current number of data drives. A move and a replacement need a set of this size, and a
  // mirror needs this many additional drives.
  const unsigned n = static_cast<Schema::Array&>(*device).GetDataDriveMap().CountDrives();

  AllowExpandArrayFilter expandFilter;
  const bool expand = ApplyFilter(expandFilter, device).IsAvailable();
  if (expand) {
    // Without a controller the limit handed to the expansion options is 0.
    const std::uint16_t maximum = controller ? static_cast<std::uint16_t>(Change::NumberOf(*controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY)) : 0;
    const ExpandOptions options = ComputeExpandOptions(device, controller, maximum);
    CandidateList drives;
    FindUnassignedCandidateDrives(device, drives, false, true);
    // The step is also the fewest drives that can be added. With step 2 and a most of 6, a client
    // may add 2, 4 or 6 drives. Both forms draw on the same candidates, but each gets a drive
    // class of its own because their steps and limits can differ.
    const auto offer = [&](const char* type, bool byDefault, unsigned step, unsigned most) {
      const CapHandle driveClass = Change::DriveClass(step, most, step);
      for (const Handle& drive : drives) Change::OfferDrive(driveClass, IdOf(drive), false);
      OfferType(types, type, byDefault, driveClass);
    };
    // The first form takes the default whenever it is allowed, and the second only when the first
    // is not, so the two are never both marked. Parity groups change only the text under which the
    // first form is offered.
    if (options.firstFormAllowed)
      offer(options.hasParityGroups ? "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG" : "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY",
            true, options.firstFormStep, options.firstFormMaximum);
    if (options.secondFormAllowed)
      offer("ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", !options.firstFormAllowed, options.secondFormStep,
            options.secondFormMaximum);
  }

  AllowMoveArrayFilter moveFilter;
  const bool move = ApplyFilter(moveFilter, device).IsAvailable();
  if (move) {
    // The whole new set: the members chosen as they are, or unassigned
    // drives; a drive of another array or a spare is not offered.
    const CapHandle driveClass = CountedDrives(n);
    CandidateList drives;
    FindCandidateDrives(device, drives, true, true);
    unsigned unassigned = 0;
    for (const Handle& drive : drives) {
      // Present members are offered as already chosen and unassigned drives as not chosen. An
      // array of three drives with one unassigned candidate therefore shows four drives, of which
      // exactly three must be picked.
      if (ArrayMove::IsDataDriveOf(*drive, device)) {
        Change::OfferDrive(driveClass, IdOf(drive), true);
      } else if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
        Change::OfferDrive(driveClass, IdOf(drive), false);
        ++unassigned;
      }
    }
    // With no unassigned drive the only full set would be the present one, so no move is offered.
    if (unassigned != 0) OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", !expand, driveClass);
  }

  AllowShrinkArrayFilter shrinkFilter;
  const bool shrink = ApplyFilter(shrinkFilter, device).IsAvailable();
  if (shrink) {
    // The drives that stay, all chosen at first (the array as it is).
    std::uint16_t count = 0;
    // The call fills in count as well as returning the options, so the limits below can be worked
    // out only after it.
    const ShrinkOptions options = ComputeShrinkOptions(device, count);
    CandidateList drives;
    FindCandidateDrives(device, drives, true, true);
    const auto offer = [&](const char* type, bool byDefault, unsigned fewest, unsigned step) {
      // At least one step of drives has to leave, hence the upper limit. With count 6, step 2 and
      // a fewest of 2, either 2 or 4 drives may stay. The subtraction is unsigned, so step must
      // not be larger than count.
      const CapHandle driveClass = Change::DriveClass(fewest, count - step, step);
      // The search can also return drives that are not in this array; only its own data drives can
      // stay, so the others are passed over.
      for (const Handle& drive : drives)
        if (ArrayMove::IsDataDriveOf(*drive, device)) Change::OfferDrive(driveClass, IdOf(drive), true);
      OfferType(types, type, byDefault, driveClass);
    };
    if (options.firstFormAllowed)
      offer(options.hasParityGroups ? "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG" : "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY",
            !expand && !move, options.firstFormCount, options.firstFormStep);
    if (options.secondFormAllowed)
      offer("ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", !expand && !move && !options.firstFormAllowed,
            options.secondFormCount, options.secondFormStep);
  }

  AllowReplaceArrayFilter replaceFilter;
  const bool replace = ApplyFilter(replaceFilter, device).IsAvailable();
  if (replace) {
    // One drive class per target interface that has a whole new set.
    CandidateList drives;
    FindUnassignedCandidateDrives(device, drives, true, false);
    std::map<std::string, CapHandle> byInterface;
    std::map<std::string, unsigned> counts;
    // A class is made for each listed interface before the drives are sorted, so a drive whose
    // interface is missing from this map is one that cannot be a target, and it is skipped.
    for (const char* interface : kReplaceInterfaces) byInterface[interface] = CountedDrives(n);
    for (const Handle& drive : drives) {
      const auto it = byInterface.find(drive->GetValueFor(PD::ATTR_NAME_INTERFACE));
      if (it == byInterface.end()) continue;
      Change::OfferDrive(it->second, IdOf(drive), false);
      ++counts[it->first];
    }
    const CapHandle interfaces(new Core::CapabilityClass(
        Core::AttributeValue(A::ATTR_NAME_INTERFACE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_NONE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    bool first = true;
    for (const char* interface : kReplaceInterfaces) {
      // An interface is offered only if it can supply the whole set by itself. With n = 4, five
      // SAS drives and three SATA drives, only SAS appears. The default goes to the first
      // interface that passes, which need not be the first in the table.
      if (counts[interface] < n) continue;
      OfferType(interfaces, interface, first, byInterface[interface]);
      first = false;
    }
    OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", !expand && !move && !shrink, interfaces);
  }

  AllowMirrorArrayFilter mirrorFilter;
  // No later type needs this answer to settle its default, so it is not kept as the four before it
  // are.
  if (ApplyFilter(mirrorFilter, device).IsAvailable()) {
    // One new drive for each data drive.
    const CapHandle driveClass = CountedDrives(n);
    CandidateList drives;
    FindUnassignedCandidateDrives(device, drives, false, true);
    for (const Handle& drive : drives) Change::OfferDrive(driveClass, IdOf(drive), false);
    OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", !expand && !move && !shrink && !replace, driveClass);
  }

  // An empty list of types is not hung under the root, so a root without children means that no
  // change is offered.
  if (types->Begin() != types->End()) root->AddChild(types);
  return root;
}

// Walks the named drives into one selection (size-testing the drives from
// outside the array and gathering the alignment), then makes the type's
// change on the array's plan and commits it.
Core::OperationReturn WriteManageDataDrives::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Both arguments are tested before the tree is searched or any drive is looked up, so a call
  // without one of them changes nothing.
  if (!HasArgument(kType)) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kType, result);
  if (!HasArgument(Dev::ATTR_NAME_UNIQUE_ID))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_UNIQUE_ID, result);
  if (!result.IsSuccess()) return result;

  const Handle self = array.GetSelf();
  const Handle controller = self ? FindParentArrayController(self) : Handle();
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const std::string typeText = GetArgument(kType);
  const Transformation* transformation = FindTransformation(typeText);
  PhysicalDriveMap selection = Change::EmptyMapFor(controller);
  // The flag is true for the two types that name a whole new set. The text is compared here rather
  // than the table entry because transformation can still be null at this point.
  const std::uint64_t required = GetTargetBlocksPerDrive(
      self, typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY" || typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY");
  // Held in 64 bits because the least common multiple taken over the drives below can outgrow 32.
  // It starts from the array's own alignment: 512 joined by a drive with 4096-byte blocks gives
  // 4096.
  std::uint64_t alignment = Common::StringToNumber<std::uint32_t>(self->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE));
  const PhysicalDriveMap data = array.GetDataDriveMap();
  std::string interface;
  for (const std::string& id : Change::NamedDriveIds(*this)) {
    // The drive is looked up under this array's controller. One id that finds nothing, or
    // something other than a physical drive, ends the whole call while nothing has been changed
    // yet.
    const Handle drive = Change::FindDrive(controller, id);
    if (!drive || !IsPhysicalDrive(*drive))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    // A drive already in the array is not size-tested, so a move can keep its present members. For
    // a drive from outside, 1000 required blocks against 900 usable ones is refused.
    const bool member = ArrayMove::IsDataDriveOf(*drive, self);
    // A drive without both block counts is not size-tested.
    const std::uint64_t usable =
        drive->HasAttribute(PD::ATTR_NAME_RIS_BLOCKS) ? GetUsableDriveBlocks(*drive).value_or(0) : 0;
    if (!member && usable != 0 && required > usable)
      return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL);
    alignment = LeastCommonMultiple(alignment, Change::NumberOf(*drive, PD::ATTR_NAME_NATIVE_BLOCK_SIZE));
    const Schema::PhysicalDrive* physical = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    // The selection is a map by drive number, so an id given twice still counts as one drive in
    // the counts taken below.
    if (physical != nullptr) selection.Set(physical->GetDriveNumber());
    // The value of the last named drive is what remains. Only a replacement uses it, and by then
    // the offer test has made sure that all named drives come from one interface class, so the
    // last one speaks for all.
    interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  }
  // A type text that names no transformation changes nothing.
  if (transformation == nullptr) return result;
  // The change acts only on what its tree offers now: the type must be
  // offered, and every named drive by one drive class of it (a replacement
  // never mixes interfaces). Without this a mirror of a RAID 5 array, or a
  // replacement onto SAS and SATA drives at once, would be committed on the
  // plan and reach the controller. Tested after the type's own count test
  // (so an expansion still counts a named data drive twice against the
  // drives per array) and before anything changes; refused with nothing
  // sent.
  const auto refusedUnoffered = [&]() -> std::optional<Core::OperationReturn> {
    // The tree is built anew here, so the answer follows the state at the time of the run and not
    // the tree the client once read. An empty optional means the change may go on.
    const CapHandle typeInstance =
        Change::InstanceFor(Change::ChildClass(pCapabilitiesImpl(self), kType), transformation->type);
    if (!typeInstance) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kType);
    const std::vector<std::string> ids = Change::NamedDriveIds(*this);
    const std::vector<CapHandle> classes = DriveClassesOf(typeInstance);
    // One class has to offer all the ids; finding each id in some class is not enough. Given two
    // SAS drives and one SATA drive, the SAS class lacks the third and the SATA class lacks the
    // first two, so the call is refused.
    if (std::none_of(classes.begin(), classes.end(), [&](const CapHandle& drives) {
          return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return Change::Offers(drives, id); });
        }))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    return std::nullopt;
  };
  // Capped before the cast, because cutting to 32 bits would silently give a different alignment:
  // 0x100000200 would turn into 0x200.
  const std::uint32_t aligned = static_cast<std::uint32_t>(std::min<std::uint64_t>(alignment, 0xFFFFFFFFu));

  switch (transformation->way) {
    case Way::kExpand: {
      const std::uint16_t maximum =
          static_cast<std::uint16_t>(Change::NumberOf(*controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY));
      // The selection holds the drives to add, so it is summed with the present ones. With 14 data
      // drives, 4 named and a maximum of 16, the sum of 18 is refused.
      if (data.CountDrives() + selection.CountDrives() > maximum)
        return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY);
      if (const auto refused = refusedUnoffered()) return *refused;
      // The plan is made only once the refusals are behind, and it must be valid before it is
      // edited. The edits gather on the plan, and Commit carries them out.
      VirtualArrayFactory::ScopedModel plan(self);
      if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      // Only the NPG text sets the flag; the plain and NDPG texts both pass false.
      plan->ExpandArray(selection, typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", aligned);
      return plan->Commit(false);
    }
    case Way::kMove: {
      // The selection is the full new set, members that stay included, so its size must equal the
      // present one. Naming only the drives to swap in fails here: one named drive for an array of
      // four is the wrong number.
      if (data.CountDrives() != selection.CountDrives())
        return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);
      if (const auto refused = refusedUnoffered()) return *refused;
      VirtualArrayFactory::ScopedModel plan(self);
      if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      plan->SetArrayDrives(selection, Change::EmptyMapFor(controller));
      return plan->Commit(false);
    }
    case Way::kShrink: {
      if (const auto refused = refusedUnoffered()) return *refused;
      // The drives that leave: the data drives the selection does not keep.
      PhysicalDriveMap leaving = data;
      // Starts from all data drives and takes out those that are kept: data drives 1 to 4 with 1
      // and 2 selected leave 3 and 4 to go. ShrinkArray is given this remainder and not the
      // selection. The loop stops at the smaller capacity so that neither map is read past its
      // end.
      for (std::uint32_t d = 0; d < leaving.GetCapacity() && d < selection.GetCapacity(); ++d)
        if (selection.IsSet(d)) leaving.Clear(d);
      // The spares are measured against the array as it will be without the leaving drives; if
      // they are too small for that, the array gives them up. This comes before the plan is made,
      // so the emptied map is already in place when the plan starts from the array.
      if (!array.GetSpareDriveMap().IsEmpty() && !AreSparesLargeEnough(self, controller, leaving))
        array.SetSpareDriveMap(Change::EmptyMapFor(controller));
      VirtualArrayFactory::ScopedModel plan(self);
      if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      plan->ShrinkArray(leaving, typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", aligned);
      return plan->Commit(false);
    }
    case Way::kReplace:
      if (const auto refused = refusedUnoffered()) return *refused;
      return ReplaceArray(array, controller, selection, interface);
    case Way::kMirror: {
      if (const auto refused = refusedUnoffered()) return *refused;
      VirtualArrayFactory::ScopedModel plan(self);
      if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      // The expansion has to come before the migrations, since the mirrored level needs the added
      // drives in the plan. Both then go out in a single commit.
      plan->ExpandArray(selection, false, aligned);
      // One added drive makes a pair with the one data drive, which is RAID 1. Three added to
      // three make six drives, which is RAID 10.
      const std::string raid = selection.CountDrives() == 1 ? LD::ATTR_VALUE_RAID_1 : LD::ATTR_VALUE_RAID_10;
      // Each logical drive of the array is moved to the mirrored level with its own stripe size
      // passed back in, so one plan can hold drives with different stripe sizes.
      for (const Handle& drive : FindLogicalDrives(self))
        plan->MigrateLogicalDrive(Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)),
                                  raid, 0,
                                  Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE)),
                                  std::string(), std::string());
      return plan->Commit(false);
    }
  }
  return result;
}

// The replacement: a new array on the selection, the old array's logical
// drives appended to it in the old plan's order. The new array stays in
// the tree whatever follows.
Core::OperationReturn WriteManageDataDrives::ReplaceArray(Schema::Array& array, const Common::shared_ptr<Core::Device>& controller,
                                                          const PhysicalDriveMap& selection, const std::string& interface) {
  Common::shared_ptr<Schema::Array> made;
  Core::OperationReturn result = WriteCreateArray::CreateArrayOnController(false, selection, interface, controller, made);
  if (!result.IsSuccess()) return result;
  // The new array has to hang under the controller before the search below, because the finder
  // starts there and looks it up by the array number that the creation returned.
  if (made) controller->AddChild(made);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(A::ATTR_VALUE_TYPE_ARRAY)));
  finder.AddCriterion(
      Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))));
  const Handle target = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!target) return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
  Core::Device::ReenumeratePredicate all;
  // The new array is read again first, because its status, alignment and block counts below decide
  // how the logical drives are placed on it.
  target->Reenumerate(all);
  Schema::Array* created = dynamic_cast<Schema::Array*>(target.get());
  if (!target->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
    // The new array stays under the controller on this path, so it is flagged as changed before
    // the failure is returned.
    if (created != nullptr) created->SetChangedFlag(true);
    return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
  }
  const std::uint32_t alignment = Common::StringToNumber<std::uint32_t>(target->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE));
  const std::uint64_t total =
      Common::StringToNumber<unsigned long long>(target->GetValueFor(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
  const std::uint64_t reserved =
      Common::StringToNumber<std::uint32_t>(target->GetValueFor(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  // This plan of the old array is only read: it supplies the space needed and the logical drives
  // to add. It has to outlive the loop that walks it.
  VirtualArrayFactory::ScopedModel old(array.GetSelf());
  if (!old->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  bool align = true;
  if (alignment > 512 && total - reserved > old->RequiredSpacePerDrive(alignment)) align = false;
  VirtualArrayFactory::ScopedModel plan(target);
  if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  for (auto it = old->LogicalDrivesBegin(); it != old->LogicalDrivesEnd(); ++it) plan->AddLogicalDrive(*it, align);
  result = plan->Commit(false);
  // The old array is flagged only after the new one has taken the logical drives. If the commit
  // fails, its flag is left as it was.
  if (result.IsSuccess()) array.SetChangedFlag(true);
  return result;
}

std::string WriteManageDataDrives::nameImpl() const { return kName; }

Common::shared_ptr<Core::Filter> WriteManageDataDrives::pFilterImpl() const {
  // An available answer from this filter says that at least one of the changes can run, not which
  // one. Hence visit still tests the requested type and drives for itself.
  return MakeTreeFilter<WriteManageDataDrivesFilter>(this);
}

}  // namespace Operations
