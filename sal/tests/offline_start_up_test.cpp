// Start-up of another application ("qmvlk") in offline mode: the offline
// set and capability, with their log lines, and the offline application
// information; "-debuglog" adds the console to the debug log until
// shutdown.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/read_cache.h"
#include "common/debug_log.h"
#include "core/global_capability_mask.h"
#include "sal/application_info.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sal/tests/sal_log_capture.h"
#include "sim/tests/port_fixture.h"

namespace {

// Starts the application layer in offline mode on a simulated controller, then checks the
// capability flag, the order of the log lines, the application information and the debug log up to
// shutdown. The command cache and the offline capability are process-wide switches, so the
// tear-down turns both off for the next test.
class OfflineStartUpTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override {
    Interface::CommandMod::SetCommandCacheEnabled(false);
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
  }
};

TEST_F(OfflineStartUpTest, OfflineSetCapabilityAndInformation) {
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(BundledTopology("single-controller.json"), error)) << error;
  // Attached after the topology is installed and before the start-up, so that the lines compared
  // below are those of Initialize.
  SalTest::LogCapture log;
  // Shows that the true after Initialize is set by the start-up and not left over.
  EXPECT_FALSE(Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport);
  VLKSAL::Initialize("qmvlk", true, true, true);
  EXPECT_TRUE(Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport);
  EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.m_discoveryRescanDisabled);
  EXPECT_EQ((std::vector<std::string>{"SAL: Register Operations", "SAL: Register Offline Operations",
                                      "SAL: Enable offline operations", "SAL: Register supported controllers",
                                      "SAL: Reenumerate top level devices"}),
            log.Take());
  const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
  // An ASSERT, because info[2] below would read past the end of a shorter list.
  ASSERT_EQ(15u, info.size());
  EXPECT_EQ(std::make_pair(std::string("OperationMode"), std::string("Offline")), info[2]);
  EXPECT_EQ("", VLKSAL::GetLastErrorMessage());

  EXPECT_TRUE(Common::DebugLog::IsActive());
  // Called in the test body, since the tear-down does not shut the layer down and the debug log
  // has to be checked on both sides of it.
  SalTest::ShutdownAndForget();
  EXPECT_FALSE(Common::DebugLog::IsActive());
}

}  // namespace
