// The built tool on copies of a topology whose controller answers one
// command badly: every drive is still listed by name, the failed read is
// reported for the device it belongs to, and the command fails.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

json SingleController() {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/single-controller.json");
  return json::parse(in);
}

// Runs the tool on a copy of single-controller.json whose controller has
// fault (none when null); returns the exit status.
int RunTool(const json& fault, const std::vector<std::string>& args, std::string& output) {
  ScratchDir dir;
  json topology = SingleController();
  if (!fault.is_null()) topology["controllers"][0]["faults"] = json::array({fault});
  const std::string path = dir.file("topology.json");
  qmvlk_test::WriteFile(path, topology.dump(2));
  Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + path, "OZTCLI="}, "", dir.path());
  const int status = child.Wait();
  output = child.output();
  return status;
}

TEST(FaultInjectionTest, AFailedReadIsReportedAndNoDeviceVanishes) {
  const std::vector<std::string> config = {"ctrl", "all", "show", "config"};
  const std::vector<std::string> show = {"ctrl", "all", "show"};
  const std::vector<std::string> status = {"ctrl", "all", "show", "status"};
  const std::vector<std::string> drives = {"ctrl", "slot=0", "pd", "all", "show", "status"};
  const struct Case {
    const char* label;
    json fault;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } cases[] = {
      {"healthy", nullptr, config, 0,
       {"physicaldrive 1I:1:1", "physicaldrive 1I:1:3", "physicaldrive 1I:1:4"}, {"Error"}},
      // A drive whose identify failed keeps a name and is reported.
      {"identify physical drive", {{"opcode", "0x15"}, {"commandStatus", 4}, {"count", 1}}, config, 1,
       {"physicaldrive 1I:1:2", "Error: physicaldrive 0:0: The identify data (IDENTIFY PHYSICAL"}, {"\n      , ???"}},
      // The controller is not relabelled from an unfilled identify buffer.
      {"identify controller", {{"opcode", "0x11"}, {"commandStatus", 4}, {"count", 1}}, show, 1,
       {"Error: Corvex C400i in Slot UNKNOWN: The controller identify data (IDENTIFY"}, {"Embedded"}},
      // A box description that failed: the drives stay on the controller.
      {"sense bus parameters", {{"opcode", "0x65"}, {"commandStatus", 4}, {"count", 1}}, config, 1,
       {"physicaldrive 1I:1:1", "physicaldrive 1I:1:2", "physicaldrive 1I:1:3", "physicaldrive 1I:1:4",
        "The description of box 0 (SENSE BUS"},
       {}},
      // Logical drives unreadable: the drives are listed, the read told.
      {"logical drive status", {{"opcode", "0x12"}, {"commandStatus", 4}}, config, 1,
       {"physicaldrive 1I:1:3", "Error: Corvex C400i in Slot 0 (Embedded): A logical drive's"}, {}},
      {"logical drive configuration", {{"opcode", "0x50"}, {"commandStatus", 4}}, status, 1, {"Error: "}, {}},
      {"logical drive configuration, drives", {{"opcode", "0x50"}, {"commandStatus", 4}}, drives, 1,
       {"physicaldrive 1I:1:3"}, {}},
      // The serial number page of adapter discovery timed out.
      {"serial number", {{"ioctl", "SG_IO"}, {"errno", "ETIMEDOUT"}, {"count", 1}}, show, 1,
       {"The serial number (INQUIRY page 0x80)"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string output;
    EXPECT_EQ(RunTool(c.fault, c.args, output), c.status) << output;
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(output.find(text), std::string::npos) << text << "\n" << output;
  }
}

}  // namespace
