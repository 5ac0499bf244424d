/*
 * Joins two halves of a split mirror back into one array, one pair of logical drives after the
 * other. Pairs are formed by position in offset order, and the tree offers only arrays whose
 * logical drives all pair with this one's. The filter asks for the same tree and refuses when it
 * is empty; the visit builds it again to check the named partner. For each pair the visit reads
 * the surviving drive's configuration, adds the other half to it and writes it back. Pairs are
 * joined by separate commands, so a failure can leave earlier pairs joined, and a change record
 * tells which.
 */
#include "operations/config/write_join_array.h"

#include <algorithm>
#include <cstdint>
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
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/split_mirror_halves.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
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

namespace Halves = SplitMirrorHalves;
namespace Change = ArrayDriveChange;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char* const kOperation = CA::OPERATION_WRITE_JOIN_ARRAY;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
char const* const kExpose = Interface::ConfigMod::Array::ATTR_NAME_EXPOSE_JOIN_VOLUME;
char const* const kExposeTrue = Interface::ConfigMod::Array::ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE;
char const* const kExposeFalse = Interface::ConfigMod::Array::ATTR_VALUE_EXPOSE_JOIN_VOLUME_FALSE;
// Bit 1 of bBIOSDisableFlag. While it is set in the joined record the logical drive is hidden; the
// visit clears it when the caller asks for the drive to be exposed.
constexpr std::uint8_t kHiddenBit = 0x02;

// A null handle gives 0, which is no mark of an error, so callers should pass handles they know to
// be set.
std::uint16_t NumberOf(const Handle& drive) { return drive ? Schema::LogicalDrive::GetDriveNumber(*drive) : 0; }

CapHandle SingleClass(const char* name, const char* type) {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(type), Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
      Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void AddInstance(const CapHandle& parameterClass, const std::string& value, bool isDefault) {
  parameterClass->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false)));
}

// The partner's logical drives pair with this array's one for one: the
// same count on the same interface, each pair OK and split-mirror
// partners.
bool Pairs(const Handle& array, const Handle& other, const Handle& controller) {
  // An interface missing on either side refuses the pairing, so two arrays that both lack it are
  // not taken as equal.
  if (!array->HasAttribute(PD::ATTR_NAME_INTERFACE) || !other->HasAttribute(PD::ATTR_NAME_INTERFACE) ||
      array->GetValueFor(PD::ATTR_NAME_INTERFACE) != other->GetValueFor(PD::ATTR_NAME_INTERFACE))
    return false;
  // Both lists are in offset order, so the first drive on one array is compared with the first on
  // the other. Arrays with 2 and 3 logical drives never pair, and neither do two empty ones.
  const std::vector<Handle> mine = Halves::LogicalDrivesInOffsetOrder(array);
  const std::vector<Handle> theirs = Halves::LogicalDrivesInOffsetOrder(other);
  if (mine.empty() || mine.size() != theirs.size()) return false;
  Handle root = controller;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    auto* a = dynamic_cast<Schema::LogicalDrive*>(mine[i].get());
    auto* x = dynamic_cast<Schema::LogicalDrive*>(theirs[i].get());
    // One pair that fails any of these tests rules out the whole array, so a join is never offered
    // for only some of the logical drives.
    if (a == nullptr || x == nullptr || !a->HasAttributeAndIs(Ret::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK) ||
        !x->HasAttributeAndIs(Ret::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK) ||
        !Schema::LogicalDrive::IsSplitMirrorPartner(*a, root, *x))
      return false;
  }
  return true;
}

// Runs the general device and controller tests first and builds the capability tree last, as that
// compares this array with every other one on the controller. It holds a bare pointer to the
// operation, which therefore has to outlive the filter.
class WriteJoinArrayFilter : public Core::Filter {
 public:
  explicit WriteJoinArrayFilter(WriteJoinArray* operation) : m_operation(operation) {}

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    FilterSplitMirrorSupported supported;
    if (!TakeFilterResult(result, supported, device)) return result;
    // This switch is global and not a property of the device: while it is off, the join is refused
    // for every array that gets this far.
    if (!Mask::m_EnableOfflineSupport) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
      return result;
    }
    if (!Halves::PassSplitHalfArrayChecks(device, result)) return result;
    const CapHandle root = m_operation->pCapabilitiesImpl(device);
    // A root without children is how the tree says that no array matches.
    if (!root || root->Begin() == root->End())
      result.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND");
    return result;
  }

 private:
  WriteJoinArray* m_operation;
};

}  // namespace

// Builds one choice of partner array, and under each partner one choice for each pair of logical
// drives, naming which of the two survives. The exposure choice stands beside the arrays on the
// root.
CapHandle WriteJoinArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle controller = FindParentArrayController(device);
  if (!device || !controller || !device->HasAttribute(A::ATTR_NAME_ARRAY_NUMBER)) return root;
  const CapHandle arrays = SingleClass(kUniqueId, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE);
  bool offered = false;
  for (const Handle& other : FindArrays(controller)) {
    // The array is kept from pairing with itself by comparing array numbers. A device without a
    // number could not be told apart in this way and is skipped.
    if (!other || !other->HasAttribute(A::ATTR_NAME_ARRAY_NUMBER) ||
        other->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) == device->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))
      continue;
    if (!Pairs(device, other, controller)) continue;
    // The first matching array becomes the default. If two arrays match, the second is offered but
    // not preselected, because offered is true by then.
    const CapHandle instance(
        new Core::CapabilityInstance(Core::AttributeValue(other->GetValueFor(kUniqueId)), !offered, false));
    // The same offset order as in the pairing test, which has already shown the lists to be
    // equally long, so indexing the second by the first's size stays in range.
    const std::vector<Handle> mine = Halves::LogicalDrivesInOffsetOrder(device);
    const std::vector<Handle> theirs = Halves::LogicalDrivesInOffsetOrder(other);
    for (std::size_t i = 0; i < mine.size(); ++i) {
      const CapHandle pair = SingleClass(kUniqueId, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE);
      AddInstance(pair, mine[i]->GetValueFor(kUniqueId), true);
      AddInstance(pair, theirs[i]->GetValueFor(kUniqueId), false);
      instance->AddChild(pair);
    }
    arrays->AddChild(instance);
    offered = true;
  }
  // The exposure choice is added only along with a partner. Added to an empty tree, it would make
  // the filter believe that a match was found.
  if (!offered) return root;
  root->AddChild(arrays);
  const CapHandle expose = SingleClass(kExpose, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING);
  AddInstance(expose, kExposeTrue, true);
  AddInstance(expose, kExposeFalse, false);
  root->AddChild(expose);
  return root;
}

// Sorts the named ids into a partner array and a set of surviving logical drives, then joins pair
// after pair until one fails. All ids are resolved before the first join command, so an invalid
// one changes nothing.
Core::OperationReturn WriteJoinArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controller = FindParentArrayController(self);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const bool expose = HasArgumentAndIs(kExpose, kExposeTrue);

  // A named array is the partner; any other named device with a drive
  // number selects that number, and a selected logical drive of this
  // array survives its pair.
  const CapHandle root = pCapabilitiesImpl(self);
  const CapHandle offered = Change::ChildClass(root, kUniqueId);
  // One bit for each logical drive number the controller supports. The numbers named by the caller
  // are collected here, because the pairs they belong to are known only once the partner is.
  LogicalDriveMap survivors(LogicalDriveMap::ByteCountFor(transport->GetMaxLogicalDrivesSupported()));
  Handle partner;
  for (const std::string& id : Change::NamedDriveIds(*this)) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(kUniqueId, Core::AttributeValue(id)));
    const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (!found) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);
    if (found->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) {
      // Only an array the tree offers is taken: by default the partner's
      // logical drive survives and is mirrored onto this array's drives,
      // so a partner whose logical drive is not OK (a failed half) would
      // be copied over this array's good data.
      if (!Change::Offers(offered, id)) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);
      // If several offered arrays are named, the last one is the partner.
      partner = found;
      continue;
    }
    if (!found->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);
    const std::uint16_t number = Common::StringToNumber<unsigned short>(found->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    // A number beyond the map is passed over without an error, and the choice for its pair then
    // falls to the partner's drive.
    if (number < survivors.GetCapacity()) survivors.Set(number);
  }
  Schema::Array* other = partner ? dynamic_cast<Schema::Array*>(partner.get()) : nullptr;
  // A partner has to be named. Logical drive ids alone do not select the array they lie on.
  if (other == nullptr) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);

  // The drives of both arrays together, worked out once before the first join and used for every
  // pair, so that all joined logical drives cover the same set.
  const PhysicalDriveMap joined = Halves::JoinedDrives(array, *other);
  const std::uint16_t maxPhysical = transport->GetMaxPhysicalDrivesSupported();
  const std::vector<Handle> mine = Halves::LogicalDrivesInOffsetOrder(self);
  const std::vector<Handle> theirs = Halves::LogicalDrivesInOffsetOrder(partner);
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // What the controller has joined stays: a refusal says which logical
  // drives were joined and which were left.
  ChangeRecord change;
  // Each pair is told together: the half that goes changes as much as
  // the one that stays.
  for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
    change.Plan(mine[i]->GetValueFor(kUniqueId));
    change.Plan(theirs[i]->GetValueFor(kUniqueId));
  }
  bool matched = true;
  for (std::size_t i = 0; i < mine.size() && i < theirs.size() && result.IsSuccess(); ++i) {
    const Handle& a = mine[i];
    const Handle& x = theirs[i];
    // Checked for each pair just before it is touched. With three pairs and a mismatch in the
    // second, the first stays joined and the other two are left as they are.
    if (!Halves::SignaturesCross(*a, *x)) {
      matched = false;
      break;
    }
    // The partner's drive survives unless this array's drive was named. For a pair of drives 1 and
    // 4, naming 1 keeps 1 and joins 4 into it; naming 4 or neither keeps 4.
    const bool aSurvives = survivors.IsSet(NumberOf(a));
    const Handle& keeper = aSurvives ? a : x;
    const Handle& gone = aSurvives ? x : a;
    // The join edits the keeper's current configuration as read from the controller, so settings
    // that the join does not touch are written back unchanged.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(NumberOf(keeper));
    if (!ExecuteAndRecordCommand(sense, array, result)) break;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    Halves::JoinRequest request;
    request.other = NumberOf(gone);
    // One half that is already a two-way mirror is enough to make the joined drive a three-way
    // one.
    request.threeWay = Halves::IsTwoWayHalf(*a) || Halves::IsTwoWayHalf(*x);
    if (!Halves::MakeJoinRecord(record, joined, maxPhysical, request)) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    // From here each command is sent only while the result succeeds; the
    // array's number is published once the pair's record was read, also
    // when the join or the re-read then failed.
    SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> join(NumberOf(keeper));
    join.SetBuffer(record);
    // Both drives of the pair are marked as changed only when the join was carried out and
    // succeeded. This comes before the commands below, so a later failure does not hide that the
    // pair was joined.
    if (ExecuteAndRecordCommand(join, array, result) && result.IsSuccess()) {
      change.Changed(a->GetValueFor(kUniqueId));
      change.Changed(x->GetValueFor(kUniqueId));
    }
    // Only the outcome of this read counts here, as its buffer is not looked at. If it fails the
    // loop ends with an error, although the pair stays recorded as joined.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> reread(NumberOf(keeper));
    ExecuteAndRecordCommand(reread, array, result);
    result.SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))));
    // A second write is needed only when exposure was asked for and the joined record really has
    // the drive hidden.
    if (expose && (record->bBIOSDisableFlag & kHiddenBit) != 0) {
      // Clears the hidden bit alone and keeps the other flags: 0x03 becomes 0x01.
      record->bBIOSDisableFlag = static_cast<std::uint8_t>(record->bBIOSDisableFlag & ~kHiddenBit);
      SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> show(NumberOf(keeper));
      show.SetBuffer(record);
      ExecuteAndRecordCommand(show, array, result);
    }
  }
  // The loop left the result a success when the signatures did not match, so it is replaced here
  // by a failure with its own reason.
  if (!matched) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        Core::AttributeValue("ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH")));
  }
  // Runs for every kind of failure above, mismatched signatures included, and so has to come after
  // the result has been replaced.
  if (!result.IsSuccess()) change.Fail(result);
  return result;
}

std::string WriteJoinArray::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteJoinArray::pFilterImpl() const {
  // The cast is needed because this method is const while the filter calls the operation's
  // non-const capability method.
  return Common::shared_ptr<Core::Filter>(new WriteJoinArrayFilter(const_cast<WriteJoinArray*>(this)));
}

}  // namespace Operations
