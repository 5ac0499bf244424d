// The topology file as several runs of the tool share it: two runs at the
// same moment each keep their change or are refused saying so, never lose
// one silently; a change the simulated controller cannot save is not in
// force afterwards and the run says why; a link names its file once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::CommandWords;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

class SharedTopologyTest : public ::testing::Test {
 protected:
  void UseTopology(const std::string& name) {
    json topology = json::parse(ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    qmvlk_test::WriteFile(m_topology, topology.dump(2));
  }

  // Starts the tool on the topology (or on another name for it).
  Child Start(const std::string& line, const std::string& topology = "") const {
    return Child(QMVLKCLI_PATH, CommandWords(line),
                 {"QMVLK_SIMULATION=" + (topology.empty() ? m_topology : topology), "OZTCLI="}, "", m_dir.path());
  }

  // The saved controller in slot.
  json Controller(unsigned slot) const {
    const json saved = json::parse(ReadFile(m_topology));
    for (const json& controller : saved["controllers"])
      if (controller.value("slot", 0u) == slot) return controller;
    return json();
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
};

// A run that ended with 0 left its change in the file; one that did not
// said why.
struct Outcome {
  int status;
  std::string output;
  bool saved;
};

void ExpectKeptOrRefused(const Outcome& run, const char* what) {
  SCOPED_TRACE(what);
  if (run.status == 0) {
    EXPECT_TRUE(run.saved) << run.output;
  } else {
    EXPECT_FALSE(run.saved) << run.output;
    EXPECT_NE(run.output.find("Error: "), std::string::npos) << run.output;
  }
}

TEST_F(SharedTopologyTest, RunsOnTwoControllersAtOnceKeepBothChanges) {
  for (int pair = 0; pair < 3; ++pair) {
    SCOPED_TRACE(pair);
    UseTopology("large-8x128.json");
    Child first = Start("ctrl slot=1 modify rebuildpriority=high");
    Child second = Start("ctrl slot=2 modify expandpriority=high");
    const int firstStatus = first.Wait();
    const int secondStatus = second.Wait();
    ASSERT_EQ(firstStatus, 0) << first.output();
    ASSERT_EQ(secondStatus, 0) << second.output();
    EXPECT_EQ(Controller(1)["information"]["parameters"]["rebuildPriority"], 118);
    EXPECT_EQ(Controller(2)["information"]["parameters"]["expandPriority"], 118);
  }
}

TEST_F(SharedTopologyTest, RunsOnOneControllerAtOnceNeverLoseAChangeSilently) {
  for (int pair = 0; pair < 5; ++pair) {
    SCOPED_TRACE(pair);
    UseTopology("two-arrays.json");
    Child priority = Start("ctrl slot=2 modify rebuildpriority=high");
    Child spares = Start("ctrl slot=2 array B add spares=1I:1:7");
    const int priorityStatus = priority.Wait();
    const int sparesStatus = spares.Wait();
    const json controller = Controller(2);
    const json parameters = controller.value("information", json::object()).value("parameters", json::object());
    ExpectKeptOrRefused({priorityStatus, priority.output(), parameters.value("rebuildPriority", 0) == 118},
                        "rebuildpriority");
    ExpectKeptOrRefused({sparesStatus, spares.output(), controller["arrays"][1]["spares"] == json::array({"1I:1:7"})},
                        "add spares");
  }
}

// A save that fails (here: the file may not grow past 1 KiB) leaves the
// file as it was, the model as the file holds it for the rest of the run,
// and names the file and the reason.
TEST_F(SharedTopologyTest, AFailedSaveIsNotInForceAndSaysWhy) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  Child run("/bin/sh",
            {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", QMVLKCLI_PATH,
             "ctrl slot=2 modify rebuildpriority=high ; ctrl slot=2 show detail"},
            {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
  EXPECT_NE(run.Wait(), 0) << run.output();
  EXPECT_NE(run.output().find("Error: cannot write the topology file " + m_topology + ": File too large"),
            std::string::npos)
      << run.output();
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(run.output(), "Rebuild Priority: Low")) << run.output();
  EXPECT_EQ(ReadFile(m_topology), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"topology.json"});
}

// A link is followed for the load and the save alike: the change lands in
// the file it points to, and the link stays a link.
TEST_F(SharedTopologyTest, ARunThroughALinkSavesTheFileItPointsTo) {
  UseTopology("two-arrays.json");
  const std::string link = m_dir.file("link.json");
  std::filesystem::create_symlink("topology.json", link);
  Child run = Start("ctrl slot=2 modify rebuildpriority=high ; ctrl slot=2 show detail", link);
  EXPECT_EQ(run.Wait(), 0) << run.output();
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(run.output(), "Rebuild Priority: High")) << run.output();
  EXPECT_EQ(Controller(2)["information"]["parameters"]["rebuildPriority"], 118);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
