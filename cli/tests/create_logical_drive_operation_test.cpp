// New logical drives as the started application makes them on a copy of
// create-lab.json: an array of unassigned drives and a RAID 1 drive on it,
// several volumes behind one another at the lowest free numbers, undo and
// redo of a creation, and the refusals that leave the controller, the
// saved topology and the undo history as they were.

#include "command/read_cache.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "common/string_utils.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_undo.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/command_manager.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_array.h"
#include "operations/config/write_create_array_and_r0.h"
#include "operations/config/write_create_caching_logical_drive.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/config/write_delete_array.h"
#include "operations/config/write_delete_logical_drive.h"
#include "operations/config/write_expand_array.h"
#include "operations/config/write_undo_redo.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "sal/sal_globals.h"
#include "operations/framework/bus_rescan_type.h"
#include "sim/command_log.h"
#include "sim/counters.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using json = nlohmann::json;
using Arguments = std::vector<std::pair<const char*, std::string>>;

class CreateLogicalDriveOperationTest : public SimulatedAppTest {
 protected:
  CreateLogicalDriveOperationTest() : SimulatedAppTest("create-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    Edit(topology);
    m_serials.clear();
    for (const json& controller : topology["controllers"]) m_serials.push_back(controller["serialNumber"]);
    std::ofstream(path) << topology.dump(2);
  }
  // Changes the topology copy before the platform loads it.
  virtual void Edit(json& /*topology*/) {}
  // Array A of 1I:1:3 and 1I:1:4, holding logical drive 0.
  static json ArrayAWithDrive0() {
    return {{"id", "A"}, {"dataDrives", {"1I:1:3", "1I:1:4"}}, {"spares", json::array()},
            {"logicalDrives", {{{"number", 0}, {"raidLevel", "1"}, {"sizeBlocks", 409600}}}}};
  }

  Handle Controller(int slot) {
    RunCommand("controller slot=" + std::to_string(slot) + " show config");
    return FindController(slot);
  }
  Handle FindController(int slot) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serials.at(slot - 1)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  static Handle Drive(const Handle& controller, int number) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller))
      if (drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER) == std::to_string(number)) return drive;
    return Handle();
  }
  static Handle ArrayNumbered(const Handle& controller, const std::string& number) {
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER) == number) return array;
    return Handle();
  }
  // A new array of the drives numbered numbers; null when refused.
  Handle NewArray(const Handle& controller, const std::vector<int>& numbers, Core::OperationReturn* outcome = nullptr) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateArray());
    for (int number : numbers) {
      const Handle drive = Drive(controller, number);
      Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, drive ? drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : "none");
    }
    const Core::OperationReturn result = controller->Perform(operation);
    if (outcome != nullptr) *outcome = result;
    if (!result.IsSuccess()) return Handle();
    // Read again, as the create command reads the array it made: the
    // creation takes the array's free space from the tree.
    const Handle array = ArrayNumbered(controller, result.GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER));
    if (array) (void)array->Refresh();
    return array;
  }
  static Core::OperationReturn CreateOn(const Handle& array, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateLogicalDrive());
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(*operation, name, value);
    return array->Perform(operation);
  }
  static Arguments Raid1(const std::string& blocks) {
    return {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
            {LD::ATTR_NAME_STRIPE_SIZE, "128"},
            {LD::ATTR_NAME_SECTORS, "32"},
            {LD::ATTR_NAME_USEABLE_BLOCKS, blocks}};
  }
  std::string Saved() const { return qmvlk_test::ReadFile(TopologyPath()); }
  // A creation that leaves the controller's undo record as it was.
  static Arguments Unrecorded(Arguments arguments) {
    arguments.push_back({Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE});
    return arguments;
  }
  // An undo or redo that must be refused: it sends no configuration write
  // and leaves the saved topology as it was.
  template <typename Replay>
  void ExpectRefusedAndNothingWritten(const Handle& controller, const std::string& why = "") {
    const std::string before = Saved();
    m_port->GetCounters().Reset();
    EXPECT_FALSE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Replay())).IsSuccess());
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
    EXPECT_TRUE(before == Saved()) << why;
  }
  json SavedController(int slot) const { return json::parse(Saved())["controllers"][slot - 1]; }
  static std::string Id(const Handle& device) { return device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

  std::vector<std::string> m_serials;
};

TEST_F(CreateLogicalDriveOperationTest, AnArrayAndANamedRaid1DriveReachTheControllerAndTheNextRun) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {0, 1});
  ASSERT_TRUE(array);
  m_port->GetCounters().Reset();
  Arguments arguments = Raid1("2048000");
  arguments.push_back({LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "payroll"});
  const Core::OperationReturn result = CreateOn(array, arguments);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ("0", result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
  const Sim::Counters& sent = m_port->GetCounters();
  for (std::uint8_t opcode : {0x50, 0x11, 0x51, 0x10, 0x57, 0xC1, 0xC0})
    EXPECT_LE(1u, sent.Commands(opcode)) << "opcode 0x" << std::hex << int{opcode};

  const json saved = SavedController(1);
  ASSERT_EQ(1u, saved["arrays"].size());
  EXPECT_EQ(json({"1I:1:1", "1I:1:2"}), saved["arrays"][0]["dataDrives"]);
  const json& drive = saved["arrays"][0]["logicalDrives"].at(0);
  EXPECT_EQ(0, drive["number"]);
  EXPECT_EQ("1", drive["raidLevel"]);
  EXPECT_EQ("payroll", drive["name"]);
  // No accelerator was asked for: the controller cache is off for it.
  EXPECT_TRUE(drive["details"].value("cacheDisabled", false)) << drive.dump();
  EXPECT_EQ(1u, ConfigMod::CommandManager.CanUndo(Id(controller)));

  qmvlk_test::Child next(QMVLKCLI_PATH, {"ctrl", "all", "show", "config"}, {"QMVLK_SIMULATION=" + TopologyPath(), "OZTCLI="});
  EXPECT_EQ(0, next.Wait());
  const std::string shown = next.output();
  EXPECT_NE(std::string::npos, shown.find("array A")) << shown;
  EXPECT_NE(std::string::npos, shown.find("logicaldrive 1 (")) << shown;
  EXPECT_NE(std::string::npos, shown.find("RAID 1")) << shown;
}

// The host's bus is rescanned once after a creation while bus rescans are
// on: for the controller's first drive by the re-read of its logical side
// when discovery rescans are on too, else by the creation itself; never
// while bus rescans are off. Between creations the controller is read
// again, as the next command reads it.
TEST_F(CreateLogicalDriveOperationTest, TheHostsBusIsRescannedOnceAfterACreation) {
  const struct {
    const char* name;
    bool bus;
    bool discovery;
    int rescans;
  } cases[] = {
      {"the first drive, bus and discovery rescans", true, true, 1},
      {"a later drive, bus and discovery rescans", true, true, 1},
      {"a later drive, bus rescans alone", true, false, 1},
      {"a later drive, no rescans", false, false, 0},
  };
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  ASSERT_TRUE(NewArray(controller, {0, 1}));
  const std::string log = TopologyPath() + ".commands";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)Operations::ReenumerateAll(controller);
    const Handle array = ArrayNumbered(controller, "0");
    ASSERT_TRUE(array);
    std::ofstream(log, std::ios::trunc).close();
    Operations::WriteBusRescanType::SetRescanFlags(c.bus, c.discovery);
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = CreateOn(array, Raid1("2048000"));
    Sim::SetCommandLogPath(std::string());
    Operations::WriteBusRescanType::SetRescanFlags(true, true);
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
    int rescans = 0;
    std::istringstream lines(qmvlk_test::ReadFile(log));
    for (std::string line; std::getline(lines, line);) rescans += json::parse(line).contains("hostRescan") ? 1 : 0;
    EXPECT_EQ(c.rescans, rescans);
  }
}

// A later drive comes into the device tree at once only when the creation
// asks for it; the controller's first drive comes in with the re-read of
// the controller's logical side whatever it asks.
TEST_F(CreateLogicalDriveOperationTest, ANewDriveIsInTheTreeAtOnceOnlyWhenAskedOrTheControllersFirst) {
  const struct {
    const char* name;
    const char* reenumerate;  // nullptr: not given
    bool inTree;
  } cases[] = {
      {"the first drive", nullptr, true},
      {"a later drive, not asked", nullptr, false},
      {"a later drive, NO", "NO", false},
      {"a later drive, YES", "YES", true},
  };
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  ASSERT_TRUE(NewArray(controller, {0, 1}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)Operations::ReenumerateAll(controller);
    const Handle array = ArrayNumbered(controller, "0");
    ASSERT_TRUE(array);
    Arguments arguments = Raid1("2048000");
    if (c.reenumerate != nullptr) arguments.push_back({LD::ATTR_NAME_AUTO_REENUMERATE, c.reenumerate});
    const Core::OperationReturn result = CreateOn(array, arguments);
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
    const std::string number = result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
    Handle found;
    for (const Handle& drive : Operations::FindLogicalDrives(controller))
      if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == number) found = drive;
    EXPECT_EQ(c.inTree, static_cast<bool>(found)) << "logical drive " << number;
    // The array's own map of its logical drives changes with the tree, not
    // before it.
    Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(c.inTree, typed->GetLogicalDriveMap().IsSet(Common::StringToNumber<std::uint16_t>(number)));
    // A drive brought in is read whole: 250 cylinders of 8160 blocks.
    if (found) {
      EXPECT_EQ("2040000", found->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
    }
  }
}

// A strip text that reads as 0 (no digit, none at all, or "0") is sent as
// a strip of 0: the controller refuses the configuration, and the creation
// fails with the unknown-error reason, nothing made, read again or recorded.
class StripOfZeroTest : public CreateLogicalDriveOperationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StripOfZeroTest, IsSentAndTheControllersRefusalIsTheFailure) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {0, 1});
  ASSERT_TRUE(array);
  Arguments arguments;
  for (const auto& argument : Raid1("1020000"))
    if (std::string(argument.first) != LD::ATTR_NAME_STRIPE_SIZE) arguments.push_back(argument);
  if (std::string(GetParam()) != "none") arguments.push_back({LD::ATTR_NAME_STRIPE_SIZE, GetParam()});
  const std::string before = Saved();
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateOn(array, arguments);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ(Interface::ConfigMod::Array::ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR,
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  ASSERT_EQ(1u, m_port->GetCounters().Commands(0x51));
  // Nothing was made, so nothing is read again after the refusal.
  EXPECT_EQ(m_port->GetCounters().Commands(0x50) + 1, m_port->GetCounters().TotalCommands());
  const auto entries = m_port->GetCounters().ConfigWrites().Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_FALSE(entries.back().accepted);
  EXPECT_EQ("the strip size is 0", entries.back().reason);
  EXPECT_EQ(before, Saved());
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StripOfZeroTest, ::testing::Values("0", "abc", "none"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct BadRequest {
  const char* name;
  std::vector<int> drives;  // the new array's, each case its own
  Arguments arguments;
  const char* status;
  const char* reason;  // or the argument named invalid
};

class BadRequestTest : public CreateLogicalDriveOperationTest, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(BadRequestTest, IsRefusedBeforeAnythingIsWritten) {
  const BadRequest& bad = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, bad.drives);
  ASSERT_TRUE(array);
  const std::string before = Saved();
  const unsigned undos = ConfigMod::CommandManager.CanUndo(Id(controller));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateOn(array, bad.arguments);
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, bad.status)) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  const std::string named = result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON) +
                            result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME);
  EXPECT_EQ(bad.reason, named);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(before, Saved());
  EXPECT_EQ(undos, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

Arguments With(Arguments arguments, const char* name, const std::string& value) {
  for (auto& argument : arguments)
    if (std::string(argument.first) == name) {
      argument.second = value;
      return arguments;
    }
  arguments.push_back({name, value});
  return arguments;
}

const Arguments kRaid1 = {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
                          {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                          {LD::ATTR_NAME_SECTORS, "32"},
                          {LD::ATTR_NAME_USEABLE_BLOCKS, "1020000"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRequestTest,
    ::testing::Values(
        // Cut to its low 16 bits it would be a strip of 128.
        BadRequest{"StripPast16Bits", {0, 1}, With(kRaid1, LD::ATTR_NAME_STRIPE_SIZE, "65664"),
                   Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_STRIPE_SIZE},
        BadRequest{"NegativeStrip", {2, 3}, With(kRaid1, LD::ATTR_NAME_STRIPE_SIZE, "-128"),
                   Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_STRIPE_SIZE},
        BadRequest{"MoreVolumesThanTheControllerHolds", {2, 3}, With(kRaid1, Config::ATTR_NAME_VOLUMES_TO_CREATE, "300"),
                   Ret::ATTR_VALUE_STATUS_FAILURE, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG},
        BadRequest{"SectorsOfZero", {8, 9}, With(kRaid1, LD::ATTR_NAME_SECTORS, "0"), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                   LD::ATTR_NAME_SECTORS},
        BadRequest{"SectorsCutToZero", {12, 13}, With(kRaid1, LD::ATTR_NAME_SECTORS, "256"),
                   Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_SECTORS},
        BadRequest{"CountTimesSizeWraps", {4, 5},
                   With(With(With(kRaid1, LD::ATTR_NAME_USEABLE_BLOCKS, "6148914691236517206"),
                             Config::ATTR_NAME_USEABLE_BLOCKS_MODIFIER, Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME),
                        Config::ATTR_NAME_VOLUMES_TO_CREATE, "3"),
                   Ret::ATTR_VALUE_STATUS_FAILURE, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG},
        BadRequest{"LargerThanTheDrives", {6, 7}, With(kRaid1, LD::ATTR_NAME_USEABLE_BLOCKS, "4000000000"),
                   Ret::ATTR_VALUE_STATUS_FAILURE, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG}),
    [](const ::testing::TestParamInfo<BadRequest>& info) { return std::string(info.param.name); });

TEST_F(CreateLogicalDriveOperationTest, ABootVolumeThatBecomesADataDriveLeavesTheBootSettings) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  ASSERT_EQ("5000C5000D1A2B3C0000000000000001",
            SavedController(1)["information"]["parameters"].value("primaryBootVolume", std::string()));
  const Handle array = NewArray(controller, {13, 6});
  ASSERT_TRUE(array);
  const Core::OperationReturn result = CreateOn(array, Raid1("1020000"));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(std::string(32, '0'),
            SavedController(1)["information"]["parameters"].value("primaryBootVolume", std::string()));
}

// An HBA-mode controller whose boot settings name a drive of the new array
// and that refuses the settings write: the drive is made, and the creation
// fails naming it, never told as done with the boot settings still naming
// the array's drive. Array A (logical drive 0) exists, so that the new
// drive is not the controller's first, whose settings are written again.
class RefusedBootReleaseTest : public CreateLogicalDriveOperationTest {
 protected:
  void Edit(json& topology) override {
    json& controller = topology["controllers"][0];
    controller["arrays"] = json::array({ArrayAWithDrive0()});
    controller["faults"] = json::array({{{"opcode", "0x63"}, {"commandStatus", 4}}});
  }
};

TEST_F(RefusedBootReleaseTest, TheDriveIsMadeAndTheCreationFailsNamingIt) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const std::string boot = "5000C5000D1A2B3C0000000000000001";
  ASSERT_EQ(boot, SavedController(1)["information"]["parameters"].value("primaryBootVolume", std::string()));
  const Handle array = NewArray(controller, {13, 6});
  ASSERT_TRUE(array);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateOn(array, Raid1("1020000"));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x63));
  EXPECT_EQ("1", result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
  const json saved = SavedController(1);
  EXPECT_EQ(boot, saved["information"]["parameters"].value("primaryBootVolume", std::string()));
  std::vector<int> made;
  for (const json& each : saved["arrays"])
    for (const json& drive : each["logicalDrives"]) made.push_back(drive["number"]);
  EXPECT_EQ(std::vector<int>({0, 1}), made) << saved["arrays"].dump();
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

class ThreeVolumesTest : public CreateLogicalDriveOperationTest {
 protected:
  // Array A (logical drive 0) and array B (logical drive 2) exist.
  void Edit(json& topology) override {
    json& controller = topology["controllers"][0];
    controller["arrays"] = json::array(
        {{{"id", "A"}, {"dataDrives", {"1I:1:3", "1I:1:4"}}, {"spares", json::array()},
          {"logicalDrives", {{{"number", 0}, {"raidLevel", "1"}, {"sizeBlocks", 409600}}}}},
         {{"id", "B"}, {"dataDrives", {"1I:1:5", "1I:1:6"}}, {"spares", json::array()},
          {"logicalDrives", {{{"number", 2}, {"raidLevel", "1"}, {"sizeBlocks", 409600}}}}}});
  }
};

TEST_F(ThreeVolumesTest, TakeTheLowestFreeNumbersEachBehindThePrevious) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = ArrayNumbered(controller, "0");
  ASSERT_TRUE(array);
  Arguments arguments = Raid1("367200");
  arguments.push_back({Config::ATTR_NAME_VOLUMES_TO_CREATE, "3"});
  const Core::OperationReturn result = CreateOn(array, arguments);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ("4", result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));

  const json drives = SavedController(1)["arrays"][0]["logicalDrives"];
  ASSERT_EQ(4u, drives.size());
  std::vector<int> numbers;
  for (const json& drive : drives) numbers.push_back(drive["number"]);
  EXPECT_EQ(std::vector<int>({0, 1, 3, 4}), numbers);
  // 367200 blocks in all: 122400 each (15 cylinders), one after another:
  // at an offset of its own, or right behind the one before, where the
  // loader puts a drive whose offset the file leaves out.
  std::optional<std::uint64_t> end;
  for (std::size_t i = 1; i < drives.size(); ++i) {
    EXPECT_EQ(122400u, drives[i]["sizeBlocks"].get<std::uint64_t>());
    if (!drives[i].contains("dataOffset")) {
      if (end) *end += 122400;
      continue;
    }
    const std::uint64_t offset = drives[i]["dataOffset"];
    if (end) {
      EXPECT_LE(*end, offset);
    }
    end = offset + 122400;  // a mirror holds the whole drive on each
  }

  // Undo removes the last of the three only, found as the next command
  // reads the controller.
  EXPECT_EQ("Create Logical Drive 4", ConfigMod::CommandManager.GetUndoDescription(Id(controller)));
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  const json left = SavedController(1);
  ASSERT_EQ(2u, left["arrays"].size());
  std::vector<int> kept;
  for (const json& drive : left["arrays"][0]["logicalDrives"]) kept.push_back(drive["number"]);
  EXPECT_EQ(std::vector<int>({0, 1, 3}), kept);
  EXPECT_EQ(1u, left["arrays"][1]["logicalDrives"].size());
}

// Two creations on one array with no read of the controller between: the
// tree holds neither the first's drive nor its number, so the second takes
// that number again, finds it in use and sends nothing, never a drive over
// the first's extent. Once the controller is read again it is made behind
// the first.
TEST_F(ThreeVolumesTest, ASecondCreationWithoutAReadBetweenNeverTakesTheFirstsExtent) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = ArrayNumbered(controller, "0");
  ASSERT_TRUE(array);
  const Core::OperationReturn first = CreateOn(array, Raid1("122400"));
  ASSERT_TRUE(first.IsSuccess()) << first.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  ASSERT_EQ("1", first.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
  const std::string before = Saved();
  m_port->GetCounters().Reset();
  const Core::OperationReturn second = CreateOn(array, Raid1("122400"));
  EXPECT_TRUE(second.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES))
      << second.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(before, Saved());

  (void)Operations::ReenumerateAll(controller);
  const Core::OperationReturn again = CreateOn(ArrayNumbered(controller, "0"), Raid1("122400"));
  ASSERT_TRUE(again.IsSuccess()) << again.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ("3", again.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
  (void)Operations::ReenumerateAll(controller);
  std::map<std::string, std::uint64_t> offsets;
  for (const Handle& drive : Operations::FindLogicalDrives(ArrayNumbered(controller, "0")))
    offsets[drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)] =
        Common::StringToNumber<std::uint64_t>(drive->GetValueFor(LD::ATTR_NAME_DATA_OFFSET));
  ASSERT_EQ(3u, offsets.size());
  EXPECT_LE(offsets["1"] + 122400, offsets["3"]);  // a mirror holds the whole drive on each
}

// A number the tree takes for free may be in use: after "ld 2 delete" the
// tree keeps drive 2 out of its array's map, and another program may have
// made a drive 2 again since. Every number is sensed before anything is
// sent, so that "count=2" is refused instead of written over that drive.
TEST_F(ThreeVolumesTest, ANumberInUseThatTheTreeMissedIsNeverWrittenOver) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  Schema::Array* holder = nullptr;
  for (const Handle& each : Operations::FindArrays(controller))
    if (Schema::Array* typed = dynamic_cast<Schema::Array*>(each.get()); typed && typed->GetLogicalDriveMap().IsSet(2))
      holder = typed;
  ASSERT_NE(nullptr, holder);
  holder->RemoveLogicalDrive(2);
  const Handle array = ArrayNumbered(controller, "0");
  ASSERT_TRUE(array);
  const std::string before = Saved();
  m_port->GetCounters().Reset();
  Arguments arguments = Raid1("244800");
  arguments.push_back({Config::ATTR_NAME_VOLUMES_TO_CREATE, "2"});
  const Core::OperationReturn result = CreateOn(array, arguments);
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES))
      << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(before, Saved());
}

// The record of "count=3" holds neither the count nor the size modifier:
// the undo takes off the last volume, and the redo makes one drive of the
// recorded size, which the next undo takes off again.
TEST_F(ThreeVolumesTest, ARedoMakesOneDriveOfTheRecordedSize) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = ArrayNumbered(controller, "0");
  ASSERT_TRUE(array);
  Arguments arguments = Raid1("367200");
  arguments.push_back({Config::ATTR_NAME_VOLUMES_TO_CREATE, "3"});
  ASSERT_TRUE(CreateOn(array, arguments).IsSuccess());
  const std::string before = [&] {
    (void)Operations::ReenumerateAll(controller);
    EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
    return SavedController(1)["arrays"].dump();
  }();
  ASSERT_EQ(3u, json::parse(before)[0]["logicalDrives"].size());

  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  const json drives = SavedController(1)["arrays"][0]["logicalDrives"];
  ASSERT_EQ(4u, drives.size());
  EXPECT_EQ(4, drives[3]["number"].get<int>());
  EXPECT_EQ(367200u, drives[3]["sizeBlocks"].get<std::uint64_t>());
  EXPECT_EQ("Create Logical Drive 4", ConfigMod::CommandManager.GetUndoDescription(Id(controller)));

  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  EXPECT_EQ(before, SavedController(1)["arrays"].dump());
}

// Volumes on drives of 1 MiB native blocks (2048-block alignment) and
// 220800 usable blocks each, in a mirror: each volume of 9 cylinders
// (73440 blocks) takes 73472 blocks of a drive, and the next starts at the
// next 2048 blocks behind it as the controller placed the one before.
struct AlignedVolumes {
  const char* name;
  bool behindADrive;  // array A holds logical drive 0 (8160 blocks) already
  int count;
  const char* reason;  // empty: made
  std::vector<std::uint64_t> offsets;  // of the volumes the controller holds after
  int exponent;  // the alignment every one of them reports
  bool secondRefused = false;  // the controller refuses the second configuration write
};

class AlignedVolumesTest : public CreateLogicalDriveOperationTest,
                           public ::testing::WithParamInterface<AlignedVolumes> {
 protected:
  void Edit(json& topology) override {
    json& controller = topology["controllers"][0];
    for (json& drive : controller["physicalDrives"])
      if (drive["location"] == "1I:1:3" || drive["location"] == "1I:1:4") {
        drive["sizeBlocks"] = 220832;
        drive["details"]["logicalBlocksPerPhysical"] = 11;
      }
    if (GetParam().behindADrive)
      controller["arrays"] = json::array(
          {{{"id", "A"}, {"dataDrives", {"1I:1:3", "1I:1:4"}}, {"spares", json::array()},
            {"logicalDrives", {{{"number", 0}, {"raidLevel", "1"}, {"sizeBlocks", 8160}}}}}});
    if (GetParam().secondRefused)
      controller["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}});
  }
};

TEST_P(AlignedVolumesTest, EachGoesBehindTheLastMadeWhileItFitsAndThoseMadeStay) {
  const AlignedVolumes& c = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = c.behindADrive ? ArrayNumbered(controller, "0") : NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  Arguments arguments = Raid1("73440");
  arguments.push_back({Config::ATTR_NAME_USEABLE_BLOCKS_MODIFIER, Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME});
  arguments.push_back({Config::ATTR_NAME_VOLUMES_TO_CREATE, std::to_string(c.count)});
  const Core::OperationReturn result = CreateOn(array, arguments);
  EXPECT_EQ(std::string(c.reason), result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(std::string(c.reason).empty(), result.IsSuccess());

  const json saved = SavedController(1);
  ASSERT_EQ(1u, saved["arrays"].size());
  std::vector<std::uint64_t> offsets;
  for (const json& drive : saved["arrays"][0]["logicalDrives"]) {
    if (c.behindADrive && drive["number"] == 0) continue;
    offsets.push_back(drive.value("dataOffset", std::uint64_t{0}));
    EXPECT_EQ(c.exponent, drive.value("alignmentExponent", 0)) << drive.dump();
  }
  EXPECT_EQ(c.offsets, offsets);
  // A failure after the first volume names every volume that stays.
  if (!result.IsSuccess()) {
    std::vector<std::string> named;
    for (const Handle& drive : Operations::FindLogicalDrives(array)) named.push_back(Id(drive));
    std::vector<std::string> changed = Operations::ChangeRecord::Ids(result.GetValueFor(Operations::ChangeRecord::kChangedDevices));
    std::sort(named.begin(), named.end());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(c.offsets.size(), named.size());
    EXPECT_EQ(named, changed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignedVolumesTest,
    ::testing::Values(
        // At offset 0 no alignment is reported, for the second volume too.
        AlignedVolumes{"TwoOnAnEmptyArray", false, 2, "", {0, 73728}, 0},
        // The third would end at 220928: the two made stay, named.
        AlignedVolumes{"TheThirdDoesNotFit", false, 3, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ALL_VOLUMES_CREATED,
                       {0, 73728}, 0},
        // The second refused: the first stays, named.
        AlignedVolumes{"TheSecondIsRefused", false, 3, Interface::ConfigMod::Array::ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR,
                       {0}, 0, true},
        // Behind a drive: from the array's next data offset, 2^(11 + 9) bytes each.
        AlignedVolumes{"TwoBehindADrive", true, 2, "", {8192, 81920}, 11}),
    [](const ::testing::TestParamInfo<AlignedVolumes>& info) { return std::string(info.param.name); });

TEST_F(CreateLogicalDriveOperationTest, UndoDeletesTheDriveAndRedoMakesItAgain) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  const std::string id = Id(controller);
  const unsigned undos = ConfigMod::CommandManager.CanUndo(id);
  // 1024000 blocks are 125 cylinders of 8160 blocks and 4000 more: the
  // drive made holds the cylinders, and so does the one the redo makes.
  // Neither visibility nor label is recorded: the drive made again is
  // hidden and has no label.
  Arguments arguments = Raid1("1024000");
  arguments.push_back({LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "payroll"});
  ASSERT_TRUE(CreateOn(array, arguments).IsSuccess());
  const json made = SavedController(1)["arrays"][0]["logicalDrives"].at(0);
  EXPECT_EQ(1020000u, made["sizeBlocks"].get<std::uint64_t>());
  EXPECT_FALSE(made["details"].value("hidden", false)) << made.dump();
  EXPECT_EQ("payroll", made.value("name", ""));
  EXPECT_EQ("Create Logical Drive 0", ConfigMod::CommandManager.GetUndoDescription(id));

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  EXPECT_TRUE(SavedController(1)["arrays"].empty());
  EXPECT_EQ(undos, ConfigMod::CommandManager.CanUndo(id));
  EXPECT_EQ(1u, ConfigMod::CommandManager.CanRedo(id));

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  const json again = SavedController(1);
  ASSERT_EQ(1u, again["arrays"].size());
  const json remade = again["arrays"][0]["logicalDrives"].at(0);
  EXPECT_EQ(1020000u, remade["sizeBlocks"].get<std::uint64_t>());
  EXPECT_TRUE(remade["details"].value("hidden", false)) << remade.dump();
  EXPECT_EQ("", remade.value("name", ""));
  EXPECT_EQ(undos + 1, ConfigMod::CommandManager.CanUndo(id)) << "the same record, back on the undo stack";
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanRedo(id));
}

// A creation that names no sectors per track is made with 32, but its
// largest size is not rounded to their cylinders: below the boot boundary
// the whole free space is accepted, and the drive made holds its whole
// cylinders of 255 heads of 32 sectors.
TEST_F(CreateLogicalDriveOperationTest, ACreationWithoutSectorsIsMadeOfWholeCylindersOfThirtyTwo) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  ASSERT_TRUE(NewArray(controller, {2, 3}));
  // A mirror of two drives holds half the free blocks. A first drive
  // leaves some 100000000 blocks, below the boot boundary.
  auto half = [&]() {
    const Handle array = ArrayNumbered(Controller(1), "0");
    return std::stoull(array->GetValueFor(Interface::StorageMod::Array::ATTR_NAME_FREE_BLOCKS)) / 2;
  };
  ASSERT_TRUE(CreateOn(ArrayNumbered(Controller(1), "0"), Raid1(std::to_string((half() - 100000000) / 8160 * 8160)))
                  .IsSuccess());
  const std::uint64_t left = half();
  const std::uint64_t cylinders = left / 8160 * 8160;
  ASSERT_LT(left, 534765600u);
  ASSERT_NE(left, cylinders) << "the free space is no whole number of cylinders";
  auto without = [](std::uint64_t blocks) {
    return Arguments{{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
                     {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                     {LD::ATTR_NAME_USEABLE_BLOCKS, std::to_string(blocks)}};
  };
  const Core::OperationReturn made = CreateOn(ArrayNumbered(Controller(1), "0"), without(left));
  ASSERT_TRUE(made.IsSuccess()) << made.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(cylinders, SavedController(1)["arrays"][0]["logicalDrives"].at(1)["sizeBlocks"].get<std::uint64_t>());
}

// A creation that names no sectors per track is made with 32; the redo
// makes the drive again with that geometry, not with 0 sectors.
TEST_F(CreateLogicalDriveOperationTest, ARedoAfterACreationWithoutSectorsMakesTheSameGeometry) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  const std::string id = Id(controller);
  const Arguments arguments = {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
                               {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                               {LD::ATTR_NAME_USEABLE_BLOCKS, "1024000"}};
  ASSERT_TRUE(CreateOn(array, arguments).IsSuccess());
  auto madeDrive = [&]() {
    const Handle made = ArrayNumbered(Controller(1), "0");
    const Operations::DeviceList drives = made ? Operations::FindLogicalDrives(made) : Operations::DeviceList();
    return drives.size() == 1 ? *drives.begin() : Handle();
  };
  const Handle first = madeDrive();
  ASSERT_TRUE(first);
  EXPECT_EQ("32", first->GetValueFor(LD::ATTR_NAME_SECTORS));
  const std::string blocks = first->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS);

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  const Handle again = madeDrive();
  ASSERT_TRUE(again);
  EXPECT_EQ("32", again->GetValueFor(LD::ATTR_NAME_SECTORS));
  EXPECT_EQ(blocks, again->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
}

// The recorded creation makes array A's only drive on 1I:1:3 and 1I:1:4;
// array B, of other drives, holds one drive too, made before the undo (the
// undo takes A away with its drive and the controller numbers B as A) or
// after it (B is made in A's place). The redo makes nothing on B's drives.
class RedoBesideAnotherArrayTest : public CreateLogicalDriveOperationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RedoBesideAnotherArrayTest, MakesNothingOnTheArrayInThePlaceOfTheOneTakenAway) {
  const bool otherFirst = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, Raid1("1024000")).IsSuccess());
  const auto makeOther = [&]() {
    const Handle other = NewArray(Controller(1), {4, 5});
    ASSERT_TRUE(other);
    ASSERT_TRUE(CreateOn(other, Unrecorded(Raid1("512000"))).IsSuccess());
    (void)Operations::ReenumerateAll(controller);
  };
  if (otherFirst) {
    ASSERT_NO_FATAL_FAILURE(makeOther());
  }
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_EQ(otherFirst ? 1u : 0u, SavedController(1)["arrays"].size());
  if (!otherFirst) {
    ASSERT_NO_FATAL_FAILURE(makeOther());
  }
  ASSERT_TRUE(ArrayNumbered(controller, "0")) << "B is numbered as A";

  ExpectRefusedAndNothingWritten<Operations::WriteRedo>(controller, "B keeps its one drive");
}

INSTANTIATE_TEST_SUITE_P(MadeBeforeOrAfterTheUndo, RedoBesideAnotherArrayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "NumberedAsA" : "MadeInAsPlace"); });

// Array A's only drive, on 1I:1:3 and 1I:1:4, goes (by a recorded deletion,
// or by the undo of its recorded creation); the controller numbers array B,
// which holds a drive of its own, as A, and B is then expanded onto A's
// freed drives, which records nothing. B now lies on every drive A had, as
// an expanded A would: the replay makes nothing on B.
class ReplayOnArrayExpandedOntoFreedDrivesTest : public CreateLogicalDriveOperationTest,
                                                 public ::testing::WithParamInterface<bool> {
 protected:
  // With B the controller's only array, numbered as A: expands B onto A's
  // freed drives, then the undo of the deletion (or the redo of the
  // creation) makes nothing on B.
  void ExpandTheArrayNumberedAsAAndExpectNoReplay(const Handle& controller, bool deletion) {
    ASSERT_EQ(1u, Operations::FindArrays(controller).size());
    const Handle numberedAsA = ArrayNumbered(controller, "0");
    ASSERT_TRUE(numberedAsA) << "B is numbered as A";
    const Common::shared_ptr<Core::DeviceOperation> expand(new Operations::WriteExpandArray());
    Core::SetExplicitArgument(*expand, "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
    for (int number : {2, 3}) Core::SetExplicitArgument(*expand, Dev::ATTR_NAME_UNIQUE_ID, Id(Drive(controller, number)));
    const Core::OperationReturn expanded = numberedAsA->Perform(expand);
    ASSERT_TRUE(expanded.IsSuccess()) << expanded.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
    (void)Operations::ReenumerateAll(controller);
    const json saved = SavedController(1)["arrays"];
    ASSERT_EQ(1u, saved.size());
    ASSERT_EQ(4u, saved[0]["dataDrives"].size()) << saved.dump();
    ASSERT_EQ(1u, saved[0]["logicalDrives"].size());

    if (deletion)
      ExpectRefusedAndNothingWritten<Operations::WriteUndo>(controller, "B keeps its one drive");
    else
      ExpectRefusedAndNothingWritten<Operations::WriteRedo>(controller, "B keeps its one drive");
  }
};

TEST_P(ReplayOnArrayExpandedOntoFreedDrivesTest, MakesNothingOnTheArrayThatTookTheNumber) {
  const bool deletion = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, deletion ? Unrecorded(Raid1("1024000")) : Raid1("1024000")).IsSuccess());
  const Handle other = NewArray(Controller(1), {4, 5});
  ASSERT_TRUE(other);
  ASSERT_TRUE(CreateOn(other, Unrecorded(Raid1("512000"))).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  if (deletion) {
    const Handle drive = *Operations::FindLogicalDrives(ArrayNumbered(controller, "0")).begin();
    ASSERT_TRUE(drive->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  } else {
    ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  }
  (void)Operations::ReenumerateAll(controller);
  ASSERT_EQ(1u, SavedController(1)["arrays"].size());
  // The tree keeps A, emptied, behind B, on its drives, until it is
  // deleted, which records nothing.
  const Handle emptied = ArrayNumbered(controller, "1");
  ASSERT_TRUE(emptied);
  ASSERT_TRUE(emptied->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteArray())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ExpandTheArrayNumberedAsAAndExpectNoReplay(controller, deletion);
}

INSTANTIATE_TEST_SUITE_P(DeletionOrCreation, ReplayOnArrayExpandedOntoFreedDrivesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "UndoOfDeletion" : "RedoOfCreation"); });

// Array A, on 1I:1:3 and 1I:1:4, keeps drive 0 beside drive 1, which goes
// (by a recorded deletion, or by the undo of its recorded creation); A is
// then deleted with drive 0, which records nothing, the controller numbers
// array B, which holds a drive of its own, as A, and B is expanded onto A's
// freed drives. B lies on every drive A had and holds a logical drive, as A
// would: the replay makes nothing on B.
class ReplayAfterTheArrayWentWithItsOtherDriveTest : public ReplayOnArrayExpandedOntoFreedDrivesTest {};

TEST_P(ReplayAfterTheArrayWentWithItsOtherDriveTest, MakesNothingOnTheArrayThatTookTheNumber) {
  const bool deletion = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, Unrecorded(Raid1("1024000"))).IsSuccess());
  ASSERT_TRUE(CreateOn(ArrayNumbered(Controller(1), "0"), deletion ? Unrecorded(Raid1("1024000")) : Raid1("1024000"))
                  .IsSuccess());
  const Handle other = NewArray(Controller(1), {4, 5});
  ASSERT_TRUE(other);
  ASSERT_TRUE(CreateOn(other, Unrecorded(Raid1("512000"))).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  if (deletion) {
    Handle second;
    for (const Handle& drive : Operations::FindLogicalDrives(ArrayNumbered(controller, "0")))
      if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == "1") second = drive;
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  } else {
    ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  }
  (void)Operations::ReenumerateAll(controller);
  ASSERT_EQ(1u, SavedController(1)["arrays"][0]["logicalDrives"].size());
  const Core::OperationReturn gone =
      ArrayNumbered(controller, "0")->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteArray()));
  ASSERT_TRUE(gone.IsSuccess()) << gone.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  (void)Operations::ReenumerateAll(controller);
  ExpandTheArrayNumberedAsAAndExpectNoReplay(controller, deletion);
}

INSTANTIATE_TEST_SUITE_P(DeletionOrCreation, ReplayAfterTheArrayWentWithItsOtherDriveTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "UndoOfDeletion" : "RedoOfCreation"); });

// Array A's only drive is deleted and the deletion undone at once, with the
// controller read again in between or not, and with array B behind A or
// not: A, emptied, is the array, and the drive is made on it again.
struct RightAfterCase {
  const char* name;
  bool arrayBehind;
  bool reread;
};

class UndoRightAfterTheOnlyDrivesDeletionTest : public CreateLogicalDriveOperationTest,
                                                public ::testing::WithParamInterface<RightAfterCase> {};

TEST_P(UndoRightAfterTheOnlyDrivesDeletionTest, MakesTheDriveAgainOnTheArray) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, Unrecorded(Raid1("1024000"))).IsSuccess());
  if (GetParam().arrayBehind) {
    const Handle other = NewArray(Controller(1), {4, 5});
    ASSERT_TRUE(other);
    ASSERT_TRUE(CreateOn(other, Unrecorded(Raid1("512000"))).IsSuccess());
  }
  (void)Operations::ReenumerateAll(controller);
  const Handle drive = *Operations::FindLogicalDrives(ArrayNumbered(controller, "0")).begin();
  ASSERT_TRUE(drive->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  if (GetParam().reread) (void)Operations::ReenumerateAll(controller);

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  const json arrays = SavedController(1)["arrays"];
  bool remade = false;
  for (const json& saved : arrays)
    if (saved["dataDrives"] == json({"1I:1:3", "1I:1:4"})) remade = saved["logicalDrives"].size() == 1;
  EXPECT_TRUE(remade) << arrays.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoRightAfterTheOnlyDrivesDeletionTest,
                         ::testing::Values(RightAfterCase{"Alone", false, false}, RightAfterCase{"AloneReadAgain", false, true},
                                           RightAfterCase{"BesideB", true, false}),
                         [](const ::testing::TestParamInfo<RightAfterCase>& info) { return std::string(info.param.name); });

// Of three volumes made on an empty array, the undo takes off the last and
// the redo, right after, makes it again beside the two that stayed.
TEST_F(CreateLogicalDriveOperationTest, TheRedoOfThreeVolumesOnAnEmptyArrayMakesTheLastAgain) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  Arguments arguments = Raid1("367200");
  arguments.push_back({Config::ATTR_NAME_VOLUMES_TO_CREATE, "3"});
  ASSERT_TRUE(CreateOn(array, arguments).IsSuccess());
  ASSERT_EQ(3u, SavedController(1)["arrays"][0]["logicalDrives"].size());
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  ASSERT_EQ(2u, SavedController(1)["arrays"][0]["logicalDrives"].size());
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  EXPECT_EQ(3u, SavedController(1)["arrays"][0]["logicalDrives"].size());
}
// A redo whose drive takes another number than the first run's is undone
// by the number it took: the other drive, now holding the old number, stays.
TEST_F(CreateLogicalDriveOperationTest, TheUndoOfARedoTakesOffTheDriveTheRedoMade) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Arguments unrecorded = Unrecorded(Raid1("512000"));
  // Array A keeps drive 0; the recorded creation makes drive 1 on it.
  const Handle array = NewArray(controller, {2, 3});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, unrecorded).IsSuccess());
  ASSERT_TRUE(CreateOn(array, Raid1("1024000")).IsSuccess());
  EXPECT_EQ("Create Logical Drive 1", ConfigMod::CommandManager.GetUndoDescription(Id(controller)));
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  // Array B takes number 1 in between.
  const Handle other = NewArray(Controller(1), {4, 5});
  ASSERT_TRUE(other);
  ASSERT_TRUE(CreateOn(other, unrecorded).IsSuccess());

  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  EXPECT_EQ("Create Logical Drive 2", ConfigMod::CommandManager.GetUndoDescription(Id(controller)));
  ASSERT_EQ(2u, SavedController(1)["arrays"][0]["logicalDrives"].size());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  const json left = SavedController(1)["arrays"];
  ASSERT_EQ(2u, left.size());
  std::vector<int> numbers;
  for (const json& a : left)
    for (const json& drive : a["logicalDrives"]) numbers.push_back(drive["number"]);
  EXPECT_EQ(std::vector<int>({0, 1}), numbers) << left.dump();
}

TEST_F(CreateLogicalDriveOperationTest, AnUndoAfterAnotherDriveTookTheNumberSendsNothing) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {4, 5});
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, Raid1("1024000")).IsSuccess());
  // Drive 0 is deleted and another drive 0 made, both without a record.
  const Handle made = ArrayNumbered(Controller(1), "0");
  ASSERT_TRUE(made);
  Handle drive;
  for (const Handle& candidate : Operations::FindLogicalDrives(made)) drive = candidate;
  ASSERT_TRUE(drive);
  const Common::shared_ptr<Core::DeviceOperation> remove = drive->GetOperation(Config::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
  ASSERT_TRUE(remove);
  Core::SetExplicitArgument(*remove, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  ASSERT_TRUE(drive->Perform(remove).IsSuccess());
  const Handle other = NewArray(Controller(1), {6, 7});
  ASSERT_TRUE(other);
  ASSERT_TRUE(CreateOn(other, Unrecorded(Raid1("512000"))).IsSuccess());

  ExpectRefusedAndNothingWritten<Operations::WriteUndo>(controller);
}

struct Refusal {
  const char* name;
  int slot;
  std::vector<int> drives;  // the new array's drives; empty: array 0 of the controller
};

class RefusalTest : public CreateLogicalDriveOperationTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  void Edit(json& topology) override {
    // One existing array in slot 2: drive 0 holds logical drive 0.
    topology["controllers"][1]["arrays"] = json::array(
        {{{"id", "A"}, {"dataDrives", {"1I:1:1"}}, {"spares", json::array()},
          {"logicalDrives", {{{"number", 0}, {"raidLevel", "0"}, {"sizeBlocks", 409600}}}}}});
  }
};

TEST_P(RefusalTest, LeavesTheControllerTheTopologyAndTheHistoryAsTheyWere) {
  const Refusal& refusal = GetParam();
  const Handle controller = Controller(refusal.slot);
  ASSERT_TRUE(controller);
  const std::string before = Saved();
  const unsigned undos = ConfigMod::CommandManager.CanUndo(Id(controller));
  m_port->GetCounters().Reset();
  Core::OperationReturn outcome;
  Handle array;
  if (refusal.drives.empty()) {
    // The tree misses the controller's logical drive 0: its number is
    // still found in use before anything is written.
    array = ArrayNumbered(controller, "0");
    ASSERT_TRUE(array);
    for (const Handle& drive : Operations::FindLogicalDrives(array)) array->RemoveChild(drive);
    outcome = CreateOn(array, {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0}, {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                               {LD::ATTR_NAME_USEABLE_BLOCKS, "409600"}});
    EXPECT_EQ(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES,
              outcome.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  } else {
    array = NewArray(controller, refusal.drives, &outcome);
    EXPECT_FALSE(array);
  }
  EXPECT_FALSE(outcome.IsSuccess());
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(before, Saved());
  EXPECT_EQ(undos, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest,
                         ::testing::Values(Refusal{"DataDriveOfAnotherArray", 2, {300, 0}},
                                           Refusal{"FailedDrive", 1, {0, 10}},
                                           Refusal{"ErasingDrive", 1, {0, 11}},
                                           Refusal{"NumberInUse", 2, {}}),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CreateLogicalDriveOperationTest, Drive300JoinsAsItselfNotAsTheDriveOfItsLowByte) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {300});
  ASSERT_TRUE(array);
  const Core::OperationReturn result =
      CreateOn(array, {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0}, {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                       {LD::ATTR_NAME_SECTORS, "32"}, {LD::ATTR_NAME_USEABLE_BLOCKS, "409600"}});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  const json saved = SavedController(2);
  ASSERT_EQ(1u, saved["arrays"].size());
  EXPECT_EQ(json({"1I:1:2"}), saved["arrays"][0]["dataDrives"]) << "drive 44 stays unassigned";
}

class UndoDeletionTest : public SimulatedAppTest {
 protected:
  UndoDeletionTest() : SimulatedAppTest("delete-lab.json") {}
  // The controllers keep their serial numbers, which tell them apart; the
  // locks lie in the test's own directory.
  const std::string m_serial = "CVX4I0DELLAB1";

  // Slot 1 as a user's "show config" leaves it in the tree.
  Handle Slot1() {
    RunCommand("controller slot=1 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  // Rewrites the topology copy at path, changed by edit.
  static void EditTopology(const std::string& path, const std::function<void(json&)>& edit) {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    edit(topology);
    std::ofstream(path) << topology.dump(2);
  }
  // Performs the controller's undo; true when it succeeded. Every command
  // it sends must be a read.
  bool UndoSendingNoWrite(const Handle& controller) {
    const std::string log = TopologyPath() + ".commands";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const bool undone = controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess();
    Sim::SetCommandLogPath(std::string());
    for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(log))
      EXPECT_FALSE(sent.IsWrite()) << "opcode " << sent.Opcode();
    return undone;
  }
  // The controller's logical drive numbered number, or none.
  static Handle LogicalDriveNumbered(const Handle& controller, const char* number) {
    Handle found;
    for (const Handle& drive : Operations::FindLogicalDrives(controller))
      if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == number) found = drive;
    return found;
  }
};

// Slot 2 moves logical drives: deleting its first drive moves the second
// into its place, and undo makes the first again behind the second.
class UndoDeletionInFrontTest : public SimulatedAppTest {
 protected:
  UndoDeletionInFrontTest() : SimulatedAppTest("delete-lab.json") {}
  Handle Controller() {
    RunCommand("controller slot=2 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVX4I0DELLAB2"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  static Handle LogicalDrive(const Handle& controller, int number) {
    for (const Handle& drive : Operations::FindLogicalDrives(controller))
      if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == std::to_string(number)) return drive;
    return Handle();
  }
  static Core::OperationReturn Delete(const Handle& drive) {
    return drive->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive()));
  }
  // Number -> data offset of the saved logical drives of slot 2's array.
  std::map<int, std::uint64_t> Extents() const {
    std::map<int, std::uint64_t> extents;
    const json saved = SavedController(2);
    for (const json& array : saved["arrays"])
      for (const json& drive : array["logicalDrives"]) {
        EXPECT_EQ(204800000u, drive["sizeBlocks"].get<std::uint64_t>()) << drive.dump();
        extents[drive["number"]] = drive.value("dataOffset", std::uint64_t{0});
      }
    return extents;
  }
  static std::string Id(const Handle& device) { return device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }
};

TEST_F(UndoDeletionInFrontTest, UndoMakesTheDriveAgainBehindTheDriveMovedIntoItsPlaceAndRedoDeletesThatDrive) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle first = LogicalDrive(controller, 0);
  ASSERT_TRUE(first);
  const std::uint64_t size = Common::StringToNumber<unsigned long long>(first->GetValueFor(LD::ATTR_NAME_BLOCKS_PER_DRIVE));
  // Each change is followed by the reading of the controller that the
  // application makes after an operation.
  ASSERT_TRUE(Delete(first).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_EQ((std::map<int, std::uint64_t>{{1, 0}}), Extents());
  ASSERT_EQ(1u, ConfigMod::CommandManager.CanUndo(Id(controller)));

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  EXPECT_EQ((std::map<int, std::uint64_t>{{1, 0}, {0, size}}), Extents());

  // Redo deletes the drive undo made, the last of its array: the drive in
  // front stays.
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  EXPECT_EQ((std::map<int, std::uint64_t>{{1, 0}}), Extents());
}

// Drive 1 of slot 2's array goes (by a recorded deletion, or by the undo of
// its recorded creation), the array is then expanded by 1I:1:3 and 1I:1:4,
// which records nothing: the undo of the deletion, or the redo of the
// creation, makes the drive again on the array of four drives.
class ReplayOnExpandedArrayTest : public UndoDeletionInFrontTest, public ::testing::WithParamInterface<bool> {
 protected:
  static std::string IdAt(const Handle& controller, const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller))
      if (drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
              drive->GetValueFor("ATTR_NAME_BAY") == location)
        return drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    return "";
  }
};

TEST_P(ReplayOnExpandedArrayTest, MakesTheDriveAgainOnTheArray) {
  const bool deletion = GetParam();
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle second = LogicalDrive(controller, 1);
  ASSERT_TRUE(second);
  const Common::shared_ptr<Core::DeviceOperation> remove(new Operations::WriteDeleteLogicalDrive());
  if (!deletion) Core::SetExplicitArgument(*remove, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  ASSERT_TRUE(second->Perform(remove).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  if (!deletion) {
    const Handle array = *Operations::FindArrays(controller).begin();
    const Common::shared_ptr<Core::DeviceOperation> create(new Operations::WriteCreateLogicalDrive());
    for (const auto& [name, value] : Arguments{{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1}, {LD::ATTR_NAME_STRIPE_SIZE, "128"},
                                               {LD::ATTR_NAME_SECTORS, "32"}, {LD::ATTR_NAME_USEABLE_BLOCKS, "1024000"}})
      Core::SetExplicitArgument(*create, name, value);
    ASSERT_TRUE(array->Perform(create).IsSuccess());
    (void)Operations::ReenumerateAll(controller);
    ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
    (void)Operations::ReenumerateAll(controller);
  }
  ASSERT_EQ(1u, Extents().size());
  const Handle array = *Operations::FindArrays(controller).begin();
  const Common::shared_ptr<Core::DeviceOperation> expand(new Operations::WriteExpandArray());
  Core::SetExplicitArgument(*expand, "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
  for (const char* location : {"1I:1:3", "1I:1:4"}) Core::SetExplicitArgument(*expand, Dev::ATTR_NAME_UNIQUE_ID, IdAt(controller, location));
  const Core::OperationReturn expanded = array->Perform(expand);
  ASSERT_TRUE(expanded.IsSuccess()) << expanded.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  (void)Operations::ReenumerateAll(controller);
  ASSERT_EQ(4u, SavedController(2)["arrays"][0]["dataDrives"].size());

  const Common::shared_ptr<Core::DeviceOperation> replay(deletion ? static_cast<Core::DeviceOperation*>(new Operations::WriteUndo())
                                                                  : static_cast<Core::DeviceOperation*>(new Operations::WriteRedo()));
  EXPECT_TRUE(controller->Perform(replay).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  EXPECT_EQ(2u, SavedController(2)["arrays"][0]["logicalDrives"].size());
}

INSTANTIATE_TEST_SUITE_P(DeletionOrCreation, ReplayOnExpandedArrayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "UndoOfDeletion" : "RedoOfCreation"); });

// Both drives of slot 2's array are deleted, one after the other, each
// deletion recorded, and the two undone in reverse order: the first undo
// makes a drive on the emptied array at the lowest free number, and the
// second makes its drive beside it.
class UndoBothDeletionsTest : public UndoDeletionInFrontTest, public ::testing::WithParamInterface<std::vector<int> > {};

TEST_P(UndoBothDeletionsTest, MakesBothDrivesAgainOnTheArray) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  for (int number : GetParam()) {
    const Handle drive = LogicalDrive(controller, number);
    ASSERT_TRUE(drive) << number;
    ASSERT_TRUE(Delete(drive).IsSuccess()) << number;
    (void)Operations::ReenumerateAll(controller);
  }
  ASSERT_EQ(2u, ConfigMod::CommandManager.CanUndo(Id(controller)));
  for (int undo = 0; undo < 2; ++undo) {
    EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess()) << undo;
    (void)Operations::ReenumerateAll(controller);
  }
  EXPECT_EQ(2u, Extents().size());
  EXPECT_EQ(2u, ConfigMod::CommandManager.CanRedo(Id(controller)));
}

INSTANTIATE_TEST_SUITE_P(Orders, UndoBothDeletionsTest, ::testing::Values(std::vector<int>{0, 1}, std::vector<int>{1, 0}),
                         [](const ::testing::TestParamInfo<std::vector<int> >& info) {
                           return std::string(info.param.front() == 0 ? "FirstThenSecond" : "SecondThenFirst");
                         });

// Makes the second controller refuse every command with the opcode given.
void RefuseOnSecondController(const std::string& path, const char* opcode) {
  json topology = json::parse(qmvlk_test::ReadFile(path));
  topology["controllers"][1]["faults"] = json::array({{{"opcode", opcode}, {"commandStatus", 4}}});
  std::ofstream(path) << topology.dump(2);
}

// The controller refuses to move the drive behind: the deletion stands,
// fails, and leaves nothing to undo.
class FailedGapClosingTest : public UndoDeletionInFrontTest {
 protected:
  void PrepareTopology(const std::string& path) override { RefuseOnSecondController(path, "0x54"); }
};

TEST_F(FailedGapClosingTest, NothingIsRecordedForUndo) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle first = LogicalDrive(controller, 0);
  ASSERT_TRUE(first);
  const Core::OperationReturn result = Delete(first);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_EXTENDED_INFO,
                                       Config::ATTR_VALUE_OPERATION_EXTENDED_INFO_GAP_NOT_CLOSED));
  EXPECT_EQ(1u, Extents().size());
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

// The controller refuses the deletion itself: the drive stays on the
// controller, the array's logical-drive map in memory is already without
// it, and nothing is recorded for undo.
class RefusedDeletionTest : public UndoDeletionInFrontTest {
 protected:
  void PrepareTopology(const std::string& path) override { RefuseOnSecondController(path, "0x51"); }
};

TEST_F(RefusedDeletionTest, TheDriveStaysOnTheControllerAndLeavesItsArraysMap) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle first = LogicalDrive(controller, 0);
  ASSERT_TRUE(first);
  const std::vector<Handle> arrays = Operations::FindDevices(
      first, {Operations::Criterion(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)}, Core::DeviceFinder::kUpward);
  ASSERT_FALSE(arrays.empty());
  Schema::Array* const array = dynamic_cast<Schema::Array*>(arrays.front().get());
  ASSERT_NE(nullptr, array);
  ASSERT_TRUE(array->GetLogicalDriveMap().IsSet(0));

  EXPECT_FALSE(Delete(first).IsSuccess());
  EXPECT_FALSE(array->GetLogicalDriveMap().IsSet(0));
  EXPECT_EQ(1u, array->GetLogicalDriveMap().CountDrives());
  EXPECT_EQ(2u, Extents().size());
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

// A cache destroy type other than FORCED or SAFE, letter case too, is
// refused naming the argument: nothing reaches the controller and nothing
// is recorded. SAFE deletes.
TEST_F(UndoDeletionInFrontTest, AnUnknownCacheDestroyTypeSendsNothing) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const std::string log = TopologyPath() + ".commands";
  for (const char* type : {"ATTR_VALUE_CACHE_DESTROY_TYPE_forced", "", "ATTR_VALUE_CACHE_DESTROY_TYPE_NONE"}) {
    const Handle first = LogicalDrive(controller, 0);
    ASSERT_TRUE(first);
    const Common::shared_ptr<Core::DeviceOperation> remove(new Operations::WriteDeleteLogicalDrive());
    Core::SetExplicitArgument(remove, Config::ATTR_NAME_CACHE_DESTROY_TYPE, type);
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = first->Perform(remove);
    Sim::SetCommandLogPath(std::string());
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << type;
    EXPECT_EQ(Config::ATTR_NAME_CACHE_DESTROY_TYPE, result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME)) << type;
    EXPECT_EQ("", qmvlk_test::ReadFile(log)) << type;
    EXPECT_EQ(2u, Extents().size()) << type;
    EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller))) << type;
  }
  const Common::shared_ptr<Core::DeviceOperation> safe(new Operations::WriteDeleteLogicalDrive());
  Core::SetExplicitArgument(safe, Config::ATTR_NAME_CACHE_DESTROY_TYPE, Config::ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE);
  EXPECT_TRUE(LogicalDrive(controller, 0)->Perform(safe).IsSuccess());
  EXPECT_EQ(1u, Extents().size());
  EXPECT_EQ(1u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

// A logical drive with no array or controller above it: the deletion
// fails, records nothing and reaches nothing.
TEST(DeletionOutsideATreeTest, ADriveWithoutArrayOrControllerFails) {
  const Handle alone(new Schema::LogicalDrive(static_cast<unsigned short>(0), "alone"));
  const Core::OperationReturn result =
      alone->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive()));
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
}

// Array B of slot 1 keeps RAID 0 drives 1 and 2 in front of RAID 5 drive
// 3, with the spare 1I:1:10. Deleting drive 3 leaves only RAID 0 drives:
// the spare is released in the device tree, unless predictive spare
// rebuild is enabled.
class SpareAfterDeletionTest : public UndoDeletionTest, public ::testing::WithParamInterface<bool> {
 protected:
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    json& controller = topology["controllers"][0];
    for (json& drive : controller["arrays"][1]["logicalDrives"])
      if (drive["number"] != 3) drive["raidLevel"] = "0";
    if (GetParam()) {
      controller["information"]["identify"]["evenMoreFlags"] = "0x20059200";
      controller["information"]["parameters"]["driveFlags"] = 128;
    }
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_P(SpareAfterDeletionTest, OnlyRaid0DrivesLeftReleaseTheSpareUnlessPredictive) {
  namespace A = Interface::StorageMod::Array;
  namespace AC = Interface::StorageMod::ArrayController;
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  ASSERT_EQ(GetParam(), controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED));
  const Handle last = LogicalDriveNumbered(controller, "3");
  ASSERT_TRUE(last);
  ASSERT_EQ("ATTR_VALUE_RAID_5", last->GetValueFor(LD::ATTR_NAME_RAID));
  const std::vector<Handle> arrays = Operations::FindDevices(
      last, {Operations::Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)}, Core::DeviceFinder::kUpward);
  ASSERT_FALSE(arrays.empty());
  Schema::Array* const array = dynamic_cast<Schema::Array*>(arrays.front().get());
  ASSERT_NE(nullptr, array);
  ASSERT_TRUE(array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE));
  std::vector<Handle> spares;
  const Common::shared_ptr<Core::DeviceAssociation> association = array->GetAssociation(A::ASSOCIATION_SPARE_DRIVE);
  for (auto it = association->Begin(); it != association->End(); ++it) spares.push_back(*it);
  ASSERT_EQ(1u, spares.size());

  ASSERT_TRUE(last->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  EXPECT_EQ(GetParam(), array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE));
  EXPECT_EQ(GetParam(), !array->GetSpareDriveMap().IsEmpty());
  EXPECT_EQ(!GetParam(), spares.front()->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
}

INSTANTIATE_TEST_SUITE_P(PredictiveSpareRebuild, SpareAfterDeletionTest, ::testing::Bool());

// Array B keeps only drive 3: deleting it, the last drive of its array,
// leaves the array's spare association as it was.
class LastDriveOfArrayTest : public UndoDeletionTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    json& drives = topology["controllers"][0]["arrays"][1]["logicalDrives"];
    drives.erase(drives.begin(), drives.begin() + 2);
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(LastDriveOfArrayTest, KeepsTheSpareAssociation) {
  namespace A = Interface::StorageMod::Array;
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Handle last = LogicalDriveNumbered(controller, "3");
  ASSERT_TRUE(last);
  const std::vector<Handle> arrays = Operations::FindDevices(
      last, {Operations::Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)}, Core::DeviceFinder::kUpward);
  ASSERT_FALSE(arrays.empty());
  Schema::Array* const array = dynamic_cast<Schema::Array*>(arrays.front().get());
  ASSERT_NE(nullptr, array);
  ASSERT_TRUE(array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE));
  const Common::shared_ptr<Core::DeviceAssociation> association = array->GetAssociation(A::ASSOCIATION_SPARE_DRIVE);
  ASSERT_TRUE(association->Begin() != association->End());
  const Handle spare = *association->Begin();

  ASSERT_TRUE(last->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  EXPECT_TRUE(array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE));
  EXPECT_FALSE(array->GetSpareDriveMap().IsEmpty());
  EXPECT_FALSE(spare->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
}

// Slot 1 keeps array A and its one logical drive, or A and B: the
// controller's settings go again before the drive's configuration is set
// empty only when the drive is the controller's last.
class OnlyDriveDeletionTest : public UndoDeletionTest, public ::testing::WithParamInterface<bool> {
 protected:
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    json& arrays = topology["controllers"][0]["arrays"];
    arrays.erase(arrays.begin() + (GetParam() ? 1 : 2), arrays.end());
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_P(OnlyDriveDeletionTest, TheControllersLastDriveSendsTheSettingsAgainFirst) {
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Operations::DeviceList drives = Operations::FindLogicalDrives(controller);
  ASSERT_EQ(GetParam() ? 1u : 4u, drives.size());
  Handle first;
  for (const Handle& drive : drives)
    if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == "0") first = drive;
  ASSERT_TRUE(first);
  const std::string log = TopologyPath() + ".commands";
  std::ofstream(log, std::ios::trunc).close();
  Sim::SetCommandLogPath(log);
  const Core::OperationReturn result =
      first->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive()));
  Sim::SetCommandLogPath(std::string());
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  std::vector<std::string> opcodes;
  std::istringstream lines(qmvlk_test::ReadFile(log));
  for (std::string line; std::getline(lines, line);) {
    const json sent = json::parse(line);
    const std::string cdb = sent.value("cdb", std::string());
    if (cdb.size() >= 14 && (cdb.substr(0, 2) == "26" || cdb.substr(0, 2) == "27")) opcodes.push_back(cdb.substr(12, 2));
  }
  std::string all;
  for (const std::string& o : opcodes) all += o + " ";
  // 0x63 sets the controller parameters, 0x51 the drive's configuration.
  const auto deletion = std::find(opcodes.begin(), opcodes.end(), "51");
  ASSERT_NE(opcodes.end(), deletion) << all;
  EXPECT_EQ(GetParam(), std::find(opcodes.begin(), deletion, "63") != deletion) << all;
}

INSTANTIATE_TEST_SUITE_P(LastOrNot, OnlyDriveDeletionTest, ::testing::Bool());

// Array B keeps a gap between its drives 1 and 2: the array offers no
// creation, so the undo of the deletion of its drive 3 makes nothing and
// fails.
class UndoWithoutCreationTest : public UndoDeletionTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    EditTopology(path, [](json& topology) {
      json& drives = topology["controllers"][0]["arrays"][1]["logicalDrives"];
      drives[1]["dataOffset"] = 300000000;
      drives[2]["dataOffset"] = 600000000;
    });
  }
};

TEST_F(UndoWithoutCreationTest, AnArrayOfferingNoCreationGetsNothingMadeAgain) {
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Handle last = LogicalDriveNumbered(controller, "3");
  ASSERT_TRUE(last);
  const std::vector<Handle> arrays = Operations::FindDevices(
      last, {Operations::Criterion(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)},
      Core::DeviceFinder::kUpward);
  ASSERT_FALSE(arrays.empty());
  ASSERT_EQ("ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", arrays.front()->GetValueFor("ATTR_NAME_STATUS"));
  ASSERT_TRUE(last->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  ASSERT_FALSE(arrays.front()->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE));
  const std::string before = qmvlk_test::ReadFile(TopologyPath());

  EXPECT_FALSE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
}

// Slot 2's array holds drives 0 and 1. Drive 0 is deleted (drive 1 moves
// into its place), and a change the undo history does not record makes
// another drive 0 behind it: the undo makes the deleted drive again as
// drive 2, and the redo deletes that drive, never the other drive 0 (whose
// data would go). When the drive 2 the undo made is replaced, unrecorded,
// by another drive 2 of another size, the redo deletes nothing.
class RedoAfterUnrecordedChangesTest : public UndoDeletionInFrontTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Deletes drive, or makes a RAID 1 drive of blocks on the drive's array,
  // leaving the undo history as it was.
  static bool Unrecorded(const Handle& drive, const std::string& blocks = "") {
    const bool remove = blocks.empty();
    Handle device = drive;
    if (!remove) {
      const std::vector<Handle> arrays = Operations::FindDevices(
          drive, {Operations::Criterion(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)},
          Core::DeviceFinder::kUpward);
      if (arrays.empty()) return false;
      device = arrays.front();
    }
    Common::shared_ptr<Core::DeviceOperation> operation(
        remove ? static_cast<Core::DeviceOperation*>(new Operations::WriteDeleteLogicalDrive())
               : static_cast<Core::DeviceOperation*>(new Operations::WriteCreateLogicalDrive()));
    if (!remove) {
      Core::SetExplicitArgument(*operation, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
      Core::SetExplicitArgument(*operation, LD::ATTR_NAME_STRIPE_SIZE, "128");
      Core::SetExplicitArgument(*operation, LD::ATTR_NAME_SECTORS, "32");
      Core::SetExplicitArgument(*operation, LD::ATTR_NAME_USEABLE_BLOCKS, blocks);
    }
    Core::SetExplicitArgument(*operation, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
    return device->Perform(operation).IsSuccess();
  }
  // Number -> size of the saved logical drives of slot 2.
  std::map<int, std::uint64_t> Sizes() const {
    std::map<int, std::uint64_t> sizes;
    const json saved = SavedController(2);
    for (const json& array : saved["arrays"])
      for (const json& drive : array["logicalDrives"]) sizes[drive["number"].get<int>()] = drive["sizeBlocks"];
    return sizes;
  }
};

TEST_P(RedoAfterUnrecordedChangesTest, RedoDeletesOnlyTheDriveTheUndoMade) {
  const bool replaced = GetParam();
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  // Each change is followed by the reading of the controller that the
  // application makes after an operation.
  ASSERT_TRUE(Delete(LogicalDrive(controller, 0)).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(Unrecorded(LogicalDrive(controller, 1), "102400000"));
  (void)Operations::ReenumerateAll(controller);
  const std::map<int, std::uint64_t> withOther = Sizes();
  ASSERT_EQ(2u, withOther.size());
  ASSERT_EQ(1u, withOther.count(0));
  ASSERT_NE(204800000u, withOther.at(0));

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  std::map<int, std::uint64_t> undone = withOther;
  undone[2] = 204800000;
  ASSERT_EQ(undone, Sizes());
  if (replaced) {
    ASSERT_TRUE(Unrecorded(LogicalDrive(controller, 2)));
    (void)Operations::ReenumerateAll(controller);
    ASSERT_TRUE(Unrecorded(LogicalDrive(controller, 1), "51200000"));
    (void)Operations::ReenumerateAll(controller);
    const std::map<int, std::uint64_t> other2 = Sizes();
    ASSERT_EQ(1u, other2.count(2));
    ASSERT_NE(204800000u, other2.at(2));
  }
  const std::map<int, std::uint64_t> before = Sizes();
  const bool redone = controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess();
  EXPECT_EQ(!replaced, redone);
  EXPECT_EQ(replaced ? before : withOther, Sizes());
}

INSTANTIATE_TEST_SUITE_P(MadeDriveReplaced, RedoAfterUnrecordedChangesTest, ::testing::Bool());

// Drive 3, behind drives 1 and 2 of array B, carries a boot signature: read
// again after its deletion, as the application reads after an operation,
// it comes back on its extent (block 0 as it was) with the signature, not
// with the 0xDEAD the deletion left.
TEST_F(UndoDeletionTest, ADriveMadeAgainBehindOthersGetsItsBootSignatureBack) {
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Handle third = LogicalDriveNumbered(controller, "3");
  ASSERT_TRUE(third);
  const auto blockZero = [this]() {
    const json saved = json::parse(qmvlk_test::ReadFile(TopologyPath()));
    for (const json& array : saved["controllers"][0]["arrays"])
      for (const json& drive : array["logicalDrives"])
        if (drive["number"] == 3 && drive.contains("blocks")) return drive["blocks"]["0"].get<std::string>();
    return std::string();
  };
  ASSERT_EQ(1024u, blockZero().size());
  ASSERT_EQ("55AA", blockZero().substr(1020));
  ASSERT_TRUE(third->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);

  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  const std::string made = blockZero();
  ASSERT_EQ(1024u, made.size());
  EXPECT_EQ("55AA", made.substr(1020));
}

// Array A's only drive, 0, is deleted and the array goes with it; the
// application reads the controller again after the operation, and the
// controller numbers its arrays again, so that array A's id now names the
// array that was B. The undo finds no array on A's drives: it answers
// false and sends nothing, and B keeps its own three drives.
TEST_F(UndoDeletionTest, TheUndoOfAnArraysOnlyDriveDoesNotMakeItOnTheArrayThatTookItsNumber) {
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Handle boot = LogicalDriveNumbered(controller, "0");
  ASSERT_TRUE(boot);
  ASSERT_TRUE(boot->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  const std::string afterDeletion = qmvlk_test::ReadFile(TopologyPath());
  const json deleted = json::parse(afterDeletion);
  for (const json& gone : deleted["controllers"][0]["arrays"])
    ASSERT_NE("A", gone["id"]) << "the array went with its last logical drive";
  (void)Operations::ReenumerateAll(controller);

  EXPECT_FALSE(UndoSendingNoWrite(controller));
  EXPECT_EQ(json::parse(afterDeletion), json::parse(qmvlk_test::ReadFile(TopologyPath())));
}

// 1I:1:3 of array B has failed and the spare 1I:1:10 stands in for it:
// read again after a deletion on B, B keeps its three data drives and
// shows the spare as active, so that the undo finds B where it was. A
// degraded B offers no creation, so the undo answers false and sends
// nothing; the drive is made again once B offers one.
class UndoBesideStandingInSpareTest : public UndoDeletionTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    EditTopology(path, [](json& topology) {
      for (json& drive : topology["controllers"][0]["physicalDrives"])
        if (drive["location"] == "1I:1:3") drive["failed"] = true;
    });
  }
};

TEST_F(UndoBesideStandingInSpareTest, TheArrayKeepsItsDataDrivesAndTheSpareShowsActive) {
  const Handle controller = Slot1();
  ASSERT_TRUE(controller);
  const Handle third = LogicalDriveNumbered(controller, "3");
  ASSERT_TRUE(third);
  const auto arrayB = [&controller]() -> Schema::Array* {
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) + ",A:1")
        return dynamic_cast<Schema::Array*>(array.get());
    return nullptr;
  };
  ASSERT_NE(nullptr, arrayB());
  const PhysicalDriveMap before = arrayB()->GetDataDriveMap();
  ASSERT_EQ(3u, before.CountDrives());
  ASSERT_TRUE(third->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteDeleteLogicalDrive())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_FALSE(LogicalDriveNumbered(controller, "3"));
  ASSERT_NE(nullptr, arrayB());
  EXPECT_TRUE(arrayB()->GetDataDriveMap() == before);
  EXPECT_TRUE(arrayB()->GetActiveSpareDriveMap().IsSet(9)) << "1I:1:10, drive 9";

  const std::string afterDeletion = qmvlk_test::ReadFile(TopologyPath());
  EXPECT_FALSE(UndoSendingNoWrite(controller));
  EXPECT_EQ(json::parse(afterDeletion), json::parse(qmvlk_test::ReadFile(TopologyPath())));
}

}  // namespace

// A data drive (0, on array A) and the two SSDs free for a cache array; the
// controller's SSD caching is of the first version, whose caching memory
// report the simulated controller gives.
// The controller cache of a new logical drive (number 1, array A holding
// drive 0): the one cache configuration write the creation sends, by the
// cache state the controller reports and the arguments given.
struct NewDriveCache {
  const char* name;
  json cache;             // the controller's cache section
  Arguments arguments;    // beside the RAID 1 ones
  int disableFlag;        // byte 8 sent
  std::uint32_t map;      // the first 4 bytes of the disabled map sent
  std::uint32_t mask;     // the bits of map that are checked
};

class NewDriveCacheTest : public CreateLogicalDriveOperationTest,
                          public ::testing::WithParamInterface<NewDriveCache> {
 protected:
  void Edit(json& topology) override {
    json& controller = topology["controllers"][0];
    controller["arrays"] = json::array({ArrayAWithDrive0()});
    if (!GetParam().cache.empty()) controller["information"]["cache"] = GetParam().cache;
  }
};

TEST_P(NewDriveCacheTest, SendsTheDisabledMapOfItsState) {
  const NewDriveCache& c = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {0, 1});
  ASSERT_TRUE(array);
  Arguments arguments = Raid1("1020000");
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const std::string log = TopologyPath() + ".commands";
  std::ofstream(log, std::ios::trunc).close();
  Sim::SetCommandLogPath(log);
  const Core::OperationReturn result = CreateOn(array, arguments);
  Sim::SetCommandLogPath(std::string());
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  ASSERT_EQ("1", result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
  std::vector<qmvlk_test::SentCommand> sets;
  for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(log))
    if (sent.IsWrite() && sent.Opcode() == 0xC0) sets.push_back(sent);
  ASSERT_EQ(1u, sets.size());
  const std::vector<std::uint8_t>& data = sets[0].data;
  ASSERT_GE(data.size(), 512u);
  EXPECT_EQ(c.disableFlag, data[8]);
  // The map is at the offset byte 9 holds on a controller of 64 drives.
  const std::size_t at = data[9] | data[10] << 8;
  ASSERT_NE(0u, at);
  ASSERT_LE(at + 4, data.size());
  const std::uint32_t map = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  EXPECT_EQ(c.map & c.mask, map & c.mask) << std::hex << map;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewDriveCacheTest,
    ::testing::Values(
        // The cache disabled as a whole: the drive on turns it back on for
        // that drive alone; off, every drive stays off.
        NewDriveCache{"DisabledWholeTurnedOnForTheDrive", {{"disableFlag", 1}},
                      {{LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED}}, 0, 0xFFFFFFFD,
                      0xFFFFFFFF},
        NewDriveCache{"DisabledWholeStaysOff", {{"disableFlag", 1}}, {}, 1, 0xFFFFFFFF, 0xFFFFFFFF},
        // The single-drive form names the drive alone, on or off.
        NewDriveCache{"SingleDriveFormOn", {{"flags", 0x10005}},
                      {{LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED}}, 0, 0x00000002,
                      0xFFFFFFFF},
        NewDriveCache{"SingleDriveFormOff", {{"flags", 0x10005}}, {}, 0, 0x00000002, 0xFFFFFFFF},
        // Without an accelerator argument the drive is off; the logical
        // drive accelerator's controller cache turns it on.
        NewDriveCache{"NoArgumentIsOff", json::object(), {}, 0, 0x00000002, 0x00000002},
        NewDriveCache{"ControllerCacheIsOn", json::object(),
                      {{LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE}},
                      0, 0x00000000, 0x00000002}),
    [](const ::testing::TestParamInfo<NewDriveCache>& info) { return std::string(info.param.name); });

// The label of a new logical drive: the name given, cut to its 64-byte
// field and every byte outside 0x20 to 0x7E sent as a blank; without a
// name neither the identify nor the label is sent.
TEST_F(CreateLogicalDriveOperationTest, TheLabelIsTheNameCutToItsFieldWithBlanksForUnprintables) {
  const struct {
    const char* name;
    std::optional<std::string> given;
    std::string field;  // the 64 bytes sent; "" for no label at all
  } cases[] = {
      {"seventy printables", std::string(70, 'x'), std::string(64, 'x')},
      {"a tab and bytes from 0x80", std::string("a\tb\x80\xff" "c"), std::string("a b  c") + std::string(58, '\0')},
      {"empty", std::string(), std::string(64, '\0')},
      {"none", std::nullopt, ""},
  };
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  // The controller's first drive, whose creation reads the controller
  // again, made before.
  const Handle first = NewArray(controller, {0, 1});
  ASSERT_TRUE(first);
  ASSERT_TRUE(CreateOn(first, Raid1("204800")).IsSuccess());
  const std::string log = TopologyPath() + ".commands";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)Operations::ReenumerateAll(controller);
    const Handle array = ArrayNumbered(controller, "0");
    ASSERT_TRUE(array);
    Arguments arguments = Raid1("204800");
    if (c.given) arguments.push_back({LD::ATTR_NAME_LOGICAL_DRIVE_NAME, *c.given});
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = CreateOn(array, arguments);
    Sim::SetCommandLogPath(std::string());
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
    std::vector<qmvlk_test::SentCommand> labels;
    int identifies = 0;
    for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(log)) {
      if (sent.Opcode() == 0x57) labels.push_back(sent);
      if (sent.Opcode() == 0x10) ++identifies;
    }
    if (c.field.empty()) {
      EXPECT_EQ(0u, labels.size());
      EXPECT_EQ(0, identifies);
      continue;
    }
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(1, identifies);
    ASSERT_GE(labels[0].data.size(), 512u);
    EXPECT_EQ(c.field, std::string(labels[0].data.begin() + 4, labels[0].data.begin() + 68));
    EXPECT_TRUE(std::all_of(labels[0].data.begin() + 68, labels[0].data.begin() + 512, [](std::uint8_t b) { return b == 0; }));
  }
}

class SsdCachingTest : public CreateLogicalDriveOperationTest {
 protected:
  void Edit(json& topology) override {
    json& controller = topology["controllers"][0];
    controller["information"]["identify"]["features"][7] = 1;
    controller["arrays"] = json::array({ArrayAWithDrive0()});
  }
  struct CreateCachingArray : Operations::WriteCreateArray {
    CreateCachingArray() { m_IsCachingArray = true; }
  };
  // The cache array of the SSDs numbered numbers.
  Handle CacheArray(const Handle& controller, const std::vector<int>& numbers) {
    Common::shared_ptr<Core::DeviceOperation> operation(new CreateCachingArray());
    for (int number : numbers) {
      const Handle drive = Drive(controller, number);
      if (!drive) return Handle();
      Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, Id(drive));
    }
    const Core::OperationReturn result = controller->Perform(operation);
    if (!result.IsSuccess()) return Handle();
    // Read again, as the create command reads the array it made: the
    // creation takes the array's free space from the tree.
    const Handle array = ArrayNumbered(controller, result.GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER));
    if (array) (void)array->Refresh();
    return array;
  }
  static Handle LogicalDrive(const Handle& controller, int number) {
    for (const Handle& drive : Operations::FindLogicalDrives(controller))
      if (drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == std::to_string(number)) return drive;
    return Handle();
  }
  // The lab's controller, its logical drive 0 to be cached and a cache
  // array of the SSDs numbered ssds, each there.
  struct Target {
    Handle controller;
    Handle primary;
    Handle cache;
  };
  void MakeTarget(const std::vector<int>& ssds, Target& target) {
    target.controller = Controller(1);
    ASSERT_TRUE(target.controller);
    target.primary = LogicalDrive(target.controller, 0);
    ASSERT_TRUE(target.primary);
    target.cache = CacheArray(target.controller, ssds);
    ASSERT_TRUE(target.cache);
  }
  static Core::OperationReturn CreateCachingOn(const Handle& array, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateCachingLogicalDrive());
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(*operation, name, value);
    return array->Perform(operation);
  }
  static Arguments Caching(const std::string& primaryId, const std::string& raid, const std::string& blocks) {
    return {{LD::ATTR_NAME_RAID, raid},
            {LD::ATTR_NAME_SECTORS, "32"},
            {LD::ATTR_NAME_USEABLE_BLOCKS, blocks},
            {LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE, primaryId},
            {LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}};
  }
};

TEST_F(SsdCachingTest, ACachingDriveIsMadeAndBoundToTheDriveItCaches) {
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget({8, 9}, target));
  const Handle& controller = target.controller;
  const Handle& primary = target.primary;
  const Handle& cache = target.cache;
  const Core::OperationReturn result = CreateCachingOn(cache, Caching(Id(primary), LD::ATTR_VALUE_RAID_0, "33554432"));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME);
  EXPECT_EQ("1", result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));

  const json saved = SavedController(1);
  ASSERT_EQ(2u, saved["arrays"].size());
  const json& made = saved["arrays"][1]["logicalDrives"].at(0);
  EXPECT_EQ(1, made["number"]);
  EXPECT_EQ(33554432u, made["sizeBlocks"].get<std::uint64_t>());
  const json& pair = made["details"]["ssdCaching"];
  EXPECT_EQ("cache", pair.value("role", ""));
  EXPECT_EQ(0, pair.value("other", -1));
  EXPECT_EQ(1, pair.value("algorithm", 0));  // hashing, the first version's
  EXPECT_EQ(3, pair.value("writePolicy", 0));
  EXPECT_EQ(128, pair.value("lineSize", 0));
  // The caching drive has no controller cache; the drive it caches has it.
  EXPECT_TRUE(made["details"].value("cacheDisabled", false)) << made.dump();
  const json& cached = saved["arrays"][0]["logicalDrives"].at(0);
  EXPECT_EQ("primary", cached["details"]["ssdCaching"].value("role", ""));
  EXPECT_EQ(1, cached["details"]["ssdCaching"].value("other", -1));
  EXPECT_FALSE(cached["details"].value("cacheDisabled", false)) << cached.dump();
  EXPECT_EQ(1u, ConfigMod::CommandManager.CanUndo(Id(controller)));

  // A write-back cache is not offered for deletion (its blocks not yet
  // written to ld 1 would go with it): the undo sends nothing and fails,
  // and the pair stays.
  (void)Operations::ReenumerateAll(controller);
  ExpectRefusedAndNothingWritten<Operations::WriteUndo>(controller, "the pair stays");
}

// A write-through cache: undo takes the caching drive and its pair off
// (found as the next command reads the controller); the cache array goes
// with its only drive, so the redo finds no array, sends nothing and fails.
TEST_F(SsdCachingTest, AWriteThroughCachingDriveIsUndoneAndNotRedoneAsAPlainDrive) {
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget({8, 9}, target));
  const Handle& controller = target.controller;
  const Handle& primary = target.primary;
  const Handle& cache = target.cache;
  Arguments arguments = Caching(Id(primary), LD::ATTR_VALUE_RAID_0, "33554432");
  arguments.back().second = LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
  ASSERT_TRUE(CreateCachingOn(cache, arguments).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  const json undone = SavedController(1);
  std::vector<int> left;
  for (const json& array : undone["arrays"])
    for (const json& drive : array["logicalDrives"]) {
      left.push_back(drive["number"]);
      EXPECT_FALSE(drive.contains("details") && drive["details"].contains("ssdCaching")) << drive.dump();
    }
  EXPECT_EQ(std::vector<int>({0}), left) << undone["arrays"].dump();
  const std::string before = Saved();
  m_port->GetCounters().Reset();
  EXPECT_FALSE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(before, Saved());
}

// A caching drive's record, redone while its cache array stays (another
// caching drive on it): the cache array offers no plain creation, so the
// redo makes no plain drive there, sends nothing and fails.
TEST_F(SsdCachingTest, ARedoOnTheCacheArrayThatStaysMakesNoPlainDrive) {
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget({8, 9}, target));
  const Handle& controller = target.controller;
  const Handle array = ArrayNumbered(controller, "0");
  ASSERT_TRUE(array);
  ASSERT_TRUE(CreateOn(array, Unrecorded(Raid1("409600"))).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  const Handle second = LogicalDrive(controller, 1);
  ASSERT_TRUE(second);
  Arguments first = Unrecorded(Caching(Id(target.primary), LD::ATTR_VALUE_RAID_0, "33554432"));
  first[4].second = LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
  ASSERT_TRUE(CreateCachingOn(target.cache, first).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  Arguments recorded = Caching(Id(second), LD::ATTR_VALUE_RAID_0, "33554432");
  recorded.back().second = LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
  const Handle cache = ArrayNumbered(controller, "1");
  ASSERT_TRUE(cache);
  const Core::OperationReturn made = CreateCachingOn(cache, recorded);
  ASSERT_TRUE(made.IsSuccess()) << made.GetValueFor(Ret::ATTR_NAME_STATUS);
  (void)Operations::ReenumerateAll(controller);
  ASSERT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  (void)Operations::ReenumerateAll(controller);
  const Handle stays = ArrayNumbered(controller, "1");
  ASSERT_TRUE(stays);
  ASSERT_EQ(1u, Operations::FindLogicalDrives(stays).size());
  EXPECT_FALSE(stays->GetOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE));
  ASSERT_EQ(1u, ConfigMod::CommandManager.CanRedo(Id(controller)));
  ExpectRefusedAndNothingWritten<Operations::WriteRedo>(controller, "no plain drive on the cache array");
}

// A command limit of a new pair is read as the change of a pair reads it:
// past blanks and a sign, up to the first character that is not a digit.
TEST_F(SsdCachingTest, ACommandLimitIsTheNumberItsTextBeginsWith) {
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget({8, 9}, target));
  const Handle& primary = target.primary;
  const Handle& cache = target.cache;
  Arguments arguments = Caching(Id(primary), LD::ATTR_VALUE_RAID_0, "33554432");
  arguments.push_back({LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, " +16"});
  arguments.push_back({LD::ATTR_NAME_MAX_LU_READ_COMMANDS, "8 commands"});
  const Core::OperationReturn result = CreateCachingOn(cache, arguments);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME);
  const json pair = SavedController(1)["arrays"][1]["logicalDrives"].at(0)["details"]["ssdCaching"];
  EXPECT_EQ(16, pair.value("maxWriteCommands", -1)) << pair.dump();
  EXPECT_EQ(8, pair.value("maxReadCommands", -1)) << pair.dump();
}

// A listed cache line size is the one the pair is made with (a size off
// the list is a refusal: CachingRefusalTest).
struct LineSizeCase {
  const char* name;
  const char* given;
  int made;
};

class LineSizeTest : public SsdCachingTest, public ::testing::WithParamInterface<LineSizeCase> {};

TEST_P(LineSizeTest, ThePairIsMadeWithTheListedSize) {
  const LineSizeCase& c = GetParam();
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget({8, 9}, target));
  const Handle& primary = target.primary;
  const Handle& cache = target.cache;
  Arguments arguments = Caching(Id(primary), LD::ATTR_VALUE_RAID_0, "33554432");
  arguments.push_back({LD::ATTR_NAME_CACHE_LINE_SIZE, c.given});
  const Core::OperationReturn result = CreateCachingOn(cache, arguments);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME);
  const json pair = SavedController(1)["arrays"][1]["logicalDrives"].at(0)["details"]["ssdCaching"];
  EXPECT_EQ(c.made, pair.value("lineSize", 0)) << pair.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSizeTest,
                         ::testing::Values(LineSizeCase{"Listed64", LD::ATTR_VALUE_CACHE_LINE_SIZE_64, 64},
                                           LineSizeCase{"Listed512", LD::ATTR_VALUE_CACHE_LINE_SIZE_512, 512}),
                         [](const ::testing::TestParamInfo<LineSizeCase>& info) { return std::string(info.param.name); });

// A controller that reports no cache operations: the caching drive is
// made and the creation succeeds, but no pair is bound: no cache
// configuration is read or written and no SSD cache command is sent.
class NoCacheOperationsTest : public SsdCachingTest {
 protected:
  void Edit(json& topology) override {
    SsdCachingTest::Edit(topology);
    topology["controllers"][0]["information"]["identify"]["extraFlags"] = 0x00008088;
  }
};

TEST_F(NoCacheOperationsTest, TheCachingDriveIsMadeUnbound) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  ASSERT_EQ("ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE", controller->GetValueFor("ATTR_NAME_CACHE_OPERATIONS_SUPPORTED"));
  const Handle primary = LogicalDrive(controller, 0);
  ASSERT_TRUE(primary);
  const Handle cache = CacheArray(controller, {8, 9});
  ASSERT_TRUE(cache);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateCachingOn(cache, Caching(Id(primary), LD::ATTR_VALUE_RAID_0, "33554432"));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0xC1));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0xC0));
  const json saved = SavedController(1);
  ASSERT_EQ(2u, saved["arrays"].size());
  const json& made = saved["arrays"][1]["logicalDrives"].at(0);
  EXPECT_TRUE(made["details"].value("cacheLun", false)) << made.dump();
  EXPECT_FALSE(made["details"].contains("ssdCaching")) << made.dump();
  const json& cached = saved["arrays"][0]["logicalDrives"].at(0);
  EXPECT_FALSE(cached.contains("details") && cached["details"].contains("ssdCaching")) << cached.dump();
}

// Nor is a plain drive's controller cache set on it: no cache
// configuration is read or written.
TEST_F(NoCacheOperationsTest, APlainDriveIsMadeWithoutTheCacheConfiguration) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {0, 1});
  ASSERT_TRUE(array);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateOn(array, Raid1("1020000"));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0xC1));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0xC0));
  EXPECT_EQ(2u, SavedController(1)["arrays"].size());
}

// A primary that is not acceptable is found once the caching drive is
// made: the creation fails as an invalid argument, without a reason, and
// the caching drive stays on the cache array, bound to nothing; nothing is
// recorded for undo. The failed result names the caching drive by its
// number, and after the last write nothing is sent but the sense of the
// new drive's configuration.
class UnacceptablePrimaryTest : public SsdCachingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnacceptablePrimaryTest, LeavesTheCachingDriveMadeAndUnbound) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle cache = CacheArray(controller, {8, 9});
  ASSERT_TRUE(cache);
  // "array" names the cache array; "cached" a drive already cached.
  const std::string named = GetParam();
  std::string primary = named == "array" ? Id(cache) : named;
  if (named == "cached") {
    const Handle drive = LogicalDrive(controller, 0);
    ASSERT_TRUE(drive);
    ASSERT_TRUE(CreateCachingOn(cache, Caching(Id(drive), LD::ATTR_VALUE_RAID_0, "33554432")).IsSuccess());
    (void)Operations::ReenumerateAll(controller);
    primary = Id(LogicalDrive(controller, 0));
  }
  const unsigned undos = ConfigMod::CommandManager.CanUndo(Id(controller));
  const json before = SavedController(1);
  m_port->GetCounters().Reset();
  const std::string log = TopologyPath() + ".commands";
  std::ofstream(log, std::ios::trunc).close();
  Sim::SetCommandLogPath(log);
  const Core::OperationReturn result = CreateCachingOn(cache, Caching(primary, LD::ATTR_VALUE_RAID_0, "33554432"));
  Sim::SetCommandLogPath(std::string());
  std::vector<int> afterLastWrite;
  for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(log)) {
    if (sent.IsWrite()) afterLastWrite.clear();
    else afterLastWrite.push_back(sent.Opcode());
  }
  EXPECT_EQ(std::vector<int>({0x50}), afterLastWrite);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ("", result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(undos, ConfigMod::CommandManager.CanUndo(Id(controller)));
  const json saved = SavedController(1);
  ASSERT_EQ(2u, saved["arrays"].size());
  const json& drives = saved["arrays"][1]["logicalDrives"];
  // The cache array is on the controller only once it holds a drive.
  const std::size_t had = before["arrays"].size() == 2 ? before["arrays"][1]["logicalDrives"].size() : 0;
  ASSERT_EQ(had + 1, drives.size()) << drives.dump();
  const json& made = drives.back();
  EXPECT_TRUE(made["details"].value("cacheLun", false)) << made.dump();
  EXPECT_FALSE(made["details"].contains("ssdCaching")) << made.dump();
  EXPECT_EQ(std::to_string(made["number"].get<int>()), result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnacceptablePrimaryTest, ::testing::Values("array", "no-such-drive", "cached"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

struct CachingRefusal {
  const char* name;
  std::vector<int> ssds;
  const char* raid;
  const char* blocks;
  std::pair<const char*, std::string> extra;  // name "" for none; "primary" names drive 0
  const char* argument;                       // the argument named invalid, "" for none
  // A caching argument the pairing step reads: the caching drive is made
  // first and taken off again, and the creation fails without a reason.
  bool made = false;
};

class CachingRefusalTest : public SsdCachingTest, public ::testing::WithParamInterface<CachingRefusal> {};

TEST_P(CachingRefusalTest, LeavesNoCachingDriveAndKeepsTheArrays) {
  const CachingRefusal& c = GetParam();
  Target target;
  ASSERT_NO_FATAL_FAILURE(MakeTarget(c.ssds, target));
  const Handle& controller = target.controller;
  const Handle& primary = target.primary;
  const Handle& cache = target.cache;
  const std::string before = Saved();
  m_port->GetCounters().Reset();
  Arguments arguments = Caching(Id(primary), c.raid, c.blocks);
  // The case's argument replaces the one of that name; "array" names the cache array.
  if (*c.extra.first != '\0') {
    const std::string value = c.extra.second == "array" ? Id(cache) : c.extra.second;
    bool replaced = false;
    for (auto& [name, given] : arguments)
      if (std::string(name) == c.extra.first) given = value, replaced = true;
    if (!replaced) arguments.push_back({c.extra.first, value});
  }
  const Core::OperationReturn result = CreateCachingOn(cache, arguments);
  EXPECT_EQ(c.made ? Ret::ATTR_VALUE_STATUS_FAILURE : Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
            result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ(c.made ? "" : c.argument, result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
  EXPECT_EQ("", result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  // Made and taken off again, or never sent.
  EXPECT_EQ(c.made ? 2u : 0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(json::parse(before)["controllers"][0]["arrays"], SavedController(1)["arrays"]);
  if (!c.made) {
    EXPECT_EQ(before, Saved());
  }
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CachingRefusalTest,
    ::testing::Values(
        CachingRefusal{"BelowTheSmallestCachingDrive", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554431", {"", ""},
                       LD::ATTR_NAME_USEABLE_BLOCKS, true},
        // Past the default algorithm's largest cache volume, though within
        // the data volume it caches.
        CachingRefusal{"AboveTheCacheVolumeSize", {8, 9}, LD::ATTR_VALUE_RAID_0, "600000000", {"", ""},
                       LD::ATTR_NAME_USEABLE_BLOCKS, true},
        CachingRefusal{"TooManyWriteCommands", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, "65"}, LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, true},
        // Read in 8 bits, 300 would be sent as 44 and told done.
        CachingRefusal{"WriteCommandsPastAByte", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, "300"}, LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, true},
        // Two caching drives for one primary: the first would cache nothing.
        CachingRefusal{"TwoVolumesForOnePrimary", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {Config::ATTR_NAME_VOLUMES_TO_CREATE, "2"}, Config::ATTR_NAME_VOLUMES_TO_CREATE},
        // Read as 0, the controller's own limit would be set and told done.
        CachingRefusal{"ReadCommandsWithoutADigit", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {LD::ATTR_NAME_MAX_LU_READ_COMMANDS, "abc"}, LD::ATTR_NAME_MAX_LU_READ_COMMANDS, true},
        CachingRefusal{"UnknownWritePolicyIsNotTheDefault", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {LD::ATTR_NAME_CACHE_WRITE_POLICY, "sometimes"}, LD::ATTR_NAME_CACHE_WRITE_POLICY, true},
        CachingRefusal{"LineSizeOffTheList", {8, 9}, LD::ATTR_VALUE_RAID_0, "33554432",
                       {LD::ATTR_NAME_CACHE_LINE_SIZE, "ATTR_VALUE_CACHE_LINE_SIZE_100"}, LD::ATTR_NAME_CACHE_LINE_SIZE,
                       true},
        // RAID 5 on one drive: no strip size can be found for it.
        CachingRefusal{"Raid5OfOneDrive", {8}, LD::ATTR_VALUE_RAID_5, "33554432", {"", ""}, LD::ATTR_NAME_RAID}),
    [](const ::testing::TestParamInfo<CachingRefusal>& info) { return std::string(info.param.name); });

// The controller does not answer its identify during the creation: the
// size is still judged, and a size refused is told by its reason; else the
// identify's failure stands. No volume is made either way.
class FailedIdentifyTest : public CreateLogicalDriveOperationTest,
                           public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  void Edit(json& topology) override {
    // The identifies of discovery pass; the creation's own is the next.
    topology["controllers"][0]["faults"] = json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
  }
  void TearDown() override {
    Interface::CommandMod::SetCommandCacheEnabled(true);
    CreateLogicalDriveOperationTest::TearDown();
  }
};

TEST_P(FailedIdentifyTest, JudgesTheSizeAndMakesNoVolume) {
  const auto& [blocks, reason] = GetParam();
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = NewArray(controller, {0, 1});
  ASSERT_TRUE(array);
  // The creation's identify reaches the controller.
  Interface::CommandMod::SetCommandCacheEnabled(false);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = CreateOn(array, Raid1(blocks));
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x11));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(std::string(reason), result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(Id(controller)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedIdentifyTest,
                         ::testing::Values(std::make_pair("2048000", ""),
                                           std::make_pair("999999999999", Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG)));

// One RAID 0 array per drive, the controller refusing the second logical
// drive's configuration: the three arrays are made first, the logical
// drives follow until the refusal, nothing made is undone, and the count
// names every array made.
class ArrayR0RefusedMidwayTest : public CreateLogicalDriveOperationTest {
 protected:
  void Edit(json& topology) override {
    topology["controllers"][0]["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}});
  }
};

TEST_F(ArrayR0RefusedMidwayTest, TheArraysMadeStayAndAreCounted) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateArrayAndR0());
  for (int number : {0, 1, 2}) {
    const Handle drive = Drive(controller, number);
    ASSERT_TRUE(drive) << number;
    Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  }
  const Core::OperationReturn result = controller->Perform(operation);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ("3", result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"));
  // In the tree: the three arrays, the first with its logical drive.
  const Operations::DeviceList arrays = Operations::FindArrays(controller);
  ASSERT_EQ(3, std::distance(arrays.begin(), arrays.end()));
  std::vector<std::size_t> logicalDrives;
  for (const Handle& array : arrays) {
    const Operations::DeviceList drives = Operations::FindLogicalDrives(array);
    logicalDrives.push_back(static_cast<std::size_t>(std::distance(drives.begin(), drives.end())));
  }
  EXPECT_EQ((std::vector<std::size_t>{1, 0, 0}), logicalDrives);
  // On the controller: the first array with its logical drive alone.
  const json saved = SavedController(1);
  ASSERT_EQ(1u, saved["arrays"].size()) << saved["arrays"].dump();
  EXPECT_EQ(json::array({"1I:1:1"}), saved["arrays"][0]["dataDrives"]);
}

// An id that names no device below the controller is no drive the tree
// offered: the whole run is refused before anything is made, and the count
// of arrays made says none.
TEST_F(CreateLogicalDriveOperationTest, ArrayR0WithAnIdOfNoDeviceMakesNothing) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle drive = Drive(controller, 0);
  ASSERT_TRUE(drive);
  const std::string before = Saved();
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateArrayAndR0());
  Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, "PD:no such drive");
  const Core::OperationReturn result = controller->Perform(operation);
  EXPECT_EQ(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
            result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS));
  EXPECT_EQ("0", result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"));
  const Operations::DeviceList arrays = Operations::FindArrays(controller);
  EXPECT_EQ(0, std::distance(arrays.begin(), arrays.end()));
  EXPECT_EQ(before, Saved());
}

