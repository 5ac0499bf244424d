// The questions of the cache keywords of "modify", with stand-ins for the
// cache operations, in the test's process on a copy of showcase.json after
// the tool's own start-up: the question each command asks, what a "yes"
// hands over (with the action tags) and that a "no" hands over nothing.
// The built tool never asks a question (without "forced" it refuses the
// command, which cache_commands_process_test.cpp checks with the saved
// topology), so only here can an answer be given; every other behaviour of
// these keywords is checked there and in ssd_caching_process_test.cpp on
// the real operations.
#include <gtest/gtest.h>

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
#include "common/string_utils.h"
#include "core/device_finder.h"
#include "core/operation_registry.h"
#include "schema/array.h"
#include <nlohmann/json.hpp>

namespace {

namespace Trees = CapabilityTrees;
using qmvlk_test::Questions;
using Handle = Common::shared_ptr<Core::Device>;
using Node = Common::shared_ptr<Core::Capability>;

const char kAccelerator[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";
const char kSsdCaching[] = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";
const char kAcceleration[] = "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION";

using CacheRun = qmvlk_test::OperationRun;

// Builds one class node with an instance below it for each value, in the order given.
// Choice("ATTR_NAME_MAX_LU_READ_COMMANDS", {"8", "16"}) gives a node with the two instances 8 and
// 16.
Node Choice(const std::string& attribute, std::initializer_list<const char*> values) {
  Node node = Trees::Class(attribute);
  for (const char* value : values) node->AddChild(Trees::Instance(value));
  return node;
}

class ModifyCacheTest : public qmvlk_test::StandInAppTest {
 protected:
  ModifyCacheTest() : StandInAppTest("showcase.json", "controller slot=2 show status") {}

  void SetUp() override {
    // The accelerator offers every logical drive; the current ones are
    // those whose accelerator is on.
    Add<Schema::ArrayController>(kAccelerator, [](const Handle& controller) {
      Node drives = Trees::Class("ATTR_NAME_UNIQUE_ID");
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
      Core::DeviceFinder::DeviceList found;
      finder.Find(found, Core::DeviceFinder::kDepthFirst);
      for (const Handle& drive : found) {
        const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
        // Only the presence of the id in the map counts, not the bool stored with it: an entry set
        // to false would still mark the drive as current.
        Node instance = Trees::Instance(id, false, AcceleratorOn().count(id) != 0);
        Trees::Set(instance, "ATTR_NAME_UNIQUE_ID", id);
        drives->AddChild(instance);
      }
      return Trees::Root({drives,
                          Choice("ATTR_NAME_NO_BATTERY_WRITE_CACHE", {"ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED",
                                                                      "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"}),
                          Choice("ATTR_NAME_WAIT_FOR_CACHE_ROOM", {"ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE",
                                                                   "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE"}),
                          Trees::Set(Trees::Range("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "0", "100"),
                                     "ATTR_NAME_CACHE_RATIO_INCREMENT", "5")});
    });
    // The device is ignored, so each logical drive is offered the same choices whatever its place
    // in a caching pair. Differences between drives in the tests thus come from the command's own
    // checks, not from this tree.
    Add<Schema::LogicalDrive>(kSsdCaching, [](const Handle&) {
      return Trees::Root({Choice("ATTR_NAME_CACHE_WRITE_POLICY", {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH",
                                                                  "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}),
                          Choice("ATTR_NAME_MAX_LU_READ_COMMANDS", {"8", "16"}),
                          Choice("ATTR_NAME_MAX_LU_WRITE_COMMANDS", {"8", "16"})});
    });
    Add<Schema::Array>(kAcceleration, [](const Handle&) {
      return Trees::Root({Choice("ATTR_NAME_ACCELERATION_MODE", {"ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH",
                                                                 "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"})});
    });
    qmvlk_test::StandInAppTest::SetUp();
  }

  // The ids of the logical drives whose accelerator is on.
  static std::map<std::string, bool>& AcceleratorOn() {
    // Static so that the accelerator's lambda, which captures nothing, can read it. It outlives
    // the fixture object, so entries left behind would still be there for a later test in the same
    // process.
    static std::map<std::string, bool> on;
    return on;
  }

  template <typename DeviceType>
  void Add(const char* name, std::function<Node(const Handle&)> tree) {
    m_standIns.Add<DeviceType>(Common::shared_ptr<Core::DeviceOperation>(
        new qmvlk_test::RecordingStandIn(name, std::move(tree), nullptr, m_runs)));
  }

  // The logical drive of the given number (1-based) on slot 2.
  static Handle LogicalDrive(int number) {
    // The search begins at the root device and covers everything below it; the first drive whose
    // number matches is returned.
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    // The stored drive number counts from 0, so logical drive 1 is the one holding 0. The
    // HasAttribute test keeps out a drive without a number, whatever its missing value converts
    // to.
    for (const Handle& drive : found)
      if (Common::StringToNumber<int>(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) == number - 1 &&
          drive->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
        return drive;
    // ADD_FAILURE marks the test as failed but does not end it, so an empty handle still has to be
    // returned. Id checks for that before it reads the attribute.
    ADD_FAILURE() << "no logical drive " << number << " among " << found.size();
    return Handle();
  }
  static std::string Id(int number) {
    const Handle drive = LogicalDrive(number);
    return drive ? drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : "";
  }

  // Clears the runs, the questions and the error code first, so what a test checks afterwards
  // belongs to this one command. Questions::answer is left alone: an answer holds for all later
  // commands until the test sets another.
  std::string Run(const std::string& command) {
    m_runs.clear();
    Questions::asked.clear();
    CError::m_nErrorCode = 0;
    return RunCommand(command);
  }
  bool Has(const std::string& output, const std::string& text) {
    return qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(text)) != std::string::npos;
  }

  std::vector<CacheRun> m_runs;

 private:
};

TEST_F(ModifyCacheTest, NoBatteryWriteCacheSendsTheAcceleratorChoicesBackUnchanged) {
  // Drives 1 and 3 are current and drive 2 is merely offered. The ids have to be looked up here,
  // after start-up, because they are read from the discovered devices.
  AcceleratorOn() = {{Id(1), true}, {Id(3), true}};
  const std::string output = Run("controller slot=2 modify nobatterywritecache=enable");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "without a fully charged battery/capacitor could cause data loss"));
  // An ASSERT rather than an EXPECT, since it ends the test before m_runs[0] is read from an empty
  // list.
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ(kAccelerator, m_runs[0].operation);
  // The whole list is compared, order included: the current drives come first with tag 1, then the
  // changed setting with tag 8. Drive 2 must not appear, as sending it would alter the
  // accelerator's drives along with the setting.
  EXPECT_EQ((std::vector<std::string>{"1 ATTR_NAME_UNIQUE_ID=" + Id(1), "1 ATTR_NAME_UNIQUE_ID=" + Id(3),
                                      "8 ATTR_NAME_NO_BATTERY_WRITE_CACHE=ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"}),
            m_runs[0].arguments);
  AcceleratorOn().clear();
}

// Declining is not an error and leaves the code at 0, whereas a value outside enable and disable
// gives 1. Neither hands anything to the operation.
TEST_F(ModifyCacheTest, NoBatteryWriteCacheDeclinedWrongValueAndQuery) {
  Questions::answer = false;
  std::string output = Run("controller slot=2 modify nobatterywritecache=enable");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(m_runs.empty());

  // Back to "yes", so the empty run lists below are due to the wrong value and the query
  // themselves and not to a declined question.
  Questions::answer = true;
  output = Run("controller slot=2 modify nobatterywritecache=yes");
  EXPECT_EQ(1, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "Expecting \"nobatterywritecache=enable|disable|?\"")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=2 modify nobatterywritecache=?");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Available options are:")) << output;
  EXPECT_TRUE(Has(output, "enable")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyCacheTest, CachingOffOnEveryAcceleratedDriveAsksTheRatioQuestion) {
  for (int i = 1; i <= 3; ++i)
    LogicalDrive(i)->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"));
  Questions::answer = false;
  std::string output = Run("controller slot=2 logicaldrive all modify caching=disable");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "the cache ratio will be set to 100% Read/0% Write"));
  EXPECT_TRUE(m_runs.empty());

  // The answer is still "no", so the single run shows that nothing was asked: with drives 2 and 3
  // still accelerated, turning off drive 1 leaves the ratio alone.
  output = Run("controller slot=2 logicaldrive 1 modify caching=disable");
  EXPECT_TRUE(Questions::asked.empty()) << output;
  EXPECT_EQ(1u, m_runs.size()) << output;
}

// Logical drive 2 is cached by logical drive 3, a RAID 0 cache volume.
class CachingPairTest : public ModifyCacheTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology;
    {
      // The inner block closes the reader before the same path is opened for writing below, which
      // truncates the file.
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    nlohmann::json& drives = topology["controllers"][0]["arrays"][1]["logicalDrives"];
    // The two entries name each other by numbers that count from 0: 2 is logical drive 3 and 1 is
    // logical drive 2. Role and number have to be changed on both sides together to keep the pair
    // consistent.
    drives[0]["details"]["ssdCaching"] = {{"role", "primary"}, {"other", 2}, {"algorithm", 1}, {"writePolicy", 1},
                               {"lineSize", 64}, {"state", 1}};
    drives[1]["details"]["ssdCaching"] = {{"role", "cache"}, {"other", 1}, {"algorithm", 1}, {"writePolicy", 1},
                               {"lineSize", 64}, {"state", 1}};
    drives[1]["raidLevel"] = CacheVolumeRaid();
    std::ofstream(path) << topology.dump(2);
  }
  // Lets a derived fixture keep the pair and change only the cache volume's level. The override is
  // reached only when PrepareTopology runs after construction, because a call from a base
  // constructor would still get "0".
  virtual const char* CacheVolumeRaid() const { return "0"; }
};

// The same pair over a RAID 1 cache volume.
class MirroredCachePairTest : public CachingPairTest {
 protected:
  const char* CacheVolumeRaid() const override { return "1"; }
};

// Write-back over a mirrored cache volume asks nothing.
TEST_F(MirroredCachePairTest, WriteBackOverARaid1CacheVolumeAsksNothing) {
  // CachingPairTest sends this same command over a RAID 0 cache volume and gets one question, so
  // the level alone makes the difference.
  const std::string output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty()) << output;
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}),
            m_runs[0].arguments);
}

TEST_F(CachingPairTest, SsdCachingParametersOfACachedDrive) {
  std::string output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback maxlureadcmds=16");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "when using a RAID 0 cache volume could result in data loss"));
  ASSERT_EQ(1u, m_runs.size()) << output;
  // Two parameters in one command arrive as two arguments of a single run, not as two runs.
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK",
                                      "8 ATTR_NAME_MAX_LU_READ_COMMANDS=16"}),
            m_runs[0].arguments);

  Questions::answer = false;
  output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(m_runs.empty());

  // With the answer still "no", the run goes through because nothing is asked: the question
  // belongs to the write-back policy, not to the other caching parameters.
  output = Run("controller slot=2 logicaldrive 2 modify maxlureadcmds=16");
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_EQ(1u, m_runs.size()) << output;

  // A parameter the handler does not take is ignored: the question is
  // asked and the policy alone is handed on.
  Questions::answer = true;
  output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback size=8");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_FALSE(Has(output, "See help for usage.")) << output;
  EXPECT_EQ(1u, Questions::asked.size());
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}),
            m_runs[0].arguments);
}

// Logical drive 2, the primary of the pair, which the accelerator still
// offers: its caching-pair error, and the change is made as well.
TEST_F(CachingPairTest, ADriveOfACachingPairGetsItsErrorAndTheChangeWhenOffered) {
  // The argument holds the tag and the attribute name only; the loop appends the drive's id, which
  // is known once the topology is loaded. Enable and default share tag 1, disable has tag 4.
  struct Case {
    const char* value;
    const char* argument;
  } const cases[] = {
      {"enable", "1 ATTR_NAME_UNIQUE_ID="},
      {"default", "1 ATTR_NAME_UNIQUE_ID="},
      {"disable", "4 ATTR_NAME_UNIQUE_ID="},
  };
  for (const Case& c : cases) {
    const std::string output = Run(std::string("controller slot=2 logicaldrive 2 modify arrayaccelerator=") + c.value);
    // Placed after the command so that the trace of a failed check can include its output.
    SCOPED_TRACE(std::string(c.value) + "\n" + output);
    EXPECT_EQ(1, CError::GetErrorCode());
    EXPECT_TRUE(Has(output, "Error: Cannot enable/disable caching on a logical drive that is \"vizar izerid\""));
    EXPECT_FALSE(Has(output, "Invalid drive specified"));
    // The error code of 1 above does not mean that nothing was sent, so the run is checked as well
    // as the message.
    ASSERT_EQ(1u, m_runs.size());
    EXPECT_EQ((std::vector<std::string>{c.argument + Id(2)}), m_runs[0].arguments);
  }
}

}  // namespace
