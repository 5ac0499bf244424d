/*
 * Ends a split-mirror backup set, either by joining its two halves again or by turning the backup
 * into an ordinary array. The filter decides whether an array may use the operation,
 * pCapabilitiesImpl offers the actions that fit it, and visit tests the array again before it
 * sends a command. Both paths in visit sense a logical drive's record, edit that copy and write it
 * back, and stop at the first failure. A ChangeRecord gets the planned devices before the first
 * write and the changed ones as they succeed. Pairing rests on position: both arrays' logical
 * drives are taken in offset order and matched by index.
 */
#include "operations/config/write_manage_split_mirror_backup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_split_mirror.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/filter.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/split_mirror_halves.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/transformation_filters.h"
#include "schema/logical_drive.h"

namespace A = Interface::StorageMod::Array;
namespace CA = Interface::ConfigMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

namespace Operations {

namespace {

const char* const kUniqueIdName = Dev::ATTR_NAME_UNIQUE_ID;

namespace Halves = SplitMirrorHalves;
namespace Change = ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char* const kOperation = CA::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP;
char const* const kAction = Interface::ConfigMod::Array::ATTR_NAME_SPLIT_MIRROR_ACTION;
char const* const kRemirror = Interface::ConfigMod::Array::ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR;
char const* const kRollback = Interface::ConfigMod::Array::ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK;
char const* const kActivate = Interface::ConfigMod::Array::ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP;
const char* const kArrayType = A::ATTR_NAME_ARRAY_TYPE;
const char* const kPrimary = A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
const char* const kOrphan = A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;

// An empty handle gives 0, which cannot be told from a drive numbered 0, so a caller that cares
// has to test the handle first.
std::uint16_t NumberOf(const Handle& drive) { return drive ? Schema::LogicalDrive::GetDriveNumber(*drive) : 0; }

// The map is sized by the controller's logical drive limit. A handle that is empty or no
// BMICDevice gives a map made for 0 drives, and CollectLogicalDriveNumbers then drops the numbers
// that do not fit instead of writing past its end.
LogicalDriveMap EmptyNumberMap(const Handle& controller) {
  BMICDevice* device = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  return LogicalDriveMap(LogicalDriveMap::ByteCountFor(device != nullptr ? device->GetMaxLogicalDrivesSupported() : 0));
}

// The order of the arguments matters: a is taken as the primary half and b as the backup half, and
// only b is tested for the backup type. Both must have status OK, so one half in another status is
// enough to make the two arrays no partners.
bool IsPartnerPair(Core::Device& a, Handle controller, Core::Device& b) {
  auto* first = dynamic_cast<Schema::LogicalDrive*>(&a);
  auto* second = dynamic_cast<Schema::LogicalDrive*>(&b);
  return first != nullptr && second != nullptr && Halves::SignaturesCross(a, b) &&
         a.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) &&
         b.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK) &&
         Schema::LogicalDrive::IsSplitMirrorPartner(*first, controller, *second) &&
         b.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP);
}

// The controller's checks come first and end the run when they fail. The array type is judged
// last, so its reason can replace one left by the status check. A primary passes only with a
// partner array, an orphan passes without one, and other types are refused.
class WriteJoinArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    FilterMirrorBackupAndRollbackSupported supported;
    if (!TakeFilterResult(result, supported, device)) return result;
    // A status other than OK leaves the later checks to run: a later
    // reason replaces it.
    if (!Halves::PassSplitHalfChecksPastStatus(device, result)) return result;
    const std::string type = device->GetValueFor(kArrayType);
    if (type == kPrimary) {
      // This is the same search visit makes, so a primary whose backup array is gone or no longer
      // matches is refused before the operation runs.
      if (!FindSplitMirrorPartnerArray(device))
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND);
    } else if (type != kOrphan) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
      result.SetComment("Array type is not Split Mirror Set Backup Orphan");
    }
    return result;
  }
};

// One action is chosen per call: the class is a single-valued string, and Offer hangs the
// permitted values below it as children.
CapHandle ActionClass() {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(kAction), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void Offer(const CapHandle& actions, const char* value, bool isDefault) {
  actions->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false)));
}

}  // namespace

// Compares the array with the others of its controller and returns the first whose drives pair up
// at every index. With drives 1, 2 here and 3, 4 there, 1 must match 3 and 2 must match 4; if the
// second pair fails, the search goes on with the next array.
Handle FindSplitMirrorPartnerArray(const Handle& array) {
  const Handle controller = FindParentArrayController(array);
  if (!array || !controller) return Handle();
  const std::vector<Handle> mine = Halves::LogicalDrivesInOffsetOrder(array);
  const std::string number = array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER);
  for (const Handle& other : FindArrays(controller)) {
    if (!other || other->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) == number) continue;
    const std::vector<Handle> theirs = Halves::LogicalDrivesInOffsetOrder(other);
    // The test for an empty list is needed because the pair loop below would not run for two
    // arrays without logical drives and would leave partner true. Equal sizes also keep theirs[i]
    // in range.
    if (mine.empty() || mine.size() != theirs.size() || !array->HasAttribute(A::ATTR_NAME_INTERFACE) ||
        !other->HasAttribute(A::ATTR_NAME_INTERFACE) ||
        array->GetValueFor(A::ATTR_NAME_INTERFACE) != other->GetValueFor(A::ATTR_NAME_INTERFACE))
      continue;
    bool partner = true;
    for (std::size_t i = 0; i < mine.size() && partner; ++i)
      partner = IsPartnerPair(*mine[i], controller, *theirs[i]);
    if (partner) return other;
  }
  return Handle();
}

// Adds bits and clears none, so the caller must hand in an empty map to get this device's numbers
// alone.
void CollectLogicalDriveNumbers(const Handle& device, LogicalDriveMap& map) {
  for (const Handle& drive : FindLogicalDrives(device)) {
    const std::uint16_t number = Common::StringToNumber<unsigned short>(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    // The capacity is the first number that no longer fits: a map with capacity 64 takes 0 to 63.
    if (number < map.GetCapacity()) map.Set(number);
  }
}

// The tests run in the same order as in visit: the orphan type first, which needs no partner
// search, then the partner. With neither, the action class stays in the tree without values.
CapHandle WriteManageSplitMirrorBackup::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const CapHandle actions = ActionClass();
  root->AddChild(actions);
  if (device && device->HasAttributeAndIs(kArrayType, kOrphan)) {
    Offer(actions, kActivate, true);
  } else if (FindSplitMirrorPartnerArray(device)) {
    Offer(actions, kRemirror, true);
    Offer(actions, kRollback, false);
    Offer(actions, kActivate, false);
  }
  return root;
}

// Checks the request, then takes one of two paths: a join, which returns from inside its block, or
// an activation, which runs on to the bus rescan at the end. No sense or set command goes out
// until the action is known to fit the array.
Core::OperationReturn WriteManageSplitMirrorBackup::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controller = FindParentArrayController(self);
  if (!HasArgument(kAction)) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kAction);
  const std::string action = GetArgument(kAction);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  // The transport supplies the drive limit that bounds the maps and is needed to set the record's
  // type code, so neither path can go on without it.
  if (transport == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  // Only what the tree offers this array: an orphan activates itself; an
  // array with a backup partner joins or activates it; any other array
  // (no partner, not an orphan) has nothing to end.
  const bool orphan = array.HasAttributeAndIs(kArrayType, kOrphan);
  const Handle partner = orphan ? Handle() : FindSplitMirrorPartnerArray(self);
  // An orphan has an empty partner here, so a rollback asked of an orphan leaves both flags false
  // and is refused as an invalid argument. An unknown action text ends the same way.
  const bool join = partner && (action == kRemirror || action == kRollback);
  const bool activate = action == kActivate && (orphan || partner);
  if (!join && !activate) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kAction);

  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint16_t maxPhysical = transport->GetMaxPhysicalDrivesSupported();
  // What the controller has joined or activated stays: a refusal says
  // which logical drives were done and which were left.
  ChangeRecord change;
  if (join) {
    Schema::Array* backup = dynamic_cast<Schema::Array*>(partner.get());
    if (backup == nullptr) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kAction);
    // Holds the numbers of the halves whose blocks survive. With primary drives 1, 2 and backup
    // drives 3, 4, a rollback sets bits 3 and 4, so for the pair 1 and 3 below the keeper is 3 and
    // the other is 1.
    LogicalDriveMap keepers = EmptyNumberMap(controller);
    CollectLogicalDriveNumbers(action == kRemirror ? self : partner, keepers);
    // Worked out once before the first join and passed unchanged for every pair, so a join already
    // done cannot alter the drive set that later pairs are written with.
    const PhysicalDriveMap joined = Halves::JoinedDrives(array, *backup);
    const std::vector<Handle> mine = Halves::LogicalDrivesInOffsetOrder(self);
    const std::vector<Handle> theirs = Halves::LogicalDrivesInOffsetOrder(partner);
    // Each pair is told together: the half that goes changes as much as
    // the one that stays.
    const std::size_t pairs = std::min(mine.size(), theirs.size());
    // The array of the halves kept takes the other's drives with the last
    // pair joined: it is told with it.
    const Handle kept = action == kRemirror ? self : partner;
    change.Plan(kept->GetValueFor(kUniqueIdName));
    for (std::size_t i = 0; i < pairs; ++i) {
      change.Plan(mine[i]->GetValueFor(kUniqueIdName));
      change.Plan(theirs[i]->GetValueFor(kUniqueIdName));
    }
    for (std::size_t i = 0; i < pairs && result.IsSuccess(); ++i) {
      const Handle& p = mine[i];
      const Handle& b = theirs[i];
      // The partner search has tested this already, but the lists were read again since, so the
      // pair is tested once more before one half is given up. Pairs joined before a mismatch stay
      // joined.
      if (!Halves::SignaturesCross(*p, *b)) {
        result = Core::OperationReturn(PD::ATTR_VALUE_STATUS_FAILED);
        result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                            Core::AttributeValue(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH)));
        break;
      }
      const bool pKeeps = keepers.IsSet(NumberOf(p));
      const Handle& keeper = pKeeps ? p : b;
      const Handle& other = pKeeps ? b : p;
      // The record is sensed from the half that is kept, and the join command goes to that same
      // number; the other half is named only inside the request.
      SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(NumberOf(keeper));
      sense.SetBypassCache(true);  // the record as the controller holds it now
      if (!ExecuteAndRecordCommand(sense, array, result)) break;
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
      Halves::JoinRequest request;
      request.other = NumberOf(other);
      // One two-way half on either side is enough to make the request three-way.
      request.threeWay = Halves::IsTwoWayHalf(*p) || Halves::IsTwoWayHalf(*b);
      // 14 is binary 1110, so it contains the 2 sent for a remirror plus two more bits.
      request.breakUpFlags = static_cast<std::uint8_t>(action == kRollback ? 14 : 2);
      // Works on the sensed copy, bounded by the physical drive limit. On false the run ends
      // before a join command is sent for this pair.
      if (!Halves::MakeJoinRecord(record, joined, maxPhysical, request)) {
        result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
        break;
      }
      // In a rollback the kept half is a backup drive, so its marks have to be cleared before the
      // record becomes the command's buffer.
      Halves::ClearBackupMarks(record);
      Schema::LogicalDrive::SetConfigurationTypeCode(controller, *transport, record);
      SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> command(NumberOf(keeper));
      command.SetBuffer(record);
      if (!ExecuteAndRecordCommand(command, array, result)) break;
      // Only a pair whose command left the result successful is marked as changed; the others stay
      // merely planned when Fail completes the result.
      if (result.IsSuccess()) {
        // With two pairs the kept array is marked at i = 1, not after the first pair, because it
        // is complete only then.
        if (i + 1 == pairs) change.Changed(kept->GetValueFor(kUniqueIdName));
        change.Changed(p->GetValueFor(kUniqueIdName));
        change.Changed(b->GetValueFor(kUniqueIdName));
      }
    }
    if (!result.IsSuccess()) change.Fail(result);
    return result;
  }

  // Activation: each logical drive of the backup, its marks cleared.
  const Handle target = orphan ? self : partner;
  Schema::Array* backup = dynamic_cast<Schema::Array*>(target.get());
  if (backup == nullptr) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kAction);
  // The whole list is planned before the first write, so that a failure at the second of three
  // drives can name the third as left too.
  for (const Handle& drive : Halves::LogicalDrivesInOffsetOrder(target)) change.Plan(drive->GetValueFor(kUniqueIdName));
  for (const Handle& drive : Halves::LogicalDrivesInOffsetOrder(target)) {
    // This leaves the loop, not the method, as do the breaks below: the rescan at the end must
    // also be reached after a failure.
    if (!result.IsSuccess()) break;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(NumberOf(drive));
    sense.SetBypassCache(true);  // the record as the controller holds it now
    if (!ExecuteAndRecordCommand(sense, *backup, result)) break;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    std::uint8_t* bytes = record.bytes();
    PhysicalDriveMap data;
    // The data drive map is read out of the record and written back into it; when either step
    // fails, the record is not sent.
    if (!LogicalDriveDataDriveMapView::Read(bytes, record.size(), maxPhysical, data) ||
        !LogicalDriveDataDriveMapView::Write(data, maxPhysical, bytes, record.size())) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    // Cleared after the Write above, so whatever that step left in these four bytes does not reach
    // the controller.
    std::memset(bytes + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
    Halves::ClearBackupMarks(record);
    Schema::LogicalDrive::SetConfigurationTypeCode(controller, *transport, record);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(NumberOf(drive));
    set.SetBuffer(record);
    // Sent through the logical drive itself, the device the write changes.
    Schema::LogicalDrive* logical = dynamic_cast<Schema::LogicalDrive*>(drive.get());
    if (logical == nullptr) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    // A refused write ends the loop; the drives activated before it are already marked as changed.
    if (!ExecuteAndRecordCommand(set, *logical, result)) break;
    if (result.IsSuccess()) change.Changed(drive->GetValueFor(kUniqueIdName));
  }
  if (!result.IsSuccess()) change.Fail(result);
  // The host sees the activated drives only after a rescan, also after a
  // failed write (the drives before it are visible now).
  if (WriteBusRescanType::IsBusRescanEnabled()) {
    // A controller that is no SCSIDevice is not rescanned, and the result stays as the writes left
    // it.
    SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
    if (scsi != nullptr) scsi->Rescan();
  }
  return result;
}

std::string WriteManageSplitMirrorBackup::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteManageSplitMirrorBackup::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteJoinArrayFilter());
}

}  // namespace Operations
