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
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "common/string_utils.h"
#include "core/filter.h"
#include "core/operation_arguments.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_move_support.h"
#include "operations/config/array_transformation_filters.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/transformation_candidates.h"
#include "operations/config/write_expand_array.h"
#include "operations/config/write_mirror_array.h"
#include "operations/config/write_move_array.h"
#include "operations/config/write_replace_array.h"
#include "operations/config/write_shrink_array.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/transformation_filters.h"

namespace CA = Interface::ConfigMod::Array;

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
using OperationPtr = std::unique_ptr<Core::DeviceOperation>;

const char* const kName = CA::OPERATION_WRITE_MANAGE_DATA_DRIVES;
const char kType[] = "ATTR_NAME_TRANSFORMATION_TYPE";

// The single-purpose operation that carries out each way.
enum class Way { kExpand, kMove, kShrink, kReplace, kMirror };

struct Transformation {
  const char* type;
  Way way;
  // The single-purpose operation's choice of form and its value; null for
  // move, which has a single form.
  const char* choice;
  const char* form;
};

// In the order the tree lists them.
const Transformation kTransformations[] = {
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", Way::kMove, nullptr, nullptr},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_ORIGINAL},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_ORIGINAL},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", Way::kReplace, CA::ATTR_NAME_REPLACE_TYPE,
     CA::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", Way::kMirror, "ATTR_NAME_MIRROR_TYPE",
     "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING"},
};

// The target interfaces a replacement offers, in order.
const char* const kReplaceInterfaces[] = {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS,
                                          PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SATA};

const Transformation* FindTransformation(const std::string& type) {
  for (const Transformation& transformation : kTransformations)
    if (type == transformation.type) return &transformation;
  return nullptr;
}

OperationPtr MakeOperation(Way way) {
  switch (way) {
    case Way::kExpand:
      return OperationPtr(new WriteExpandArray());
    case Way::kMove:
      return OperationPtr(new WriteMoveArray());
    case Way::kShrink:
      return OperationPtr(new WriteShrinkArray());
    case Way::kReplace:
      return OperationPtr(new WriteReplaceArray());
    case Way::kMirror:
      break;
  }
  return OperationPtr(new WriteMirrorArray());
}

// The drive classes below are published as the tree hands them to a
// client: move, replace and mirror name a count, expand and shrink a count
// in steps.
CapHandle CountedDrives(unsigned count) {
  const CapHandle drives = Change::DriveClass(count, count, 0);
  drives->RemoveAttribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  return drives;
}

void OfferType(const CapHandle& types, const char* type, bool byDefault, const CapHandle& child) {
  const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(type), byDefault, false));
  instance->AddChild(child);
  types->AddChild(instance);
}

std::string IdOf(const Handle& drive) { return drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

// The unique ids a drive class offers, in its order.
std::vector<std::string> OfferedIds(const CapHandle& drives) {
  std::vector<std::string> ids;
  if (!drives) return ids;
  for (auto it = drives->Begin(); it != drives->End(); ++it)
    if (*it) ids.push_back((*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  return ids;
}

// The drive classes a type instance of the tree holds: its own, or one per
// target interface of a replacement.
std::vector<CapHandle> DriveClassesOf(const CapHandle& typeInstance) {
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
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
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
      result = ApplyFilter(*way, device);
      if ((any = result.IsAvailable())) break;
    }
    if (!any) return result;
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
  if (!device || dynamic_cast<Schema::Array*>(device.get()) == nullptr) return root;
  const Handle controller = FindParentArrayController(device);
  const CapHandle types = PC::ListParameter(kType);
  const unsigned n = static_cast<Schema::Array&>(*device).GetDataDriveMap().CountDrives();

  AllowExpandArrayFilter expandFilter;
  const bool expand = ApplyFilter(expandFilter, device).IsAvailable();
  if (expand) {
    const std::uint16_t maximum = controller ? static_cast<std::uint16_t>(Change::NumberOf(*controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY)) : 0;
    const ExpandOptions options = ComputeExpandOptions(device, controller, maximum);
    CandidateList drives;
    FindUnassignedCandidateDrives(device, drives, false, true);
    const auto offer = [&](const char* type, bool byDefault, unsigned step, unsigned most) {
      const CapHandle driveClass = Change::DriveClass(step, most, step);
      for (const Handle& drive : drives) Change::OfferDrive(driveClass, IdOf(drive), false);
      OfferType(types, type, byDefault, driveClass);
    };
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
      if (ArrayMove::IsDataDriveOf(*drive, device)) {
        Change::OfferDrive(driveClass, IdOf(drive), true);
      } else if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
        Change::OfferDrive(driveClass, IdOf(drive), false);
        ++unassigned;
      }
    }
    if (unassigned != 0) OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", !expand, driveClass);
  }

  AllowShrinkArrayFilter shrinkFilter;
  const bool shrink = ApplyFilter(shrinkFilter, device).IsAvailable();
  if (shrink) {
    // The drives that stay, all chosen at first (the array as it is).
    std::uint16_t count = 0;
    const ShrinkOptions options = ComputeShrinkOptions(device, count);
    CandidateList drives;
    FindCandidateDrives(device, drives, true, true);
    const auto offer = [&](const char* type, bool byDefault, unsigned fewest, unsigned step) {
      const CapHandle driveClass = Change::DriveClass(fewest, count - step, step);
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
      if (counts[interface] < n) continue;
      OfferType(interfaces, interface, first, byInterface[interface]);
      first = false;
    }
    OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", !expand && !move && !shrink, interfaces);
  }

  AllowMirrorArrayFilter mirrorFilter;
  if (ApplyFilter(mirrorFilter, device).IsAvailable()) {
    // One new drive for each data drive.
    const CapHandle driveClass = CountedDrives(n);
    CandidateList drives;
    FindUnassignedCandidateDrives(device, drives, false, true);
    for (const Handle& drive : drives) Change::OfferDrive(driveClass, IdOf(drive), false);
    OfferType(types, "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", !expand && !move && !shrink && !replace, driveClass);
  }

  if (types->Begin() != types->End()) root->AddChild(types);
  return root;
}

// The type must be one the tree offers now and every named drive must be
// offered by one drive class of that type; then the way's operation runs
// with its form and the same drives, and its result is this one's.
Core::OperationReturn WriteManageDataDrives::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kType)) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kType, result);
  if (!HasArgument(Dev::ATTR_NAME_UNIQUE_ID))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_UNIQUE_ID, result);
  if (!result.IsSuccess()) return result;

  const Handle self = array.GetSelf();
  const std::vector<std::string> ids = Change::NamedDriveIds(*this);
  // Every named drive is found and size-tested first: a drive outside the
  // array must hold what the change needs on each drive (what is in use for
  // a move or a replacement, the array's whole size per drive otherwise).
  const std::string typeText = GetArgument(kType);
  const std::uint64_t required = GetTargetBlocksPerDrive(
      self, typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY" || typeText == "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY");
  const Handle controller = self ? FindParentArrayController(self) : Handle();
  for (const std::string& id : ids) {
    const Handle drive = controller ? Change::FindDrive(controller, id) : Handle();
    if (!drive || !IsPhysicalDrive(*drive))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    if (ArrayMove::IsDataDriveOf(*drive, self) || !drive->HasAttribute(PD::ATTR_NAME_RIS_BLOCKS)) continue;
    const std::optional<std::uint64_t> usable = GetUsableDriveBlocks(*drive);
    if (usable && *usable != 0 && required > *usable)
      return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL);
  }
  // A type text that names no transformation changes nothing, and its
  // answer is the success the drives have earned.
  const Transformation* transformation = FindTransformation(typeText);
  if (transformation == nullptr) return result;
  const CapHandle typeInstance =
      self ? Change::InstanceFor(Change::ChildClass(pCapabilitiesImpl(self), kType), transformation->type) : CapHandle();
  // A type the tree does not offer now is refused.
  if (!typeInstance) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kType);

  const std::vector<CapHandle> classes = DriveClassesOf(typeInstance);
  const bool offered = !ids.empty() && std::any_of(classes.begin(), classes.end(), [&](const CapHandle& drives) {
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return Change::Offers(drives, id); });
  });
  if (!offered) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);

  // The shrink operation takes the members that leave. Every data drive
  // named to stay is refused: the plan would remove nothing and the
  // success would report the array shrunk.
  std::vector<std::string> named = ids;
  if (transformation->way == Way::kShrink) {
    named.clear();
    for (const std::string& id : OfferedIds(classes.front()))
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) named.push_back(id);
    if (named.empty()) return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);
  }

  const OperationPtr operation = MakeOperation(transformation->way);
  if (transformation->choice != nullptr)
    Core::SetExplicitArgument(*operation, transformation->choice, transformation->form);
  for (const std::string& id : named)
    Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, id);
  Schema::VisitorArray* visitor = dynamic_cast<Schema::VisitorArray*>(operation.get());
  if (visitor == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return visitor->visit(array);
}

std::string WriteManageDataDrives::nameImpl() const { return kName; }

Common::shared_ptr<Core::Filter> WriteManageDataDrives::pFilterImpl() const {
  return MakeTreeFilter<WriteManageDataDrivesFilter>(this);
}

}  // namespace Operations
