// "show detail" and configuration reports of drives on the erase-lab
// topology, through the built tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

class EraseLabShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/erase-lab.json", m_topology);
  }

  int Run(const std::vector<std::string>& args, std::string& output) {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  ScratchDir m_dir;
  std::string m_topology;
};

// A controller that runs erases itself gets no sanitize detection: its
// drives show no sanitize support, whatever its identify data holds.
TEST_F(EraseLabShowTest, ADriveOfAControllerThatErasesItselfShowsNoSanitizeSupport) {
  std::string output;
  for (const char* drive : {"1I:1:2", "1I:1:1"}) {
    ASSERT_EQ(Run({"ctrl", "slot=1", "pd", drive, "show", "detail"}, output), 0) << output;
    EXPECT_NE(output.find("Sanitize Erase Supported: False"), std::string::npos) << drive << output;
    EXPECT_EQ(output.find("Unrestricted Sanitize Supported: True"), std::string::npos) << drive << output;
  }
}

// 1I:1:13's restricted sanitize failed: a "show" reads the failure and
// sends the clear, which the drive refuses, so it stays failed. Its
// failure made unrestricted, the same show takes it out of the failure
// mode (saved as idle).
TEST_F(EraseLabShowTest, AShowClearsAFailedSanitizeOnlyWhereTheDriveAllowsIt) {
  for (const bool restricted : {true, false}) {
    SCOPED_TRACE(restricted);
    std::filesystem::remove(m_topology);
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/erase-lab.json", m_topology);
    nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(m_topology));
    for (nlohmann::json& drive : lab["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:13") drive["details"]["sanitize"]["restricted"] = restricted;
    std::ofstream(m_topology) << lab.dump(2);
    std::string output;
    ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:13", "show"}, output), 0) << output;
    const nlohmann::json saved = nlohmann::json::parse(qmvlk_test::ReadFile(m_topology));
    for (const nlohmann::json& drive : saved["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:13") {
        EXPECT_EQ(drive["details"]["sanitize"]["state"], restricted ? "failed" : "idle") << drive.dump();
      }
  }
}

// A drive the topology marks as a member of an unsupported configuration:
// its own listing warns, and a command that changes the controller names
// it in the controller's report; its neighbour in the same array is
// neither warned nor named.
TEST_F(EraseLabShowTest, AnUnsupportedConfigurationMemberIsWarnedAndNamed) {
  nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(m_topology));
  for (nlohmann::json& drive : lab["controllers"][0]["physicalDrives"])
    if (drive["location"] == "1I:1:3") drive["details"]["unsupportedConfigMember"] = true;
  std::ofstream(m_topology) << lab.dump(2);
  const std::string warning = "This physical drive is part of a logical drive that is not supported by the current";

  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:3", "show"}, output), 0) << output;
  EXPECT_NE(output.find(warning), std::string::npos) << output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:1", "show"}, output), 0) << output;
  EXPECT_EQ(output.find(warning), std::string::npos) << output;

  // The drive itself stays configured: the erase refuses it after the
  // report.
  EXPECT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:3", "modify", "erase", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("Reason: Not available because the drive is currently configured"), std::string::npos)
      << output;
  // The controller is named as the diagnostic report names it.
  EXPECT_NE(output.find("\nController: Corvex C400i in Embedded Slot\nThe following physical drive(s) is part of a "
                        "logical drive that is not supported"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(" 1I:1:3"), std::string::npos) << output;
  EXPECT_EQ(output.find("1I:1:1,"), std::string::npos) << output;
}

// A drive the controller erases, whose erase-progress read the controller
// refuses: the refused query's report is shown (an erase in progress at
// 0%, no erase status), the show says the read failed, and the refusal
// leaves the drive as it was.
TEST_F(EraseLabShowTest, ARefusedEraseProgressReadShowsTheErasePendingAtZeroAndTheReadsError) {
  const std::vector<std::string> show = {"ctrl", "slot=0", "pd", "1I:1:11", "show"};
  std::string output;
  ASSERT_EQ(Run(show, output), 0) << output;
  ASSERT_NE(output.find("Status: Erase Complete"), std::string::npos) << output;
  ASSERT_NE(output.find("Erase Percent Complete: 100%"), std::string::npos) << output;

  nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(m_topology));
  lab["controllers"][0]["faults"] = {{{"opcode", "0xE5"}, {"commandStatus", 4}, {"after", 0}}};
  std::ofstream(m_topology) << lab.dump(2);
  EXPECT_NE(Run(show, output), 0) << output;
  const std::string text = qmvlk_test::Unwrapped(output);
  EXPECT_NE(text.find("Error: physicaldrive 1I:1:11: The erase progress (SENSE DRIVE ERASE PROGRESS) could not be read."),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Status: Erase In Progress\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Erase Percent Complete: 0%\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Erase Complete"), std::string::npos) << output;
  EXPECT_EQ(output.find("Erase Pattern"), std::string::npos) << output;
  nlohmann::json saved = nlohmann::json::parse(qmvlk_test::ReadFile(m_topology));
  for (nlohmann::json* each : {&lab, &saved}) (*each)["controllers"][0].erase("faults");
  EXPECT_EQ(saved, lab);
}

}  // namespace
