// "show detail" of drives on the erase-lab topology, through the built
// tool: a controller that runs sanitize erases itself reports each drive's
// sanitize support in its identify-physical-drive data, and the drive
// shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST_F(EraseLabShowTest, ADriveOfAControllerThatErasesItselfShowsTheSanitizeTheControllerReports) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=1", "pd", "1I:1:2", "show", "detail"}, output), 0) << output;
  EXPECT_NE(output.find("Sanitize Erase Supported: True"), std::string::npos) << output;
  EXPECT_NE(output.find("Sanitize Estimated Max Erase Time: 10 hour(s) 0 minute(s)"), std::string::npos) << output;
  EXPECT_NE(output.find("Unrestricted Sanitize Supported: True"), std::string::npos) << output;

  // Its neighbour has no sanitize in the controller's data.
  ASSERT_EQ(Run({"ctrl", "slot=1", "pd", "1I:1:1", "show", "detail"}, output), 0) << output;
  EXPECT_NE(output.find("Sanitize Erase Supported: False"), std::string::npos) << output;
}

}  // namespace
