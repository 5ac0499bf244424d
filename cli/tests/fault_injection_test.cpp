// The built tool on copies of a topology whose controller answers one
// command badly: every drive is still listed by name, the failed read is
// reported for the device it belongs to, and the command fails.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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

// The output with each error message on one line: the printer wraps a
// message and indents its continuation lines under the text after
// "Error: ".
std::string JoinWrappedErrors(const std::string& output) {
  static const std::string kContinuation(7, ' ');
  std::istringstream in(output);
  std::string line;
  std::string joined;
  bool inError = false;
  while (std::getline(in, line)) {
    if (inError && line.size() > kContinuation.size() && line.compare(0, kContinuation.size(), kContinuation) == 0 &&
        line[kContinuation.size()] != ' ') {
      while (!joined.empty() && joined.back() == ' ') joined.pop_back();
      joined += " " + line.substr(kContinuation.size());
      continue;
    }
    if (!joined.empty() || inError) joined += "\n";
    joined += line;
    inError = line.compare(0, 7, "Error: ") == 0;
  }
  return joined + "\n";
}

// Runs the tool on a copy of single-controller.json whose controller sits
// in slot and has fault (none when null), its drives at places (by drive,
// when not null), its box with bays bays (0: as the topology has it);
// returns the exit status and the output with its error messages joined.
int RunTool(const json& fault, int slot, const json& places, int bays, const std::vector<std::string>& args,
            std::string& output) {
  ScratchDir dir;
  json topology = SingleController();
  topology["controllers"][0]["slot"] = slot;
  if (bays != 0) topology["controllers"][0]["enclosures"][0]["bays"] = bays;
  json& drives = topology["controllers"][0]["physicalDrives"];
  for (std::size_t i = 0; i < places.size(); ++i) drives[i]["location"] = places[i];
  if (!fault.is_null()) topology["controllers"][0]["faults"] = json::array({fault});
  const std::string path = dir.file("topology.json");
  qmvlk_test::WriteFile(path, topology.dump(2));
  Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + path, "OZTCLI="}, "", dir.path());
  const int status = child.Wait();
  output = JoinWrappedErrors(child.output());
  return status;
}

TEST(FaultInjectionTest, JoinWrappedErrorsJoinsOnlyTheContinuationOfAnError) {
  EXPECT_EQ("Error: a b c\n   Port: 1I\n       indented\n",
            JoinWrappedErrors("Error: a b \n       c\n   Port: 1I\n       indented\n"));
}

TEST(FaultInjectionTest, AFailedReadIsReportedAndNothingUnreadIsShownAsAState) {
  const std::vector<std::string> config = {"ctrl", "all", "show", "config"};
  const std::vector<std::string> show = {"ctrl", "all", "show"};
  const std::vector<std::string> status = {"ctrl", "all", "show", "status"};
  const std::vector<std::string> drives = {"ctrl", "slot=0", "pd", "all", "show", "status"};
  const std::vector<std::string> driveDetails = {"ctrl", "slot=0", "pd", "all", "show", "detail"};
  const std::vector<std::string> slot2 = {"ctrl", "slot=2", "show"};
  // Each drive of the topology, listed by its name and place.
  const std::string kAllDrives[] = {"\n      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, ",
                                    "\n      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, ",
                                    "\n      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, ",
                                    "\n      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, "};
  const std::string kLogicalDrivesUnread =
      "Error: Corvex C400i in Slot 0 (Embedded): A logical drive's configuration or status (SENSE LOGICAL DRIVE "
      "CONFIGURATION or STATUS) could not be read.\n";
  const json identifyDriveOnce = {{"opcode", "0x15"}, {"commandStatus", 4}, {"count", 1}};
  const struct Case {
    const char* label;
    json fault;
    int slot;
    json places;
    int bays;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    bool allDrives;
  } cases[] = {
      {"healthy", nullptr, 0, nullptr, 0, config, 0, {}, {"Error"}, true},
      // A drive whose identify failed at its first read has no place: no
      // bay is made up for it, even where the other drives of its box take
      // every bay but one (bays 4). It is named by its bus and target and
      // listed under its array, and reported by that name. Its status is
      // unread: left out of its line and of its detail, never Failed.
      {"identify physical drive", identifyDriveOnce, 0, nullptr, 0, config, 1,
       {"\n      logicaldrive 1 (1.1 TB, RAID 1, OK)\n\n      physicaldrive 1:0   (port 1:id 0 , ??? GB)\n"
        "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 1200.2 GB, OK)\n",
        "\nError: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.\n"},
       {"physicaldrive 1I:1:1", "(port 0:id", "physicaldrive 0:0", "Box 1, OK\n\n      physicaldrive 1:0", "\n      , ",
        "physicaldrive  "},
       false},
      {"identify physical drive, every other bay taken", identifyDriveOnce, 0, nullptr, 4, config, 1,
       {"\n      logicaldrive 1 (1.1 TB, RAID 1, OK)\n\n      physicaldrive 1:0   (port 1:id 0 , ??? GB)\n"
        "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 1200.2 GB, OK)\n",
        "\nError: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.\n"},
       {"physicaldrive 1I:1:1", "Box 1, OK\n\n      physicaldrive 1:0"},
       false},
      // Drives 0 and 1 swapped: the failed drive 0 sits in bay 2, and is
      // still named by its bus and target under its array.
      {"identify physical drive, drives out of bay order", identifyDriveOnce, 0, json::array({"1I:1:2", "1I:1:1"}), 4,
       config, 1,
       {"\n      physicaldrive 1:0   (port 1:id 0 , ??? GB)\n"
        "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 1200.2 GB, OK)\n",
        "\nError: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.\n"},
       {"physicaldrive 1I:1:2", "Box 1, OK\n\n      physicaldrive 1:0"},
       false},
      {"identify physical drive, the drive in detail", identifyDriveOnce, 0, nullptr, 4, driveDetails, 1,
       {"\n   array A\n\n      physicaldrive 1:0\n         SCSI Bus: 1\n         SCSI ID: 0\n"
        "         Drive Type: Data Drive\n",
        "\nError: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.\n"},
       {"Bay: 1\n", "Status: Failed"},
       false},
      // The controller is not relabelled from an unfilled identify buffer;
      // its next answered identify gives its slot.
      {"identify controller once", {{"opcode", "0x11"}, {"commandStatus", 4}, {"count", 1}}, 2, nullptr, 0, slot2, 1,
       {"\nCorvex C400i in Slot 2\n", "\n   Slot: 2\n",
        "\nError: Corvex C400i in Slot 2: The controller identify data (IDENTIFY CONTROLLER) could not be read.\n"},
       {"Embedded", "Slot 0", "not detected"},
       false},
      {"identify controller always", {{"opcode", "0x11"}, {"commandStatus", 4}}, 2, nullptr, 0, show, 1,
       {"\nError: Corvex C400i in Unknown Slot: The controller identify data (IDENTIFY CONTROLLER) could not be "
        "read.\n"},
       {"Embedded", "Slot 0"},
       false},
      // A box description that failed: the drives stay on the controller.
      {"sense bus parameters", {{"opcode", "0x65"}, {"commandStatus", 4}, {"count", 1}}, 0, nullptr, 0, config, 1,
       {"\nError: Corvex C400i in Slot 0 (Embedded): The description of box 0 (SENSE BUS PARAMETERS) could not be "
        "read.\n"},
       {},
       true},
      // Logical drives unreadable: no physical drive is listed from that
      // read (none is shown unassigned), the read told.
      {"logical drive status", {{"opcode", "0x12"}, {"commandStatus", 4}}, 0, nullptr, 0, config, 1,
       {kLogicalDrivesUnread},
       {"physicaldrive", "unassigned"},
       false},
      {"logical drive configuration", {{"opcode", "0x50"}, {"commandStatus", 4}}, 0, nullptr, 0, status, 1,
       {kLogicalDrivesUnread},
       {},
       false},
      {"logical drive configuration, drives", {{"opcode", "0x50"}, {"commandStatus", 4}}, 0, nullptr, 0, drives, 1,
       {kLogicalDrivesUnread},
       {"physicaldrive 1I:1:"},
       false},
      // The serial number page of adapter discovery timed out.
      {"serial number", {{"ioctl", "SG_IO"}, {"errno", "ETIMEDOUT"}, {"count", 1}}, 0, nullptr, 0, show, 1,
       {"\nError: Corvex C400i in Slot 0 (Embedded): The serial number (INQUIRY page 0x80) could not be read.\n"},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string output;
    EXPECT_EQ(RunTool(c.fault, c.slot, c.places, c.bays, c.args, output), c.status) << output;
    std::vector<std::string> shown = c.shown;
    if (c.allDrives) shown.insert(shown.end(), std::begin(kAllDrives), std::end(kAllDrives));
    for (const std::string& text : shown) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    for (const std::string& text : c.notShown) {
      EXPECT_EQ(output.find(text), std::string::npos) << text << "\n" << output;
    }
  }
}

// A sense that fails on the second listing: what the steps it kept from
// running showed in the first listing is shown again, and the failure is
// told.
TEST(FaultInjectionTest, ASenseThatFailsLeavesTheEarlierReadsValuesShown) {
  const auto count = [](const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const struct {
    const char* opcode;
    std::vector<std::string> lines;
  } cases[] = {
      {"0xC1",
       {"\n   Cache Status: OK\n", "\n   Battery/Capacitor Status: OK\n", "\n   Rebuild Priority: Low\n",
        "\n   Surface Scan Delay: 3 secs\n"}},
      {"0x66",
       {"\n   Serial Number: ", "\n   Controller Temperature (C): 45\n", "\n   Cache Status: OK\n",
        "\n   Number of Ports: 1 Internal only\n"}},
      {"0x70", {"\n   Surface Scan Delay: 3 secs\n", "\n   Surface Scan Mode: Idle\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    std::string output;
    EXPECT_EQ(RunTool({{"opcode", c.opcode}, {"commandStatus", 4}, {"after", 1}}, 0, nullptr, 0,
                      {"ctrl", "slot=0", "show", ";", "ctrl", "slot=0", "show"}, output),
              1)
        << output;
    for (const std::string& line : c.lines) EXPECT_EQ(count(output, line), 2) << line << "\n" << output;
    EXPECT_NE(output.find("\nError: Corvex C400i in Slot 0 (Embedded): The controller information could not be read.\n"),
              std::string::npos)
        << output;
  }
}

}  // namespace
