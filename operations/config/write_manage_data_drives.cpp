#include "operations/config/write_manage_data_drives.h"

#include <algorithm>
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
#include "operations/config/drive_suitability.h"
#include "operations/config/parameter_capabilities.h"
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
char const* const kAceNotSupported = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED;

// The single-purpose operation that carries out each way.
enum class Way { kExpand, kMove, kShrink, kReplace, kMirror };

// Which arrays a type text serves: the plain expand and shrink texts those
// without parity groups, the _NDPG texts those with, the others any.
enum class Groups { kWithout, kWith, kAny };

struct Transformation {
  const char* type;
  Way way;
  // The single-purpose operation's choice of form and its value; null for
  // move, which has a single form.
  const char* choice;
  const char* form;
  Groups groups;
};

// In the order the tree lists them.
const Transformation kTransformations[] = {
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL, Groups::kWithout},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL, Groups::kWith},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", Way::kExpand, Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE,
     Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS, Groups::kAny},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", Way::kMove, nullptr, nullptr, Groups::kAny},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_ORIGINAL, Groups::kWithout},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_ORIGINAL, Groups::kWith},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", Way::kShrink, CA::ATTR_NAME_SHRINK_TYPE,
     CA::ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS, Groups::kAny},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", Way::kReplace, CA::ATTR_NAME_REPLACE_TYPE,
     CA::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY, Groups::kAny},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", Way::kMirror, "ATTR_NAME_MIRROR_TYPE",
     "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING", Groups::kAny},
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

bool HasParityGroups(const Handle& array) {
  for (const Handle& drive : FindLogicalDrives(array))
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_50) ||
        drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_60))
      return true;
  return false;
}

// Whether way may run on array now: the controller's ACE support for the
// ways that carry data onto other drives, then the way's own filter.
// Serves as `ACERequirementFilter`, `AllowExpandArrayFilter`,
// `AllowMoveArrayFilter`, `AllowShrinkArrayFilter`,
// `AllowReplaceArrayFilter` and `AllowMirrorArrayFilter`.
Core::FilterReturn WayFilter(Way way, Core::DeviceOperation& operation, const Handle& array) {
  Core::FilterReturn result;
  if (way == Way::kMove || way == Way::kShrink || way == Way::kReplace) {
    const Handle controller = FindParentArrayController(array);
    if (!controller || !controller->HasAttributeAndIs(AC::ATTR_NAME_ACE_SUPPORTED, AC::ATTR_VALUE_ACE_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(kAceNotSupported);
      return result;
    }
  }
  const Common::shared_ptr<Core::Filter> filter = operation.pFilter();
  if (filter) result = ApplyFilter(*filter, array);
  return result;
}

// A replacement's interface class: the interfaces of tree's new-array
// choice other than the array's own, the first one the default.
CapHandle ReplacementInterfaces(const CapHandle& groups, const std::string& own) {
  if (!groups) return CapHandle();
  const CapHandle interfaces(new Core::CapabilityClass(
      Core::AttributeValue(A::ATTR_NAME_INTERFACE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_NONE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  bool first = true;
  for (const char* interface : kReplaceInterfaces) {
    if (own == interface) continue;
    const CapHandle drives = Change::ChildClass(Change::InstanceFor(groups, interface), Dev::ATTR_NAME_UNIQUE_ID);
    if (!drives) continue;
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(interface), first, false));
    instance->AddChild(drives);
    interfaces->AddChild(instance);
    first = false;
  }
  if (interfaces->Begin() == interfaces->End()) return CapHandle();
  return interfaces;
}

unsigned CountOf(const CapHandle& drives, const char* name) {
  return Common::StringToNumber<std::uint32_t>(drives->GetValueFor(name));
}

// The unique ids a drive class offers, in its order.
std::vector<std::string> OfferedIds(const CapHandle& drives) {
  std::vector<std::string> ids;
  if (!drives) return ids;
  for (auto it = drives->Begin(); it != drives->End(); ++it)
    if (*it) ids.push_back((*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  return ids;
}

// A shrink names the drives that stay, where the shrink operation names
// those that leave: the same members, all chosen at first (the array as it
// is), in counts of what may stay.
CapHandle StayingDrives(const CapHandle& leaving, const Handle& array) {
  if (!leaving) return CapHandle();
  const unsigned members = ArrayMove::DataDriveCount(array);
  const unsigned step = CountOf(leaving, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  const unsigned most = CountOf(leaving, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM);
  if (step == 0 || most > members || step > most) return CapHandle();
  const CapHandle staying = Change::DriveClass(members - most, members - step, step);
  for (const std::string& id : OfferedIds(leaving)) Change::OfferDrive(staying, id, true);
  return staying;
}

// What the way's own tree offers for transformation: its drive class (for
// a replacement, the interface class above the drive classes); null when
// it offers nothing for that form.
CapHandle OfferedFor(const Transformation& transformation, const CapHandle& tree, const Handle& array) {
  switch (transformation.way) {
    case Way::kMove:
      return Change::ChildClass(tree, Dev::ATTR_NAME_UNIQUE_ID);
    case Way::kReplace:
      return ReplacementInterfaces(
          Change::ChildClass(Change::InstanceFor(Change::ChildClass(tree, transformation.choice), transformation.form),
                             A::ATTR_NAME_INTERFACE),
          array->GetValueFor(A::ATTR_NAME_INTERFACE));
    case Way::kMirror:
      // The mirror tree lists its ways beside one drive class.
      if (!Change::InstanceFor(Change::ChildClass(tree, transformation.choice), transformation.form)) return CapHandle();
      if (const CapHandle drives = Change::ChildClass(tree, Dev::ATTR_NAME_UNIQUE_ID)) {
        // One new drive per data drive: a count, not a step.
        drives->RemoveAttribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
        return drives;
      }
      return CapHandle();
    case Way::kShrink:
      return StayingDrives(Change::ChildClass(Change::InstanceFor(Change::ChildClass(tree, transformation.choice),
                                                                  transformation.form),
                                              Dev::ATTR_NAME_UNIQUE_ID),
                           array);
    case Way::kExpand:
      break;
  }
  return Change::ChildClass(Change::InstanceFor(Change::ChildClass(tree, transformation.choice), transformation.form),
                            Dev::ATTR_NAME_UNIQUE_ID);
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
  // support, cache, status, logical drives); then available when the tree
  // offers a type, otherwise the mirror way's reason tells why (an array
  // without a type to offer is told what keeps it from the last way
  // tried); last the controller's encryption lockout.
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
    const CapHandle root = operation().pCapabilitiesImpl(device);
    if (!Change::ChildClass(root, kType)) {
      const OperationPtr mirror = MakeOperation(Way::kMirror);
      result = WayFilter(Way::kMirror, *mirror, device);
      if (result.IsAvailable())
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE);
      return result;
    }
    TakeControllerLockout(result, device);
    return result;
  }
};

}  // namespace

// Each type is offered when its way's filter lets it run and its way's
// own tree offers drives for that form; the drive classes are those of the
// way's tree, so the counts and drives are the ones that operation takes.
CapHandle WriteManageDataDrives::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  if (!device || dynamic_cast<Schema::Array*>(device.get()) == nullptr) return root;
  const bool grouped = HasParityGroups(device);
  const CapHandle types = PC::ListParameter(kType);
  for (const Transformation& transformation : kTransformations) {
    if ((transformation.groups == Groups::kWith && !grouped) || (transformation.groups == Groups::kWithout && grouped))
      continue;
    const OperationPtr operation = MakeOperation(transformation.way);
    if (!WayFilter(transformation.way, *operation, device).IsAvailable()) continue;
    const CapHandle offered = OfferedFor(transformation, operation->pCapabilities(device), device);
    if (!offered) continue;
    const bool first = types->Begin() == types->End();
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(transformation.type), first, false));
    instance->AddChild(offered);
    types->AddChild(instance);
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
  const Transformation* transformation = FindTransformation(typeText);
  const CapHandle typeInstance =
      transformation != nullptr && self
          ? Change::InstanceFor(Change::ChildClass(pCapabilitiesImpl(self), kType), transformation->type)
          : CapHandle();
  // A type that names no transformation (or one the tree does not offer)
  // is refused: answered with success, a type "FOO" would report a change
  // of the array that never happened.
  if (!typeInstance) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kType);

  const std::vector<CapHandle> classes = DriveClassesOf(typeInstance);
  const bool offered = !ids.empty() && std::any_of(classes.begin(), classes.end(), [&](const CapHandle& drives) {
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return Change::Offers(drives, id); });
  });
  if (!offered) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);

  // The shrink operation takes the members that leave.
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
