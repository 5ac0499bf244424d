#include "operations/config/write_replace_array.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/filter.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_move_support.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_create_array.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
namespace Move = ArrayMove;

class WriteReplaceArrayFilter : public TreeFilter<WriteReplaceArray> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!Move::PassArrayMoveFilters(result, device)) return result;
    PassTreeReason(result, operation(), device);
    return result;
  }
};

// The class below the replacement-type choice value in tree, or null when
// the tree does not offer that choice.
CapHandle OfferedBelow(const CapHandle& tree, const char* type, const char* parameter) {
  return Change::ChildClass(Change::InstanceFor(Change::ChildClass(tree, Config::ATTR_NAME_REPLACE_TYPE), type),
                            parameter);
}

// The new array's drives: each one the tree offers in its group, all of
// one group, each with a device number the drive map holds, as many as
// the array has data drives. Any other drive refuses the whole list; the
// walk goes on to the last named drive, and the last refusal met is the
// result. Each drive taken is marked as a data drive as it is walked, and
// stays so in memory until the next discovery, also when a later drive or
// step refuses the replacement. A named drive without a device number is
// refused, not skipped: skipped, the array would be made of fewer drives
// than named (five drives named for a four-drive array, one of them
// without a number: a new array on the other four, told done).
Core::OperationReturn ChooseDrives(Core::DeviceOperation& operation, const CapHandle& tree, const Handle& owner,
                                   std::uint16_t wanted, PhysicalDriveMap& map, std::string& interface,
                                   std::vector<Handle>& chosen) {
  const CapHandle groups = OfferedBelow(tree, Config::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY, A::ATTR_NAME_INTERFACE);
  const auto invalid = [] { return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID); };
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::string group;
  for (const std::string& id : Change::NamedDriveIds(operation)) {
    const Handle drive = Change::FindDrive(owner, id);
    if (!drive || !IsPhysicalDrive(*drive)) {
      result = invalid();
      continue;
    }
    const std::string kind = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    const std::string driveGroup = WriteReplaceArray::DriveGroupOf(*drive);
    if (!chosen.empty() && (kind != interface || driveGroup != group)) {
      result = Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
      continue;
    }
    if (!Change::Offers(Change::ChildClass(Change::InstanceFor(groups, driveGroup), Dev::ATTR_NAME_UNIQUE_ID), id) ||
        !Move::AddDriveNumber(*drive, map)) {
      result = invalid();
      continue;
    }
    interface = kind;
    group = driveGroup;
    PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_DATA)));
    chosen.push_back(drive);
  }
  if (!result.IsSuccess()) return result;
  if (chosen.empty() || chosen.size() != wanted) return invalid();
  return result;
}

}  // namespace

// Checks every argument before anything is sent or created, makes the new
// array when asked for one, then appends the array's logical drives to the
// target's plan, aligned as the target aligns when that still fits each
// drive and packed otherwise, and commits it. Both plans are released on
// every path; a new array stays in the tree once made, also when a later
// step fails, until the next discovery.
Core::OperationReturn WriteReplaceArray::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Dev::ATTR_NAME_UNIQUE_ID))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_UNIQUE_ID, result);
  if (!HasArgument(Config::ATTR_NAME_REPLACE_TYPE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_REPLACE_TYPE, result);
  if (!result.IsSuccess()) return result;
  const Handle self = array.GetSelf();
  const Handle owner = self ? FindParentController(self) : Handle();
  if (!owner) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const CapHandle tree = pCapabilitiesImpl(self);

  Handle target;
  Handle created;
  std::vector<Handle> chosen;
  if (!HasArgumentAndIs(Config::ATTR_NAME_REPLACE_TYPE, Config::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY)) {
    const std::string id = GetArgument(Dev::ATTR_NAME_UNIQUE_ID);
    const CapHandle targets = OfferedBelow(tree, Config::ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY, Dev::ATTR_NAME_UNIQUE_ID);
    for (const Handle& candidate : FindArrays(owner))
      if (!target && candidate.get() != self.get() && candidate->HasAttributeAndIs(Dev::ATTR_NAME_UNIQUE_ID, id))
        target = candidate;
    if (!target) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    if (!target->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK))
      return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
    // An array the tree does not offer (one with logical drives of its own,
    // too few drives or too little room) never takes the logical drives.
    if (!Change::Offers(targets, id))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
  } else {
    PhysicalDriveMap map = Change::EmptyMapFor(owner);
    std::string interface;
    result = ChooseDrives(*this, tree, owner, Move::DataDriveCount(self), map, interface, chosen);
    if (!result.IsSuccess()) return result;
    Common::shared_ptr<Schema::Array> made;
    result = WriteCreateArray::CreateArrayOnController(false, map, interface, owner, made);
    if (!result.IsSuccess()) return result;
    if (!made) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    created = made;
    owner->AddChild(created);
    target = created;
    Core::Device::ReenumeratePredicate all;
    target->Reenumerate(all);
  }
  if (!target->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK))
    return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
  const std::uint32_t alignment = target->HasAttribute(A::ATTR_NAME_ALIGNMENT_SIZE)
                                      ? Common::StringToNumber<std::uint32_t>(target->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE))
                                      : 512;
  const std::uint64_t total = Common::StringToNumber<unsigned long long>(
      target->GetValueFor(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
  const std::uint64_t reserved =
      Common::StringToNumber<std::uint32_t>(target->GetValueFor(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  // Unsigned: a target reporting more reserved than total blocks gives a
  // room past every need, and the commit's fit test then decides.
  const std::uint64_t room = total - reserved;
  {
    VirtualArrayFactory::ScopedModel source(self);
    VirtualArrayFactory::ScopedModel plan(target);
    if (!source->IsValid() || !plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    bool aligned = true;
    if (alignment > 512) {
      // An alignment below the plan's block size still places each drive on
      // a whole block.
      const std::uint64_t unit = alignment < source->m_blockSize ? source->m_blockSize : alignment;
      aligned = source->RequiredSpacePerDrive(unit) <= room;
    }
    for (auto it = source->LogicalDrivesBegin(); it != source->LogicalDrivesEnd(); ++it)
      plan->AddLogicalDrive(*it, aligned);
    result = plan->Commit(false);
  }
  // A commit refused after the controller took a logical drive onto the
  // new array (array B of move-lab, its second drive's change refused)
  // leaves that array made on the controller, and says so.
  if (!result.IsSuccess() && created && !result.GetValueFor(ChangeRecord::kChangedDevices).empty()) {
    ChangeRecord made;
    made.ChangedHow(created->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCreated);
    made.Fail(result);
  }
  if (result.IsSuccess()) array.SetChangedFlag(true);
  return result;
}

std::string WriteReplaceArray::nameImpl() const { return Config::OPERATION_WRITE_REPLACE_ARRAY; }

Common::shared_ptr<Core::Filter> WriteReplaceArray::pFilterImpl() const {
  return MakeTreeFilter<WriteReplaceArrayFilter>(this);
}

}  // namespace Operations
