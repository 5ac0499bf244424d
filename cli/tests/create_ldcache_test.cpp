// "create type=ldcache" with stand-ins for the cache array, caching logical
// drive and array delete operations, in the test's process on a copy of
// showcase.json after the tool's own start-up: the arguments each step
// hands over, its questions, its refusals, and which arrays it deletes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/tests/capability_tree_fixture.h"
#include "cli/tests/command_server.h"
#include "cli/tests/recording_stand_in.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/tests/stand_in_operation.h"
#include "common/string_utils.h"
#include "core/device_finder.h"
#include "core/operation_registry.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

namespace Trees = CapabilityTrees;
using qmvlk_test::Questions;
using Handle = Common::shared_ptr<Core::Device>;
using Node = Common::shared_ptr<Core::Capability>;

const char kCreateArray[] = "OPERATION_WRITE_CREATE_CACHING_ARRAY";
const char kCreateLun[] = "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE";
const char kDeleteArray[] = "OPERATION_WRITE_DELETE_ARRAY";
// The caching logical drive's size range in blocks: neither end is whole
// MB, so "min" is 1000 MB (below the minimum) and "max" 500000 MB.
const std::uint64_t kMinimumBlocks = 1000 * 2048 + 5;
const std::uint64_t kMaximumBlocks = 500000ull * 2048 + 100;

using qmvlk_test::OperationRun;

Core::DeviceFinder::DeviceList FindOfType(const Handle& root, const char* type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

Handle Root() { return VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice(); }

Handle Controller() {
  for (const Handle& controller : FindOfType(Root(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
    if (controller->GetValueFor("ATTR_NAME_SLOT") == "2") return controller;
  return Handle();
}

std::string LogicalDriveId(int number) {
  for (const Handle& drive : FindOfType(Controller(), "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
    if (drive->HasAttribute("ATTR_NAME_DRIVE_NUMBER") &&
        Common::StringToNumber<int>(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) == number - 1)
      return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
  return "";
}

std::string DriveId(const std::string& location) {
  for (const Handle& drive : FindOfType(Controller(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
    if (GetPhysicalDriveDisplayName(drive, 0, true) == "physicaldrive " + location)
      return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
  return "";
}

std::string DriveInterface(const std::string& location) {
  for (const Handle& drive : FindOfType(Controller(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
    if (GetPhysicalDriveDisplayName(drive, 0, true) == "physicaldrive " + location)
      return drive->GetValueFor("ATTR_NAME_INTERFACE");
  return "";
}

Node Offered(const std::string& attribute, const std::vector<std::string>& values, const std::string& byDefault) {
  Node node = Trees::Class(attribute);
  for (const std::string& value : values)
    node->AddChild(Trees::Set(Trees::Instance(value, value == byDefault), attribute, value));
  return node;
}

// One RAID level of the caching logical drive with its size range and
// write policies; without sizeRange the size class has no limits.
Node Level(const std::string& raid, bool byDefault, bool sizeRange) {
  Node level = Trees::Set(Trees::Instance(raid, byDefault), "ATTR_NAME_RAID", raid);
  Node size = Trees::Class("ATTR_NAME_USEABLE_BLOCKS", true);
  if (sizeRange) {
    Trees::Set(size, "ATTR_NAME_MINIMUM_VALUE", std::to_string(kMinimumBlocks));
    Trees::Set(size, "ATTR_NAME_MAXIMUM_VALUE", std::to_string(kMaximumBlocks));
  }
  const std::string blocks = std::to_string(4096 * 2048 + 7);
  size->AddChild(Trees::Set(Trees::Instance(blocks), "ATTR_NAME_USEABLE_BLOCKS", blocks));
  level->AddChild(size);
  level->AddChild(Offered("ATTR_NAME_CACHE_WRITE_POLICY",
                          {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
                          "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"));
  return level;
}

class CreateLdCacheTest : public qmvlk_test::StandInAppTest {
 protected:
  CreateLdCacheTest() : StandInAppTest("showcase.json", "controller slot=2 show status") {}

  void SetUp() override {
    // The cache array is made of the SSDs, which are SAS SSDs.
    Add<Schema::ArrayController>(
        kCreateArray,
        [this](const Handle&) {
          Node ids = Trees::Class("ATTR_NAME_UNIQUE_ID");
          for (const char* location : {"2E:1:1", "2E:1:2"}) {
            const std::string id = DriveId(location);
            ids->AddChild(Trees::Set(Trees::Instance(id), "ATTR_NAME_UNIQUE_ID", id));
          }
          Node ssd = Trees::Set(Trees::Instance("ATTR_VALUE_INTERFACE_SAS_SSD"), "ATTR_NAME_INTERFACE",
                                "ATTR_VALUE_INTERFACE_SAS_SSD");
          ssd->AddChild(ids);
          Node kinds = Trees::With(Trees::Class("ATTR_NAME_INTERFACE"), {ssd});
          if (m_offersHardDisk) {
            const std::string id = DriveId("1I:1:1");
            const std::string kind = DriveInterface("1I:1:1");
            Node disks = Trees::Class("ATTR_NAME_UNIQUE_ID");
            disks->AddChild(Trees::Set(Trees::Instance(id), "ATTR_NAME_UNIQUE_ID", id));
            Node hdd = Trees::Set(Trees::Instance(kind), "ATTR_NAME_INTERFACE", kind);
            hdd->AddChild(disks);
            kinds->AddChild(hdd);
          }
          return Trees::Root({kinds});
        },
        [this](Core::Device& controller) {
          if (m_failCacheArray) return false;
          if (!m_cacheArrayShown) return true;
          MakeCacheArray(controller);
          return true;
        },
        [this](const Handle&) { return m_controllerOffersCacheArray; });
    // The cache array offers the data logical drives 1 and 2; a data
    // logical drive offers RAID 1 (default) and RAID 0.
    const auto lunTree = [this](const Handle&) {
      Node luns = Trees::Class("ATTR_NAME_PRIMARY_LUN_TO_CACHE");
      std::vector<std::string> ids{LogicalDriveId(1), LogicalDriveId(2)};
      if (m_offersUnknownDrive) ids.push_back("no-such-logical-drive");
      for (const std::string& id : ids)
        luns->AddChild(Trees::Set(Trees::Instance(id), "ATTR_NAME_PRIMARY_LUN_TO_CACHE", id));
      if (m_noRaidLevels) return Trees::Root({luns});
      return Trees::Root({luns, Trees::With(Trees::Class("ATTR_NAME_RAID"),
                                            {Level("ATTR_VALUE_RAID_1", true, !m_noSizeRange),
                                             Level("ATTR_VALUE_RAID_0", false, !m_noSizeRange)})});
    };
    Add<Schema::Array>(kCreateLun, lunTree, nullptr, [this](const Handle&) { return m_arrayOffersLun; });
    Add<Schema::LogicalDrive>(
        kCreateLun, lunTree, [this](Core::Device&) { return !m_failLun; },
        [this](const Handle&) { return m_driveOffersLun; });
    Add<Schema::Array>(kDeleteArray, [](const Handle&) { return Trees::Root({}); }, nullptr);
    qmvlk_test::StandInAppTest::SetUp();
  }

  // Array C, a cache array without logical drives, under controller.
  void MakeCacheArray(Core::Device& controller) {
    Handle array(new Schema::Array(2, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                   PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                   Schema::Array::EntryList(), 0, 0));
    array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    const Handle parent = Controller();
    ASSERT_TRUE(parent && parent.get() == &controller);
    parent->AddChild(array);
    array->RefreshWriteOperations();
  }

  template <typename DeviceType>
  void Add(const char* name, std::function<Node(const Handle&)> tree, std::function<bool(Core::Device&)> effect,
           qmvlk_test::RecordingStandIn::Offered offered = nullptr) {
    m_standIns.Add<DeviceType>(Common::shared_ptr<Core::DeviceOperation>(
        new qmvlk_test::RecordingStandIn(name, std::move(tree), std::move(effect), m_runs, std::move(offered))));
  }

  // Every command starts on a controller without the cache array that a
  // stand-in made for an earlier one (the device tree outlives a command),
  // or, with emptyCacheArray, with a cache array C that holds no logical
  // drive yet.
  std::string Command(const std::string& command, bool emptyCacheArray = false) {
    const Handle controller = Controller();
    for (const Handle& array : FindOfType(controller, "ATTR_VALUE_TYPE_ARRAY"))
      if (array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) controller->RemoveChild(array);
    if (emptyCacheArray) MakeCacheArray(*controller);
    m_runs.clear();
    Questions::asked.clear();
    CError::m_nErrorCode = 0;
    return RunCommand(command);
  }
  static bool Has(const std::string& output, const std::string& text) {
    return qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(text)) != std::string::npos;
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> names;
    for (const OperationRun& run : m_runs) names.push_back(run.operation);
    return names;
  }

  std::vector<OperationRun> m_runs;
  bool m_noRaidLevels = false;
  bool m_failCacheArray = false;
  // The cache array made is found below the controller afterwards.
  bool m_cacheArrayShown = true;
  bool m_arrayOffersLun = true;
  bool m_driveOffersLun = true;
  // The cache array offers to cache a logical drive the controller does
  // not list (its number text is empty, as "datald" left out is).
  bool m_offersUnknownDrive = false;
  bool m_noSizeRange = false;
  bool m_controllerOffersCacheArray = true;
  // The controller refuses the caching logical drive.
  bool m_failLun = false;
  // The cache array may also be made of the hard disk 1I:1:1.
  bool m_offersHardDisk = false;

 private:
};

const char kNotice[] = "QMK Zephcache is currently enabled on this controller";

TEST_F(CreateLdCacheTest, BuildsTheCacheArrayThenTheCachingLogicalDrive) {
  const std::string output = Command(
      "controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=1 raid=1 size=max writepolicy=writethrough");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ((std::vector<std::string>{kCreateArray, kCreateLun}), Operations()) << output;
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", m_runs[0].device);
  // Each drive sets the interface again, which moves it behind the first id.
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_UNIQUE_ID=" + DriveId("2E:1:1"),
                                      "8 ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS_SSD",
                                      "8 ATTR_NAME_UNIQUE_ID=" + DriveId("2E:1:2")}),
            m_runs[0].arguments);
  EXPECT_EQ("ATTR_VALUE_TYPE_LOGICAL_DRIVE", m_runs[1].device);
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_RAID=ATTR_VALUE_RAID_1",
                                      "8 ATTR_NAME_USEABLE_BLOCKS=" + std::to_string(500000ull * 2048),
                                      "8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}),
            m_runs[1].arguments);
  EXPECT_TRUE(Has(output, kNotice)) << output;
  EXPECT_TRUE(Questions::asked.empty());
}

// Each command builds the cache array from the SSDs; a refusal of the
// logical drive's settings deletes it again, and so does a query, answered
// with its options alone and no error code.
TEST_F(CreateLdCacheTest, SettingsOfTheCachingLogicalDrive) {
  const std::vector<std::string> created{kCreateArray, kCreateLun};
  const std::vector<std::string> undone{kCreateArray, kDeleteArray};
  const std::vector<std::string> nothing;
  struct Case {
    const char* parameters;
    int code;
    std::vector<std::string> operations;
    // The blocks handed over when the logical drive is created.
    std::string blocks;
    const char* text;
    // An exit 1 said with "Error:"; a level not offered gets the options alone.
    bool saysError = true;
  } cases[] = {
      // The minimum truncated to whole MB lies below it: the range error
      // names the minimum itself.
      {"size=min", 1, undone, "", "Invalid parameters. \"size\" Value must be between 1000 and 500000"},
      {"size=1001", 0, created, std::to_string(1001ull * 2048), kNotice},
      {"size=max", 0, created, std::to_string(500000ull * 2048), kNotice},
      {"", 0, created, std::to_string(4096ull * 2048), kNotice},
      {"size=1000", 1, undone, "", "Invalid parameters. \"size\" Value must be between 1000 and 500000"},
      {"size=500001", 1, undone, "", "Value must be between 1000 and 500000"},
      // Times 2048 this wraps to 1001 MB of blocks.
      {"size=9007199254741993", 1, undone, "", "Value must be between 1000 and 500000"},
      {"size=99999999999999999999999", 1, undone, "", "Value must be between 1000 and 500000"},
      {"size=10GB", 1, undone, "", "Invalid parameters. \"size=10GB\""},
      // The options alone, and exit 1.
      {"raid=5", 1, undone, "", "\n\"raid\" Available options are:\n\n\t1\n\t0", false},
      {"writepolicy=sometimes", 1, undone, "", "Invalid parameters.\n\"writepolicy\" Available options are:"},
      {"size=?", 0, undone, "", "\n\"size\" Available options are:\n   Max: 500000 (Units in MB)\n   Min: 1000 (Units in MB)"},
      // The RAID level's options alone: the write policy is not asked.
      {"raid=? writepolicy=?", 0, undone, "", "\n\"raid\" Available options are:\n\n\t1\n\t0"},
      {"writepolicy=?", 0, undone, "", "\n\"writepolicy\" Available options are:\nwritethrough (default)\nwriteback\n"},
      {"datald=?", 0, undone, "", "\nAvailable options are:\n   1\n   2"},
      {"datald=01", 1, undone, "", "Invalid parameters. \"datald\"\n\nAvailable options are:\n   1\n   2"},
      {"datald=1a", 1, nothing, "", "Invalid parameters. \"datald=1a\""},
      // No parameter of this command: a leftover.
      {"datald=1 stripsize=64", 1, nothing, "", "Error: \"stripsize\"  See help for usage."},
      // The cache algorithm is no parameter of this command: a leftover too.
      {"datald=1 cachealgorithm=lru", 1, nothing, "", "Error: \"cachealgorithm\"  See help for usage."},
  };
  for (const Case& c : cases) {
    const std::string parameters = std::string(c.parameters);
    const std::string withData = parameters.find("datald") == std::string::npos ? " datald=1 " + parameters : " " + parameters;
    const std::string output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2" + withData);
    SCOPED_TRACE(parameters + "\n" + output);
    EXPECT_EQ(c.code, CError::GetErrorCode());
    EXPECT_TRUE(Has(output, c.text));
    EXPECT_EQ(c.code != 0 && c.saysError, Has(output, "Error:"));
    ASSERT_EQ(c.operations, Operations());
    if (!c.blocks.empty()) {
      EXPECT_EQ("8 ATTR_NAME_USEABLE_BLOCKS=" + c.blocks, m_runs[1].arguments.at(1));
    }
  }
}

// After the cache array is built, a command may end with nothing more
// said and the array left: a data logical drive whose tree holds no RAID
// level, or no cache array found below the controller once it is made.
TEST_F(CreateLdCacheTest, QuietEndsAfterTheCacheArray) {
  for (bool* flag : {&m_noRaidLevels, &m_cacheArrayShown}) {
    SCOPED_TRACE(flag == &m_noRaidLevels ? "no RAID level" : "no cache array found");
    *flag = !*flag;
    const std::string output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=1");
    *flag = !*flag;
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    EXPECT_FALSE(Has(output, "Error:")) << output;
    EXPECT_FALSE(Has(output, kNotice)) << output;
    EXPECT_EQ((std::vector<std::string>{kCreateArray}), Operations()) << output;
  }
}

TEST_F(CreateLdCacheTest, RaidZeroWritebackAsksFirst) {
  Questions::answer = false;
  std::string output =
      Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=2 raid=0 writepolicy=writeback");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "when using a RAID 0 cache volume could result in data loss"));
  EXPECT_EQ((std::vector<std::string>{kCreateArray, kDeleteArray}), Operations()) << output;
  EXPECT_FALSE(Has(output, "not supported")) << output;

  output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=2 raid=0 writepolicy=writeback "
                   "forced");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty());
  ASSERT_EQ((std::vector<std::string>{kCreateArray, kCreateLun}), Operations());
  EXPECT_EQ("8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", m_runs[1].arguments.at(2));
}

// A query and a "datald" that matches nothing each delete the cache array
// the command built; the query says no error.
TEST_F(CreateLdCacheTest, OnlyTheArrayThisCommandBuiltIsDeleted) {
  const std::string before = ReadFile(TopologyPath());
  std::string output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=?");
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "\nAvailable options are:\n   1\n   2")) << output;
  EXPECT_FALSE(Has(output, "Error:")) << output;
  ASSERT_EQ((std::vector<std::string>{kCreateArray, kDeleteArray}), Operations()) << output;
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", m_runs[1].device);

  output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=3");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Invalid parameters. \"datald\"")) << output;
  ASSERT_EQ((std::vector<std::string>{kCreateArray, kDeleteArray}), Operations()) << output;
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", m_runs[1].device);
}

// A command that stops after the cache array was built: a refused size
// deletes it again; a cache array or data logical drive that cannot take
// the caching drive, and a refused creation, leave it in place.
TEST_F(CreateLdCacheTest, AStopAfterTheCacheArray) {
  const std::vector<std::string> built{kCreateArray};
  const std::vector<std::string> undone{kCreateArray, kDeleteArray};
  struct Case {
    bool* flag;
    bool value;
    const char* parameters;
    const char* text;
    std::vector<std::string> operations;
  } const cases[] = {
      // The new cache array offers no caching logical drive.
      {&m_arrayOffersLun, false, "datald=1", "This operation is not supported", built},
      // The offered logical drive is not on the controller.
      {&m_offersUnknownDrive, true, "", "No valid drives specified.", built},
      // The data logical drive cannot be cached.
      {&m_driveOffersLun, false, "datald=1", "This operation is not supported", built},
      // Without a range, a size told as for any range.
      {&m_noSizeRange, true, "datald=1 size=5", "Invalid parameters. \"size\" Value must be between 0 and 0", undone},
      {&m_noSizeRange, true, "datald=1 size=5GB", "Invalid parameters. \"size=5GB\"", undone},
      // The caching logical drive refused: the generic error alone.
      {&m_failLun, true, "datald=1", "Error: This command did not complete properly.", {kCreateArray, kCreateLun}},
  };
  for (const Case& c : cases) {
    *c.flag = c.value;
    const std::string output =
        Command(std::string("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 ") + c.parameters);
    *c.flag = !c.value;
    SCOPED_TRACE(std::string(c.text) + "\n" + output);
    EXPECT_EQ(1, CError::GetErrorCode());
    EXPECT_TRUE(Has(output, c.text));
    EXPECT_EQ(output.find("Error:"), output.rfind("Error:"));
    ASSERT_EQ(c.operations, Operations());
    if (c.operations.back() == kDeleteArray) {
      EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", m_runs.back().device);
    }
  }
}

// A cache array that holds no logical drive but was there before the
// command: a refused value deletes it (exit 1), and so does a query, which
// is answered with its options alone (exit 0).
TEST_F(CreateLdCacheTest, AnEmptyCacheArrayThatWasThere) {
  const std::vector<std::string> deleted{kDeleteArray};
  struct Case {
    const char* parameters;
    const char* text;
    int code;
    std::vector<std::string> operations;
    const char* notText = "";
  } const cases[] = {
      {"datald=3", "Invalid parameters. \"datald\"", 1, deleted},
      // The options alone, no error.
      {"datald=?", "\nAvailable options are:\n   1\n   2", 0, deleted},
      {"datald=1 raid=5", "\"raid\" Available options are:", 1, deleted},
      {"datald=1 size=1000", "Value must be between 1000 and 500000", 1, deleted},
      {"datald=1 raid=?", "\n\"raid\" Available options are:\n\n\t1\n\t0", 0, deleted},
      {"datald=1 size=?", "\n\"size\" Available options are:\n   Max: 500000 (Units in MB)\n   Min: 1000 (Units in MB)", 0,
       deleted},
      {"datald=1 raid=0 writepolicy=?",
       "\n\"writepolicy\" Available options are:\nwritethrough (default)\nwriteback\n", 0, deleted},
      // A level not offered: its options alone, no write policy.
      {"datald=1 raid=5 writepolicy=?", "\n\"raid\" Available options are:\n\n\t1\n\t0", 1, deleted, "writepolicy"},
  };
  for (const Case& c : cases) {
    const std::string output =
        Command(std::string("controller slot=2 array C create type=ldcache ") + c.parameters, true);
    SCOPED_TRACE(std::string(c.parameters) + "\n" + output);
    EXPECT_TRUE(Has(output, c.text));
    EXPECT_EQ(c.code, CError::GetErrorCode());
    EXPECT_EQ(c.operations, Operations());
    if (*c.notText != '\0') {
      EXPECT_FALSE(Has(output, c.notText));
    }
  }
  std::string output = Command("controller slot=2 array C create type=ldcache datald=1", true);
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ((std::vector<std::string>{kCreateLun}), Operations()) << output;
  // A refused caching logical drive leaves the array that was there.
  m_failLun = true;
  output = Command("controller slot=2 array C create type=ldcache datald=1", true);
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_EQ((std::vector<std::string>{kCreateLun}), Operations()) << output;
}

// A wrong "datald" does not hide a wrong drive list: both are said, and
// nothing is built.
TEST_F(CreateLdCacheTest, DataldAndDriveListErrorsAreBothSaid) {
  const std::string output = Command("controller slot=2 create type=ldcache datald=1a drives=2E:1:2-2E:1:1");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Invalid parameters. \"datald=1a\"")) << output;
  EXPECT_TRUE(Has(output, "The following drive range must be specified in ascending order: 2E:1:2-2E:1:1")) << output;
  EXPECT_TRUE(m_runs.empty()) << output;
}

// Refusals of the target and its parameters: each says its reason,
// exits 1 and builds nothing.
TEST_F(CreateLdCacheTest, TargetRefusals) {
  struct Case {
    const char* command;
    bool cacheArray;  // an empty cache array C is there before
    std::vector<std::string> texts;
  } const cases[] = {
      {"controller slot=2 array A create type=ldcache drives=2E:1:1 datald=1", false,
       {"If you target an array when creating a logical drive, you cannot specify any physical drive parameters. "
        "This is because the logical drive will be created using the physical drives contained in the array."}},
      {"controller slot=2 array A create type=ldcache drivetype=ss_sas datald=1", false,
       {"If you target an array when creating a logical drive, you cannot specify the drive type parameters. This "
        "is because the logical drive will be created using the physical drives contained in the array."}},
      {"controller slot=2 array A create type=ldcache datald=1", true,
       {"A Cache Array already exists. A new Cache LUN may be created on the existing Cache Array."}},
      {"controller slot=2 logicaldrive 1 create type=ldcache datald=1", false,
       {"The specified target must either be a controller or an array.",
        "If no drives are specified, you must specify the Cache Array as the target"}},
      // The leftover does not hide the missing drives.
      {"controller slot=2 create type=ldcache datald=1 cachealgorithm=1", false,
       {"Error: \"cachealgorithm\"  See help for usage.",
        "If no drives are specified, you must specify the Cache Array as the target"}},
  };
  for (const Case& c : cases) {
    const std::string output = Command(c.command, c.cacheArray);
    SCOPED_TRACE(std::string(c.command) + "\n" + output);
    EXPECT_EQ(1, CError::GetErrorCode());
    for (const std::string& text : c.texts) EXPECT_TRUE(Has(output, text)) << text;
    EXPECT_TRUE(m_runs.empty());
  }
}

// The drive options per interface, cut to a named drive type; drives of
// two interfaces without a drive type are refused as mixed.
TEST_F(CreateLdCacheTest, DriveOptionsAndMixing) {
  m_offersHardDisk = true;
  const std::string ssds = "\nSolid State SAS\n   physicaldrive 2E:1:1\n   physicaldrive 2E:1:2\n";
  const std::string disks = "\nSAS\n   physicaldrive 1I:1:1\n";
  struct Case {
    const char* parameters;
    int code;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } const cases[] = {
      {"drives=? drivetype=?", 0,
       {"\n\"drives\" Available options are:\n" + ssds + disks, "\n\"drivetype\" Available options are:\n   ss_sas\n   sas\n"},
       {"Error:"}},
      {"drives=? drivetype=ss_sas", 0, {"\n\"drives\" Available options are:\n" + ssds}, {disks, "drivetype\""}},
      {"drives=2E:1:1,1I:1:1", 1, {"Error: Could not add drive physicaldrive 1I:1:1 due to drive mixing."}, {}},
      // Every drive of another kind than the one named: none is valid.
      {"drives=1I:1:1 drivetype=ss_sas", 1, {"Error: No valid drives specified."}, {"mixing"}},
  };
  for (const Case& c : cases) {
    const std::string output = Command(std::string("controller slot=2 create type=ldcache datald=1 ") + c.parameters);
    SCOPED_TRACE(std::string(c.parameters) + "\n" + output);
    EXPECT_EQ(c.code, CError::GetErrorCode());
    for (const std::string& text : c.shown) EXPECT_TRUE(Has(output, text)) << text;
    for (const std::string& text : c.notShown) EXPECT_FALSE(Has(output, text)) << text;
    EXPECT_TRUE(m_runs.empty());
  }
}

TEST_F(CreateLdCacheTest, DriveRefusals) {
  struct Case {
    const char* parameters;
    const char* text;
  } cases[] = {
      {"drives=1I:1:1", "Invalid drive specified: physicaldrive 1I:1:1"},
      {"drives=1I:1:1 drivetype=ss_sas", "No valid drives specified."},
      // A query about the logical drive comes after the drives' own checks.
      {"drives=1I:1:1 size=?", "Invalid drive specified: physicaldrive 1I:1:1"},
      {"drives=2E:1:1,1I:1:1 raid=?", "Invalid drive specified: physicaldrive 1I:1:1"},
      {"drivetype=ss_sas", "If no drives are specified, you must specify the Cache Array as the target"},
  };
  for (const Case& c : cases) {
    const std::string output = Command(std::string("controller slot=2 create type=ldcache datald=1 ") + c.parameters);
    SCOPED_TRACE(std::string(c.parameters) + "\n" + output);
    EXPECT_EQ(1, CError::GetErrorCode());
    EXPECT_TRUE(Has(output, c.text));
    EXPECT_TRUE(m_runs.empty());
  }
  // Without a cache array to build or to choose: told, and nothing else.
  m_controllerOffersCacheArray = false;
  std::string output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=1");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: This operation is not supported")) << output;
  EXPECT_EQ(output.find("Error:"), output.rfind("Error:")) << output;
  EXPECT_TRUE(m_runs.empty()) << output;
  m_controllerOffersCacheArray = true;

  m_failCacheArray = true;
  output = Command("controller slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=1");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error:")) << output;
  EXPECT_EQ((std::vector<std::string>{kCreateArray}), Operations()) << output;
}

// A named drive type leaves the other drives out without a word, whether
// the cache array could take them (another interface) or not: the cache
// array is built of the named type's drives, and each drive it could take
// sets its interface.
TEST_F(CreateLdCacheTest, ANamedDriveTypeLeavesOtherDrivesOut) {
  const std::string ssd = "8 ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS_SSD";
  struct Case {
    bool offersHardDisk;
    std::vector<std::string> arguments;
  } const cases[] = {
      {false, {ssd, "8 ATTR_NAME_UNIQUE_ID=" + DriveId("2E:1:1")}},
      {true, {ssd, "8 ATTR_NAME_UNIQUE_ID=" + DriveId("2E:1:1"), "8 ATTR_NAME_INTERFACE=" + DriveInterface("1I:1:1")}},
  };
  for (const Case& c : cases) {
    m_offersHardDisk = c.offersHardDisk;
    const std::string output =
        Command("controller slot=2 create type=ldcache datald=1 drives=2E:1:1,1I:1:1 drivetype=ss_sas");
    SCOPED_TRACE(std::to_string(c.offersHardDisk) + "\n" + output);
    EXPECT_EQ(0, CError::GetErrorCode());
    EXPECT_FALSE(Has(output, "Error:"));
    ASSERT_EQ((std::vector<std::string>{kCreateArray, kCreateLun}), Operations());
    EXPECT_EQ(c.arguments, m_runs[0].arguments);
  }
}

}  // namespace
