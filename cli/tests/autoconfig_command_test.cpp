// "autoconfig" as a user meets it: the built tool on a copy of a topology,
// in the offline environment or outside it. Alone, it configures the boot
// controller; after a target, that controller. Every refusal leaves the
// saved topology byte for byte as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using json = nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

class AutoConfigCommandTest : public ::testing::Test {
 protected:
  void UseTopology(const std::string& name, const std::function<void(json&)>& edit = nullptr) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    if (edit) edit(topology);
    std::ofstream(m_topology) << topology.dump(2);
  }

  int Run(const std::vector<std::string>& args, bool offline, std::string& output) {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, offline ? "OZTCLI=TRUE" : "OZTCLI="}, "",
                m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  std::string Text() const { return qmvlk_test::ReadFile(m_topology); }
  json Arrays(std::size_t controller) const { return json::parse(Text())["controllers"][controller]["arrays"]; }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(AutoConfigCommandTest, AloneItMakesARaid5OnTheBootController) {
  UseTopology("offline-boot.json");
  std::string output;
  ASSERT_EQ(0, Run({"autoconfig"}, true, output)) << output;
  EXPECT_TRUE(Arrays(0).empty()) << Text();
  const json arrays = Arrays(1);
  ASSERT_EQ(1u, arrays.size()) << Text();
  EXPECT_EQ(json::array({"1I:1:1", "1I:1:2", "1I:1:3"}), arrays[0]["dataDrives"]) << Text();
  ASSERT_EQ(1u, arrays[0]["logicalDrives"].size()) << Text();
  EXPECT_EQ("5", arrays[0]["logicalDrives"][0]["raidLevel"]) << Text();
}

TEST_F(AutoConfigCommandTest, RefusalsChangeNothing) {
  const struct {
    std::vector<std::string> args;
    bool offline;
    bool withLogicalDrive;
    const char* message;
  } cases[] = {
      {{"autoconfig"}, false, false, "Error: This command is only valid in the offline environment"},
      {{"ctrl", "slot=1", "autoconfig"}, false, false, "Error: This command is only valid in the offline environment"},
      {{"ctrl", "slot=0", "autoconfig"}, true, false,
       "Error: Auto configuration is only supported if the specified controller is a\n       boot controller."},
      {{"autoconfig"}, true, true,
       "Error: Auto configuration is only supported if there are no logical drives\n       already defined on this "
       "controller"},
  };
  for (const auto& c : cases) {
    UseTopology("offline-boot.json", [&](json& t) {
      if (c.withLogicalDrive)
        t["controllers"][1]["arrays"] = json::parse(
            R"([{"id": "A", "dataDrives": ["1I:1:1"], "logicalDrives": [{"number": 0, "raidLevel": "0", "sizeBlocks": 2097152}]}])");
    });
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.args, c.offline, output)) << c.message << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    EXPECT_EQ(before, Text()) << c.message;
  }
}

// Three 300 GB drives and one of 320 GB: all four are chosen, RAID 5, and
// the creation asks nothing about the capacity it leaves unused, which no
// one could answer here; a "forced" typed after the target changes nothing.
TEST_F(AutoConfigCommandTest, DrivesOfNearlyOneSizeAreConfiguredWithoutAQuestion) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"autoconfig"}, std::vector<std::string>{"ctrl", "slot=1", "autoconfig", "forced"}}) {
    SCOPED_TRACE(args.back());
    UseTopology("offline-boot.json", [](json& t) {
      json& drives = t["controllers"][1]["physicalDrives"];
      const json model = drives[0];
      drives = json::array();
      const int gigabytes[] = {300, 320, 300, 300};
      for (int i = 0; i < 4; ++i) {
        json drive = model;
        drive["location"] = "1I:1:" + std::to_string(i + 1);
        drive["number"] = i;
        drive["serialNumber"] = "NEARLYONE" + std::to_string(i);
        drive["sizeBlocks"] = static_cast<long long>(gigabytes[i]) * 1000 * 1000 * 1000 / 512;
        drives.push_back(drive);
      }
    });
    std::string output;
    EXPECT_EQ(0, Run(args, true, output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Warning: The command was not executed")) << output;
    const json arrays = Arrays(1);
    ASSERT_EQ(1u, arrays.size()) << Text();
    EXPECT_EQ(json::array({"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4"}), arrays[0]["dataDrives"]) << Text();
    ASSERT_EQ(1u, arrays[0]["logicalDrives"].size()) << Text();
    EXPECT_EQ("5", arrays[0]["logicalDrives"][0]["raidLevel"]) << Text();
  }
}

// With no boot controller there is nothing to configure.
TEST_F(AutoConfigCommandTest, NoBootControllerIsNoTarget) {
  UseTopology("offline-boot.json", [](json& t) { t.erase("systemRom"); });
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run({"autoconfig"}, true, output)) << output;
  EXPECT_NE(std::string::npos, output.find("Error: The specified target must be a controller.")) << output;
  EXPECT_EQ(before, Text());
}

}  // namespace
