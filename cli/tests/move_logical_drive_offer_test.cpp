// Where the started application offers to move a logical drive of
// extend-lab.json: only to arrays with as many data drives as the drive's
// own and room for it, or to a new array of unassigned drives of one
// interface that has enough of them. Performing the move takes only what
// the tree offers: anything else is refused before a command is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/logical_drive_reshape_fixture.h"
#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/capability.h"
#include "schema/array.h"
#include "sim/counters.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char kMove[] = "OPERATION_WRITE_MOVE_LOGICAL_DRIVE";
const char kMoveType[] = "ATTR_NAME_MOVE_TYPE";
const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kInterface[] = "ATTR_NAME_INTERFACE";

std::vector<CapHandle> Children(const CapHandle& node) {
  std::vector<CapHandle> children;
  if (node)
    for (auto it = node->Begin(); it != node->End(); ++it) children.push_back(*it);
  return children;
}

// Each child's value of name, "*" appended to the default one.
std::vector<std::string> Values(const CapHandle& parameter, const char* name) {
  std::vector<std::string> values;
  for (const CapHandle& child : Children(parameter))
    values.push_back(child->GetValueFor(name) +
                     (child->GetValueFor(Cap::ATTR_NAME_DEFAULT_VALUE) == Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE ? "*" : ""));
  return values;
}

class MoveLogicalDriveOfferTest : public LogicalDriveReshapeTest {
 protected:
  MoveLogicalDriveOfferTest() : LogicalDriveReshapeTest("extend-lab.json") {}

  // The unique ids of the devices of type under the controller whose
  // attribute name is value, in discovery order.
  std::vector<std::string> IdsOf(const char* type, const char* name, const std::string& value) {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::Attribute(name, value));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    std::vector<std::string> ids;
    for (const Handle& device : found) ids.push_back(device->GetValueFor(kUniqueId));
    return ids;
  }
};

TEST_F(MoveLogicalDriveOfferTest, OffersArraysOfTheSameDriveCountAndANewArrayPerInterfaceWithEnoughDrives) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  ASSERT_TRUE(drive->HasOperation(kMove));
  const CapHandle root = drive->GetOperation(kMove)->GetCapabilities(drive);
  ASSERT_EQ(1u, Children(root).size());
  const CapHandle moveType = Children(root)[0];
  EXPECT_EQ(kMoveType, moveType->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME));
  EXPECT_EQ((std::vector<std::string>{"ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY*", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}),
            Values(moveType, kMoveType));

  // Array C only: B has three data drives, A is the drive's own.
  const std::vector<std::string> arrayC = IdsOf("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", "C");
  ASSERT_EQ(1u, arrayC.size());
  const CapHandle targets = Children(Children(moveType)[0]).at(0);
  EXPECT_EQ((std::vector<std::string>{arrayC[0] + "*"}), Values(targets, kUniqueId));

  // Four unassigned SAS drives make a new array of four; the one SATA
  // drive does not.
  const CapHandle interfaces = Children(Children(moveType)[1]).at(0);
  EXPECT_EQ(kInterface, interfaces->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME));
  EXPECT_EQ((std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS*"}), Values(interfaces, kInterface));
  const CapHandle sasDrives = Children(Children(interfaces)[0]).at(0);
  EXPECT_EQ("4", sasDrives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM));
  EXPECT_EQ("4", sasDrives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM));
  std::vector<std::string> unassigned;
  for (const std::string& id : IdsOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
    unassigned.push_back(id);
  std::vector<std::string> offered = Values(sasDrives, kUniqueId);
  ASSERT_EQ(4u, offered.size());
  for (const std::string& id : offered) EXPECT_NE(unassigned.end(), std::find(unassigned.begin(), unassigned.end(), id));

  // A drive that reserves more blocks than it has holds none (the
  // difference never wraps into a huge drive): three SAS drives are left,
  // too few for a new array.
  Core::DeviceFinder byId(Controller());
  byId.AddCriterion(Core::Attribute(kUniqueId, offered[0]));
  const Handle reserving = byId.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(reserving);
  const unsigned long long total = std::stoull(reserving->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
  reserving->SetAttribute(Core::Attribute("ATTR_NAME_RIS_BLOCKS", Core::AttributeValue(std::to_string(total + 1))));
  const CapHandle again = drive->GetOperation(kMove)->GetCapabilities(drive);
  ASSERT_EQ(1u, Children(again).size());
  EXPECT_EQ((std::vector<std::string>{"ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY*"}), Values(Children(again)[0], kMoveType));
}

// The offer at its edges, each case on the tree as discovered with a few
// attributes changed and then put back: a SAS drive whose room (total less
// reserved) is just the logical drive's blocks per drive is offered, one
// block fewer leaves too few SAS drives for a new array; array C with just
// the logical drive's blocks free is offered, one block fewer is not; a
// drive in predictive failure is offered only while the controller's
// predictive spare rebuild is off, and so is an array of roaming spares to
// a RAID 0 drive.
TEST_F(MoveLogicalDriveOfferTest, TheOfferHoldsAtItsEdges) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const std::vector<std::string> arrayIds = IdsOf("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", "C");
  ASSERT_EQ(1u, arrayIds.size());
  const auto byId = [&](const std::string& id) {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute(kUniqueId, id));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  };
  // Whether the tree offers a new array of SAS drives, and array C.
  const auto offers = [&]() {
    std::pair<bool, bool> found(false, false);
    const CapHandle root = drive->GetOperation(kMove)->GetCapabilities(drive);
    for (const CapHandle& type : Children(Children(root).empty() ? CapHandle() : Children(root)[0])) {
      const std::vector<std::string> values = Values(Children(type).at(0), type->GetValueFor(kMoveType) ==
                                                                                  "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"
                                                                              ? kInterface
                                                                              : kUniqueId);
      for (std::string value : values) {
        value = value.substr(0, value.find('*'));
        if (value == "ATTR_VALUE_INTERFACE_SAS") found.first = true;
        if (value == arrayIds[0]) found.second = true;
      }
    }
    return found;
  };
  ASSERT_EQ(std::make_pair(true, true), offers());
  const CapHandle root = drive->GetOperation(kMove)->GetCapabilities(drive);
  const CapHandle interfaces = Children(Children(Children(root).at(0)).at(1)).at(0);
  const CapHandle sasDrives = Children(Children(interfaces).at(0)).at(0);
  const Handle sasDrive = byId(Values(sasDrives, kUniqueId).at(0));
  const Handle arrayC = byId(arrayIds[0]);
  const Handle controller = Controller();
  ASSERT_TRUE(sasDrive && arrayC && controller);
  const unsigned long long total = std::stoull(sasDrive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
  const unsigned long long perDrive = std::stoull(drive->GetValueFor("ATTR_NAME_BLOCKS_PER_DRIVE"));
  const unsigned long long blocks = std::stoull(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
  ASSERT_LT(perDrive, total);

  struct Change {
    Handle device;
    const char* name;
    std::string value;
  };
  const char* const failing = "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
  const char* const roaming = "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING";
  const struct {
    const char* what;
    std::vector<Change> changes;
    bool sasOffered;
    bool arrayCOffered;
  } cases[] = {
      {"room of just the blocks per drive", {{sasDrive, "ATTR_NAME_RIS_BLOCKS", std::to_string(total - perDrive)}},
       true, true},
      {"room one block short", {{sasDrive, "ATTR_NAME_RIS_BLOCKS", std::to_string(total - perDrive + 1)}}, false,
       true},
      {"array C with just the drive's blocks free", {{arrayC, "ATTR_NAME_FREE_BLOCKS", std::to_string(blocks)}}, true,
       true},
      {"array C one block short", {{arrayC, "ATTR_NAME_FREE_BLOCKS", std::to_string(blocks - 1)}}, true, false},
      {"predictive failure, predictive rebuild off",
       {{sasDrive, "ATTR_NAME_STATUS", failing},
        {controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}},
       true, true},
      {"predictive failure, predictive rebuild on",
       {{sasDrive, "ATTR_NAME_STATUS", failing},
        {controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
       false, true},
      // A RAID 0 drive goes to an array of roaming spares only with
      // predictive rebuild; a drive of another level whatever the spares.
      {"RAID 0 to roaming spares, predictive rebuild off",
       {{drive, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}, {arrayC, "ATTR_NAME_SPARE_REBUILD_MODE", roaming},
        {controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}},
       true, false},
      {"RAID 0 to roaming spares, predictive rebuild on",
       {{drive, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}, {arrayC, "ATTR_NAME_SPARE_REBUILD_MODE", roaming},
        {controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
       true, true},
      {"RAID 5 to roaming spares, predictive rebuild off",
       {{arrayC, "ATTR_NAME_SPARE_REBUILD_MODE", roaming},
        {controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}},
       true, true},
  };
  for (const auto& c : cases) {
    std::vector<Change> before;
    for (const Change& change : c.changes) {
      before.push_back(Change{change.device, change.name, change.device->GetValueFor(change.name)});
      change.device->SetAttribute(Core::Attribute(change.name, Core::AttributeValue(change.value)));
    }
    EXPECT_EQ(std::make_pair(c.sasOffered, c.arrayCOffered), offers()) << c.what;
    for (const Change& change : before)
      change.device->SetAttribute(Core::Attribute(change.name, Core::AttributeValue(change.value)));
  }
}

// Why the move is not offered, the first refusing check deciding: the
// source array's status before the controller's support of moves.
TEST_F(MoveLogicalDriveOfferTest, TheFirstRefusingCheckGivesTheReason) {
  const struct {
    const char* arrayStatus;  // of the drive's own array A
    const char* moveSupported;
    const char* reason;
  } cases[] = {
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_MOVE_LUN_SUPPORTED_FALSE", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED"},
      {"ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE", "ATTR_VALUE_MOVE_LUN_SUPPORTED_FALSE",
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
      {"ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Handle drive = LogicalDrive(0);
    ASSERT_TRUE(drive);
    Handle array = drive;
    while (array && dynamic_cast<Schema::Array*>(array.get()) == nullptr) array = array->GetParent();
    ASSERT_TRUE(array);
    Handle owner = array;
    while (owner && owner->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") owner = owner->GetParent();
    ASSERT_TRUE(owner);
    array->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue(std::string(c.arrayStatus))));
    owner->SetAttribute(
        Core::Attribute("ATTR_NAME_MOVE_LUN_SUPPORTED", Core::AttributeValue(std::string(c.moveSupported))));
    EXPECT_FALSE(drive->HasOperation(kMove));
    EXPECT_EQ(c.reason, CError::GetUnavailableReason(drive, kMove));
  }
}

TEST_F(MoveLogicalDriveOfferTest, PerformingTheMoveCarriesTheDriveOverAndClosesTheGap) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  m_port->GetCounters().Reset();
  const std::vector<std::string> arrayC = IdsOf("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", "C");
  ASSERT_EQ(1u, arrayC.size());
  const Core::OperationReturn result =
      Perform(drive, kMove, {{kMoveType, "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY"}, {kUniqueId, arrayC[0]}});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
  // One change for the moved drive, one for A's drive behind it.
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  const json saved = SavedController();
  ASSERT_EQ(1u, saved["arrays"][0]["logicalDrives"].size()) << saved.dump(1);
  EXPECT_EQ(1, saved["arrays"][0]["logicalDrives"][0]["number"]);
  EXPECT_EQ(0u, saved["arrays"][0]["logicalDrives"][0].value("dataOffset", 0ull));
  ASSERT_EQ(2u, saved["arrays"][2]["logicalDrives"].size()) << saved.dump(1);
  EXPECT_EQ(0, saved["arrays"][2]["logicalDrives"][1]["number"]);
  EXPECT_EQ(1000000000u, saved["arrays"][2]["logicalDrives"][1]["sizeBlocks"].get<std::uint64_t>());
}

// Whatever the tree does not offer is refused by the visit itself, before
// anything is sent or any array is made: the drive's own array, a device
// that is no array, a data drive of another array, too few drives, two
// interfaces, one drive named twice.
TEST_F(MoveLogicalDriveOfferTest, TheMoveRefusesWhatItsTreeDoesNotOffer) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const auto id = [&](const char* type, const char* name, const char* value) {
    const std::vector<std::string> ids = IdsOf(type, name, value);
    return ids.empty() ? std::string("none") : ids[0];
  };
  // By device number: 1I:1:n is drive n - 1.
  const auto bay = [&](const char* number) { return id("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER", number); };
  const std::string existing = "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY";
  const std::string fresh = "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
  const char* const kUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
  const char* const kData = "ATTR_VALUE_DRIVE_TYPE_DATA";
  const char* const notOk = "ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK";
  const struct {
    const char* what;
    Pairs arguments;
    const char* reason;  // the failure reason, where one is due
    // Drive 11 afterwards: a drive the new-array walk took stays marked as
    // a data drive in memory when a later drive or the count refuses.
    const char* drive11;
  } cases[] = {
      {"its own array", {{kMoveType, existing}, {kUniqueId, id("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", "A")}}, "",
       kUnassigned},
      {"array C, failed since the tree was read",
       {{kMoveType, existing}, {kUniqueId, id("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", "C")}}, notOk, kUnassigned},
      {"a drive as the array", {{kMoveType, existing}, {kUniqueId, bay("7")}}, "", kUnassigned},
      {"a data drive of array B",
       {{kMoveType, fresh}, {kUniqueId, bay("4")}, {kUniqueId, bay("11")}, {kUniqueId, bay("12")},
        {kUniqueId, bay("13")}}, "", kUnassigned},
      {"three drives", {{kMoveType, fresh}, {kUniqueId, bay("11")}, {kUniqueId, bay("12")}, {kUniqueId, bay("13")}}, "",
       kData},
      {"SAS and SATA",
       {{kMoveType, fresh}, {kUniqueId, bay("11")}, {kUniqueId, bay("12")}, {kUniqueId, bay("13")},
        {kUniqueId, bay("15")}}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE", kData},
  };
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  const std::string elevenId = bay("11");
  for (const auto& c : cases) {
    const Handle drive = LogicalDrive(0);
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute(kUniqueId, Core::AttributeValue(elevenId)));
    const Handle eleven = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    ASSERT_TRUE(eleven) << c.what;
    eleven->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", Core::AttributeValue(kUnassigned)));
    // The status a discovery could have found: an offered target is still refused for it.
    if (c.reason == notOk)
      for (const Handle& array : Operations::FindArrays(Controller()))
        if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == "C")
          array->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Perform(drive, kMove, c.arguments);
    EXPECT_FALSE(result.IsSuccess()) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON")) << c.what;
    EXPECT_EQ(c.drive11, eleven->GetValueFor("ATTR_NAME_DRIVE_TYPE")) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath())) << c.what;
    EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size()) << c.what;
  }
}

// Only arrays A and B on bays 1 to 7: no other array of four drives and
// no unassigned drive,
// nothing can be offered: the tree says why.
class NoMoveTargetTest : public LogicalDriveReshapeTest {
 protected:
  NoMoveTargetTest() : LogicalDriveReshapeTest("extend-lab.json") {}
  void Reshape(json& controller) override {
    json& drives = controller["physicalDrives"];
    drives.erase(drives.begin() + 7, drives.end());
    controller["arrays"].erase(2);
  }
};

TEST_F(NoMoveTargetTest, TheOperationIsUnavailableForWantOfATarget) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  EXPECT_FALSE(drive->HasOperation(kMove));
  ASSERT_TRUE(drive->HasUnavailableOperation(kMove));
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_VALID_TARGET_ARRAY_NOT_AVAILABLE", CError::GetUnavailableReason(drive, kMove));
}

// A logical drive whose array map shows no data drive: the new array it
// could move to has no drives either, on every interface. A move naming
// no drive is refused for the drives it lacks, and nothing is sent.
class EmptyDriveMapMoveTest : public LogicalDriveReshapeTest {
 protected:
  EmptyDriveMapMoveTest() : LogicalDriveReshapeTest("extend-lab.json") {}
};

TEST_F(EmptyDriveMapMoveTest, OffersANewArrayOfNoDrivesAndRefusesAMoveNamingNone) {
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  Schema::Array* array = nullptr;
  for (Handle up = drive; up && array == nullptr; up = up->GetParent()) array = dynamic_cast<Schema::Array*>(up.get());
  ASSERT_NE(nullptr, array);
  for (std::uint32_t bit = 0; bit < array->GetDataDriveMap().GetCapacity(); ++bit) array->GetDataDriveMap().Clear(bit);
  ASSERT_EQ(0u, array->GetDataDriveMap().CountDrives());

  const CapHandle root = drive->GetOperation(kMove)->GetCapabilities(drive);
  ASSERT_EQ(1u, Children(root).size());
  const CapHandle moveType = Children(root)[0];
  const std::vector<std::string> types = Values(moveType, kMoveType);
  ASSERT_FALSE(types.empty());
  ASSERT_EQ("ATTR_VALUE_MOVE_TYPE_NEW_ARRAY", types.back().substr(0, types.back().find('*')));
  const CapHandle interfaces = Children(Children(moveType).back()).at(0);
  EXPECT_EQ((std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS_SSD*", "ATTR_VALUE_INTERFACE_SAS",
                                      "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_SATA"}),
            Values(interfaces, kInterface));
  for (const CapHandle& interface : Children(interfaces)) {
    const CapHandle drives = Children(interface).at(0);
    EXPECT_EQ("0", drives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM)) << interface->GetValueFor(kInterface);
    EXPECT_EQ("0", drives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM)) << interface->GetValueFor(kInterface);
  }

  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Perform(drive, kMove, {{kMoveType, "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}});
  EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_MISSING", result.GetValueFor("ATTR_NAME_STATUS"));
  EXPECT_EQ(kUniqueId, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath()));
  EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size());
}

}  // namespace

namespace {

// extend-lab.json with five unassigned SAS drives (1I:1:16 made SAS) and
// every change of a logical drive configuration refused by the
// controller: a move onto a new array makes its array in the tree first,
// and the commit that would make it on the controller fails.
class RefusedNewArrayMoveTest : public MoveLogicalDriveOfferTest {
 protected:
  void Reshape(json& controller) override {
    controller["physicalDrives"][15]["interface"] = "SAS";
    controller["faults"] = json::array({{{"opcode", "0x54"}, {"commandStatus", 4}}});
  }

  // Device numbers 11 to 15: the unassigned SAS drives the tree offers.
  std::vector<Handle> NewArrayDrives() {
    std::vector<Handle> drives;
    for (const char* number : {"11", "12", "13", "14", "15"}) {
      Core::DeviceFinder finder(Controller());
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
      finder.AddCriterion(Core::Attribute("ATTR_NAME_DEVICE_NUMBER", number));
      drives.push_back(finder.FindFirst(Core::DeviceFinder::kDepthFirst));
    }
    return drives;
  }

  Pairs NewArrayArguments(const std::vector<Handle>& drives) {
    Pairs arguments = {{kMoveType, "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}};
    for (const Handle& each : drives) arguments.emplace_back(kUniqueId, each->GetValueFor(kUniqueId));
    return arguments;
  }
};

// The new array made for the move, and the drives taken for it as data
// drives, stay in the tree after the failed commit until the next
// discovery.
TEST_F(RefusedNewArrayMoveTest, AFailedCommitLeavesTheNewArrayAndItsDataDrivesInTheTree) {
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  std::vector<Handle> drives = NewArrayDrives();
  for (const Handle& each : drives) ASSERT_TRUE(each);
  drives.pop_back();
  const Core::OperationReturn result = Perform(LogicalDrive(0), kMove, NewArrayArguments(drives));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(arrays + 1, Operations::FindArrays(Controller()).size());
  for (const Handle& each : drives)
    EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_DATA", each->GetValueFor("ATTR_NAME_DRIVE_TYPE")) << each->GetValueFor(kUniqueId);
}

// Five drives named for a logical drive laid over four, the fifth without
// a device number: skipped, it would leave a new array of four drives
// made, and the move told done, on a list of five. It refuses the list.
TEST_F(RefusedNewArrayMoveTest, ANamedDriveWithoutADeviceNumberRefusesTheList) {
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  const Handle moved = LogicalDrive(0);
  const std::vector<Handle> drives = NewArrayDrives();
  for (const Handle& each : drives) ASSERT_TRUE(each);
  const Pairs arguments = NewArrayArguments(drives);
  // After the last "show config": a discovery would give the number back.
  drives[4]->RemoveAttribute("ATTR_NAME_DEVICE_NUMBER");
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Perform(moved, kMove, arguments);
  EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_INVALID", result.GetValueFor("ATTR_NAME_STATUS"));
  EXPECT_EQ(kUniqueId, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size());
}

}  // namespace
