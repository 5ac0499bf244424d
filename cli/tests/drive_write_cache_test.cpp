// "modify drivewritecache" as a user meets it: the built tool on a copy of
// two-arrays.json, the controller parameters read back from the saved
// topology (the drive write cache is bit 0 of byte 125, "driveFlags").
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

class DriveWriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json");
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    // Other drive flags set: a change of the cache bit keeps them.
    topology["controllers"][0]["information"]["parameters"]["driveFlags"] = 0x06;
    m_topology = m_dir.file("topology.json");
    std::ofstream(m_topology) << topology.dump(2);
  }

  int Run(const std::string& command, std::string& output, const std::string& input = "") {
    std::vector<std::string> args;
    for (std::size_t at = 0; at < command.size();) {
      const std::size_t end = command.find(' ', at);
      args.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? command.size() : end + 1;
    }
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology}, input, m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  json Parameters() {
    std::ifstream in(m_topology);
    return json::parse(in)["controllers"][0]["information"]["parameters"];
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(DriveWriteCacheTest, ForcedEnableSetsTheCacheBitOnlyAndDisableClearsIt) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify drivewritecache=enable forced", output)) << output;
  json enabled = Parameters();
  EXPECT_EQ(0x07, enabled.value("driveFlags", -1)) << output;

  ASSERT_EQ(0, Run("ctrl slot=2 modify drivewritecache=disable", output)) << output;
  EXPECT_EQ(output.find("Continue?"), std::string::npos) << output;
  json disabled = Parameters();
  EXPECT_EQ(0x06, disabled.value("driveFlags", -1));
  enabled.erase("driveFlags");
  disabled.erase("driveFlags");
  EXPECT_EQ(enabled, disabled);
}

// Run from a script the safety question cannot be asked: without "forced"
// nothing is changed, and the user is told why.
TEST_F(DriveWriteCacheTest, EnableWithoutForcedChangesNothing) {
  const json before = Parameters();
  std::string output;
  Run("ctrl slot=2 modify drivewritecache=enable", output, "y\n");
  EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
  EXPECT_EQ(before, Parameters());
}

TEST_F(DriveWriteCacheTest, QueryListsBothValuesAndBadInputChangesNothing) {
  const json before = Parameters();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify drivewritecache=?", output)) << output;
  EXPECT_NE(output.find("enable"), std::string::npos) << output;
  EXPECT_NE(output.find("disable"), std::string::npos) << output;

  for (const char* command : {"ctrl slot=2 modify drivewritecache=maybe forced",
                              "ctrl slot=2 modify drivewritecache=enable size=8 forced",
                              "ctrl slot=2 ld 1 modify drivewritecache=enable forced"}) {
    EXPECT_NE(0, Run(command, output)) << command << "\n" << output;
    EXPECT_NE(output.find("Error:"), std::string::npos) << command << "\n" << output;
  }
  EXPECT_EQ(before, Parameters());
}

}  // namespace
