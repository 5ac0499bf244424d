// The cache keywords of "modify" with stand-ins for the cache operations,
// in the test's process on a copy of showcase.json after the tool's own
// start-up: the arguments each command hands over (with their action
// tags), its questions and its refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/capability_tree_fixture.h"
#include "cli/tests/command_server.h"
#include "cli/tests/encryption_stand_ins.h"
#include "cli/tests/recording_stand_in.h"
#include "cli/tests/simulated_app_fixture.h"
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
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const Handle& drive : found)
      if (Common::StringToNumber<int>(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) == number - 1 &&
          drive->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
        return drive;
    ADD_FAILURE() << "no logical drive " << number << " among " << found.size();
    return Handle();
  }
  static std::string Id(int number) {
    const Handle drive = LogicalDrive(number);
    return drive ? drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : "";
  }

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
  AcceleratorOn() = {{Id(1), true}, {Id(3), true}};
  const std::string output = Run("controller slot=2 modify nobatterywritecache=enable");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "without a fully charged battery/capacitor could cause data loss"));
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ(kAccelerator, m_runs[0].operation);
  EXPECT_EQ((std::vector<std::string>{"1 ATTR_NAME_UNIQUE_ID=" + Id(1), "1 ATTR_NAME_UNIQUE_ID=" + Id(3),
                                      "8 ATTR_NAME_NO_BATTERY_WRITE_CACHE=ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"}),
            m_runs[0].arguments);
  AcceleratorOn().clear();
}

TEST_F(ModifyCacheTest, NoBatteryWriteCacheDeclinedWrongValueAndQuery) {
  Questions::answer = false;
  std::string output = Run("controller slot=2 modify nobatterywritecache=enable");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(m_runs.empty());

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

TEST_F(ModifyCacheTest, CacheRatioHandsTheReadPercentToTheAccelerator) {
  std::string output = Run("controller slot=2 modify cacheratio=25/75");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, m_runs.size()) << output;
  ASSERT_EQ(1u, m_runs[0].arguments.size());
  EXPECT_EQ(0u, m_runs[0].arguments[0].rfind("8 ATTR_NAME_CACHE_RATIO_READ_PERCENT=25", 0)) << m_runs[0].arguments[0];

  output = Run("controller slot=2 modify cacheratio=25/75 size=8");
  EXPECT_EQ(1, CError::GetErrorCode());
  EXPECT_TRUE(m_runs.empty()) << output;
  output = Run("controller slot=2 logicaldrive 1 modify cacheratio=25/75");
  EXPECT_TRUE(Has(output, "The specified target must be a controller.")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyCacheTest, WaitForCacheRoomRunsTheAccelerator) {
  const std::string output = Run("controller slot=2 modify waitforcacheroom=enable");
  if (CError::GetErrorCode() == 0) {
    ASSERT_EQ(1u, m_runs.size()) << output;
    EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_WAIT_FOR_CACHE_ROOM=ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE"}),
              m_runs[0].arguments);
  } else {
    // The firmware does not tell it can wait: refused, nothing sent.
    EXPECT_TRUE(m_runs.empty()) << output;
  }
}

TEST_F(ModifyCacheTest, ArrayAcceleratorTagsEachDriveOnOrOff) {
  std::string output = Run("controller slot=2 logicaldrive 1 modify arrayaccelerator=disable");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ((std::vector<std::string>{"4 ATTR_NAME_UNIQUE_ID=" + Id(1)}), m_runs[0].arguments);
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", m_runs[0].device);

  output = Run("controller slot=2 logicaldrive all modify caching=enable");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(3u, m_runs.size()) << output;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ((std::vector<std::string>{"1 ATTR_NAME_UNIQUE_ID=" + Id(i + 1)}), m_runs[i].arguments);
}

TEST_F(ModifyCacheTest, ArrayAcceleratorRefusalsSendNothing) {
  struct Case {
    const char* command;
    const char* text;
  } cases[] = {
      {"controller slot=2 logicaldrive 1 modify arrayaccelerator=Enable", "Invalid parameters."},
      {"controller slot=2 modify arrayaccelerator=enable", "The specified target must be a logicaldrive."},
      {"controller slot=2 logicaldrive 1 modify arrayaccelerator=enable caching=disable", "caching"},
  };
  for (const Case& c : cases) {
    const std::string output = Run(c.command);
    EXPECT_EQ(1, CError::GetErrorCode()) << c.command;
    EXPECT_TRUE(Has(output, c.text)) << c.command << "\n" << output;
    EXPECT_TRUE(m_runs.empty()) << c.command;
  }
  // The query lists the choices and sends nothing.
  const std::string output = Run("controller slot=2 logicaldrive 1 modify arrayaccelerator=?");
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "enable (default value)")) << output;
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
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    nlohmann::json& drives = topology["controllers"][0]["arrays"][1]["logicalDrives"];
    drives[0]["details"]["ssdCaching"] = {{"role", "primary"}, {"other", 2}, {"algorithm", 1}, {"writePolicy", 1},
                               {"lineSize", 64}, {"state", 1}};
    drives[1]["details"]["ssdCaching"] = {{"role", "cache"}, {"other", 1}, {"algorithm", 1}, {"writePolicy", 1},
                               {"lineSize", 64}, {"state", 1}};
    drives[1]["raidLevel"] = "0";
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(CachingPairTest, ArrayAcceleratorOfACachingPairIsRefusedWithoutAChange) {
  const std::string output = Run("controller slot=2 logicaldrive 2 modify arrayaccelerator=enable");
  EXPECT_EQ(1, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "Cannot enable/disable caching on a logical drive that is")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(CachingPairTest, SsdCachingParametersOfACachedDrive) {
  std::string output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback maxlureadcmds=16");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "when using a RAID 0 cache volume could result in data loss"));
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ((std::vector<std::string>{"8 ATTR_NAME_CACHE_WRITE_POLICY=ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK",
                                      "8 ATTR_NAME_MAX_LU_READ_COMMANDS=16"}),
            m_runs[0].arguments);

  Questions::answer = false;
  output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=2 logicaldrive 2 modify maxlureadcmds=16");
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_EQ(1u, m_runs.size()) << output;

  // A parameter the handler does not take is reported; nothing runs.
  output = Run("controller slot=2 logicaldrive 2 modify writepolicy=writeback size=8");
  EXPECT_EQ(1, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "size")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyCacheTest, SsdCachingParametersOfADriveOutsideAPair) {
  const std::string output = Run("controller slot=2 logicaldrive 1 modify writepolicy=writeback");
  EXPECT_EQ(1, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "The selected logical drive does not have a cache LUN.")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyCacheTest, SsdBypassSetsTheArrayAccelerationMode) {
  struct Case {
    const char* command;
    const char* argument;
  } cases[] = {
      {"controller slot=2 array A modify ssdflintpath=enable",
       "8 ATTR_NAME_ACCELERATION_MODE=ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH"},
      {"controller slot=2 array B modify ssdflintpath=disable",
       "8 ATTR_NAME_ACCELERATION_MODE=ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"},
  };
  for (const Case& c : cases) {
    const std::string output = Run(c.command);
    ASSERT_EQ(0, CError::GetErrorCode()) << output;
    ASSERT_EQ(1u, m_runs.size()) << c.command << output;
    EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", m_runs[0].device);
    EXPECT_EQ(std::vector<std::string>{c.argument}, m_runs[0].arguments);
  }
  for (const char* command : {"controller slot=2 modify ssdflintpath=enable", "controller slot=2 logicaldrive 1 modify ssdflintpath=enable"}) {
    const std::string output = Run(command);
    EXPECT_EQ(1, CError::GetErrorCode());
    EXPECT_TRUE(Has(output, "The specified target must be an array.")) << output;
    EXPECT_TRUE(m_runs.empty());
  }
  const std::string output = Run("controller slot=2 array A modify ssdflintpath=?");
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_TRUE(Has(output, "Available options are:")) << output;
  EXPECT_TRUE(m_runs.empty());
}

// A controller whose cache is not configured refuses the ratio, even the
// query.
class UnconfiguredCacheTest : public ModifyCacheTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology;
    {
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    topology["controllers"][0]["information"]["cache"]["flags"] = 0x10000;
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(UnconfiguredCacheTest, CacheRatioIsRefused) {
  for (const char* command : {"controller slot=2 modify cacheratio=25/75", "controller slot=2 modify cacheratio=?"}) {
    const std::string output = Run(command);
    EXPECT_EQ(1, CError::GetErrorCode()) << command;
    EXPECT_TRUE(Has(output, "Caching is currently disabled for all logical drives. Setting the cache ratio is not "
                            "allowed until a logical drive enables caching."))
        << output;
    EXPECT_TRUE(m_runs.empty());
  }
}

}  // namespace
