// What one "rescankeys" costs the controllers, counted by the simulated
// platform on a copy of encryption-lab.json after the tool's start-up: the
// one key rescan it asks for, the role-page and IDENTIFY reads that the
// operation lookup (every operation filter of the controller runs) and the
// re-enumeration of the controller make.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/dispatch/storage_cli.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "common/global_lock.h"
#include "common/output_stream.h"
#include "core/controller_lock.h"
#include "operations/encryption/encryption.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace {

class EncryptionDispatchTest : public SimulatedAppTest {
 protected:
  EncryptionDispatchTest() : SimulatedAppTest("encryption-lab.json") {}
  void TearDown() override {
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  std::string Run(const std::string& command) { return RunCommand(command); }
};

TEST_F(EncryptionDispatchTest, OneRescanSendsOneKeyRescanAndRereadsTheControllerOnce) {
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  EXPECT_EQ("", Run("controller slot=2 rescankeys"));
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_EQ(1u, counters.EncryptionCommands(24, true));
  // No other encryption write.
  for (std::uint32_t code = 10; code <= 34; ++code) {
    if (code != 24) {
      EXPECT_EQ(0u, counters.EncryptionCommands(code, true)) << code;
    }
  }
  // Neither the key rescan nor any other controller operation's filter
  // needs the role page. IDENTIFY is read twice: once by the refresh of
  // the controller when the target is resolved, once by the
  // re-enumeration after the rescan, which the next command relies on;
  // the operation lookup and the rescan itself read it not at all.
  EXPECT_EQ(0u, counters.EncryptionCommands(2, false));
  EXPECT_EQ(2u, counters.Commands(0x11));
}

}  // namespace
