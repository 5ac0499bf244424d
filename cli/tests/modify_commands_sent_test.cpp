// What "modify" sends to a simulated controller, counted: the tool started
// as a command's start-up starts it, on a copy of a bundled topology (the
// copy is written back). The application layer starts once per process, so
// the steps run in order in one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_error.h"
#include "command/read_cache.h"
#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "schema/array_controller.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace {

class ModifyCommandsSentTest : public SimulatedAppTest {
 protected:
  ModifyCommandsSentTest() : SimulatedAppTest("controller-settings.json") {}

  std::string Run(const std::string& command) { return RunCommand(command); }

  Common::shared_ptr<Core::Device> Controller() {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
};

TEST_F(ModifyCommandsSentTest, OneWriteAndNoReadAfterIt) {
  Sim::Counters& counters = m_port->GetCounters();
  const Common::shared_ptr<Core::Device> controller = Controller();
  ASSERT_TRUE(controller);
  // What the command line sends for a command that changes nothing (the
  // target's resolution and locks).
  counters.Reset();
  Run("controller slot=0 modify queuedepth=?");
  ASSERT_EQ(0, CError::m_nErrorCode);
  const std::uint64_t dispatchSenses = counters.Commands(0x64);

  struct Case {
    const char* command;
    std::uint8_t write;  // the opcode of the one write
    const char* attribute;
    const char* value;  // as the next command reads it
  } cases[] = {
      {"controller slot=0 modify rebuildpriority=low", 0x63, "ATTR_NAME_REBUILD_PRIORITY",
       "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW"},
      {"controller slot=0 modify queuedepth=8", 0x63, "ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_8"},
      {"controller slot=0 modify mnpdelay=45", 0x62, "ATTR_NAME_MNP_DELAY", "45"},
      {"controller slot=0 modify surfacescandelay=7", 0x60, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    counters.Reset();
    const std::string output = Run(c.command);
    EXPECT_EQ(0, CError::m_nErrorCode) << output;
    // The write's own sense is answered by what the target's selection read
    // from the controller once the command held it; the controller is not
    // read again after the write.
    EXPECT_EQ(dispatchSenses, counters.Commands(0x64));
    for (std::uint8_t opcode : {0x60, 0x62, 0x63})
      EXPECT_EQ(opcode == c.write ? 1u : 0u, counters.Commands(opcode)) << int(opcode);
    Run("controller slot=0 modify queuedepth=?");
    EXPECT_EQ(c.value, controller->GetValueFor(c.attribute));
  }

  // A refused value sends nothing, and leaves nothing on the operation for
  // the next command.
  counters.Reset();
  Run("controller slot=0 modify surfacescanmode=idle");
  EXPECT_EQ(1, CError::m_nErrorCode);
  EXPECT_EQ(dispatchSenses, counters.Commands(0x64));
  for (std::uint8_t opcode : {0x60, 0x62, 0x63}) EXPECT_EQ(0u, counters.Commands(opcode)) << int(opcode);
  counters.Reset();
  Run("controller slot=0 modify parallelsurfacescancount=3");
  EXPECT_EQ(0, CError::m_nErrorCode);
  EXPECT_EQ(1u, counters.Commands(0x60));
  EXPECT_EQ("7", controller->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_DELAY")) << "the delay is kept";
  EXPECT_EQ(0u, counters.Commands(0x63));
}

}  // namespace
