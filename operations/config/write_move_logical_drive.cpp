#include "operations/config/write_move_logical_drive.h"

#include <cstdint>
#include <string>
#include <vector>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/attributes/configmod_array.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_create_array.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
namespace Move = Interface::ConfigMod::LogicalDrive;

std::uint64_t Number(const Handle& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device->GetValueFor(name));
}

std::uint16_t DataDriveCount(const Handle& array) {
  Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
  return typed == nullptr ? 0 : static_cast<std::uint16_t>(typed->GetDataDriveMap().CountDrives());
}

// The devices of type at or below root, depth first.
Core::DeviceFinder::DeviceList OfType(const Handle& root, const char* type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(type)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

CapHandle DeviceParameter(const char* name, const char* cardinality) {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(cardinality), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// What the filter and the tree locate from the logical drive.
struct Places {
  Handle array;       // the source array
  Handle owner;       // the owning controller
  Handle controller;  // the array controller at or below the owner
};

Places Locate(const Handle& drive) {
  Places at;
  at.array = FindArrayOfLogicalDrive(drive);
  if (!at.array) return at;
  at.owner = FindParentController(at.array);
  if (!at.owner) return at;
  if (at.owner->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    at.controller = at.owner;
    return at;
  }
  const Core::DeviceFinder::DeviceList found = OfType(at.owner, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (found.begin() != found.end()) at.controller = *found.begin();
  return at;
}

bool HasBlockedLogicalDrive(const Handle& array) {
  for (const Handle& drive : FindLogicalDrives(array))
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED) ||
        drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY))
      return true;
  return false;
}

// The target-array class: every other data array of drives data drives in
// status OK with at least the drive's blocks free, the first the default.
CapHandle TargetArrays(const Handle& drive, const Places& at, std::uint16_t drives) {
  const CapHandle targets = DeviceParameter(Dev::ATTR_NAME_UNIQUE_ID, Cap::ATTR_VALUE_CARDINALITY_SINGLE);
  const std::uint64_t blocks = Number(drive, LD::ATTR_NAME_TOTAL_BLOCKS);
  const bool raid0 = drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
  const bool predictive =
      at.controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  bool first = true;
  for (const Handle& array : FindArrays(at.owner)) {
    if (array.get() == at.array.get() || DataDriveCount(array) != drives) continue;
    if (!array->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK) ||
        !array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_DATA))
      continue;
    if (raid0 && array->HasAttributeAndIs(A::ATTR_NAME_SPARE_REBUILD_MODE, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING) &&
        !predictive)
      continue;
    if (HasBlockedLogicalDrive(array) || Number(array, A::ATTR_NAME_FREE_BLOCKS) < blocks) continue;
    PC::AddValue(targets, array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), first, false);
    first = false;
  }
  return targets;
}

bool IsStatusNeverOffered(const Handle& drive) {
  const char* const refused[] = {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,    PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
                                 PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
                                 PD::ATTR_VALUE_STATUS_ERASE_FAILED,     PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
                                 PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID};
  for (const char* status : refused)
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, status)) return true;
  return false;
}

// The interface class: per interface with at least drives usable
// unassigned drives (SAS SSD, SAS, SATA SSD, SATA), its drive set.
CapHandle NewArrayInterfaces(const Handle& drive, const Places& at, std::uint16_t drives) {
  const CapHandle interfaces(new Core::CapabilityClass(
      Core::AttributeValue(A::ATTR_NAME_INTERFACE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_NONE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  FilterCreateArray create;
  const Core::FilterReturn creatable = create.Apply(at.owner);
  if (!creatable.IsAvailable()) {
    // An array count at the limit still lets a move make its array while
    // the logical drives and arrays stay within the controller's maximum.
    BMICDevice* bmic = dynamic_cast<BMICDevice*>(at.owner.get());
    const bool countOnly =
        creatable.GetValueFor(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON) ==
        Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED;
    if (!countOnly || bmic == nullptr) return interfaces;
    const std::size_t maximum = bmic->GetMaxLogicalDrivesSupported();
    if (maximum < OfType(at.owner, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE).size() || maximum < FindArrays(at.owner).size())
      return interfaces;
  }
  const bool predictive =
      at.controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  const std::uint64_t perDrive = Number(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
  struct Set {
    const char* interface;
    CapHandle drives;
    std::size_t count = 0;
  };
  // In the order the interfaces are offered.
  std::vector<Set> sets = {{PD::ATTR_VALUE_INTERFACE_SAS_SSD, CapHandle()},
                           {PD::ATTR_VALUE_INTERFACE_SAS, CapHandle()},
                           {PD::ATTR_VALUE_INTERFACE_SATA_SSD, CapHandle()},
                           {PD::ATTR_VALUE_INTERFACE_SATA, CapHandle()}};
  for (Set& set : sets) set.drives = DeviceParameter(Dev::ATTR_NAME_UNIQUE_ID, Cap::ATTR_VALUE_CARDINALITY_MULTIPLE);
  for (const Handle& candidate : OfType(at.owner, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
    if (!candidate->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) continue;
    if (IsStatusNeverOffered(candidate)) continue;
    if (predictive && candidate->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)) continue;
    const std::uint64_t total = Number(candidate, PD::ATTR_NAME_TOTAL_BLOCKS);
    const std::uint64_t reserved = Number(candidate, PD::ATTR_NAME_RIS_BLOCKS);
    // A drive reserving more than it has holds nothing: the difference
    // would wrap and offer a drive of 1000 blocks reserving 1001 as huge.
    if (total < reserved || total - reserved < perDrive) continue;
    for (Set& set : sets) {
      if (!candidate->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, set.interface)) continue;
      PC::AddValue(set.drives, candidate->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false, false);
      ++set.count;
    }
  }
  const std::string count = std::to_string(drives);
  for (Set& set : sets) {
    if (set.count < drives) continue;
    set.drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, Core::AttributeValue(count)));
    set.drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue(count)));
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(set.interface), false, false));
    instance->AddChild(set.drives);
    interfaces->AddChild(instance);
  }
  return interfaces;
}

class WriteMoveLogicalDriveFilter : public TreeFilter<WriteMoveLogicalDrive> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!device || dynamic_cast<Schema::LogicalDrive*>(device.get()) == nullptr) {
      result.SetAvailable(false);
      return result;
    }
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    const Places at = Locate(device);
    if (!at.array || !at.owner || !at.controller) {
      result.SetAvailable(false);
      return result;
    }
    FilterControllerStatus controller;
    if (!TakeFilterResult(result, controller, device)) return result;
    FilterTransformationCapable transformable;
    if (!TakeFilterResult(result, transformable, device)) return result;
    FilterArrayTransformationCapable arrayTransformable;
    if (!TakeFilterResult(result, arrayTransformable, at.array)) return result;
    FilterCacheStatus cache;
    if (!TakeFilterResult(result, cache, device)) return result;
    const std::string statusReason = ArrayStatusUnavailableReason(at.array);
    if (!statusReason.empty()) {
      result.SetUnavailableReason(statusReason);
      return result;
    }
    if (!at.controller->HasAttributeAndIs(AC::ATTR_NAME_MOVE_LUN_SUPPORTED, AC::ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    FilterArrayLDStatus logicalDrives;
    if (!TakeFilterResult(result, logicalDrives, at.array)) return result;
    FilterArrayLDTransformStatus transforms;
    if (!TakeFilterResult(result, transforms, at.array)) return result;
    PassTreeReason(result, operation(), device);
    return result;
  }
};

}  // namespace

CapHandle WriteMoveLogicalDrive::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Places at = device ? Locate(device) : Places();
  const CapHandle moveType = PC::ListParameter(Move::ATTR_NAME_MOVE_TYPE);
  if (at.array && at.owner && at.controller) {
    const std::uint16_t drives = DataDriveCount(at.array);
    const CapHandle targets = TargetArrays(device, at, drives);
    // An array whose map shows no data drive is offered a new array of no
    // drives (min = max = 0) on every interface: a move naming no drive is
    // then refused for its missing drives.
    const CapHandle interfaces = NewArrayInterfaces(device, at, drives);
    const bool existing = targets->Begin() != targets->End();
    if (existing) {
      const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(Move::ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY), true, false));
      instance->AddChild(targets);
      moveType->AddChild(instance);
    }
    if (interfaces->Begin() != interfaces->End()) {
      (*interfaces->Begin())
          ->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
      const CapHandle instance(
          new Core::CapabilityInstance(Core::AttributeValue(Move::ATTR_VALUE_MOVE_TYPE_NEW_ARRAY), !existing, false));
      instance->AddChild(interfaces);
      moveType->AddChild(instance);
    }
  }
  if (moveType->Begin() != moveType->End()) {
    root->AddChild(moveType);
  } else {
    root->SetAttribute(Core::Attribute(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                                       Core::AttributeValue(Reason::ATTR_VALUE_UNAVAILABLE_REASON_VALID_TARGET_ARRAY_NOT_AVAILABLE)));
  }
  return root;
}

namespace {

namespace ConfigArray = Interface::ConfigMod::Array;

// The parameter class below the move-type choice value in the tree, or
// null when the tree does not offer that choice.
CapHandle OfferedBelow(const CapHandle& root, const char* moveType, const char* parameter) {
  return Change::ChildClass(Change::InstanceFor(Change::ChildClass(root, Move::ATTR_NAME_MOVE_TYPE), moveType),
                            parameter);
}

// The new array's drives, each one the tree offers for its interface, all
// of one interface and as many as the source array has data drives. A
// drive the tree does not offer (a data drive of an array, a spare, a
// drive of unknown size) and a device number that is not a number the
// drive map holds refuse the whole list: nothing is created. Skipped, a
// named drive without a number would leave the array made of fewer drives
// than named; read as 8 bits, drive 300 would be taken for drive 44; and
// the drive goes with its blocks as they lie, so a RAID 5 of four drives
// put on three ("drives=1I:1:8,1I:1:9,1I:1:10" for ld 2 on move-lab) would
// no longer match its stripes.
Core::OperationReturn ChooseNewArrayDrives(const std::vector<std::string>& ids, const CapHandle& tree,
                                           const Places& at, PhysicalDriveMap& map, std::string& interface,
                                           std::vector<Handle>& chosen) {
  const CapHandle interfaces = OfferedBelow(tree, Move::ATTR_VALUE_MOVE_TYPE_NEW_ARRAY, A::ATTR_NAME_INTERFACE);
  const auto invalid = [] { return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID); };
  for (const std::string& id : ids) {
    const Handle drive = Change::FindDrive(at.owner, id);
    if (!drive || !IsPhysicalDrive(*drive)) return invalid();
    const std::string kind = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    if (!interface.empty() && kind != interface)
      return Change::Failure(ConfigArray::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    interface = kind;
    if (!Change::Offers(Change::ChildClass(Change::InstanceFor(interfaces, kind), Dev::ATTR_NAME_UNIQUE_ID), id))
      return invalid();
    // The whole number, not its low byte: drive 300 is never taken for drive 44.
    std::uint16_t number = 0;
    if (!Common::TryStringToNumberStrict(drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER), number) ||
        number >= map.GetCapacity() || map.IsSet(number))
      return invalid();
    PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_DATA)));
    map.Set(number);
    chosen.push_back(drive);
  }
  if (chosen.empty() || chosen.size() != DataDriveCount(at.array)) return invalid();
  return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace

// Moves the logical drive through the planner: a copy of its record is
// placed at the end of the target array and committed (the controller
// takes the drive with its blocks to the target's drives), then the source
// array's plan closes the gap it left, unless it was the source's last
// logical drive. Only a target the move's own tree offers is taken. Each
// drive taken for a new array is marked as a data drive as it is walked,
// and a new array made for the move stays in the tree, also when the move
// then fails, until the next discovery.
Core::OperationReturn WriteMoveLogicalDrive::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Dev::ATTR_NAME_UNIQUE_ID))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_UNIQUE_ID, result);
  if (!HasArgument(Move::ATTR_NAME_MOVE_TYPE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Move::ATTR_NAME_MOVE_TYPE, result);
  if (!result.IsSuccess()) return result;
  const Handle self = drive.GetSelf();
  const Places at = self ? Locate(self) : Places();
  Schema::Array* source = at.array ? dynamic_cast<Schema::Array*>(at.array.get()) : nullptr;
  if (source == nullptr || !at.owner || !at.controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const CapHandle tree = pCapabilitiesImpl(self);

  Handle target;
  Handle created;
  std::vector<Handle> chosen;
  if (!HasArgumentAndIs(Move::ATTR_NAME_MOVE_TYPE, Move::ATTR_VALUE_MOVE_TYPE_NEW_ARRAY)) {
    const std::string id = GetArgument(Dev::ATTR_NAME_UNIQUE_ID);
    const CapHandle targets = OfferedBelow(tree, Move::ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY, Dev::ATTR_NAME_UNIQUE_ID);
    for (const Handle& array : FindArrays(at.owner))
      if (!target && array->HasAttributeAndIs(Dev::ATTR_NAME_UNIQUE_ID, id)) target = array;
    if (!target) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    if (!target->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK))
      return Change::Failure(ConfigArray::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
    // An array the tree does not offer (the drive's own, one without room) never takes the drive.
    if (!Change::Offers(targets, id))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
  } else {
    PhysicalDriveMap map = Change::EmptyMapFor(at.owner);
    std::string interface;
    result = ChooseNewArrayDrives(Change::NamedDriveIds(*this), tree, at, map, interface, chosen);
    if (!result.IsSuccess()) return result;
    Common::shared_ptr<Schema::Array> array;
    result = WriteCreateArray::CreateArrayOnController(false, map, interface, at.owner, array);
    if (!result.IsSuccess()) return result;
    if (!array) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    created = array;
    at.owner->AddChild(created);
    target = created;
    Core::Device::ReenumeratePredicate all;
    target->Reenumerate(all);
  }
  if (!target->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK))
    return Change::Failure(ConfigArray::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);

  // The move cannot be taken back once the controller took it: an
  // interruption after it, or a refusal of the source array's re-layout
  // behind it, names the logical drive moved and the source's others left.
  ChangeRecord change;
  const std::string movedId = drive.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  change.Plan(movedId);
  for (const Handle& other : FindLogicalDrives(at.array))
    if (other.get() != self.get()) change.Plan(other->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  const std::uint32_t logicalDrivesBefore = source->GetLogicalDriveMap().CountDrives();
  std::uint16_t controllerDrives = 0;
  Common::TryStringToNumberStrict(at.owner->GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT), controllerDrives);
  {
    VirtualLogicalDrive record(self);
    record.AddDrives(source->GetDataDriveMap(), controllerDrives);  // VirtualLogicalDrive::SetMoveSource
    VirtualArrayFactory::ScopedModel plan(target);
    if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    plan->AddLogicalDrive(record, true);
    result = plan->Commit(false);
  }
  if (!result.IsSuccess()) return result;
  change.Changed(movedId);

  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  source->RemoveLogicalDrive(number);
  if (at.array->GetValueFor(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) != drive.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)) {
    VirtualArrayFactory::ScopedModel plan(at.array);
    if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    plan->DeleteLogicalDrive(number);
    result = plan->Commit(false);
  }
  // Told as a plain failure, the drive already on the target would go
  // unsaid: "ld 2 modify drives=1I:1:5,1I:1:6" on move-lab with array B's
  // re-layout refused has logicaldrive 2 on the new array.
  if (!result.IsSuccess()) change.Fail(result);
  if (result.IsSuccess() && logicalDrivesBefore == 1) source->SetChangedFlag(true);
  return result;
}

std::string WriteMoveLogicalDrive::nameImpl() const { return Move::OPERATION_WRITE_MOVE_LOGICAL_DRIVE; }

Common::shared_ptr<Core::Filter> WriteMoveLogicalDrive::pFilterImpl() const {
  return MakeTreeFilter<WriteMoveLogicalDriveFilter>(this);
}

}  // namespace Operations
