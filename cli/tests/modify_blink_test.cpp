// The "led" keyword of "modify" in the test's process on a copy of
// erase-lab.json after the tool's own start-up, with stand-ins for the
// blink operations of controllers, logical drives and physical drives
// that record every run; the logical drives' stand-in publishes the
// capability tree of the tool's own blink operation (1 - 86400 seconds),
// the others none, so the command's own limits hold for them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/capability_tree_fixture.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/tests/stand_in_operation.h"
#include "core/operation_registry.h"
#include "operations/config/write_device_blink.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

namespace Trees = CapabilityTrees;
using qmvlk_test::StandInOperation;
using Handle = Common::shared_ptr<Core::Device>;

class ModifyBlinkTest : public SimulatedAppTest {
 protected:
  ModifyBlinkTest() : SimulatedAppTest("erase-lab.json") {}

  void SetUp() override {
    Add<Schema::ArrayController>([](const Handle&) { return Trees::Root({}); });
    Add<Schema::PhysicalDrive>([](const Handle&) { return Trees::Root({}); });
    Add<Schema::LogicalDrive>([](const Handle& drive) { return Operations::WriteDeviceBlink().pCapabilities(drive); });
    SimulatedAppTest::SetUp();
  }

  void TearDown() override {
    SimulatedAppTest::TearDown();
    for (const auto& remove : m_added) remove();
  }

  template <typename DeviceType>
  void Add(StandInOperation::Tree tree) {
    auto* raw = new StandInOperation("OPERATION_WRITE_DEVICE_BLINK", std::move(tree), m_runs);
    Common::shared_ptr<Core::DeviceOperation> shared(raw);
    auto& list = DeviceOperationRegistry<DeviceType>::sm_operations;
    list.push_back(shared);
    m_added.push_back([raw, &list] {
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == raw) {
          list.erase(it);
          return;
        }
    });
  }

  std::vector<qmvlk_test::Run> m_runs;

 private:
  std::vector<std::function<void()>> m_added;
};

// Each command: the devices blinked with the interval each was sent, the
// code, a text it prints.
TEST_F(ModifyBlinkTest, DurationsAreCheckedAndEachDeviceGetsItsInterval) {
  using Blinks = std::vector<std::pair<std::string, std::string>>;  // device, interval
  const std::string controller = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
  const struct {
    std::string command;
    Blinks blinks;
    int code;
    std::string printed;
  } cases[] = {
      {"physicaldrive 1I:1:1,1I:1:9 modify led=on duration=60", {{"1I:1:1", "60"}, {"1I:1:9", "60"}}, 0, ""},
      {"logicaldrive 1 modify led=off", {{"logicaldrive 1", "0"}}, 0, ""},
      {"modify led=on", {{controller, "3600"}}, 0, ""},
      {"modify led=on duration=0005", {{controller, "5"}}, 0, ""},
      {"modify led=on duration=86400", {{controller, "86400"}}, 0, ""},
      {"modify led=off duration=60", {{controller, "0"}}, 0, ""},
      // 2^32 + 1 does not fit 32 bits: refused, not read as 1.
      {"modify led=on duration=4294967297", {}, 1, "Invalid parameters."},
      {"modify led=on duration=86401", {}, 1, "1 - 86400 seconds"},
      {"modify led=on duration=0", {}, 1, "1 - 86400 seconds"},
      {"modify led=on duration=+5", {}, 1, "Invalid parameters."},
      {"modify led=on duration=?", {}, 0, "1 - 86400 seconds"},
      {"modify led=?", {}, 0, "Available options are:\n   on\n   off"},
      {"modify led=blue", {}, 1, "Error: blue"},
      // The limits the logical drive's operation publishes.
      {"logicaldrive 1 modify led=on duration=?", {}, 0, "1 - 86400 seconds"},
      {"logicaldrive 1 modify led=on duration=86400", {{"logicaldrive 1", "86400"}}, 0, ""},
      {"logicaldrive 1 modify led=on duration=86401", {}, 1, "1 - 86400 seconds"},
      {"logicaldrive 1 modify led=on duration=0", {}, 1, "1 - 86400 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_runs.clear();
    CError::m_nErrorCode = 0;
    const std::string printed = RunCommand("controller slot=0 " + c.command);
    Blinks blinks;
    for (const auto& run : m_runs) {
      std::string interval = "none";
      bool concatenated = false;
      for (const auto& argument : run.arguments) {
        if (argument.first == "ATTR_NAME_BLINK_INTERVAL") interval = argument.second;
        if (argument.first == "ATTR_NAME_CONCATENATE") concatenated = argument.second == "ATTR_VALUE_CONCATENATE_TRUE";
      }
      EXPECT_TRUE(concatenated);
      blinks.push_back({run.device, interval});
    }
    EXPECT_EQ(c.blinks, blinks);
    EXPECT_EQ(c.code, CError::m_nErrorCode) << printed;
    EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
  }
}

}  // namespace
