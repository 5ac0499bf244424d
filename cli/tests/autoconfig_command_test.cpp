// "autoconfig" as a user meets it: the built tool on a copy of a topology,
// in the offline environment or outside it. Alone, it configures the boot
// controller; after a target, that controller. Every refusal leaves the
// saved topology byte for byte as it was.

#include <gtest/gtest.h>

#include <csignal>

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
      {{"\vautoconfig\f"}, false, false, "Error: This command is only valid in the offline environment"},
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

// The drives within a tenth of the smallest go to the ordinary creation,
// which asks its own questions: three 300 GB drives beside one of 320 GB
// are all chosen, and the creation's question about the capacity left
// unused is refused on the command line with its "forced" warning, which a
// "forced" typed after "autoconfig" does not change (it is discarded).
// 300 GB beside 400 GB: the 300 GB drive alone, RAID 0, nothing asked.
TEST_F(AutoConfigCommandTest, TheChosenDrivesGoToTheCreationWithItsQuestions) {
  const struct {
    std::vector<std::string> args;
    std::vector<int> gigabytes;
    int status;
    json dataDrives;  // of the array made; null: nothing made
    const char* raid;
  } cases[] = {
      {{"autoconfig"}, {300, 320, 300, 300}, 1, json(), ""},
      {{"ctrl", "slot=1", "autoconfig", "forced"}, {300, 320, 300, 300}, 1, json(), ""},
      {{"autoconfig"}, {300, 400}, 0, json::array({"1I:1:1"}), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + std::to_string(c.gigabytes.size()));
    UseTopology("offline-boot.json", [&](json& t) {
      json& drives = t["controllers"][1]["physicalDrives"];
      const json model = drives[0];
      drives = json::array();
      for (std::size_t i = 0; i < c.gigabytes.size(); ++i) {
        json drive = model;
        drive["location"] = "1I:1:" + std::to_string(i + 1);
        drive["number"] = i;
        drive["serialNumber"] = "NEARLYONE" + std::to_string(i);
        drive["sizeBlocks"] = static_cast<long long>(c.gigabytes[i]) * 1000 * 1000 * 1000 / 512;
        drives.push_back(drive);
      }
    });
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(c.status, Run(c.args, true, output)) << output;
    if (c.dataDrives.is_null()) {
      EXPECT_NE(std::string::npos,
                output.find("Warning: The command was not executed. Under this environment you must use the "
                            "\"forced\" flag to complete the operation."))
          << output;
      EXPECT_EQ(before, Text());
      continue;
    }
    const json arrays = Arrays(1);
    ASSERT_EQ(1u, arrays.size()) << Text();
    EXPECT_EQ(c.dataDrives, arrays[0]["dataDrives"]) << Text();
    ASSERT_EQ(1u, arrays[0]["logicalDrives"].size()) << Text();
    EXPECT_EQ(c.raid, arrays[0]["logicalDrives"][0]["raidLevel"]) << Text();
  }
}

// Alone, "autoconfig" resolves no target and takes no lock: while another
// run's lock file stands on the boot controller (a run killed in the
// middle of a creation on slot 1), it configures that controller all the
// same. After a target the controller is locked first, and refused.
TEST_F(AutoConfigCommandTest, AloneItTakesNoLockAfterATargetItIsRefusedWhileLocked) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::size_t arrays;
  } cases[] = {
      {{"ctrl", "slot=1", "autoconfig"}, 1, 0},
      {{"autoconfig"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
      if (entry.path().filename().string().find(".lock.") != std::string::npos) std::filesystem::remove(entry.path());
    UseTopology("offline-boot.json", [](json& t) {
      t["controllers"][1]["faults"] = json::array({{{"opcode", "0x51"}, {"signal", "SIGKILL"}}});
    });
    std::string output;
    ASSERT_EQ(128 + SIGKILL, Run({"ctrl", "slot=1", "create", "type=ld", "drives=1I:1:1", "raid=0", "forced"},
                                 false, output))
        << output;
    json topology = json::parse(Text());
    topology["controllers"][1].erase("faults");
    std::ofstream(m_topology) << topology.dump(2);
    const std::string before = Text();
    EXPECT_EQ(c.status, Run(c.args, true, output)) << output;
    EXPECT_EQ(c.status != 0,
              output.find("is locked by another instance") != std::string::npos)
        << output;
    EXPECT_EQ(c.arrays, Arrays(1).size()) << Text();
    if (c.status != 0) {
      EXPECT_EQ(before, Text());
    }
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
