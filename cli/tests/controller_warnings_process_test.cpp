// The unsupported-configuration report printed when a slot names a
// controller, through the built tool on a copy of single-controller.json
// whose controller reports an unsupported configuration and marks two of
// its drives as members of the disabled logical drive.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ReadCommandLog;
using qmvlk_test::SentCommand;

constexpr int kIdentifyPhysicalDrive = 0x15;

const char kReport[] =
    "\n\nController: Corvex C400i in Embedded Slot has an unsupported configuration. You may reconfigure the "
    "controller, but the existing configuration and data will be overwritten and potentially lost.\n"
    "\nController: Corvex C400i in Embedded Slot\n"
    "The following physical drive(s) is part of a logical drive that is not supported by the current "
    "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
    "modification to the controller will result in the loss of all existing data on the disabled logical "
    "drive(s).\n"
    " 1I:1:1,  1I:1:2\n";
const char kMembers[] = "\n 1I:1:1,  1I:1:2\n";

class ControllerWarningsProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  void SetUp() override {
    Load("single-controller.json");
    nlohmann::json& controller = m_parsed["controllers"][0];
    controller["information"]["identify"]["swappedCableFlags"] = 4;
    for (nlohmann::json& drive : controller["physicalDrives"]) {
      if (drive["location"] == "1I:1:1" || drive["location"] == "1I:1:2") {
        drive["details"]["unsupportedConfigMember"] = true;
      }
    }
    Save();
  }

  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // How many times the last run asked the controller to identify a drive.
  std::size_t DriveIdentifies() const {
    std::size_t count = 0;
    for (const SentCommand& sent : ReadCommandLog(m_dir.file("commands.log"))) {
      if (sent.Opcode() == kIdentifyPhysicalDrive) ++count;
    }
    return count;
  }
};

// The report names the member drives from the run's first command on,
// once per command that names the controller; each drive is identified
// once per command: the show's second read of the controller is answered
// from what the selection's fresh read left in the command cache.
TEST_F(ControllerWarningsProcessTest, TheMemberDrivesAreNamedInEveryCommandThatSelectsTheController) {
  const struct {
    const char* command;
    int status;
    std::size_t reports;
  } cases[] = {
      {"ctrl slot=0 show", 0, 1},
      {"ctrl slot=0 show config detail", 0, 1},
      {"ctrl slot=0 show ; ctrl slot=0 show", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(c.status, Run(c.command, output)) << output;
    EXPECT_EQ(0u, output.find(kReport)) << output;
    EXPECT_EQ(c.reports, Count(output, kReport)) << output;
    // The four drives of the controller, read once by each command.
    EXPECT_EQ(4 * c.reports, DriveIdentifies());
  }
}

// A controller its checks refuse is not read again: its drives are not in
// the tree, none is asked for, and the report names none.
TEST_F(ControllerWarningsProcessTest, ARefusedControllerIsNotReadForItsReport) {
  m_parsed["controllers"][0]["information"]["cache"]["flags"] = 0x90001;  // an incompatible cache module
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 show", output)) << output;
  EXPECT_NE(std::string::npos, output.find("has an unsupported configuration.")) << output;
  EXPECT_NE(std::string::npos, output.find("CACHE STATUS PROBLEM DETECTED: Incompatible Cache Module")) << output;
  EXPECT_EQ(std::string::npos, output.find(kMembers)) << output;
  EXPECT_EQ(0u, DriveIdentifies());
}

}  // namespace
