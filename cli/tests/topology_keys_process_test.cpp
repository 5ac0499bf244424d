// What the topology README says of its keys and bundled files, run as a user
// of the simulator meets it: the built tool on a copy of a bundled topology,
// checking what it prints and what the copy holds afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "cli/tests/command_server.h"
#include "sim/controller_maintenance.h"

namespace {

using nlohmann::json;
using qmvlk_test::ScratchDir;

// Ends in a slash so that a bundled file's name can be appended as it stands. The tests only read
// from this directory; what they change are copies in a scratch directory.
const std::string kTopologies = std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/";

// Binary mode keeps CR LF as two characters, which the byte-for-byte comparisons and the line-end
// case depend on. A file that cannot be opened gives an empty text here, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty or malformed text makes the parse throw, so a missing file ends the test here and is
// not taken for an empty topology.
json ReadJson(const std::string& path) { return json::parse(ReadText(path)); }

// As a set, the keys compare without regard to their order, while a key too many fails as surely
// as a key too few.
std::set<std::string> KeysOf(const json& object) {
  std::set<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.insert(it.key());
  return keys;
}

// What a case's earlier runs get to work with. Both members are references, so the path and the
// directory must outlive the session; in the test they last for one pass of the loop.
struct Session {
  const std::string& topology;  // the copy (or the link naming it)
  const ScratchDir& dir;
  // The printed output is dropped and only the exit status comes back, so a preparing run that
  // must succeed has to check that status itself.
  int Tool(const std::vector<std::string>& words) const {
    std::string output;
    return qmvlk_test::RunTool(words, topology, dir, output);
  }
};

// One row of the table. The test prepares the copy in a fixed order: edit, then retext, then the
// files beside it and the link. It then calls before, runs args once, and checks status, output
// and saved file. Rows are filled by position, so a new member belongs at the end with a default,
// or the existing rows shift.
struct Case {
  const char* what;
  const char* topology;             // bundled file, copied byte for byte unless edit is given
  // An edit passes through a parse and an indented dump, which sorts the keys and lays the text
  // out anew. Cases that compare the result with the bundled file byte for byte therefore leave
  // this null.
  std::function<void(json&)> edit;  // changes to the copy before the runs
  // Called once the copy, the files beside it and the link are in place. It may also change the
  // copy or call the simulator directly between runs.
  std::function<void(const Session&)> before;  // runs before the one checked
  std::vector<std::string> args;
  int status;
  std::vector<std::string> shown;
  std::vector<std::string> notShown;
  // What the copy holds afterwards; its text, and the scratch directory.
  std::function<void(const std::string& text, const ScratchDir& dir)> saved;
  // The tool then gets the link's path, while saved is still given the text of the copy itself.
  bool throughLink = false;  // QMVLK_SIMULATION names a symbolic link to the copy
  std::vector<std::pair<std::string, std::string>> beside = {};  // files beside the copy: name, contents
  // Works on the raw text after any edit, for what a JSON value cannot carry, such as the kind of
  // line end.
  std::function<std::string(const std::string&)> retext = nullptr;  // the copy's text rewritten
};

// A file name only a save of a process that no longer runs gives.
const std::string kAbandoned = "topology.json.qmvlk-save-999999999-";

// The command log's lines, each a JSON object.
std::vector<json> LogLines(const ScratchDir& dir) {
  // A log that does not exist reads as no lines, so a case that searches the result has to assert
  // that it found something.
  std::vector<json> lines;
  std::istringstream in(ReadText(dir.file("commands.log")));
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// The controller of the given slot in a saved topology text.
json ControllerOf(const std::string& text, int slot) {
  // The match is returned as a copy because the parsed topology ends with this function. A
  // controller without a slot counts as -1 and so matches no real slot; with no match the result
  // is a null value.
  const json topology = json::parse(text);
  for (const json& controller : topology["controllers"])
    if (controller.value("slot", -1) == slot) return controller;
  return json();
}

// In each row a null function means that the step or check is skipped. The trailing members are
// given only where a case needs them, and then the ones before them must be written out too, as in
// "false, {}," ahead of a retext.
std::vector<Case> Cases() {
  return {
      {"logical-drive-states holds a drive in each background state and both parity levels",
       "logical-drive-states.json", nullptr, nullptr, {"ctrl", "slot=0", "ld", "all", "show", "status"}, 0,
       {"logicaldrive 1 (190.7 GB, 5): Recovering", "logicaldrive 2 (381.5 GB, 6): Transforming",
        "logicaldrive 8 (476.8 GB, 50): OK", "logicaldrive 9 (476.8 GB, 60): OK"},
       {"Error"}, nullptr},
      // More blocks left than the drive holds: the done blocks wrap in 64
      // bits, and the percentage shown is that wrapped figure.
      {"a rebuild's blocks left past the blocks per drive", "logical-drive-states.json",
       [](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["blocksLeft"] = 200000400; },
       nullptr, {"ctrl", "slot=0", "ld", "1", "show"}, 0, {"Status: Recovering, 9223372013568% complete"},
       {"Error", "Recovering, 0% complete"}, nullptr},
      {"actions-lab as the tool numbers its logical drives", "actions-lab.json", nullptr, nullptr,
       {"ctrl", "slot=0", "show", "config"}, 0,
       {"logicaldrive 2 (195.3 GB, RAID 5, OK)", "logicaldrive 3 (195.3 GB, RAID 5, Failed)",
        "logicaldrive 4 (97.7 GB, RAID 1, OK, cached)", "Zephcache for Logical Drive 4",
        "physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, 1200.2 GB, Failed due to Predictive Spare Activation)",
        "physicaldrive 1I:1:9 (port 1I:box 1:bay 9, SAS, 1200.2 GB, OK)"},
       {"1I:1:12"}, nullptr},
      {"the simulation's boards are named by the identity table", "two-controllers.json", nullptr, nullptr,
       {"ctrl", "all", "show"}, 0, {"Corvex C400i in Slot 0", "Corvex C800e in Slot 1"}, {"Error"}, nullptr},
      {"empty-controller is a C420i without drives", "empty-controller.json", nullptr, nullptr,
       {"ctrl", "all", "show", "config"}, 0, {"Corvex C420i in Slot 3"}, {"physicaldrive", "Error"}, nullptr},
      {"flash-lab has a fourth controller that lists no image", "flash-lab.json", nullptr, nullptr,
       {"ctrl", "all", "show"}, 0, {"Corvex C400i in Slot 0", "Corvex C460m in Slot 1", "Corvex C400i in Slot 2",
                                   "Corvex T900 in Slot 3"},
       {}, nullptr},
      {"a fault with a key of another kind of fault stops the load", "single-controller.json",
       [](json& t) { t["controllers"][0]["faults"] = json::array({{{"open", "EACCES"}, {"after", 2}}}); }, nullptr,
       {"ctrl", "all", "show"}, 1, {"\"after\" belongs to a command fault"}, {"Corvex C400i in Slot 0"}, nullptr},
      {"a logical drive's rebuilding drive the controller lacks refuses the file", "single-controller.json",
       [](json& t) {
         // The assignment replaces the whole details object, so whatever the bundled file held
         // there is gone and the unknown location is its only key.
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"] = {{"rebuildingDrive", "9I:9:9"}};
       },
       nullptr, {"ctrl", "all", "show"}, 1, {"\"rebuildingDrive\" names no drive of the controller: \"9I:9:9\""},
       {"Corvex C400i in Slot 0"}, nullptr},
      {"a fault outside a controller must name its node", "single-controller.json",
       [](json& t) { t["faults"] = json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}}); }, nullptr,
       {"ctrl", "all", "show"}, 1, {"a fault outside a controller must name its \"node\""},
       {"Corvex C400i in Slot 0"}, nullptr},
      {"each logged command names its controller, a device's its LUN", "single-controller.json", nullptr, nullptr,
       {"ctrl", "slot=0", "pd", "all", "show"}, 0, {"physicaldrive 1I:1:1"}, {"Error"},
       [](const std::string&, const ScratchDir& dir) {
         std::istringstream lines(ReadText(dir.file("commands.log")));
         // The exact keys of a command sent to the controller itself; a command to a device has
         // these and the LUN.
         const std::set<std::string> own = {"slot", "controller", "cdb", "length", "toDevice", "clock"};
         std::set<std::string> device = own;
         device.insert("lun");
         bool sawOwn = false;
         bool sawDevice = false;
         for (std::string line; std::getline(lines, line);) {
           const json entry = json::parse(line);
           // The log also holds entries that are not commands, such as a host rescan, and these
           // have other keys.
           if (!entry.contains("cdb")) continue;
           EXPECT_EQ(entry["controller"], "qmra0");
           EXPECT_EQ(KeysOf(entry), entry["toDevice"].get<bool>() ? device : own) << line;
           (entry["toDevice"].get<bool>() ? sawDevice : sawOwn) = true;
         }
         // Without this the case would pass on an empty log, or on one with only one of the two
         // kinds of command.
         EXPECT_TRUE(sawOwn && sawDevice);
       }},
      {"the host rescan after a deletion is logged with the commands", "single-controller.json", nullptr, nullptr,
       {"ctrl", "slot=0", "ld", "1", "delete", "forced"}, 0, {}, {"Error"},
       [](const std::string&, const ScratchDir& dir) {
         std::istringstream lines(ReadText(dir.file("commands.log")));
         std::vector<json> rescans;
         for (std::string line; std::getline(lines, line);)
           if (json entry = json::parse(line); entry.contains("hostRescan")) rescans.push_back(entry);
         // Comparing whole lists demands exactly one rescan, and an entry with no key besides this
         // one.
         EXPECT_EQ(rescans, std::vector<json>{json({{"hostRescan", "/dev/qmra0"}})});
       }},
      {"a change and its reverse in two runs leave the file byte for byte", "single-controller.json", nullptr,
       [](const Session& run) { EXPECT_EQ(run.Tool({"ctrl", "slot=0", "modify", "postprompttimeout=30"}), 0); },
       {"ctrl", "slot=0", "modify", "postprompttimeout=15"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir&) {
         // The bundled file can stand for the original because this case has no edit and the copy
         // began as the same bytes. The earlier run saved 30; after the reverse, even a
         // written-out 15 would make the texts differ.
         EXPECT_EQ(text, ReadText(kTopologies + "single-controller.json"));
       }},
      {"a name that looks like a number is saved as the text it now is", "single-controller.json",
       [](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"] = "0x10"; }, nullptr,
       {"ctrl", "slot=0", "ld", "1", "modify", "ldl=0x02"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir&) {
         // The expected value is a JSON text, so a name saved as the number 2 would not be equal
         // to it.
         EXPECT_EQ(json::parse(text)["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"], json("0x02"));
       }},
      {"a symbolic link is followed: the file it names is saved, the link stays", "single-controller.json", nullptr,
       nullptr, {"ctrl", "slot=0", "modify", "postprompttimeout=30"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir& dir) {
         // is_symlink looks at the link and not at its target, so a save that put a regular file
         // in the link's place would fail here. The next check shows that the change reached the
         // file behind it.
         EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.json")));
         EXPECT_EQ(json::parse(text)["controllers"][0]["information"]["parameters"]["postPromptTimeout"], 30);
       },
       true},
      {"a run killed holding a controller leaves its lock file, which refuses the next change",
       "single-controller.json",
       [](json& t) {
         t["controllers"][0]["faults"] = json::array({{{"opcode", "0x63"}, {"signal", "SIGKILL"}, {"count", 1}}});
       },
       [](const Session& run) {
         // The status is not checked, because this run is meant to die. SIGKILL cannot be caught,
         // so the process gets no chance to remove its lock file.
         run.Tool({"ctrl", "slot=0", "modify", "postprompttimeout=30"});
         // The killed run saved nothing; the next one runs without the fault.
         json topology = ReadJson(run.topology);
         // With the fault left in, the checked run could be killed as well and would never report
         // the lock.
         topology["controllers"][0].erase("faults");
         // The temporary stream is closed at the end of this statement, so the whole text is on
         // disk before the next run reads it.
         std::ofstream(run.topology) << topology.dump(2);
       },
       {"ctrl", "slot=0", "modify", "postprompttimeout=30"}, 1,
       {"is locked by another instance of a", "configuration utility.\n\n"},
       {"Done.", "Lock file"},
       [](const std::string& text, const ScratchDir&) {
         // The setting would be saved under "information", which the bundled controller lacks, so
         // its absence shows that neither the killed run nor the refused one saved anything.
         EXPECT_FALSE(json::parse(text)["controllers"][0].contains("information"));
       }},
      {"re-enabling a cache that was never disabled leaves the file byte for byte", "single-controller.json",
       nullptr, nullptr, {"ctrl", "slot=0", "reenablecache"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir&) {
         EXPECT_EQ(text, ReadText(kTopologies + "single-controller.json"));
       }},
      {"a save removes an ended run's temporaries only, and never a backup", "single-controller.json", nullptr,
       nullptr, {"ctrl", "slot=0", "modify", "postprompttimeout=30"}, 0, {}, {"Error"},
       [](const std::string&, const ScratchDir& dir) {
         // Name and contents both count. The empty file and the one holding a topology go; the
         // third has the same kind of name but holds other text and stays, and the empty backup
         // stays because its name is not that of a save.
         EXPECT_FALSE(std::filesystem::exists(dir.file(kAbandoned + "aaaaaa.tmp")));
         EXPECT_FALSE(std::filesystem::exists(dir.file(kAbandoned + "bbbbbb.tmp")));
         EXPECT_TRUE(std::filesystem::exists(dir.file(kAbandoned + "cccccc.tmp")));
         EXPECT_TRUE(std::filesystem::exists(dir.file("topology.json.2024-before")));
       },
       false,
       {{kAbandoned + "aaaaaa.tmp", ""},
        {kAbandoned + "bbbbbb.tmp", "{\"controllers\": []}"},
        {kAbandoned + "cccccc.tmp", "notes of my own"},
        {"topology.json.2024-before", ""}}},
      {"a file whose lines end in CR LF keeps them, the changed line too", "single-controller.json", nullptr, nullptr,
       {"ctrl", "slot=0", "ld", "1", "modify", "ldl=renamed"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir&) {
         EXPECT_NE(text.find("\"name\": \"renamed\""), std::string::npos);
         std::size_t bare = 0;
         // Counts each LF that has no CR before it: "a\r\nb\n" gives 1, for the second line end.
         // The test for i == 0 keeps the look back inside the text.
         for (std::size_t i = 0; i < text.size(); ++i) bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
         EXPECT_EQ(bare, 0u);
       },
       false, {},
       [](const std::string& text) {
         // Puts a CR before every LF, so "a\n" becomes "a\r\n". It expects a text with bare LF
         // ends; one that already had CR LF would get a second CR.
         std::string crlf;
         for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return crlf;
       }},
      {"a simulated reboot makes a port's pending mode its mode", "drive-flash-lab.json", nullptr,
       [](const Session& run) {
         // The reboot is done by the test process on the file itself, between runs of the tool,
         // and the checked run then loads the result.
         std::string error;
         EXPECT_TRUE(Sim::RebootTopologyFile(run.topology, error)) << error;
       },
       {"ctrl", "slot=0", "show", "config", "detail"}, 0,
       {"Controller Mode: Mixed", "Controller Mode Reboot: Not Required", "         Port Mode: Mixed"}, {"Error"},
       [](const std::string& text, const ScratchDir&) {
         const json port = json::parse(text)["controllers"][0]["information"]["ports"][1];
         // After the reboot both keys hold the same value: the pending one is kept and equals the
         // mode, and the tool no longer reports a reboot as required.
         EXPECT_EQ(port["mode"], 2);
         EXPECT_EQ(port["pendingMode"], 2);
       }},
      {"a reboot with nothing pending leaves the file byte for byte, its SEPs too", "showcase.json", nullptr,
       [](const Session& run) {
         std::string error;
         EXPECT_TRUE(Sim::RebootTopologyFile(run.topology, error)) << error;
       },
       {"ctrl", "all", "show"}, 0, {}, {"Error"},
       [](const std::string& text, const ScratchDir&) { EXPECT_EQ(text, ReadText(kTopologies + "showcase.json")); }},
      {"before the reboot the port's mixed mode is only pending", "drive-flash-lab.json", nullptr, nullptr,
       {"ctrl", "slot=0", "show", "config", "detail"}, 0,
       {"Controller Mode Reboot: Required", "         Pending Port Mode: Mixed"}, {"         Port Mode: Mixed"},
       nullptr},
      {"an encryption set command is saved, and logged without its data", "encryption-lab.json", nullptr, nullptr,
       {"ctrl", "slot=2", "setmasterkeycache", "masterkeycache=on", "retrycnt=5", "user=crypto",
        "password=Crypto#Lab2"},
       0, {}, {"Error"},
       [](const std::string& text, const ScratchDir& dir) {
         EXPECT_EQ(ControllerOf(text, 2)["information"]["encryption"]["kekCacheRetryAttempts"], 5);
         // Controller CDB: 0x27 write, the command value (the function) in
         // bytes 2-5, the opcode at 6: the password verified (20), then the
         // local key cache set (14).
         std::vector<std::string> functions;
         for (const json& line : LogLines(dir)) {
           const std::string cdb = line.value("cdb", "");
           // The CDB is hex text, two digits a byte, so byte n starts at character 2n and byte 6
           // at character 12. An entry without a CDB gives an empty string and is skipped by the
           // first test, before substr could throw on it.
           if (cdb.rfind("27", 0) != 0 || cdb.substr(12, 2) != "1E") continue;
           functions.push_back(cdb.substr(4, 8));
           EXPECT_EQ(line["length"], 512) << line;
           // The entry tells how long the data was but must not hold the data, which here includes
           // a password.
           EXPECT_FALSE(line.contains("data")) << line;
         }
         // The values are hex: 0x14 is 20 and 0x0E is 14. The list keeps the log's order, so the
         // password has to be verified before the cache is set.
         EXPECT_EQ(functions, (std::vector<std::string>{"00000014", "0000000E"}));
       }},
      {"the master-key cache page is read at its fields", "encryption-lab.json",
       [](json& t) {
         for (json& controller : t["controllers"])
           if (controller["slot"] == 2) {
             // The two fields get different numbers, so reading one in the other's place would
             // show in the output.
             controller["information"]["encryption"]["kekCacheRetryAttempts"] = 7;
             controller["information"]["encryption"]["kekCacheRetryInterval"] = 45;
           }
       },
       nullptr, {"ctrl", "slot=2", "show", "detail"}, 0,
       {"Encryption Local Master Key Cache Retry Attempts: 7", "Encryption Local Master Key Cache Retry Interval: 45"},
       {"Error"}, nullptr},
      {"an expander numbered past the device-number range refuses the file", "enclosures.json",
       [](json& t) { t["controllers"][0]["expanders"][1]["number"] = 0x3F00; }, nullptr, {"ctrl", "all", "show"}, 1,
       {"\"number\" is not a whole number from 0 to 16127: 16128"}, {"Corvex C800e"}, nullptr},
      {"a dead expander is identified but answers nothing: the tool leaves it out and tells the failed identify",
       "enclosures.json", [](json& t) { t["controllers"][0]["expanders"][1]["dead"] = true; }, nullptr,
       {"ctrl", "slot=2", "show", "config", "detail"}, 1,
       {"Expander 15616", "Model: CVX X6100 SASX", "An expander's identify (IDENTIFY PHYSICAL DRIVE)"},
       {"Expander 15617"},
       [](const std::string&, const ScratchDir& dir) {
         // 0x15 to device 15617 (0x3D01): its low byte at CDB byte 2, its high byte at 9.
         bool identified = false;
         for (const json& line : LogLines(dir)) {
           const std::string cdb = line.value("cdb", "");
           // Twenty hex digits are a ten-byte CDB, and testing the size first keeps every substr
           // in range. Device 15617 is 0x3D01, hence "01" at character 4 and "3D" at character 18.
           identified = identified || (cdb.size() == 20 && cdb.rfind("2600", 0) == 0 && cdb.substr(4, 2) == "01" &&
                                       cdb.substr(12, 2) == "15" && cdb.substr(18, 2) == "3D");
         }
         EXPECT_TRUE(identified);
       }},
      {"a SATA drive takes a sanitize start through the pass-through, and the start is saved", "erase-lab.json",
       nullptr, nullptr,
       {"ctrl", "slot=0", "pd", "1I:1:12", "modify", "erase", "erasepattern=block", "unrestricted=off", "forced"}, 0,
       {}, {"Error"},
       [](const std::string& text, const ScratchDir& dir) {
         const json controller = ControllerOf(text, 0);
         for (const json& drive : controller["physicalDrives"]) {
           // Only the drive that was erased is checked; the others may be in any state.
           if (drive["location"] != "1I:1:12") continue;
           EXPECT_EQ(drive["details"]["sanitize"]["state"], "inProgress");
           EXPECT_EQ(drive["details"]["sanitize"]["progress"], 0);
         }
         // ATA PASS-THROUGH(16): BLOCK ERASE EXT (feature 0x12) with "BkEr" in the LBA, command 0xB4.
         bool started = false;
         // The whole 16-byte CDB is compared. "BkEr" is 42 6B 45 72 as a 32-bit LBA, but this CDB
         // format interleaves the LBA bytes, so they stand at byte 7 (42), byte 8 (72), byte 10
         // (45) and byte 12 (6B).
         for (const json& line : LogLines(dir))
           started = started || line.value("cdb", "") == "8507260012000042720045006B00B400";
         EXPECT_TRUE(started);
       }},
  };
}

// Every case gets a scratch directory of its own, so no log, lock file or saved change passes from
// one to the next. The checks in the loop are EXPECTs, so a failed one does not keep later cases
// from running.
TEST(TopologyKeysProcessTest, EachClaimHoldsThroughTheTool) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string copy = dir.file("topology.json");
    if (c.edit) {
      json topology = ReadJson(kTopologies + c.topology);
      c.edit(topology);
      std::ofstream(copy) << topology.dump(2);
    } else {
      std::filesystem::copy_file(kTopologies + c.topology, copy);
    }
    // Has to follow the edit, whose dump would write the line ends anew.
    if (c.retext) {
      const std::string text = c.retext(ReadText(copy));
      std::ofstream(copy, std::ios::binary) << text;
    }
    for (const auto& [name, contents] : c.beside) std::ofstream(dir.file(name), std::ios::binary) << contents;
    // From here on, named is the path given to the tool and copy is the file that is checked; they
    // differ only when a link is used.
    std::string named = copy;
    if (c.throughLink) {
      named = dir.file("link.json");
      // The target is relative, and the system resolves it from the link's own directory, where
      // the copy lies.
      std::filesystem::create_symlink("topology.json", named);
    }
    const Session run{named, dir};
    // Must come before the checked run, whose expected output and saved file build on what this
    // leaves behind.
    if (c.before) c.before(run);
    std::string output;
    EXPECT_EQ(qmvlk_test::RunTool(c.args, named, dir, output), c.status) << output;
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    for (const std::string& text : c.notShown)
      EXPECT_EQ(output.find(text), std::string::npos) << text << "\n" << output;
    // Read after the last run, and from the copy itself even when the tool was given the link.
    if (c.saved) c.saved(ReadText(copy), dir);
  }
}

// Operations of the diagnostics tool that find nothing to change leave the
// file byte for byte as it was.
TEST(TopologyKeysProcessTest, DiagnosticsOperationsThatChangeNothingLeaveTheFileAsItWas) {
  // Each case runs the diagnostics tool on an unedited copy, so the bundled file is the exact text
  // to expect afterwards. The operation must also succeed: a refusal would leave the file alone
  // too.
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"stopping performance monitoring that is off",
       {"ctrl", "slot=0", "perform", "OPERATION_WRITE_SET_PMS_STATE",
        "ATTR_NAME_PMS_STATE=ATTR_VALUE_PMS_STATE_DISABLED"}},
      {"a soft reset with no image pending", {"ctrl", "slot=0", "perform", "OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string copy = dir.file("topology.json");
    std::filesystem::copy_file(kTopologies + "single-controller.json", copy);
    qmvlk_test::Child child(QMVLK_DIAGNOSTICS_PATH, c.args, {"QMVLK_SIMULATION=" + copy, "OZTCLI="}, "", dir.path());
    EXPECT_EQ(child.Wait(), 0) << child.output();
    EXPECT_EQ(ReadText(copy), ReadText(kTopologies + "single-controller.json"));
  }
}

// Two runs on two controllers of one file, started at the same moment: each
// save merges into what the other saved, and both changes are kept.
TEST(TopologyKeysProcessTest, TwoRunsOnTwoControllersOfOneFileBothKeepTheirChange) {
  ScratchDir dir;
  const std::string copy = dir.file("topology.json");
  std::filesystem::copy_file(kTopologies + "split-lab.json", copy);
  const std::vector<std::string> env = {"QMVLK_SIMULATION=" + copy, "OZTCLI="};
  // Both children are created before either is waited for, so the two runs can overlap. Waiting
  // for the first before making the second would turn this into two saves in a row, with nothing
  // to merge.
  qmvlk_test::Child first(QMVLKCLI_PATH, {"ctrl", "slot=0", "modify", "postprompttimeout=30"}, env, "", dir.path());
  qmvlk_test::Child second(QMVLKCLI_PATH, {"ctrl", "slot=1", "modify", "postprompttimeout=40"}, env, "", dir.path());
  EXPECT_EQ(first.Wait(), 0) << first.output();
  EXPECT_EQ(second.Wait(), 0) << second.output();
  std::map<int, int> timeouts;
  // Kept in a named variable because the loop below refers into it; looping over a part of a
  // temporary would leave the references dangling.
  const json saved = ReadJson(copy);
  for (const json& controller : saved["controllers"])
    timeouts[controller["slot"].get<int>()] =
        controller["information"].value("parameters", json::object()).value("postPromptTimeout", 15);
  // A lost change would show as 15, the fallback used above for a controller without the setting,
  // and each run set a different value, so a mix-up of the two shows as well.
  EXPECT_EQ(timeouts[0], 30);
  EXPECT_EQ(timeouts[1], 40);
}

// A save that fails fails the command that asked for it, says why, and the
// rest of the run sees what the file holds: the copy may grow to no more
// than a kilobyte, less than its changed text.
TEST(TopologyKeysProcessTest, AFailedSaveFailsTheCommandAndTheRunShowsTheFile) {
  ScratchDir dir;
  const std::string copy = dir.file("topology.json");
  std::filesystem::copy_file(kTopologies + "single-controller.json", copy);
  // The limit only bites if the file is larger than it. Should the bundled file shrink below that,
  // the test stops here, before a save that succeeds can confuse the later checks.
  ASSERT_GT(std::filesystem::file_size(copy), 1024u);
  // After -c, the word behind the script becomes $0 and the rest "$@", so exec replaces the shell
  // with the tool, which inherits the size limit. The ";" arrives as a plain argument and
  // separates two commands of the tool, not of the shell.
  qmvlk_test::Child child("/bin/sh",
                          {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", QMVLKCLI_PATH, "ctrl", "slot=0", "modify",
                           "postprompttimeout=30", ";", "ctrl", "slot=0", "show"},
                          {"QMVLK_SIMULATION=" + copy, "OZTCLI="}, "", dir.path());
  // The run's status is its last command's: the show.
  EXPECT_EQ(child.Wait(), 0) << child.output();
  // "File too large" is the system's text for a write past the size limit. The signal that comes
  // with such a write ends a process by default, so the message also shows that the run lived on
  // to report the error.
  EXPECT_NE(child.output().find("Error: cannot write the topology file " + copy + ": File too large"),
            std::string::npos)
      << child.output();
  EXPECT_NE(child.output().find("Error: This command did not complete properly."), std::string::npos);
  // The second command of the same run has to show the old value, not the 30 that could not be
  // saved.
  EXPECT_NE(child.output().find("Post Prompt Timeout: 15 secs"), std::string::npos) << child.output();
  // A save that cut or partly wrote the topology itself would differ here.
  EXPECT_EQ(ReadText(copy), ReadText(kTopologies + "single-controller.json"));
  // The failed save must also clear away its own temporary file, whose name would hold this
  // marker.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".qmvlk-save-"), std::string::npos) << entry.path();
}

}  // namespace
