// "modify" on a controller as a user meets it: the built tool on a copy of
// a bundled topology, the simulated controller's saved settings read back
// from the file, and a second run showing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

class ModifyCommandTest : public ::testing::Test {
 protected:
  void UseTopology(const std::string& name) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name, m_topology);
  }
  void SetUp() override { UseTopology("controller-settings.json"); }

  int Run(const std::vector<std::string>& args, std::string& output) {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  json Saved() {
    std::ifstream in(m_topology);
    return json::parse(in);
  }
  json Parameters(std::size_t controller = 0) {
    return Saved()["controllers"][controller]["information"]["parameters"];
  }

  ScratchDir m_dir;
  std::string m_topology;
};

// The saved keys that differ between two parameter sections.
std::map<std::string, std::string> Changed(const json& before, const json& after) {
  std::map<std::string, std::string> changed;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key()) || before[it.key()] != it.value()) changed[it.key()] = it.value().dump();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!after.contains(it.key())) changed[it.key()] = "(removed)";
  return changed;
}

// rawBytes with every byte zero but the one at offset.
std::string RawWith(std::size_t offset, const char* hex) {
  std::string raw(1024, '0');
  raw.replace(2 * offset, 2, hex);
  return "\"" + raw + "\"";
}

TEST_F(ModifyCommandTest, EachSettingChangesItsOwnBytesAndShowsNextRun) {
  // What a sense of the untouched controller writes back besides the
  // setting: the fields that have keys get them.
  struct Case {
    std::vector<std::string> words;
    std::map<std::string, std::string> keys;  // changed saved keys
    std::string shown;                       // in the next run's "show detail"
  } cases[] = {
      {{"rebuildpriority=high"}, {{"rebuildPriority", "118"}}, "Rebuild Priority: High"},
      {{"rebuildpriority=default"}, {{"rebuildPriority", "118"}}, "Rebuild Priority: High"},
      {{"expandpriority=low"}, {{"expandPriority", "0"}}, "Expand Priority: Low"},
      {{"postprompttimeout=30"}, {{"postPromptTimeout", "30"}}, "Post Prompt Timeout: 30 secs"},
      {{"rightphys=on"}, {{"rawBytes", RawWith(200, "20")}}, "Right Phys Enabled: Yes"},
      {{"elevatorsort=disable"}, {{"elevatorState", "1"}}, "Elevator Sort: Disabled"},
      {{"degradedperformanceoptimization=enable"}, {{"configurationFlags", "8"}}, "Degraded Performance Optimization: Enabled"},
      {{"inconsistencyrepairpolicy=enable"}, {{"configurationFlags", "4"}}, "Inconsistency Repair Policy: Enabled"},
      {{"queuedepth=16"}, {{"queueDepth", "16"}}, "Queue Depth: 16"},
      {{"latency=100"}, {{"latencySetting", "2"}}, "Latency Scheduler Setting: 100"},
      {{"raid1writebuffering=enable"}, {{"configurationFlags", "64"}}, "Raid1 Write Buffering: Enabled"},
      {{"surfaceanalysiseventnotify=enable"}, {{"configurationFlags", "16"}}, "Surface Analysis Inconsistency Notification: Enabled"},
      {{"mnpdelay=30"}, {{"mnpDelay", "30"}}, "Monitor and Performance Delay: 30  min"},
      {{"surfacescanmode=idle", "surfacescandelay=3"}, {{"surfaceDelay", "30"}}, "Surface Scan Mode: Idle"},
      {{"surfacescanmode=high"}, {{"surfaceDelay", "1"}}, "Surface Scan Mode: High"},
      {{"parallelsurfacescancount=2"}, {{"parallelScanCount", "2"}}, "Current Parallel Surface Scan Count: 2"},
  };
  // The keys that the first write of the block brings in unchanged.
  const std::vector<std::string> blockKeys = {"configurationFlags", "elevatorState", "nvramFlags", "driveFlags",
                                              "latencySetting",    "queueDepth",    "rebuildPriority", "expandPriority",
                                              "postPromptTimeout"};
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    SCOPED_TRACE(label);
    UseTopology("controller-settings.json");
    const json before = Parameters();
    std::vector<std::string> args = {"ctrl", "slot=0", "modify"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    std::string output;
    EXPECT_EQ(Run(args, output), 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;

    std::map<std::string, std::string> changed = Changed(before, Parameters());
    for (const std::string& key : blockKeys)
      if (!c.keys.count(key) && changed.count(key) && !before.contains(key)) changed.erase(key);
    EXPECT_EQ(c.keys, changed);

    EXPECT_EQ(Run({"ctrl", "slot=0", "show", "detail"}, output), 0);
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
  }
}

}  // namespace
