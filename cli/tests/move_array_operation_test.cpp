// Moving and replacing an array as the started application performs the
// operations on a copy of transform-lab.json: each acts only on what its
// own parameter tree offers, so a data drive of another array (or that
// array itself) is refused with nothing sent, nothing created and the
// saved topology untouched; an empty array of as many drives takes the
// logical drives of a replaced array. No plan stays registered after
// either operation or its tree.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_create_array.h"
#include "operations/config/write_move_array.h"
#include "operations/config/write_replace_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Change = Operations::ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using json = nlohmann::json;

const char kNewArray[] = "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";
const char kExistingArray[] = "ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY";

class MoveArrayOperationTest : public SimulatedAppTest {
 protected:
  MoveArrayOperationTest() : SimulatedAppTest("transform-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    m_serial = topology["controllers"][0]["serialNumber"];
    std::ofstream(path) << topology.dump(2);
  }

  Handle Controller() {
    RunCommand("controller slot=0 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  static Handle Array(const Handle& controller, const std::string& label) {
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == label) return array;
    return Handle();
  }

  // The drive at location (port:box:bay).
  static Handle DriveAt(const Handle& controller, const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      const std::string at = drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
                             drive->GetValueFor("ATTR_NAME_BAY");
      if (at == location) return drive;
    }
    return Handle();
  }

  static void Name(const OperationHandle& operation, const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(*operation, name, value);
  }

  // An array without logical drives on 2I:1:11 to 2I:1:14, as this process
  // alone knows it (the controller reports arrays only by their logical
  // drives).
  static Handle MakeEmptyArray(const Handle& controller) {
    PhysicalDriveMap map = Change::EmptyMapFor(controller);
    for (int number : {26, 27, 28, 29}) map.Set(static_cast<std::uint32_t>(number));
    Common::shared_ptr<Schema::Array> made;
    const Core::OperationReturn result =
        Operations::WriteCreateArray::CreateArrayOnController(false, map, "ATTR_VALUE_INTERFACE_SAS", controller, made);
    if (!result.IsSuccess() || !made) return Handle();
    const Handle array = made;
    controller->AddChild(array);
    Core::Device::ReenumeratePredicate all;
    array->Reenumerate(all);
    return array;
  }

  std::string m_serial;
};

TEST_F(MoveArrayOperationTest, EachVisitRefusesADataDriveOfAnotherArray) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle a = Array(controller, "A");
  const Handle b = Array(controller, "B");
  ASSERT_TRUE(a && b);
  // An empty array of as many drives as B whose status is not OK: named
  // as the target, it is refused for its status before any plan is taken.
  const Handle notOk = MakeEmptyArray(controller);
  ASSERT_TRUE(notOk);
  notOk->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
  const Handle none;
  struct Case {
    const char* what;
    std::function<OperationHandle()> make;
    const char* type;
    std::vector<std::string> drives;
    const Handle& target;
    const char* status;
    const char* reason;
    // 1I:1:9 afterwards: the replacement's walk marks each drive it takes
    // as a data drive in memory, also when a later drive refuses it.
    const char* drive9;
  };
  const char* const kUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
  const std::vector<Case> cases = {
      {"move B onto a drive of A", [] { return OperationHandle(new Operations::WriteMoveArray()); }, nullptr,
       {"1I:1:1", "1I:1:9", "1I:1:10", "1I:1:11"}, none, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", kUnassigned},
      {"replace B by A (degraded, with its own logical drive)",
       [] { return OperationHandle(new Operations::WriteReplaceArray()); }, kExistingArray, {}, a,
       Ret::ATTR_VALUE_STATUS_FAILURE, "ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK", kUnassigned},
      {"replace B by an empty array that is not OK", [] { return OperationHandle(new Operations::WriteReplaceArray()); },
       kExistingArray, {}, notOk, Ret::ATTR_VALUE_STATUS_FAILURE, "ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK",
       kUnassigned},
      {"replace B by a new array with a drive of A", [] { return OperationHandle(new Operations::WriteReplaceArray()); },
       kNewArray, {"1I:1:1", "1I:1:9", "1I:1:10", "1I:1:11"}, none, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "",
       "ATTR_VALUE_DRIVE_TYPE_DATA"},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const std::size_t arrays = Operations::FindArrays(controller).size();
  for (const Case& c : cases) {
    const OperationHandle operation = c.make();
    if (c.type != nullptr) Name(operation, "ATTR_NAME_REPLACE_TYPE", c.type);
    if (c.target) Name(operation, "ATTR_NAME_UNIQUE_ID", c.target->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    for (const std::string& location : c.drives) {
      const Handle drive = DriveAt(controller, location);
      ASSERT_TRUE(drive) << c.what << " " << location;
      Name(operation, "ATTR_NAME_UNIQUE_ID", drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    }
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = b->Perform(operation);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
    EXPECT_EQ(arrays, Operations::FindArrays(controller).size()) << c.what;
    EXPECT_EQ(c.drive9, DriveAt(controller, "1I:1:9")->GetValueFor("ATTR_NAME_DRIVE_TYPE")) << c.what;
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount()) << c.what;
  }
}

TEST_F(MoveArrayOperationTest, AnEmptyArrayOfAsManyDrivesTakesTheReplacedArraysLogicalDrives) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle b = Array(controller, "B");
  const Handle empty = MakeEmptyArray(controller);
  ASSERT_TRUE(b && empty);
  const std::string id = empty->GetValueFor("ATTR_NAME_UNIQUE_ID");

  // The tree offers the empty array, as the default choice.
  const OperationHandle operation(new Operations::WriteReplaceArray());
  const Common::shared_ptr<Core::Capability> types =
      Change::ChildClass(operation->pCapabilities(b), "ATTR_NAME_REPLACE_TYPE");
  const Common::shared_ptr<Core::Capability> existing = Change::InstanceFor(types, kExistingArray);
  ASSERT_TRUE(existing);
  EXPECT_EQ("ATTR_VALUE_DEFAULT_VALUE_TRUE", existing->GetValueFor("ATTR_NAME_DEFAULT_VALUE"));
  EXPECT_TRUE(Change::Offers(Change::ChildClass(existing, "ATTR_NAME_UNIQUE_ID"), id));
  EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());

  // Aligned at 1 MiB, the array is sized with B's plan, which the tree
  // releases again; with a block size of 0 it is not offered (nothing
  // divides by it). A drive whose reserved blocks exceed its size is not
  // offered, and three SATA drives left make no group.
  const auto offered = [&](const char* type, const std::string& value) {
    const Common::shared_ptr<Core::Capability> below =
        Change::InstanceFor(Change::ChildClass(operation->pCapabilities(b), "ATTR_NAME_REPLACE_TYPE"), type);
    if (std::string(type) == kExistingArray) return Change::Offers(Change::ChildClass(below, "ATTR_NAME_UNIQUE_ID"), value);
    const Common::shared_ptr<Core::Capability> group =
        Change::InstanceFor(Change::ChildClass(below, "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SATA");
    return Change::Offers(Change::ChildClass(group, "ATTR_NAME_UNIQUE_ID"), value);
  };
  const std::string alignment = empty->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE");
  const std::string blockSize = empty->GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE");
  empty->SetAttribute(Core::Attribute("ATTR_NAME_ALIGNMENT_SIZE", Core::AttributeValue("1048576")));
  for (int call = 0; call < 3; ++call) {
    EXPECT_TRUE(offered(kExistingArray, id)) << call;
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount()) << call;
  }
  empty->SetAttribute(Core::Attribute("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE", Core::AttributeValue("0")));
  EXPECT_FALSE(offered(kExistingArray, id));
  empty->SetAttribute(Core::Attribute("ATTR_NAME_ALIGNMENT_SIZE", Core::AttributeValue(alignment)));
  empty->SetAttribute(Core::Attribute("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE", Core::AttributeValue(blockSize)));
  EXPECT_TRUE(offered(kExistingArray, id));
  const Handle sata = DriveAt(controller, "1I:1:16");
  ASSERT_TRUE(sata);
  const std::string drive = sata->GetValueFor("ATTR_NAME_UNIQUE_ID");
  const std::string reserved = sata->GetValueFor("ATTR_NAME_RIS_BLOCKS");
  EXPECT_TRUE(offered(kNewArray, drive));
  sata->SetAttribute(Core::Attribute("ATTR_NAME_RIS_BLOCKS", Core::AttributeValue("4000000000")));
  EXPECT_FALSE(offered(kNewArray, drive));
  EXPECT_FALSE(offered(kNewArray, DriveAt(controller, "1I:1:13")->GetValueFor("ATTR_NAME_UNIQUE_ID")));
  sata->SetAttribute(Core::Attribute("ATTR_NAME_RIS_BLOCKS", Core::AttributeValue(reserved)));

  Name(operation, "ATTR_NAME_REPLACE_TYPE", kExistingArray);
  Name(operation, "ATTR_NAME_UNIQUE_ID", id);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = b->Perform(operation);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());

  const json saved = json::parse(qmvlk_test::ReadFile(TopologyPath()));
  const json* holder = nullptr;
  for (const json& array : saved["controllers"][0]["arrays"])
    for (const json& drive : array["logicalDrives"])
      if (drive["number"] == 1) holder = &array;
  ASSERT_NE(nullptr, holder) << saved.dump(1);
  EXPECT_EQ(json::parse(R"(["2I:1:11", "2I:1:12", "2I:1:13", "2I:1:14"])"), (*holder)["dataDrives"]) << holder->dump(1);
  ASSERT_EQ(2u, (*holder)["logicalDrives"].size()) << holder->dump(1);
  EXPECT_EQ(2, (*holder)["logicalDrives"][1]["number"]);
}

// An array without logical drives needs no blocks on a drive: every
// unassigned drive of a group is offered for it, one whose reserved blocks
// exceed its size too (its room counts as 0, which is all it needs).
TEST_F(MoveArrayOperationTest, AnArrayWithoutLogicalDrivesTakesEveryDriveOfAGroup) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle empty = MakeEmptyArray(controller);
  const Handle sata = DriveAt(controller, "1I:1:16");
  ASSERT_TRUE(empty && sata);
  const std::string drive = sata->GetValueFor("ATTR_NAME_UNIQUE_ID");
  const OperationHandle operation(new Operations::WriteReplaceArray());
  for (const char* reserved : {"0", "4000000000"}) {
    sata->SetAttribute(Core::Attribute("ATTR_NAME_RIS_BLOCKS", Core::AttributeValue(reserved)));
    const Common::shared_ptr<Core::Capability> below = Change::InstanceFor(
        Change::ChildClass(operation->pCapabilities(empty), "ATTR_NAME_REPLACE_TYPE"), kNewArray);
    ASSERT_TRUE(below) << reserved;
    const Common::shared_ptr<Core::Capability> group =
        Change::InstanceFor(Change::ChildClass(below, "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SATA");
    EXPECT_TRUE(Change::Offers(Change::ChildClass(group, "ATTR_NAME_UNIQUE_ID"), drive)) << reserved;
  }
}

// One drive of the named set, 1I:1:11, made unfit in memory the way
// discovery could have found it: the move refuses the set, sends nothing
// and takes no plan.
TEST_F(MoveArrayOperationTest, TheMoveTakesOnlyDrivesOfKnownRoomAndOneRecordingKind) {
  const struct {
    const char* what;
    const char* attribute;  // set on 1I:1:11; removed when value is null
    const char* value;
    std::vector<std::string> drives;
    const char* status;
    const char* reason;
  } cases[] = {
      {"no size", "ATTR_NAME_TOTAL_BLOCKS", nullptr, {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
      {"reserved blocks above its size", "ATTR_NAME_RIS_BLOCKS", "4000000000", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
      {"too small", "ATTR_NAME_TOTAL_BLOCKS", "1000000", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       Ret::ATTR_VALUE_STATUS_FAILURE, "ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL"},
      {"drive-managed shingled recording", "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT",
       "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH"},
      {"three drives for four", nullptr, nullptr, {"1I:1:8", "1I:1:9", "1I:1:10"}, Ret::ATTR_VALUE_STATUS_FAILURE,
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
      {"a drive named twice counting once", nullptr, nullptr, {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:10"},
       Ret::ATTR_VALUE_STATUS_FAILURE, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle b = Array(controller, "B");
    const Handle changed = DriveAt(controller, "1I:1:11");
    ASSERT_TRUE(b && changed) << c.what;
    if (c.attribute != nullptr && c.value == nullptr) changed->RemoveAttribute(c.attribute);
    if (c.attribute != nullptr && c.value != nullptr)
      changed->SetAttribute(Core::Attribute(c.attribute, Core::AttributeValue(c.value)));
    const OperationHandle operation(new Operations::WriteMoveArray());
    for (const std::string& location : c.drives)
      Name(operation, "ATTR_NAME_UNIQUE_ID", DriveAt(controller, location)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = b->Perform(operation);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount()) << c.what;
  }
}

// A new-array replacement refused before the array is made leaves no
// array behind; each drive its walk took stays marked as a data drive in
// memory until the next discovery.
TEST_F(MoveArrayOperationTest, ARefusedReplacementLeavesNoArrayAndMarksTheDrivesItTook) {
  const struct {
    const char* what;
    std::vector<std::string> drives;
    const char* status;
    const char* reason;
  } cases[] = {
      {"SATA drives and a SAS one", {"1I:1:13", "1I:1:16", "2I:1:15", "1I:1:8"}, Ret::ATTR_VALUE_STATUS_FAILURE,
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
      {"three SATA drives for four", {"1I:1:13", "1I:1:16", "2I:1:15"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
      {"a SATA drive named twice", {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:15"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
       ""},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle b = Array(controller, "B");
    ASSERT_TRUE(b) << c.what;
    const std::size_t arrays = Operations::FindArrays(controller).size();
    for (const char* location : {"1I:1:13", "1I:1:16", "2I:1:15"})
      DriveAt(controller, location)
          ->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", Core::AttributeValue("ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")));
    const OperationHandle operation(new Operations::WriteReplaceArray());
    Name(operation, "ATTR_NAME_REPLACE_TYPE", kNewArray);
    for (const std::string& location : c.drives)
      Name(operation, "ATTR_NAME_UNIQUE_ID", DriveAt(controller, location)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = b->Perform(operation);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(arrays, Operations::FindArrays(controller).size()) << c.what;
    for (const char* location : {"1I:1:13", "1I:1:16", "2I:1:15"})
      EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_DATA", DriveAt(controller, location)->GetValueFor("ATTR_NAME_DRIVE_TYPE"))
          << c.what << " " << location;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

// A named device that is no drive (array A, without a device number) is
// refused with the rest of the list, not skipped: skipped, B's four drives
// named with it would make a new array and report the replacement done.
TEST_F(MoveArrayOperationTest, ANamedDeviceWithoutADriveNumberRefusesTheReplacement) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle a = Array(controller, "A");
  const Handle b = Array(controller, "B");
  ASSERT_TRUE(a && b);
  ASSERT_FALSE(a->HasAttribute("ATTR_NAME_DEVICE_NUMBER"));
  const std::size_t arrays = Operations::FindArrays(controller).size();
  const OperationHandle operation(new Operations::WriteReplaceArray());
  Name(operation, "ATTR_NAME_REPLACE_TYPE", kNewArray);
  for (const char* location : {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"})
    Name(operation, "ATTR_NAME_UNIQUE_ID", DriveAt(controller, location)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  Name(operation, "ATTR_NAME_UNIQUE_ID", a->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = b->Perform(operation);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(arrays, Operations::FindArrays(controller).size());
}

}  // namespace
