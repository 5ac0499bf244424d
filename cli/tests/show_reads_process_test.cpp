// What the read-only commands check, as a user meets them: the built
// qmvlkcli on a copy of a bundled topology.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

class ShowReadsProcessTest : public qmvlk_test::TopologyCopyTest {};

// "first" and "index=" take the controller as it is found for a command
// that only reads: none of the selection's checks or warnings, which the
// same controller named by its slot gets.
TEST_F(ShowReadsProcessTest, FirstAndIndexShowTheControllerWithoutTheSelectionChecks) {
  UseTopology("single-controller.json");
  const char kWarning[] = "FIRMWARE UPGRADE REQUIRED: A firmware update is recommended";
  ASSERT_EQ(0, Run("ctrl slot=0 show")) << m_output;
  ASSERT_NE(std::string::npos, m_output.find(kWarning)) << m_output;
  for (const char* command : {"ctrl first show", "ctrl index=1 show"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(0, Run(command)) << m_output;
    EXPECT_NE(std::string::npos, m_output.find("in Slot 0")) << m_output;
    EXPECT_EQ(std::string::npos, m_output.find(kWarning)) << m_output;
  }
}

// A tape drive whose identify the controller refuses is still listed; its
// identify data, transferred as nothing, reads as zeros: no port, box 0 and
// bay 0.
TEST_F(ShowReadsProcessTest, ATapeDriveWhoseIdentifyFailsStandsInBoxZeroBayZero) {
  UseTopology("hba-enclosures.json");
  ASSERT_EQ(0, Run("ctrl slot=1 tapedrive all show")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("   tapedrive 0:0 (box 0:bay 0, OK)\n")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("   tapedrive 2E:Unknown:Unknown (port 2E:box Unknown:bay Unknown,"))
      << m_output;
}

// A drive whose master key could not be fetched for a connection issue
// shows it under the label of the name the drive read publishes.
TEST_F(ShowReadsProcessTest, TheMasterKeyConnectionLineOfAnEncryptedDrive) {
  UseTopology("encryption-lab.json", [](json& topology) {
    Controller(topology)["physicalDrives"][0]["details"]["encryption"]["flags"] = 0x80;
  });
  ASSERT_EQ(0, Run("ctrl slot=1 pd 1I:1:1 show detail")) << m_output;
  EXPECT_NE(std::string::npos,
            m_output.find("\n         Physical Drive Encryption: On\n"
                          "         Encryption Master Key not retried from QVRN (Connection Issue): True\n"))
      << m_output;
}

}  // namespace
