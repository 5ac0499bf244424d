/*
 * Turns unassigned physical drives into arrays, round after round, until no group of like drives
 * is left, the create operation is no longer available or a step fails. In each round the visit
 * gathers one group of equal size, splits it into array drives and spares to suit the requested
 * RAID level, runs the existing create-array and spare operations, and re-enumerates the
 * controller so that the next round sees what remains. The capabilities are worked out separately:
 * they count the largest group of like drives and offer the levels, and the spare choice, which
 * that count allows.
 */
#include "operations/config/write_configure_unassigned_physical_drive.h"

#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/configmod_spare_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/sort_devices_by_attribute.h"

namespace CA = Interface::ConfigMod::Array;

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char* const kManageSpareDrive = CA::OPERATION_WRITE_MANAGE_SPARE_DRIVE;

using DriveList = WriteConfigureUnassignedPhysicalDrive::DriveList;

DriveList UnassignedDrives(const Handle& controller) {
  return FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE),
                                  Criterion(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)});
}

// Read as a 64-bit number because spares are compared by size, which the attribute's text could
// not do: as text "900" sorts after "1000".
std::uint64_t Blocks(const Handle& drive) {
  return Common::StringToNumber<std::uint64_t>(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS));
}

// A null node gives a null handle, so a caller may pass on the result of an earlier lookup and
// test only the last one.
CapHandle FirstChildWith(const CapHandle& node, const char* name, const std::string& value) {
  if (!node) return CapHandle();
  Core::CapabilityFinder finder(node);
  finder.AddCriterion(Core::Attribute(name, Core::AttributeValue(value)));
  return finder.FindFirst();
}

// True when no returned result failed, which includes an empty list of results.
bool Reenumerated(const Handle& device) {
  Core::Device::ReenumeratePredicate all;
  for (const Core::OperationReturn& each : device->Reenumerate(all))
    if (!each.IsSuccess()) return false;
  return true;
}

Core::OperationReturn Failure() { return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE); }

void SetIds(Core::DeviceOperation& operation, const DriveList& drives) {
  for (const Handle& drive : drives)
    Core::SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
}

// Creates the array of arrayDrives on device and gives it the spares.
Core::OperationReturn CreateArrayWithSpares(const Handle& device, const DriveList& arrayDrives,
                                            const DriveList& spares) {
  const Common::shared_ptr<Core::DeviceOperation> create = device->GetOperation(Config::OPERATION_WRITE_CREATE_ARRAY);
  if (!create) return Failure();
  SetIds(*create, arrayDrives);
  Core::OperationReturn result = device->Perform(create);
  // Without spares the creation's own result is final. With spares the result is still needed,
  // because it carries the number of the new array.
  if (!result.IsSuccess() || spares.empty()) return result;
  // The create operation returns a number, not a device, so the array is looked up again below the
  // device by type and number.
  const DriveList made = FindDevices(device, {Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY),
                                              Criterion(A::ATTR_NAME_ARRAY_NUMBER, result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))});
  if (made.empty()) return Failure();
  const Handle array = made.front();
  // The array is read again before it is asked for its spare operation, so that the answer rests
  // on its current state.
  if (!Reenumerated(array)) return Failure();
  // Spares were asked for: an array that cannot take them is a failure,
  // never an array silently left without its spare.
  if (!array->HasOperation(kManageSpareDrive)) return Failure();
  const Common::shared_ptr<Core::DeviceOperation> assign = array->GetOperation(kManageSpareDrive);
  if (!assign) return Failure();
  SetIds(*assign, spares);
  // From here the caller gets the result of the spare assignment, not that of the creation.
  return array->Perform(assign);
}

// The level a group of groupSize like drives is best made into.
std::string ChooseDefaultRaid(std::uint32_t groupSize, bool raid5Supported, bool raid1eSupported, bool ksbSupported) {
  std::string raid;
  if (groupSize == 1)
    raid = LD::ATTR_VALUE_RAID_0;
  else if (groupSize == 2)
    raid = LD::ATTR_VALUE_RAID_1;
  else if (groupSize >= 4 && ksbSupported)
    raid = LD::ATTR_VALUE_RAID_6;
  else
    raid = LD::ATTR_VALUE_RAID_5;
  if (raid5Supported || (raid != LD::ATTR_VALUE_RAID_5 && raid != LD::ATTR_VALUE_RAID_6)) return raid;
  if (groupSize >= 4) return LD::ATTR_VALUE_RAID_10;
  return raid1eSupported ? LD::ATTR_VALUE_RAID_1E : LD::ATTR_VALUE_RAID_1;
}

CapHandle StringClass(const char* attributeName) {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(attributeName), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// Offers one level when the group reaches its minimum, and the spare choice under it when enough
// drives remain after taking off reserved. RAID 5 (minimum 3, reserved 1) is offered for three
// drives without the choice, since 3 - 1 = 2, and for four drives with it. RAID 0 passes the whole
// group as reserved, which leaves 0 and so never offers a spare.
void AddRaidInstance(const CapHandle& raidClass, std::uint32_t groupSize, std::uint32_t reserved, std::uint32_t minimum,
                     const std::string& raid, const std::string& defaultRaid) {
  if (groupSize < minimum) return;
  CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(raid), raid == defaultRaid, false));
  // Signed 64-bit arithmetic keeps the difference from wrapping to a huge count should reserved
  // exceed groupSize.
  if (static_cast<std::int64_t>(groupSize) - static_cast<std::int64_t>(reserved) >= static_cast<std::int64_t>(minimum)) {
    CapHandle spare = StringClass(Config::ATTR_NAME_ASSIGN_SPARE);
    spare->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(Config::ATTR_VALUE_ASSIGN_SPARE_TRUE), true, false)));
    spare->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(Config::ATTR_VALUE_ASSIGN_SPARE_FALSE), false, false)));
    instance->AddChild(spare);
  }
  raidClass->AddChild(instance);
}

}  // namespace

// Fewest drives each level needs; the nested levels double their base, so RAID 50 needs 2 x 3 = 6
// and RAID 60 needs 2 x 4 = 8. A level not in the table counts as 1, which makes the caller treat
// any larger group as above the minimum.
std::uint32_t GetMinimumDriveCount(const std::string& raid) {
  struct Row {
    const char* raid;
    std::uint32_t minimum;
  };
  static const Row kRows[] = {
      {LD::ATTR_VALUE_RAID_0, 1},  {LD::ATTR_VALUE_RAID_1, 2},  {LD::ATTR_VALUE_RAID_1E, 3}, {LD::ATTR_VALUE_RAID_5, 3},
      {LD::ATTR_VALUE_RAID_6, 4},  {LD::ATTR_VALUE_RAID_10, 4}, {LD::ATTR_VALUE_RAID_50, 6}, {LD::ATTR_VALUE_RAID_51, 6},
      {LD::ATTR_VALUE_RAID_60, 8}, {LD::ATTR_VALUE_RAID_61, 8},
  };
  for (const Row& row : kRows)
    if (raid == row.raid) return row.minimum;
  return 1;
}

// Returns the drives for the next array: those the create operation itself offers under its first
// interface, narrowed to one size. Asking that operation's capability tree keeps the choice within
// what it will accept. An empty group means there is nothing to build from and ends the caller's
// loop.
DriveList WriteConfigureUnassignedPhysicalDrive::CollectDriveGroup(const Handle& controller, const Handle& device) {
  DriveList group;
  const Common::shared_ptr<Core::DeviceOperation> create = device->GetOperation(Config::OPERATION_WRITE_CREATE_ARRAY);
  if (!create) return group;
  const CapHandle root = create->pCapabilitiesImpl(device->GetSelf());
  const CapHandle interfaces = FirstChildWith(root, Cap::ATTR_NAME_ATTRIBUTE_NAME, PD::ATTR_NAME_INTERFACE);
  // The emptiness test must precede the dereference of Begin() below. Only the first interface is
  // used, so one array never mixes interfaces; drives under another wait for a later round.
  if (!interfaces || interfaces->Begin() == interfaces->End()) return group;
  const CapHandle drives = FirstChildWith(*interfaces->Begin(), Cap::ATTR_NAME_ATTRIBUTE_NAME, Dev::ATTR_NAME_UNIQUE_ID);
  if (!drives) return group;
  DriveList candidates;
  for (Core::Capability::Iterator it = drives->Begin(); it != drives->End(); ++it) {
    const std::string id = (*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    // The tree holds identifiers only, so each is turned back into a device; one that matches
    // nothing adds no candidate.
    for (const Handle& match : FindDevices(controller, {Criterion(Dev::ATTR_NAME_UNIQUE_ID, id)})) candidates.push_back(match);
  }
  if (candidates.empty()) return group;
  SortDevicesByAttribute<unsigned long long>(candidates.begin(), candidates.end(), SortKey(PD::ATTR_NAME_TOTAL_BLOCKS, true));
  // The first drive after sorting sets the size for the group. With 1000, 1000 and 500 blocks and
  // 1000 in front, two drives are returned and the third is left for a later round.
  const std::string size = candidates.front()->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
  for (const Handle& candidate : candidates)
    if (candidate->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS) == size) group.push_back(candidate);
  return group;
}

// Splits the group in two steps: spares are settled first, then the rest is trimmed to a count the
// level can use. Trimmed drives go into neither list, stay unassigned and can be gathered again in
// the next round. The group must not be the same list as arrayDrives or spares, as both are
// overwritten while it is still read.
void WriteConfigureUnassignedPhysicalDrive::SelectArrayDrives(const Handle& controller, const DriveList& group,
                                                              const std::string& raid, const std::string& spare,
                                                              DriveList& arrayDrives, DriveList& spares) {
  arrayDrives = group;
  spares.clear();
  const std::uint32_t minimum = GetMinimumDriveCount(raid);
  // More than two drives are required here, which also guarantees that group.front() exists below.
  if (spare == Config::ATTR_VALUE_ASSIGN_SPARE_TRUE && arrayDrives.size() > 2 && raid != LD::ATTR_VALUE_RAID_0) {
    const std::string interfaceText = group.front()->GetValueFor(PD::ATTR_NAME_INTERFACE);
    const std::uint64_t size = Blocks(group.front());
    for (const Handle& existing : FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE),
                                                           Criterion(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE),
                                                           Criterion(PD::ATTR_NAME_INTERFACE, interfaceText)}))
      if (Blocks(existing) >= size) spares.push_back(existing);
    // Existing spares of the same interface and at least the same size are preferred, and cost the
    // group nothing. Otherwise one drive is given up, but only above the minimum: four drives
    // under RAID 5 become three plus a spare, while three stay together without one.
    if (spares.empty() && arrayDrives.size() > minimum) {
      spares.push_back(arrayDrives.front());
      arrayDrives.erase(arrayDrives.begin());
    }
  }
  // At or below the minimum nothing is trimmed, so a small group is passed on whole.
  if (arrayDrives.size() <= minimum) return;
  if (raid == LD::ATTR_VALUE_RAID_1) {
    while (arrayDrives.size() > 2) arrayDrives.pop_back();
  } else if (raid == LD::ATTR_VALUE_RAID_10) {
    // Mirrored pairs need an even count: seven drives become six.
    if (arrayDrives.size() % 2 != 0) arrayDrives.pop_back();
  } else if (raid == LD::ATTR_VALUE_RAID_1E) {
    // RAID 1E keeps an odd count: six drives become five. RAID 5 below is capped at 15, so twenty
    // like drives give an array of 15 and leave five for the next round.
    if (arrayDrives.size() % 2 == 0) arrayDrives.pop_back();
  } else if (raid == LD::ATTR_VALUE_RAID_5) {
    while (arrayDrives.size() > 15) arrayDrives.pop_back();
  }
}

// Each round depends on the one before: the controller is re-enumerated after an array is made,
// because otherwise the drives just used would still look unassigned and be gathered again. A
// failed re-enumeration therefore turns the result into a failure, which also stops the loop.
Core::OperationReturn WriteConfigureUnassignedPhysicalDrive::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::string raid = GetArgument(LD::ATTR_NAME_RAID);
  const std::string spare =
      HasArgument(Config::ATTR_NAME_ASSIGN_SPARE) ? GetArgument(Config::ATTR_NAME_ASSIGN_SPARE) : Config::ATTR_VALUE_ASSIGN_SPARE_FALSE;
  const Handle self = device.GetSelf();
  const Handle controller = FindParentController(self);
  // Only a device below no controller has none, and such a device offers no
  // create-array operation: nothing is made, as the loop would find.
  if (!controller) return result;
  while (result.IsSuccess() && device.HasOperation(Config::OPERATION_WRITE_CREATE_ARRAY)) {
    const DriveList group = CollectDriveGroup(controller, self);
    // No group is left: nothing more can be made. A group below the level's
    // minimum still becomes an array (five like drives under RAID 1 give
    // arrays of 2, 2 and 1).
    if (group.empty()) break;
    DriveList arrayDrives, spares;
    SelectArrayDrives(controller, group, raid, spare, arrayDrives, spares);
    result = CreateArrayWithSpares(self, arrayDrives, spares);
    if (result.IsSuccess() && !Reenumerated(controller)) result = Failure();
  }
  return result;
}

Core::OperationReturn WriteConfigureUnassignedPhysicalDrive::visit(Schema::ArrayController& controller) {
  // The cast selects the Core::Device overload; without it this method would call itself without
  // end.
  return visit(static_cast<Core::Device&>(controller));
}

// Builds the RAID choices from the largest run of unassigned drives with the same interface and
// size. Without a controller the RAID class is returned with no levels in it.
Common::shared_ptr<Core::Capability> WriteConfigureUnassignedPhysicalDrive::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  CapHandle raidClass = StringClass(LD::ATTR_NAME_RAID);
  root->AddChild(raidClass);
  const Handle controller = FindParentController(device);
  if (!controller) return root;
  DriveList drives = UnassignedDrives(controller);
  SortDevicesByAttribute<unsigned long long>(drives.begin(), drives.end(), SortKey(PD::ATTR_NAME_TOTAL_BLOCKS, true));
  // Runs are counted over neighbours, so this second sort has to keep the size order among drives
  // of one interface.
  SortDevicesByTextAttribute(drives.begin(), drives.end(), SortKey(PD::ATTR_NAME_INTERFACE, false));
  std::string interfaceText, size;
  // Counted whole, not in a byte: 256 like drives would count 0 and offer
  // no level at all.
  std::uint32_t run = 0, best = 0;
  for (const Handle& drive : drives) {
    const std::string driveInterface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    const std::string driveSize = drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
    // The run > 0 test keeps a first drive with empty attributes from matching the empty starting
    // strings.
    if (run > 0 && driveInterface == interfaceText && driveSize == size) {
      ++run;
      continue;
    }
    if (run > best) best = run;
    interfaceText = driveInterface;
    size = driveSize;
    run = 1;
  }
  // The last run is not compared inside the loop, so it is taken in here: runs of 3 and then 5
  // leave best at 3 and run at 5, giving 5.
  const std::uint32_t groupSize = run > best ? run : best;
  const DriveList controllers = FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)});
  // Level support is read from the first array controller found. With none, both flags stay false
  // and only RAID 0, 1 and 10 can be offered.
  const Handle first = controllers.empty() ? Handle() : controllers.front();
  const bool ksb =
      first && first->HasAttributeAndIs(AC::ATTR_NAME_IS_KSB_SUPPORTED, AC::ATTR_VALUE_IS_KSB_SUPPORTED_TRUE);
  const Schema::ArrayController* typed = dynamic_cast<const Schema::ArrayController*>(first.get());
  const bool raid5 = typed != nullptr && typed->IsRAID5Supported();
  // RAID 1E is passed as unsupported because it is not among the levels added below; three drives
  // without RAID 5 support thus default to RAID 1, which is offered.
  const std::string defaultRaid = ChooseDefaultRaid(groupSize, raid5, false, ksb);
  AddRaidInstance(raidClass, groupSize, groupSize, 1, LD::ATTR_VALUE_RAID_0, defaultRaid);
  AddRaidInstance(raidClass, groupSize, 1, 2, LD::ATTR_VALUE_RAID_1, defaultRaid);
  AddRaidInstance(raidClass, groupSize, 1, 4, LD::ATTR_VALUE_RAID_10, defaultRaid);
  if (raid5) AddRaidInstance(raidClass, groupSize, 1, 3, LD::ATTR_VALUE_RAID_5, defaultRaid);
  if (raid5 && ksb) AddRaidInstance(raidClass, groupSize, 1, 4, LD::ATTR_VALUE_RAID_6, defaultRaid);
  return root;
}

std::string WriteConfigureUnassignedPhysicalDrive::nameImpl() const {
  return Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteConfigureUnassignedPhysicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterConfigureUnassignedPhysicalDrive());
}

}  // namespace Operations
