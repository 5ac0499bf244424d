// "show pdctrlinfo" and "modify readpdctrlinfo" on a copy of
// physical-drive-states.json after the tool's own start-up: the report
// names the controller that created each drive's configuration, and the
// process-wide flag behind it is left as the user set it.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/global_capability_mask.h"

namespace {

class CapabilityMaskCommandsTest : public SimulatedAppTest {
 protected:
  CapabilityMaskCommandsTest() : SimulatedAppTest("physical-drive-states.json") {}
  void TearDown() override {
    Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
    SimulatedAppTest::TearDown();
  }
};

TEST_F(CapabilityMaskCommandsTest, CommandsAndTheFlagTheyLeave) {
  const struct {
    std::string command;
    int code;
    std::string printed;
    bool flagAfter;
  } cases[] = {
      {"controller slot=2 show pdctrlinfo", 0, "physicaldrive 1I:1:6 Creating Controller Serial Number: CVX8ES000042\n", false},
      {"controller slot=2 modify readpdctrlinfo=?", 0, "Available options are:\n   on\n   off", false},
      {"controller slot=2 logicaldrive 1 modify readpdctrlinfo=on", 1, "The specified target must be a controller.", false},
      {"controller slot=2 modify readpdctrlinfo=maybe", 1, "Invalid parameters. readpdctrlinfo", false},
      {"controller slot=2 modify readpdctrlinfo=on", 0, "", true},
      // The report ends by switching the flag off, also after the user
      // switched it on.
      {"controller slot=2 show pdctrlinfo", 0, "Controller Serial Number: ", false},
      {"controller slot=2 logicaldrive 1 show pdctrlinfo", 1, "The specified target must be a controller.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string printed = RunCommand(c.command);
    EXPECT_EQ(c.code, CError::m_nErrorCode) << printed;
    EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
    EXPECT_EQ(c.flagAfter, Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo);
  }
}

// The same commands as a user meets them: the built qmvlkcli on a copy of
// the topology. The report prints each drive's creating controller; the
// switch lists its values and takes only a controller.
class CapabilityMaskProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override { UseTopology("physical-drive-states.json"); }
};

TEST_F(CapabilityMaskProcessTest, ReportAndSwitchThroughTheTool) {
  const struct {
    const char* command;
    int code;
    const char* printed;
  } cases[] = {
      {"ctrl slot=2 show pdctrlinfo", 0,
       "physicaldrive 1I:1:6 Creating Controller Serial Number: CVX8ES000042\n"},
      {"ctrl slot=2 modify readpdctrlinfo=?", 0, "Available options are:\n   on\n   off"},
      {"ctrl slot=2 modify readpdctrlinfo=on", 0, ""},
      {"ctrl slot=2 ld 1 modify readpdctrlinfo=on", 1, "The specified target must be a controller."},
      {"ctrl slot=2 show pdctrlinfo extra", 1, "Error:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(c.code, Run(c.command)) << m_output;
    EXPECT_NE(std::string::npos, m_output.find(c.printed)) << m_output;
  }
}

}  // namespace
