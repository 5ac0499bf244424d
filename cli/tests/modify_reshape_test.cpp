// The reshaping keywords of "modify" in the test's process on a copy of
// reshape-lab.json after the tool's own start-up, with stand-ins that
// publish the capability trees of the migration, renumber, re-enable and
// gap removal and record every run: the arguments each command hands over
// and the questions it asks, which only a run in this process sees (the
// built tool never asks a question, and no "no" can be given to it). The
// label, the migrations to RAID 0 and RAID 6 and their strips, the shrink
// behind "remove" and the moves of a logical drive and of an array (on
// move-lab.json, whose controller offers them) are run by the built tool
// in modify_reshape_process_test.cpp and reshape_commands_test.cpp; a
// stand-in of the logical-drive move stays for what no controller's tree
// offers (a move whose drive count is left open) and for the questions a
// move asks, each of them and a declined one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/capability_tree_fixture.h"
#include "cli/tests/command_server.h"
#include "cli/tests/recording_stand_in.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/tests/stand_in_operation.h"
#include "cli/targets/target.h"
#include "core/device_finder.h"
#include "core/operation_registry.h"
#include "sal/sal_globals.h"
#include <nlohmann/json.hpp>
#include "schema/array.h"

namespace {

namespace Trees = CapabilityTrees;
using qmvlk_test::Questions;
using StandInRun = qmvlk_test::Run;
using qmvlk_test::StandInOperation;
using Handle = Common::shared_ptr<Core::Device>;
using Node = Common::shared_ptr<Core::Capability>;
using Arguments = qmvlk_test::Arguments;

Node Choice(const std::string& attribute, const std::vector<std::string>& values, const std::string& marked = "",
            Node below = Node()) {
  Node node = Trees::Class(attribute);
  for (const std::string& value : values) {
    Node instance = Trees::Instance(value, value == marked, value == marked);
    if (below) instance->AddChild(below->CopyTree());
    node->AddChild(instance);
  }
  return node;
}

class ModifyReshapeTest : public qmvlk_test::StandInAppTest {
 protected:
  explicit ModifyReshapeTest(const std::string& topology = "reshape-lab.json")
      : StandInAppTest(topology, "controller slot=0 show config") {}

  // Logical drive 1 failed, and logical drive 4 in as many parity groups
  // as it has drives (a geometry without a data drive).
  void PrepareTopology(const std::string& path) override {
    if (!m_brokenLab) return;
    nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(path));
    lab["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 1;
    lab["controllers"][0]["arrays"][2]["logicalDrives"][0]["parityGroups"] = 6;
    std::ofstream(path) << lab.dump(2);
  }

  void SetUp() override {
    // The migration offers RAID 5 (current), 6, 50 and 0; two or three
    // parity groups under RAID 50 only, the one level that has them;
    // strips of 64 and 128 KB (128 and 256 blocks).
    Add<Schema::LogicalDrive>("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", [](const Handle&) {
      const Node strips = Choice("ATTR_NAME_STRIPE_SIZE", {"128", "256"}, "256");
      const Node groups = Choice("ATTR_NAME_PARITY_GROUP_COUNT", {"2", "3"}, "2", strips);
      const Node levels = Choice("ATTR_NAME_RAID", {"ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_6", "ATTR_VALUE_RAID_0"},
                                 "ATTR_VALUE_RAID_5", strips);
      Node grouped = Trees::Instance("ATTR_VALUE_RAID_50");
      grouped->AddChild(groups->CopyTree());
      levels->AddChild(grouped);
      return Trees::Root({levels});
    });
    Add<Schema::LogicalDrive>("OPERATION_WRITE_REORDER_LOGICAL_DRIVE", [](const Handle&) { return Trees::Root({}); });
    Add<Schema::LogicalDrive>("OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", [](const Handle&) { return Trees::Root({}); });
    Add<Schema::Array>("OPERATION_WRITE_REMOVE_ARRAY_GAPS", [](const Handle&) { return Trees::Root({}); });
    // The logical-drive move: onto array A, or onto a new array of two SAS
    // drives (1I:1:8, 1I:1:9, 2I:1:1) or of two SATA drives. Kept for the
    // drive count a controller's tree always states (m_moveMinimum) and for
    // the questions asked before a move; the moves themselves run on
    // move-lab.json.
    Add<Schema::LogicalDrive>("OPERATION_WRITE_MOVE_LOGICAL_DRIVE", [this](const Handle&) {
      Node existing = Trees::Instance("ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY");
      existing->AddChild(Ids({Array("A")}));
      Node fresh = Trees::Instance("ATTR_VALUE_MOVE_TYPE_NEW_ARRAY");
      fresh->AddChild(DriveTypes(m_moveMinimum));
      return Trees::Root({Trees::With(Trees::Class("ATTR_NAME_MOVE_TYPE"), {existing, fresh})});
    });
    qmvlk_test::StandInAppTest::SetUp();
  }

  template <typename DeviceType>
  void Add(const char* name, StandInOperation::Tree tree) {
    m_standIns.Add<DeviceType>(
        Common::shared_ptr<Core::DeviceOperation>(new StandInOperation(name, std::move(tree), m_runs)));
  }

  // A unique-id class of the given ids.
  static Node Ids(const std::vector<std::string>& ids) {
    Node node = Trees::Class("ATTR_NAME_UNIQUE_ID");
    for (const std::string& id : ids) node->AddChild(Trees::Set(Trees::Instance(id), "ATTR_NAME_UNIQUE_ID", id));
    return node;
  }
  // The drive types of a new array: SAS (1I:1:8, 1I:1:9, 2I:1:1) and SATA
  // (1I:2:1, 1I:2:2), each drive class stating minimum when it is given.
  Node DriveTypes(const std::string& minimum) {
    const auto type = [&](const char* interface, std::vector<std::string> ids) {
      Node drives = Ids(ids);
      if (!minimum.empty()) Trees::Set(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", minimum);
      Node instance = Trees::Instance(interface);
      instance->AddChild(drives);
      return instance;
    };
    return Trees::With(Trees::Class("ATTR_NAME_INTERFACE"),
                       {type("ATTR_VALUE_INTERFACE_SAS", {Drive("1I:1:8"), Drive("1I:1:9"), Drive("2I:1:1")}),
                        type("ATTR_VALUE_INTERFACE_SATA", {Drive("1I:2:1"), Drive("1I:2:2")})});
  }

  static Core::DeviceFinder::DeviceList All(const char* type) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    return found;
  }
  static Handle LogicalDrive(int number) {
    for (const Handle& drive : All("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
      if (drive->HasAttributeAndIs("ATTR_NAME_DRIVE_NUMBER", std::to_string(number - 1))) return drive;
    return Handle();
  }
  static std::string Array(const std::string& label) {
    for (const Handle& array : All("ATTR_VALUE_TYPE_ARRAY"))
      if (array->HasAttributeAndIs("ATTR_NAME_ARRAY_LABEL", label)) return array->GetValueFor("ATTR_NAME_UNIQUE_ID");
    return "no array " + label;
  }
  static std::string Drive(const std::string& address) {
    for (const Handle& drive : All("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
      if (GetPhysicalDriveDisplayName(drive, 0, false) == address) return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    return "no drive " + address;
  }

  std::string Command(const std::string& command) {
    m_runs.clear();
    Questions::asked.clear();
    CError::m_nErrorCode = 0;
    return RunCommand(command);
  }
  static bool Has(const std::string& output, const std::string& text) {
    return qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(text)) != std::string::npos;
  }

  std::vector<StandInRun> m_runs;
  std::string m_moveMinimum = "2";
  bool m_brokenLab = false;

 private:
};

// Each command as the stand-ins receive it: the one run's operation,
// device and arguments, and how many questions were asked.
TEST_F(ModifyReshapeTest, CommandsHandOverTheirArguments) {
  const struct {
    std::string command;
    std::string operation;
    std::string device;
    Arguments arguments;
    std::size_t questions;
    std::string printed;
  } cases[] = {
      // A grouped level takes its group count, typed or the default one.
      {"controller slot=0 logicaldrive 2 modify raid=50 numberparitygroups=3", "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE",
       "logicaldrive 2",
       {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"}, {"ATTR_NAME_PARITY_GROUP_COUNT", "3"}, {"ATTR_NAME_STRIPE_SIZE", "256"}},
       0, ""},
      {"controller slot=0 logicaldrive 2 modify raid=50", "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", "logicaldrive 2",
       {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"}, {"ATTR_NAME_PARITY_GROUP_COUNT", "2"}, {"ATTR_NAME_STRIPE_SIZE", "256"}},
       0, ""},
      {"controller slot=0 logicaldrive 1 modify number=3", "OPERATION_WRITE_REORDER_LOGICAL_DRIVE", "logicaldrive 1",
       {{"ATTR_NAME_DRIVE_NUMBER", "2"}}, 0, ""},
      {"controller slot=0 logicaldrive 1 modify reenable forced", "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", "logicaldrive 1", {}, 0, ""},
      {"controller slot=0 logicaldrive 1 modify reenable", "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", "logicaldrive 1", {}, 1, ""},
      // "reenable" looks at no other parameter.
      {"controller slot=0 logicaldrive 1 modify reenable forced size=5", "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE",
       "logicaldrive 1", {}, 0, ""},
      // The boot-target drive: its own question, the exposure question,
      // the time question.
      {"controller slot=0 logicaldrive 3 modify drives=1I:1:8,2I:1:1", "OPERATION_WRITE_MOVE_LOGICAL_DRIVE", "logicaldrive 3",
       {{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_UNIQUE_ID", Drive("1I:1:8")},
        {"ATTR_NAME_UNIQUE_ID", Drive("2I:1:1")}},
       3, ""},
      {"controller slot=0 array B modify consolidatespace forced", "OPERATION_WRITE_REMOVE_ARRAY_GAPS",
       "ATTR_VALUE_TYPE_ARRAY", {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string output = Command(c.command);
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    ASSERT_EQ(1u, m_runs.size()) << output;
    EXPECT_EQ(c.operation, m_runs[0].operation);
    EXPECT_EQ(c.device, m_runs[0].device);
    EXPECT_EQ(c.arguments, m_runs[0].arguments);
    EXPECT_EQ(c.questions, Questions::asked.size()) << output;
    if (!c.printed.empty()) {
      EXPECT_TRUE(Has(output, c.printed)) << output;
    }
  }
}

class BrokenReshapeLabTest : public ModifyReshapeTest {
 protected:
  BrokenReshapeLabTest() { m_brokenLab = true; }
};

// A drive that is not OK is refused with the state error; only the spare
// question of a migration to RAID 0 comes before it. Logical drive 4's
// geometry leaves no data drive (as many groups as drives): its data
// stripe of 0 exceeds no limit, and the migration is the operation's to
// check.
TEST_F(BrokenReshapeLabTest, DrivesThatCannotChangeAreRefused) {
  const struct {
    const char* command;
    const char* message;  // nullptr: the operation runs
    std::size_t questions;
  } cases[] = {
      {"controller slot=0 logicaldrive 4 modify raid=50 numberparitygroups=2", nullptr, 0},
      {"controller slot=0 logicaldrive 1 modify raid=0",
       "The logical drive is in a state which prevents this operation from completing.", 1},
      {"controller slot=0 logicaldrive 1 modify size=4096", "Error: ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string output = Command(c.command);
    EXPECT_EQ(c.message ? 1 : 0, CError::GetErrorCode()) << output;
    if (c.message) {
      EXPECT_TRUE(Has(output, c.message)) << output;
    }
    EXPECT_EQ(c.message ? 0u : 1u, m_runs.size()) << output;
    EXPECT_EQ(c.questions, Questions::asked.size()) << output;
  }
}

// Beside the transformation cache the controller reads (its limit is run
// by the built tool in modify_reshape_process_test.cpp), the full-stripe
// check weighs twice the drive's current data stripe against the largest
// safe full stripe, which no controller read sets; a controller without a
// transformation cache size skips the check, whatever its other limit.
// The values are set on the tree the start-up read, which the commands
// here do not read again. Logical drive 2 is RAID 5 on array B's three
// data drives: strip 128 is a data stripe of 256, and a strip of 0 exceeds
// no limit. Logical drive 4 is RAID 50: with a group count of 0 its data
// drives would be divided by no group.
TEST_F(ModifyReshapeTest, TheFullStripeCheckWeighsTheCurrentGeometry) {
  const char kFullStripe[] =
      "The logical drive full stripe size exceeds the transformation capabilities of this controller. Migration is "
      "not be available for this logical drive or its parent array.";
  const char kState[] =
      "The logical drive is in a state which prevents this operation from completing. Use the \"show\" command for "
      "more information.";
  const struct {
    int drive;
    const char* attribute;  // set on the drive to value
    const char* value;
    const char* cache;    // the controller's limits; nullptr: none
    const char* safe;
    const char* refusal;  // nullptr: the migration runs
  } cases[] = {
      {2, "ATTR_NAME_STRIPE_SIZE", "128", "65535", "512", nullptr},
      {2, "ATTR_NAME_STRIPE_SIZE", "128", "65535", "511", kFullStripe},
      {2, "ATTR_NAME_STRIPE_SIZE", "128", nullptr, "1", nullptr},
      {2, "ATTR_NAME_STRIPE_SIZE", "0", "0", "0", nullptr},
      {4, "ATTR_NAME_PARITY_GROUP_COUNT", "0", nullptr, nullptr, kState},
  };
  SetControllerRefreshForTesting(false);
  const struct Restore {
    ~Restore() { SetControllerRefreshForTesting(true); }
  } restore;
  for (const auto& c : cases) {
    const std::string command = c.drive == 2 ? "controller slot=0 logicaldrive 2 modify raid=6"
                                             : "controller slot=0 logicaldrive 4 modify raid=50 numberparitygroups=2";
    SCOPED_TRACE(command + " " + c.attribute + "=" + c.value + " " + (c.cache ? c.cache : "-") + " " +
                 (c.safe ? c.safe : "-"));
    const Handle drive = LogicalDrive(c.drive);
    ASSERT_TRUE(drive);
    drive->SetAttribute(Core::Attribute(c.attribute, c.value));
    const Handle controller = drive->GetParent()->GetParent();
    ASSERT_TRUE(controller->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    for (const char* limit : {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"})
      controller->RemoveAttribute(limit);
    if (c.cache) controller->SetAttribute(Core::Attribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", c.cache));
    if (c.safe) controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", c.safe));
    const std::string output = Command(command);
    if (c.refusal) {
      EXPECT_EQ(1, CError::GetErrorCode()) << output;
      EXPECT_TRUE(Has(output, c.refusal)) << output;
      EXPECT_TRUE(m_runs.empty()) << output;
    } else {
      EXPECT_EQ(0, CError::GetErrorCode()) << output;
      EXPECT_EQ(1u, m_runs.size()) << output;
    }
  }
}

// A capability that states no drive count gives -1: no selection matches
// it, the message names it and nothing is moved.
TEST_F(ModifyReshapeTest, AMoveWithoutAStatedCountIsRefusedWithMinusOne) {
  m_moveMinimum = "";
  const std::string output = Command("controller slot=0 logicaldrive 3 modify drives=1I:1:8,1I:1:9,2I:1:1 forced");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(m_runs.empty()) << output;
  EXPECT_TRUE(Has(output, "constrained by the existing logical drive configuration to -1 drive(s).")) << output;
}

// The move's checks and questions on the tree the start-up read (the
// commands do not read it again): the room check compares whole 64-bit
// block counts, equal counts passing; each array's state; the note of
// predictive spare activation after the drive count; the question of the
// array the move deletes, by its label; the same-size question, asked only
// while the controller holds enough alike drives. Logical drive 3 is on B
// beside logical drive 2, logical drive 4 alone on C; A is the offered
// destination.
TEST_F(ModifyReshapeTest, TheMovesChecksAndQuestionsFollowTheTree) {
  const char kRoom[] = "There is not enough free space on the destination array";
  const char kState[] = "The array status is NOT okay. Cannot perform operation";
  const char kTime[] =
      "Moving a logical drive is a time-consuming operation. It may take a long time to complete. Continue (y/n)?";
  const char kSameSize[] =
      "To avoid wasting drive capacity, select physical drives that are the same size for the new array. Continue "
      "(y/n)?";
  const char kDeleteC[] =
      "Array C will be deleted as soon as the move operation is started.  The physical drives assigned to this array "
      "will be in a transient state will not be available until the move operation completes. Continue (y/n)?";
  const char kCountWithNote[] =
      "The number of physical drives you may select is constrained by the existing logical drive configuration to 2 "
      "drive(s).\nNote that predictive failure drive(s) cannot be used if the controller is in Predictive Spare "
      "Activation mode";
  const struct {
    const char* command;
    const char* freeBlocks;  // array A's
    const char* usableBlocks;  // the moved logical drive's
    const char* statusA;     // nullptr: none
    const char* statusB;
    bool predictive;         // the controller rebuilds spares predictively
    int marketing;           // 0: every drive of one size; 1: 1I:1:8 of its own; 2: every drive of its own
    const char* refusal;     // nullptr: the move runs
    std::vector<std::string> questions;
  } cases[] = {
      {"logicaldrive 3 modify newarray=a forced", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", false, 0,
       nullptr, {}},
      {"logicaldrive 3 modify newarray=a forced", "999", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", false, 0,
       kRoom, {}},
      {"logicaldrive 3 modify newarray=a forced", "8589934592", "4294967297", "ATTR_VALUE_STATUS_OK",
       "ATTR_VALUE_STATUS_OK", false, 0, nullptr, {}},
      {"logicaldrive 3 modify newarray=a forced", "4294967296", "4294967297", "ATTR_VALUE_STATUS_OK",
       "ATTR_VALUE_STATUS_OK", false, 0, kRoom, {}},
      {"logicaldrive 3 modify newarray=a forced", "1000", "1000", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_OK",
       false, 0, kState, {}},
      {"logicaldrive 3 modify newarray=a forced", "1000", "1000", "ATTR_VALUE_STATUS_OK", nullptr, false, 0, kState, {}},
      {"logicaldrive 3 modify newarray=a", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", false, 0,
       nullptr, {kTime}},
      {"logicaldrive 4 modify newarray=a", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", false, 0,
       nullptr, {kDeleteC, kTime}},
      {"logicaldrive 3 modify drives=1I:1:8 forced", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", true,
       0, kCountWithNote, {}},
      {"logicaldrive 3 modify drives=1I:1:8,1I:1:9", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK",
       false, 0, nullptr, {kTime}},
      {"logicaldrive 3 modify drives=1I:1:8,1I:1:9", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK",
       false, 1, nullptr, {kSameSize, kTime}},
      {"logicaldrive 3 modify drives=1I:1:8,1I:1:9 forced", "1000", "1000", "ATTR_VALUE_STATUS_OK",
       "ATTR_VALUE_STATUS_OK", false, 1, nullptr, {}},
      {"logicaldrive 3 modify drives=1I:1:8,1I:1:9", "1000", "1000", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK",
       false, 2, nullptr, {kTime}},
  };
  SetControllerRefreshForTesting(false);
  const struct Restore {
    ~Restore() { SetControllerRefreshForTesting(true); }
  } restore;
  const auto set = [](const Handle& device, const char* name, const char* value) {
    if (value)
      device->SetAttribute(Core::Attribute(name, value));
    else
      device->RemoveAttribute(name);
  };
  for (const auto& c : cases) {
    const std::string command = std::string("controller slot=0 ") + c.command;
    SCOPED_TRACE(command + " free " + c.freeBlocks + " usable " + c.usableBlocks + " marketing " +
                 std::to_string(c.marketing));
    for (const Handle& array : All("ATTR_VALUE_TYPE_ARRAY")) {
      const std::string label = array->GetValueFor("ATTR_NAME_ARRAY_LABEL");
      if (label == "A") set(array, "ATTR_NAME_FREE_BLOCKS", c.freeBlocks);
      set(array, "ATTR_NAME_STATUS", label == "A" ? c.statusA : label == "B" ? c.statusB : "ATTR_VALUE_STATUS_OK");
    }
    for (int number : {3, 4}) set(LogicalDrive(number), "ATTR_NAME_USEABLE_BLOCKS", c.usableBlocks);
    int size = 0;
    for (const Handle& drive : All("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
      const bool own = c.marketing == 2 || (c.marketing == 1 && GetPhysicalDriveDisplayName(drive, 0, false) == "1I:1:8");
      drive->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_BLOCKS", std::to_string(own ? 1000 + ++size : 1000)));
    }
    const Handle controller = LogicalDrive(3)->GetParent()->GetParent();
    set(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
        c.predictive ? "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED" : nullptr);
    const std::string output = Command(command);
    EXPECT_EQ(c.refusal ? 1 : 0, CError::GetErrorCode()) << output;
    EXPECT_EQ(c.refusal ? 0u : 1u, m_runs.size()) << output;
    if (c.refusal) {
      EXPECT_TRUE(Has(output, std::string("Error: ") + c.refusal + "\n")) << output;
    }
    ASSERT_EQ(c.questions.size(), Questions::asked.size()) << output;
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_EQ(qmvlk_test::Unwrapped("Warning: " + c.questions[i]), qmvlk_test::Unwrapped(Questions::asked[i]));
  }
}

// Three drives for a new array of three: each exposed boot target is asked
// about as the list reaches it, the exposure once after the list, however
// many drives are exposed, and the time last; a "no" ends the command there,
// quietly.
TEST_F(ModifyReshapeTest, TheExposureQuestionComesOnceAfterTheList) {
  m_moveMinimum = "3";
  const std::string boot =
      "physicaldrive 2I:1:1 This drive is visible to the OS and has been set as a boot target. This may result in "
      "data might be lost. Continue? (y/n)";
  const std::string exposed =
      "One or more selected drive are currently exposed to the OS. This action will cause the physical drive(s) to "
      "be removed from the operating system. Continue? (y/n)";
  const std::string time =
      "Moving a logical drive is a time-consuming operation. It may take a long time to complete. Continue (y/n)?";
  const struct {
    std::vector<std::string> exposedDrives;
    bool bootTarget;  // 2I:1:1 is the boot target
    bool answer;
    std::vector<std::string> questions;
  } cases[] = {
      {{"1I:1:8"}, false, true, {exposed, time}},
      {{"2I:1:1"}, false, true, {exposed, time}},
      {{"1I:1:8", "1I:1:9", "2I:1:1"}, false, true, {exposed, time}},
      {{"1I:1:8", "2I:1:1"}, true, true, {boot, exposed, time}},
      {{"1I:1:8", "2I:1:1"}, true, false, {boot}},
      {{}, true, true, {time}},  // a boot target not exposed is not asked about
  };
  SetControllerRefreshForTesting(false);
  const struct Restore {
    ~Restore() { SetControllerRefreshForTesting(true); }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.exposedDrives.size()) + " exposed" + (c.bootTarget ? ", boot target" : "") +
                 (c.answer ? "" : ", no"));
    for (const Handle& drive : All("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
      const std::string address = GetPhysicalDriveDisplayName(drive, 0, false);
      const bool isExposed =
          std::find(c.exposedDrives.begin(), c.exposedDrives.end(), address) != c.exposedDrives.end();
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_EXPOSED_TO_OS", isExposed ? "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"
                                                                                     : "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"));
      drive->RemoveAttribute("ATTR_NAME_BOOT_TARGET");
      if (c.bootTarget && address == "2I:1:1")
        drive->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE"));
    }
    Questions::answer = c.answer;
    const std::string output = Command("controller slot=0 logicaldrive 3 modify drives=1I:1:8,1I:1:9,2I:1:1");
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    EXPECT_EQ(c.answer ? 1u : 0u, m_runs.size()) << output;
    ASSERT_EQ(c.questions.size(), Questions::asked.size()) << output;
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_EQ(qmvlk_test::Unwrapped("Warning: " + c.questions[i]), qmvlk_test::Unwrapped(Questions::asked[i]));
  }
}

TEST_F(ModifyReshapeTest, ADeclinedQuestionEndsTheCommandUnchanged) {
  Questions::answer = false;
  for (const char* command : {"controller slot=0 logicaldrive 1 modify raid=0", "controller slot=0 logicaldrive 3 modify newarray=a",
                              "controller slot=0 array B modify consolidatespace", "controller slot=0 logicaldrive 1 modify size=4096"}) {
    SCOPED_TRACE(command);
    const std::string output = Command(command);
    EXPECT_EQ(1u, Questions::asked.size()) << output;
    EXPECT_TRUE(m_runs.empty()) << output;
  }
}

// spare-mode-sep.json: array A's two RAID 0 logical drives and its spare
// under predictive spare rebuild off. An extension asks its own question
// alone, for one drive or for all; declined, it sends nothing.
class SpareModeSepReshapeTest : public ModifyReshapeTest {
 protected:
  SpareModeSepReshapeTest() : ModifyReshapeTest("spare-mode-sep.json") {}
};

TEST_F(SpareModeSepReshapeTest, AnExtensionAsksItsOwnQuestionAlone) {
  Questions::answer = false;
  const std::string before = qmvlk_test::ReadFile(TopologyPath());
  for (const char* command :
       {"controller slot=0 logicaldrive 1 modify size=980", "controller slot=0 logicaldrive all modify size=1000"}) {
    SCOPED_TRACE(command);
    const std::string output = Command(command);
    ASSERT_EQ(1u, Questions::asked.size()) << output;
    EXPECT_EQ(qmvlk_test::Unwrapped(
                  "Warning: Extension may not be supported on certain operating systems. Performing extension on "
                  "these operating systems can cause data to become inaccessible. See QMVLK documentation for "
                  "details. Continue? (y/n) "),
              qmvlk_test::Unwrapped(Questions::asked[0]));
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
  }
}

// The array move's questions, with the real move on move-lab.json: A's
// data drive 1I:1:1 sits on a port in HBA mode, the unassigned 1I:1:8 and
// 1I:1:9 are in mixed connector mode, so all three are exposed to the OS;
// 2I:1:1 is exposed and the boot target. A's spare is gone, so no spares
// question comes first. Each exposed drive is asked about in the list's
// order, the boot target by its own question alone, and before the list
// is found to change nothing. (The fixture's stand-ins are registered
// whichever test starts the application first; none is the array move.)
class ArrayMoveQuestionsTest : public ModifyReshapeTest {
 protected:
  ArrayMoveQuestionsTest() : ModifyReshapeTest("move-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(path));
    nlohmann::json& controller = lab["controllers"][0];
    controller["information"]["ports"] = nlohmann::json::parse(
        R"([{"name": "1I", "connectionNumber": 0, "mode": 0, "modeSupport": 7},
            {"name": "2I", "connectionNumber": 1, "mode": 1, "modeSupport": 7}])");
    for (nlohmann::json& drive : controller["physicalDrives"]) {
      if (drive["location"] == "1I:1:1") drive["details"] = {{"connectors", {1, 255, 255, 255}}};
      if (drive["location"] == "1I:1:8" || drive["location"] == "1I:1:9") drive["details"] = {{"connectorMode", 2}};
    }
    controller["arrays"][0]["spares"] = nlohmann::json::array();
    std::ofstream(path) << lab.dump(2);
  }

  nlohmann::json SavedA() const {
    return nlohmann::json::parse(qmvlk_test::ReadFile(TopologyPath()))["controllers"][0]["arrays"][0]["dataDrives"];
  }
};

TEST_F(ArrayMoveQuestionsTest, EachExposedDriveIsAskedAboutInTheListsOrder) {
  const std::string boot = "physicaldrive 2I:1:1 This drive is visible to the OS and has been set as a boot target.";
  const std::string exposed = "One or more selected drive are currently exposed to the OS.";
  const char kUnchanged[] = "No changes to the current array configuration have been made.";
  // One run after the other: each row starts where the last one left A.
  const struct {
    const char* drives;
    bool answer;
    std::vector<std::string> questions;
    const char* error;       // nullptr: moved, or ended by a "no"
    const char* dataDrives;  // A's drives afterwards
  } runs[] = {
      {"1I:1:1,1I:1:2", false, {exposed}, nullptr, R"(["1I:1:1", "1I:1:2"])"},
      {"1I:1:1,1I:1:2", true, {exposed}, kUnchanged, R"(["1I:1:1", "1I:1:2"])"},
      {"1I:1:8,1I:1:9", false, {exposed}, nullptr, R"(["1I:1:1", "1I:1:2"])"},
      {"2I:1:1,1I:1:8", false, {boot}, nullptr, R"(["1I:1:1", "1I:1:2"])"},
      // B's drive 1I:1:3 is no move candidate: the whole list is asked
      // about first, then the replacement, which A does not offer here.
      {"1I:1:3,1I:1:8", true, {exposed}, "Valid replacement array not available", R"(["1I:1:1", "1I:1:2"])"},
      {"1I:1:8,1I:1:9", true, {exposed, exposed}, nullptr, R"(["1I:1:8", "1I:1:9"])"},
      // 1I:1:9, now a data drive of A, is no longer exposed.
      {"1I:1:9,2I:1:1", true, {boot}, nullptr, R"(["1I:1:9", "2I:1:1"])"},
  };
  for (const auto& c : runs) {
    const std::string command = std::string("controller slot=0 array A modify drives=") + c.drives;
    SCOPED_TRACE(command + (c.answer ? " (yes)" : " (no)"));
    Questions::answer = c.answer;
    Questions::asked.clear();
    CError::m_nErrorCode = 0;
    const std::string output = RunCommand(command);
    ASSERT_EQ(c.questions.size(), Questions::asked.size()) << output;
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(Questions::asked[i]).find(c.questions[i])) << Questions::asked[i];
    EXPECT_EQ(c.error != nullptr, output.find("Error: ") != std::string::npos) << output;
    if (c.error) {
      EXPECT_NE(std::string::npos, output.find(c.error)) << output;
    }
    // A "no" ends the command quietly.
    EXPECT_EQ(c.error ? 1 : 0, CError::GetErrorCode()) << output;
    EXPECT_EQ(nlohmann::json::parse(c.dataDrives), SavedA()) << output;
  }
}

}  // namespace

// "allunassigned" takes the boot-target drive 2I:1:1 only after its own
// question and the exposure question; a "no" to the first adds nothing.
TEST_F(ModifyReshapeTest, EveryUnassignedDriveIsAskedAboutBeforeItJoins) {
  const std::string boot = "physicaldrive 2I:1:1 This drive is visible to the OS and has been set as a boot target.";
  const std::string exposed = "One or more selected drive are currently exposed to the OS.";
  const struct {
    bool answer;
    std::vector<std::string> questions;
    std::size_t drives;
  } cases[] = {{false, {boot}, 3}, {true, {boot, exposed}, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Questions::answer = c.answer;
    const std::string output = Command("controller slot=0 array B add drives=allunassigned");
    ASSERT_EQ(c.questions.size(), Questions::asked.size()) << output;
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_TRUE(Has(Questions::asked[i], c.questions[i])) << Questions::asked[i];
    const nlohmann::json saved = nlohmann::json::parse(qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(c.drives, saved["controllers"][0]["arrays"][1]["dataDrives"].size()) << output;
  }
}

// A new array on 2I:1:1, exposed to the OS and the boot target: the boot
// target's question is asked with "forced" too, which answers only the
// exposure question; a "no" makes nothing.
TEST_F(ModifyReshapeTest, TheBootTargetIsAskedAboutEvenWhenForced) {
  const std::string boot = "physicaldrive 2I:1:1 This drive is visible to the OS and has been set as a boot target.";
  const std::string exposed = "One or more selected drive are currently exposed to the OS.";
  const struct {
    const char* forced;
    bool answer;
    std::vector<std::string> questions;
    std::size_t arrays;  // afterwards
  } cases[] = {
      {"", false, {boot}, 3},
      {" forced", false, {boot}, 3},
      {" forced", true, {boot}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.forced) + (c.answer ? " yes" : " no"));
    Questions::answer = c.answer;
    const std::string output = Command(std::string("controller slot=0 create type=logicaldrive drives=2I:1:1,1I:1:6 raid=1") + c.forced);
    ASSERT_EQ(c.questions.size(), Questions::asked.size()) << output;
    for (std::size_t i = 0; i < c.questions.size(); ++i)
      EXPECT_TRUE(Has(Questions::asked[i], c.questions[i])) << Questions::asked[i];
    const nlohmann::json saved = nlohmann::json::parse(qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(c.arrays, saved["controllers"][0]["arrays"].size()) << output;
  }
}
