// "modify" on a controller as a user meets it: the built tool on a copy of
// a bundled topology, the simulated controller's saved settings read back
// from the file, and a second run showing them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    std::ofstream(m_topology) << topology.dump(2);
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
      // A "default" the capabilities do not turn into a value sets no
      // argument: the operation runs with its own, nothing refused.
      {{"replacemissingspares=default"}, {}, "Expand Priority: Medium"},
      // Low is what the block holds without the key: the key goes.
      {{"expandpriority=low"}, {{"expandPriority", "(removed)"}}, "Expand Priority: Low"},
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
      {{"surfacescanmode=idle", "surfacescandelay=2.5"}, {{"surfaceDelay", "25"}}, "Surface Scan Delay: 25 secs"},
      {{"surfacescanmode=idle", "surfacescandelay=05"}, {{"surfaceDelay", "50"}}, "Surface Scan Delay: 50 secs"},
      // The timeout's leading number counts.
      {{"postprompttimeout=+5"}, {{"postPromptTimeout", "5"}}, "Post Prompt Timeout: 5 secs"},
      {{"postprompttimeout=12abc"}, {{"postPromptTimeout", "12"}}, "Post Prompt Timeout: 12 secs"},
      {{"postprompttimeout= 255"}, {{"postPromptTimeout", "255"}}, "Post Prompt Timeout: 255 secs"},
      // Handed on as typed: the operation reads the number.
      {{"mnpdelay=007"}, {{"mnpDelay", "7"}}, "Monitor and Performance Delay: 7  min"},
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

// The controller keeps the delay in tenths of a second: the detail shows
// the tenths as stored, the delay's listing one of half a second as it is
// typed, and typed back it keeps the scan idle at half a second (whole
// seconds would list 0, which disables it).
TEST_F(ModifyCommandTest, AHalfSecondDelayIsListedAndTakenAsItIs) {
  {
    json topology = Saved();
    topology["controllers"][0]["information"]["parameters"]["surfaceDelay"] = 5;
    std::ofstream(m_topology) << topology.dump(2);
  }
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "show", "detail"}, output), 0) << output;
  EXPECT_NE(output.find("Surface Scan Delay: 5 secs"), std::string::npos) << output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "surfacescandelay=?"}, output), 0) << output;
  EXPECT_NE(output.find("secs (current: 0.5, default: "), std::string::npos) << output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "surfacescanmode=?"}, output), 0) << output;
  EXPECT_NE(output.find("idle (current, with surfacescandelay=0.5)"), std::string::npos) << output;

  const json before = Parameters();
  // One tenth is the controller's code for a high priority scan; a second
  // decimal, a letter or a zero of two digits is no delay.
  for (const char* delay : {"surfacescandelay=0.1", "surfacescandelay=0.05", "surfacescandelay=00",
                            "surfacescandelay=3a", "surfacescandelay=30.5"}) {
    EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "surfacescanmode=idle", delay}, output), 1) << delay << output;
    EXPECT_NE(output.find("Error: Expecting \"surfacescandelay=0|1..30|?\""), std::string::npos) << delay << output;
    EXPECT_EQ(before, Parameters()) << delay;
  }
  UseTopology("controller-settings.json");
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "surfacescanmode=idle", "surfacescandelay=0.5"}, output), 0) << output;
  EXPECT_EQ(5, Parameters().value("surfaceDelay", -1));
  ASSERT_EQ(Run({"ctrl", "slot=0", "show", "detail"}, output), 0) << output;
  EXPECT_NE(output.find("Surface Scan Mode: Idle"), std::string::npos) << output;
}

}  // namespace

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ModifyCommandTest, RefusedCommandsSayWhyAndChangeNothing) {
  struct Case {
    std::string topology;
    std::vector<std::string> args;
    std::string shown;
    json fault = nullptr;  // on controller 0
  } cases[] = {
      {"controller-settings.json", {"ctrl", "slot=0", "modify"}, "Error: Expecting \"<target> modify [param[=value]]\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "forced"}, "Error: Expecting \"<target> modify"},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "type=x"}, "Error: Invalid parameters."},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "foo=1"}, "Error: Syntax error at \"foo\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "postprompttimeout=256"},
       "Error: Expecting \"postprompttimeout=0|1..255|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "postprompttimeout=00"},
       "Error: Expecting \"postprompttimeout=0|1..255|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "postprompttimeout=-1"},
       "Error: Expecting \"postprompttimeout=0|1..255|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "postprompttimeout=abc"},
       "Error: Expecting \"postprompttimeout=0|1..255|?\""},
      // Read in 32 bits this would wrap to 5.
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "postprompttimeout=4294967301"},
       "Error: Expecting \"postprompttimeout=0|1..255|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "mnpdelay=1441"},
       "Error: Expecting \"mnpdelay=#\" where # is between 0 and 1440 minutes"},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "mnpdelay=abc"}, "Error: Expecting \"mnpdelay=#\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "surfacescanmode=idle"},
       "Error: When setting the surface scan mode to idle, a surface scan delay must"},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "surfacescanmode=high", "surfacescandelay=3"},
       "Error: When setting the surface scan mode to disable or high, a surface scan"},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "surfacescandelay=31"},
       "Error: Expecting \"surfacescandelay=0|1..30|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "parallelsurfacescancount=5"},
       "Error: Expecting \"parallelsurfacescancount=1..4|?\""},
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "expandpriority=bogus"},
       "Error: \"expandpriority=bogus\" is not a valid option"},
      {"controller-settings.json", {"ctrl", "slot=0", "ld", "1", "modify", "queuedepth=16"},
       "Error: The specified target must be a controller."},
      // The start-up's read passes; the target's fresh read, whose answer
      // the change's sense takes, fails, and nothing is written.
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "rebuildpriority=low"},
       "Error: Corvex C400i in Slot 0 (Embedded): The controller information could not",
       {{"opcode", "0x64"}, {"commandStatus", 4}, {"after", 1}}},
      // No search-for-spares switch is reported by this controller.
      {"controller-settings.json", {"ctrl", "slot=0", "modify", "replacemissingspares=no"},
       "There are no options currently available."},
      // A controller without a logical drive has no rebuild priority to
      // set (with "ctrl all" the other controller still gets its own:
      // multi_controller_targets_process_test.cpp).
      {"two-controllers.json", {"ctrl", "slot=0", "modify", "rebuildpriority=high"}, "Reason: Controller not configured"},
  };
  for (Case& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    SCOPED_TRACE(label);
    UseTopology(c.topology);
    if (!c.fault.is_null()) {
      json topology = Saved();
      topology["controllers"][0]["faults"] = json::array({c.fault});
      std::ofstream(m_topology) << topology.dump(2);
    }
    const std::string before = FileText(m_topology);
    std::string output;
    EXPECT_EQ(Run(c.args, output), 1) << output;
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    EXPECT_EQ(before, FileText(m_topology));
  }
}

// A rewritten rebuild priority ("low" on a controller with rapid rebuild)
// is the command's only parameter: a further one is dropped unreported and
// unset; an unrewritten value ("?") leaves it for the leftover check.
TEST_F(ModifyCommandTest, ARewrittenRebuildPriorityDropsTheOtherParameters) {
  struct Case {
    const char* priority;
    int exit;
    const char* shown;
  } const cases[] = {
      {"rebuildpriority=low", 0, ""},
      {"rebuildpriority=?", 1, "Error: \"expandpriority\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    UseTopology("controller-settings.json");
    const json before = Parameters();
    std::string output;
    EXPECT_EQ(Run({"ctrl", "slot=0", "modify", c.priority, "expandpriority=low"}, output), c.exit) << output;
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    EXPECT_EQ(before.value("expandPriority", json()), Parameters().value("expandPriority", json())) << output;
  }
}

TEST_F(ModifyCommandTest, QueriesListTheOptionsAndChangeNothing) {
  const std::string before = FileText(m_topology);
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "queuedepth=?"}, output), 0);
  EXPECT_NE(output.find("Available options are:\n   automatic (current value) (default value)\n   32\n   16\n   8\n"
                        "   4\n   2\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "mnpdelay=?"}, output), 0);
  // The options as listed, their line end kept, then the range.
  EXPECT_NE(output.find("Available options are:\n   60  min (current value) (default value)\n\n   Range: 0-1440\n\n"),
            std::string::npos)
      << output;
  // A query after a change in the same run shows the new value.
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "mnpdelay=30", ";", "ctrl", "slot=0", "modify", "mnpdelay=?"}, output), 0);
  EXPECT_NE(output.find("   30  min (current value)\n   60  min (default value)\n\n   Range: 0-1440\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(30, Parameters()["mnpDelay"]);
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "postprompttimeout=?"}, output), 0);
  EXPECT_NE(output.find("Available options are:\n   Max: 255\n   Min: 0\n"), std::string::npos) << output;
}

}  // namespace
