// "modify spareactivationmode" as a user meets it: the built tool on a copy
// of spare-mode-sep.json, the mode bit and the RAID 0 spare maps read back
// from the saved topology.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

constexpr int kPredictiveBit = 0x80;

class SpareModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/spare-mode-sep.json");
    m_original = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_original);
  }
  // Writes the topology, changed by edit first.
  void Write(const json& topology) {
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
    std::ofstream(m_log, std::ios::trunc).close();
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log}, input,
                m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  json Controller() {
    std::ifstream in(m_topology);
    return json::parse(in)["controllers"][0];
  }
  // Left out: 0, as the controller reads it.
  int DriveFlags() {
    return Controller().value("information", json::object()).value("parameters", json::object()).value("driveFlags", 0);
  }
  // The saved spare map of a logical drive: its own, else its array's
  // spares.
  std::string SpareMap(int array, int drive) {
    const json a = Controller()["arrays"][array];
    return a["logicalDrives"][drive].value("spareMap", a.value("spares", json::array())).dump();
  }

  // The controller commands of the last run that wrote opcode.
  long Writes(const char* opcode) {
    long n = 0;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      n += cdb.size() == 20 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, opcode) == 0;
    }
    return n;
  }

  ScratchDir m_dir;
  json m_original;
  std::string m_topology;
  std::string m_log = m_dir.file("commands.log");
};

TEST_F(SpareModeTest, PredictiveGivesRaid0DrivesTheirSparesAndFailureTakesThem) {
  Write(m_original);
  std::string output;
  ASSERT_EQ(Run("ctrl slot=0 modify spareactivationmode=predictive forced", output), 0) << output;
  EXPECT_EQ(DriveFlags() & kPredictiveBit, kPredictiveBit);
  EXPECT_EQ(SpareMap(0, 0), R"(["1I:1:3"])");
  EXPECT_EQ(SpareMap(0, 1), R"(["1I:1:3"])");
  EXPECT_EQ(SpareMap(1, 0), R"(["1I:2:3"])");  // RAID 1 keeps its array's spares untouched

  ASSERT_EQ(Run("ctrl slot=0 modify spareactivationmode=?", output), 0) << output;
  EXPECT_NE(output.find("predictive (current value)"), std::string::npos) << output;
  EXPECT_NE(output.find("failure"), std::string::npos) << output;

  ASSERT_EQ(Run("ctrl slot=0 modify spareactivationmode=failure forced", output), 0) << output;
  EXPECT_EQ(DriveFlags() & kPredictiveBit, 0);
  EXPECT_EQ(SpareMap(0, 0), "[]");
  EXPECT_EQ(SpareMap(0, 1), "[]");
  EXPECT_EQ(SpareMap(1, 0), R"(["1I:2:3"])");
  ASSERT_EQ(Run("ctrl slot=0 modify spareactivationmode=?", output), 0) << output;
  EXPECT_NE(output.find("failure (current value)"), std::string::npos) << output;
}

// A refused mode write is reported, and nothing is written back: turning
// predictive on, the RAID 0 drives still get their spares after it;
// turning it off, they have lost them before it.
TEST_F(SpareModeTest, RefusedModeWriteIsReportedWithTheMapsAsWritten) {
  struct Case {
    const char* label;
    int driveFlags;
    const char* map;  // spareMap of array A's drives before, as JSON
    const char* value;
    const char* after;  // array A's drives' maps afterwards
  };
  const Case cases[] = {
      {"turning on", 0, nullptr, "predictive", R"(["1I:1:3"])"},
      {"turning off", kPredictiveBit, R"(["1I:1:3"])", "failure", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json topology = m_original;
    json& controller = topology["controllers"][0];
    controller["information"]["parameters"]["driveFlags"] = c.driveFlags;
    if (c.map != nullptr)
      for (json& ld : controller["arrays"][0]["logicalDrives"]) ld["spareMap"] = json::parse(c.map);
    controller["faults"] = json::array({{{"opcode", "0x63"}, {"commandStatus", 4}}});
    Write(topology);
    std::string output;
    EXPECT_EQ(Run("ctrl slot=0 modify spareactivationmode=" + std::string(c.value) + " forced", output), 1) << output;
    EXPECT_NE(output.find("Error:"), std::string::npos) << output;
    EXPECT_EQ(Writes("63"), 1) << output;
    EXPECT_EQ(Writes("51"), 2) << output;
    EXPECT_EQ(DriveFlags(), c.driveFlags);
    EXPECT_EQ(SpareMap(0, 0), c.after);
    EXPECT_EQ(SpareMap(0, 1), c.after);
    EXPECT_EQ(SpareMap(1, 0), R"(["1I:2:3"])");
  }
}

// Turning predictive spare rebuild off takes the RAID 0 drives' spares
// first: a drive whose map write is refused keeps its spares, the next
// drive still loses them, the mode is still cleared, and the run fails
// naming what was changed.
TEST_F(SpareModeTest, TurningOffGoesOnPastARefusedMapAndStillClearsTheMode) {
  json topology = m_original;
  json& controller = topology["controllers"][0];
  controller["information"]["parameters"]["driveFlags"] = kPredictiveBit;
  for (json& ld : controller["arrays"][0]["logicalDrives"]) ld["spareMap"] = json::array({"1I:1:3"});
  controller["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}}});
  Write(topology);
  std::string output;
  EXPECT_EQ(Run("ctrl slot=0 modify spareactivationmode=failure forced", output), 1) << output;
  EXPECT_NE(output.find("Error:"), std::string::npos) << output;
  EXPECT_NE(qmvlk_test::Unwrapped(output).find(
                "logicaldrive 2 was changed; the spare activation mode of Corvex C400i in Slot 0 (Embedded) was changed."),
            std::string::npos)
      << output;
  EXPECT_EQ(Writes("51"), 2) << output;
  EXPECT_EQ(Writes("63"), 1) << output;
  EXPECT_EQ(DriveFlags(), 0);
  EXPECT_EQ(SpareMap(0, 0), R"(["1I:1:3"])");
  EXPECT_EQ(SpareMap(0, 1), "[]");
  EXPECT_EQ(SpareMap(1, 0), R"(["1I:2:3"])");
}

// The question comes before the leftover and target checks; refused
// commands change nothing, and a declined question changes nothing either.
TEST_F(SpareModeTest, TheQuestionComesBeforeTheChecks) {
  struct Case {
    const char* command;
    const char* input;
    const char* message;
    bool reachesQuestion;
  };
  const Case cases[] = {
      // Without a terminal a question is never asked: nothing is done.
      {"ctrl slot=0 modify spareactivationmode=predictive raid=5", "y\n", "must use the \"forced\" flag", true},
      {"ctrl slot=0 modify spareactivationmode=predictive raid=5 forced", "", "Error: \"raid\"", false},
      {"ctrl slot=0 array A modify spareactivationmode=predictive", "y\n", "must use the \"forced\" flag", true},
      {"ctrl slot=0 array A modify spareactivationmode=predictive forced", "",
       "The specified target must be a controller.", false},
      {"ctrl slot=0 modify spareactivationmode=predictive", "y\n", "must use the \"forced\" flag", true},
  };
  for (const Case& c : cases) {
    Write(m_original);
    std::string output;
    EXPECT_EQ(Run(c.command, output, c.input), 1) << c.command << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.command << output;
    EXPECT_EQ(c.reachesQuestion, output.find("must use the \"forced\" flag") != std::string::npos)
        << c.command << output;
    EXPECT_EQ(DriveFlags() & kPredictiveBit, 0) << c.command;
    EXPECT_EQ(SpareMap(0, 0), R"(["1I:1:3"])") << c.command;
  }
}

// Removing the last logical drive sends the controller's settings again:
// as they are, never the capability defaults (which would turn predictive
// spare rebuild off and reset the rebuild priority).
TEST_F(SpareModeTest, RemovingTheLastLogicalDriveKeepsTheControllerSettings) {
  json topology = m_original;
  json& controller = topology["controllers"][0];
  controller["arrays"].erase(0);
  controller["information"]["parameters"]["driveFlags"] = kPredictiveBit;
  controller["information"]["parameters"]["rebuildPriority"] = 0x76;
  Write(topology);
  std::string output;
  ASSERT_EQ(Run("ctrl slot=0 ld 3 delete forced", output), 0) << output;
  EXPECT_TRUE(Controller()["arrays"].empty()) << output;
  // Deleting the controller's last logical drive clears its configuration,
  // which turns predictive spare activation off with it.
  EXPECT_EQ(DriveFlags(), 0);
  EXPECT_EQ(Controller()["information"]["parameters"].value("rebuildPriority", 0), 0x76);
}

// Deleting another array sends the settings again as they are: the RAID 0
// drives of a predictive controller keep their spare maps, which clearing
// them first would take, the unchanged mode sending nothing to give them
// back.
TEST_F(SpareModeTest, DeletingAnotherArrayLeavesTheRaid0DrivesTheirSpares) {
  Write(m_original);
  std::string output;
  ASSERT_EQ(Run("ctrl slot=0 modify spareactivationmode=predictive forced", output), 0) << output;
  ASSERT_EQ(SpareMap(0, 0), R"(["1I:1:3"])");
  ASSERT_EQ(Run("ctrl slot=0 array B delete forced", output), 0) << output;
  ASSERT_EQ(Controller()["arrays"].size(), 1u) << output;
  EXPECT_EQ(DriveFlags() & kPredictiveBit, kPredictiveBit);
  EXPECT_EQ(SpareMap(0, 0), R"(["1I:1:3"])");
  EXPECT_EQ(SpareMap(0, 1), R"(["1I:1:3"])");
}

}  // namespace
