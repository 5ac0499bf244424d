// What sim/topologies/README.md says each bundled topology holds and what
// the simulator does with it, run as a user meets it: the built tool on a
// copy of the topology, its output and the file the simulator saved back.
// A sentence of the catalogue that stops being true fails here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

// One row of the table that EachTopologyHoldsAndDoesWhatTheCatalogueSays walks: a topology, an
// optional change to it, a command line, and what must be true of the exit status, the output and
// the saved file. Claims() fills the fields by position, so a field added or moved here has to be
// added or moved in each row as well.
struct Claim {
  // Goes into SCOPED_TRACE. All rows run inside a single test, so this text is what tells one
  // failing row from another.
  const char* what;
  const char* topology;                       // bundled file
  // Null when the file is used as it stands. The edit is made before the "before" state is read,
  // so it never counts as a change made by the tool.
  std::function<void(json&)> edit;            // changes to the copy before the run
  // A " ; " separates several commands within one run of the tool. They share one output and one
  // exit status, which is how a row can change a setting and show it again.
  std::string line;                           // the command line
  bool offline;                               // run in the offline environment
  // Exit status of the whole run: the rows expect 0 for a command that was carried out and 1 for
  // one that was refused or a topology that would not load.
  int status;
  std::vector<std::string> shown;             // texts the output shows, whatever its wrapping
  // Texts that must be absent. Short ones such as "Error" or "logicaldrive 2" also match inside
  // longer words and numbers, so a row has to pick text that nothing legitimate in the output
  // contains.
  std::vector<std::string> notShown;
  // Null when the row checks only the output. Rows for refused commands typically compare the two
  // values whole, which shows that the refusal left no partial change behind.
  std::function<void(const json& saved, const json& before)> saved;  // the saved topology afterwards
};

// The result refers into the topology passed in, so that must outlive it. A controller without a
// "slot" key reads as -1 and so matches no real slot. The list must hold at least one controller,
// because the fallback takes element 0.
const json& ControllerInSlot(const json& topology, int slot) {
  for (const json& controller : topology["controllers"])
    if (controller.value("slot", -1) == slot) return controller;
  // ADD_FAILURE records the failure and carries on. The fatal FAIL and ASSERT macros return
  // without a value and cannot be used in a function that returns a reference.
  ADD_FAILURE() << "no controller in slot " << slot;
  return topology["controllers"][0];
}
// Searches by the id written in the file, which need not be the letter the tool prints: the
// split-lab listing row expects arrays lettered by their place. The array's position in the file
// does not matter here.
const json& ArrayWithId(const json& controller, const std::string& id) {
  for (const json& array : controller["arrays"])
    if (array["id"] == id) return array;
  ADD_FAILURE() << "no array " << id;
  // After a miss the caller's further checks run on this unrelated array, so the "no array"
  // failure is the one to read first.
  return controller["arrays"][0];
}
// A location is port, box and bay joined by colons: "1I:1:4" is port 1I, box 1, bay 4.
const json& DriveAt(const json& controller, const std::string& location) {
  for (const json& drive : controller["physicalDrives"])
    if (drive["location"] == location) return drive;
  ADD_FAILURE() << "no drive at " << location;
  return controller["physicalDrives"][0];
}
// Gathers the numbers in file order, so one comparison checks how many logical drives there are,
// which ones and their order. Starting from json::array() makes an array without logical drives
// give [] and not null, and the two do not compare equal.
json Numbers(const json& array) {
  json numbers = json::array();
  for (const json& drive : array["logicalDrives"]) numbers.push_back(drive["number"]);
  return numbers;
}

// Rows do not depend on each other, since the test sets up the topology anew for each, so they can
// be added, removed or moved freely.
std::vector<Claim> Claims() {
  // Appended to the start of a logical drive's line in the diag-lab row, so the match ties the
  // message to that one drive.
  const std::string unsupported = "Logical volume is unsupported on this controller.";
  return {
      // What the bundled topologies hold, as "show config" lists it.
      {"single-controller: one C400i, four drives, one RAID 1 logical drive", "single-controller.json", nullptr,
       "ctrl all show config", false, 0,
       {"Corvex C400i in Slot 0", "logicaldrive 1 (1.1 TB, RAID 1, OK)", "physicaldrive 1I:1:4",
        "(port 1I:box 1:bay 4, SAS, 1200.2 GB, OK, spare)", "unassigned physicaldrive 1I:1:3"},
       {"logicaldrive 2", "1I:1:5"}, nullptr},
      {"two-controllers: a C800e on the block driver and an unconfigured C400i", "two-controllers.json", nullptr,
       "ctrl all show detail", false, 0,
       {"Corvex C800e in Slot 1", "Driver Name: zrdrv", "Corvex C400i in Slot 0", "Driver Name: qmra"}, {}, nullptr},
      {"two-arrays: two arrays, three logical drives, six data drives and a spare", "two-arrays.json", nullptr,
       "ctrl all show config", false, 0,
       {"array A", "logicaldrive 1 (1.1 TB, RAID 1, OK)", "array B", "logicaldrive 2 (1.9 TB, RAID 5, OK)",
        "logicaldrive 3 (1.4 TB, RAID 5, OK)", "physicaldrive 1I:1:6", "bay 7, SAS, 1200.2 GB, OK, spare)"},
       {"unassigned"}, nullptr},
      {"large-8x128: eight controllers", "large-8x128.json", nullptr, "ctrl all show", false, 0,
       {"Corvex C800e in Slot 1", "Corvex C400i in Slot 8"}, {"Error"}, nullptr},
      {"extend-lab: array B's logical drive is being transformed", "extend-lab.json", nullptr, "ctrl slot=0 show config",
       false, 0, {"logicaldrive 3 (381.5 GB, RAID 5, Transforming, 75.00% complete)"}, {}, nullptr},
      {"extend-lab: RAID 6 is offered", "extend-lab.json", nullptr, "ctrl slot=0 ld 1 modify raid=?", false, 0,
       {"1+0", "5 (current value)", "6 (default value)"}, {"Error"}, nullptr},
      {"split-lab: arrays are named by their place, logical drives from 1, 1voz shown as 1wvn", "split-lab.json",
       nullptr, "ctrl all show config", false, 0,
       {"array B (SAS, Unused Space: 1979146 MB) logicaldrive 3 (500.0 GB, RAID 5, OK)",
        "logicaldrive 1 (500.0 GB, RAID 1wvn, OK)"},
       {"array C (SAS, Unused Space: 1979146"}, nullptr},
      {"report-lab: logical drives 1 and 3", "report-lab.json", nullptr, "ctrl slot=0 show config", false, 0,
       {"logicaldrive 1 (1.1 TB, RAID 1, OK)", "logicaldrive 3 (488 MB, RAID 1, OK)"}, {"logicaldrive 2"}, nullptr},
      {"transform-lab: the unassigned drives on both ports", "transform-lab.json", nullptr, "ctrl slot=0 show config",
       false, 0,
       {"physicaldrive 1I:1:12 (port 1I:box 1:bay 12, SAS, 600.1 GB, OK)",
        "physicaldrive 1I:1:16 (port 1I:box 1:bay 16, SATA, 1200.2 GB, OK)",
        "physicaldrive 2I:1:14 (port 2I:box 1:bay 14, SAS, 1200.2 GB, OK)",
        "physicaldrive 2I:1:16 (port 2I:box 1:bay 16, SATA, 1200.2 GB, OK)"},
       {}, nullptr},
      {"diag-lab: the caching pair is not served, the controller offers no SSD caching", "diag-lab.json", nullptr,
       "ctrl slot=0 show config", false, 0,
       {"logicaldrive 2 (953.7 GB, RAID 5, " + unsupported, "logicaldrive 4 (333.8 GB, RAID 0, " + unsupported,
        "logicaldrive 3 (1.9 TB, RAID 50, Failed)"},
       {}, nullptr},
      {"showcase: show config lists the C400i's devices, not the host bus adapter", "showcase.json", nullptr,
       "ctrl all show config", false, 0,
       {"CX-ENC-12 at Port 2E, Box 1, OK", "Enclosure SEP (Vendor ID CORVEX, Model CX-ENC-12)", "Expander 15617"},
       // The adapter by its whole name: the C400i's serial ends in this
       // process's id, and as "CVX4I0SH2402" it holds "H240".
       {"CVXHBA00001", "CX-LTO9", "Corvex H240"}, nullptr},
      {"controller-settings: no spare activation mode", "controller-settings.json", nullptr,
       "ctrl slot=0 modify spareactivationmode=predictive forced", false, 1, {"Reason: Not supported"}, {},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},
      {"controller-settings: no power modes", "controller-settings.json", nullptr,
       "ctrl slot=0 modify powermode=?", false, 1, {"Reason: Power mode not supported."}, {}, nullptr},
      {"controller-settings: the parameter page's settings are offered", "controller-settings.json", nullptr,
       "ctrl slot=0 modify rebuildpriority=high", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         // value() gives the null default when the key is absent, so this asks that
         // "rebuildPriority" is present with some value, without fixing how "high" is stored.
         EXPECT_NE(ControllerInSlot(saved, 0)["information"]["parameters"].value("rebuildPriority", json()), json());
       }},

      // What the simulator does with a command, seen in the saved file.
      {"extend-lab: the transformation memory holds a 1536-block full stripe", "extend-lab.json", nullptr,
       "ctrl slot=0 ld 1 modify ss=256 forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         // The command takes KB and the file counts 512-byte blocks: 256 KB is 512 blocks. With
         // three data strips that is the 1536-block full stripe of the claim, or 768 KB. The next
         // row asks for 512 KB, which would need 3 x 1024 = 3072 blocks.
         EXPECT_EQ(ArrayWithId(ControllerInSlot(saved, 0), "A")["logicalDrives"][0]["stripeSize"], 512);
       }},
      {"extend-lab: and not a 3072-block one", "extend-lab.json", nullptr, "ctrl slot=0 ld 1 modify ss=512 forced",
       false, 1, {"\"stripsize=512\" is not a valid option for logicaldrive 1", "256 kb / 768 kb"}, {},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},
      {"move-lab: a logical drive of B moves onto a new array of two drives of one interface", "move-lab.json",
       nullptr, "ctrl slot=0 ld 2 modify drives=1I:1:5,1I:1:6 forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         const json& controller = ControllerInSlot(saved, 0);
         // B keeps its other logical drive, so the move took just the one named and did not carry
         // the array along.
         EXPECT_EQ(ArrayWithId(controller, "B")["logicalDrives"].size(), 1u);
         const json& moved = ArrayWithId(controller, "D");
         EXPECT_EQ(moved["dataDrives"], json::array({"1I:1:5", "1I:1:6"}));
         // The file numbers logical drives from 0 and the command line from 1, so the drive moved
         // as "ld 2" is saved as number 1.
         EXPECT_EQ(Numbers(moved), json::array({1}));
       }},
      {"split-lab: a split makes a new array of the leaving drives, the halves naming each other",
       "split-lab.json", nullptr, "ctrl slot=0 array A splitmirror action=splitwithbackup forced", false, 0, {},
       {"Error"},
       [](const json& saved, const json&) {
         const json& controller = ControllerInSlot(saved, 0);
         const json& kept = ArrayWithId(controller, "A");
         // B is the half that leaves with bays 1 and 2, while A keeps its id and bays 3 and 4.
         const json& half = ArrayWithId(controller, "B");
         EXPECT_EQ(half["dataDrives"], json::array({"1I:1:1", "1I:1:2"}));
         EXPECT_EQ(kept["dataDrives"], json::array({"1I:1:3", "1I:1:4"}));
         // Pairs the halves by position: logical drive i of one array must be the partner of
         // logical drive i of the other. Each half must hold two, since indexing a const json past
         // its end is not checked.
         for (std::size_t i = 0; i < 2; ++i) {
           const json& details = half["logicalDrives"][i]["details"];
           EXPECT_EQ(details["otherVolume"], kept["logicalDrives"][i]["number"]);
           // The link is checked from both sides, as a split that updated only the new half would
           // pass the line above.
           EXPECT_EQ(kept["logicalDrives"][i]["details"]["otherVolume"], half["logicalDrives"][i]["number"]);
           EXPECT_EQ(details["splitMirrorBackup"], true);
           EXPECT_EQ(details["hidden"], true);
           // Only the key's presence is checked, because a time stamp differs from run to run.
           EXPECT_TRUE(details.contains("backupTimestamp"));
         }
       }},
      {"join-lab: the tool joins only in the offline environment", "join-lab.json", nullptr,
       "ctrl slot=0 array A splitmirror action=remirror forced", false, 1, {"Error:"}, {},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},
      {"spares-lab: an autoreplace spare is saved as the array's roaming spare", "spares-lab.json", nullptr,
       "ctrl slot=0 array B add spares=1I:1:6 sparetype=autoreplace forced ; ctrl slot=0 array B show", false, 0,
       {"Spare Type: autoreplace"}, {"Error"},
       [](const json& saved, const json&) {
         const json& array = ArrayWithId(ControllerInSlot(saved, 0), "B");
         EXPECT_EQ(array["spares"], json::array({"1I:1:6"}));
         // The command's word "autoreplace" and the file's word "roaming" mean the same spare
         // type, and the show command in this row must turn it back into "autoreplace".
         EXPECT_EQ(array["spareType"], "roaming");
         // Adding the spare touches the array's own list only, and no logical drive gains a map to
         // it.
         EXPECT_FALSE(array["logicalDrives"][0].contains("spareMap"));
       }},
      {"spares-lab: a spare smaller than the array's drives is not taken", "spares-lab.json", nullptr,
       "ctrl slot=0 array A add spares=1I:1:9 forced", false, 1, {"Error: Invalid parameters. 1I:1:9"}, {},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},
      {"cache-lab: a cache ratio change and its reverse leave the file as it was", "cache-lab.json", nullptr,
       "ctrl slot=0 modify cacheratio=50/50 ; ctrl slot=0 show ; ctrl slot=0 modify cacheratio=10/90", false, 0,
       {"Cache Ratio: 50% Read / 50% Write"}, {"Error"},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},
      {"cache-backing-lab: a ratio set is the ratio shown", "cache-backing-lab.json", nullptr,
       "ctrl slot=0 modify cacheratio=70/30 ; ctrl slot=0 show", false, 0, {"Cache Ratio: 70% Read / 30% Write"},
       {"Error"},
       [](const json& saved, const json&) {
         const json& cache = ControllerInSlot(saved, 0)["information"]["cache"];
         EXPECT_EQ(cache["readPercent"], 70);
         EXPECT_EQ(cache["writePercent"], 30);
         // Neither share of 333 is whole: 70% is 233.1. A ratio worked out again from whole shares
         // would be 233/333, or 69.97%, and could show as 69, so the file must hold the
         // percentages themselves.
         EXPECT_EQ(cache["totalMemory"], 333);
       }},
      {"hba-mode: its firmware switches back to RAID mode", "hba-mode.json", nullptr,
       "ctrl slot=2 modify hbamode=off forced", false, 0, {}, {"Error"}, nullptr},
      {"create-lab: a RAID 5 on slot 1 holds at most 2 TB of blocks", "create-lab.json", nullptr,
       "ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2,1I:1:3 raid=5 forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         // 4294967295 is 2^32 - 1, one 512-byte block short of 2 TiB. Index 0 relies on the
         // created array being the first on this controller.
         EXPECT_EQ(ControllerInSlot(saved, 1)["arrays"][0]["logicalDrives"][0]["sizeBlocks"], 4294967295u);
       }},
      {"create-lab: a logical drive created on slot 4 is encrypted", "create-lab.json", nullptr,
       "ctrl slot=4 create type=ld drives=1I:1:1,1I:1:2 raid=1 forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         // The command does not mention encryption, so the flag has to come from how the simulator
         // treats this controller.
         EXPECT_EQ(ControllerInSlot(saved, 4)["arrays"][0]["logicalDrives"][0]["details"]["encryptionFlags"], 1);
       }},
      {"planner-lab: a new logical drive's first block is saved, behind the unaligned one on its boundary",
       "planner-lab.json", nullptr, "ctrl slot=1 array B create type=ld size=100 forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         // Index 2 is the new drive, placed after the two that B already holds.
         const json& made = ArrayWithId(ControllerInSlot(saved, 1), "B")["logicalDrives"][2];
         // 1500008 is 8 x 187501 and not a multiple of 16, so the boundary being kept is no
         // coarser than eight blocks.
         EXPECT_EQ(made["dataOffset"], 1500008);
       }},
      {"delete-lab: clearing slot 2's configuration removes every array", "delete-lab.json", nullptr,
       "ctrl slot=2 delete forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) { EXPECT_EQ(ControllerInSlot(saved, 2)["arrays"], json::array()); }},
      {"delete-lab: deleting a cache breaks its pair", "delete-lab.json", nullptr, "ctrl slot=1 ld 8 delete forced",
       false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         const json& controller = ControllerInSlot(saved, 1);
         // "ld 8" is number 7 in the file, so number 6 is what remains on E.
         EXPECT_EQ(Numbers(ArrayWithId(controller, "E")), json::array({6}));
         // The empty default covers a logical drive whose whole "details" object went away with
         // the pairing.
         EXPECT_FALSE(ArrayWithId(controller, "D")["logicalDrives"][0].value("details", json::object()).contains(
             "ssdCaching"));
       }},
      {"led-lab: a drive's configuration data is cleared", "led-lab.json", nullptr,
       "ctrl slot=3 pd 1I:1:1 modify clearconfigdata forced", false, 0, {}, {"Error"},
       [](const json& saved, const json&) {
         const json& controller = ControllerInSlot(saved, 3);
         // Compares the whole object, so any other detail left on the drive fails the row too. The
         // nested braces are lists of key and value pairs, which json reads as objects.
         EXPECT_EQ(DriveAt(controller, "1I:1:1")["details"], json({{"ris", {{"valid", false}}}}));
         // The neighbouring drive is the control: its details must survive the clearing of bay 1.
         EXPECT_EQ(DriveAt(controller, "1I:1:2")["details"]["maskedFromHost"], true);
       }},
      {"led-lab: a drive without configuration data has none to clear", "led-lab.json", nullptr,
       "ctrl slot=3 pd 1I:1:3 modify clearconfigdata forced", false, 1, {"Reason: Not applicable. No RIS found."}, {},
       [](const json& saved, const json& before) { EXPECT_EQ(saved, before); }},

      // How a topology is read and written back.
      {"numbers may be hex texts, and unknown keys are kept by a change", "single-controller.json",
       [](json& t) {
         // 0xD7 is 13 x 16 + 7 = 215, the build number at the end of the expected "2.10-215".
         t["controllers"][0]["firmwareBuild"] = "0xD7";
         t["controllers"][0]["notes"] = {{"rack", 4}};
         // One unknown key sits inside a controller and one at the top level, as either level
         // could be dropped on its own when the file is written.
         t["owner"] = "lab";
       },
       "ctrl slot=0 show ; ctrl slot=0 ld 1 modify logicaldrivelabel=renamed", false, 0,
       {"Firmware Version: 2.10-215"}, {"Error"},
       [](const json& saved, const json&) {
         EXPECT_EQ(saved["controllers"][0]["notes"], json({{"rack", 4}}));
         EXPECT_EQ(saved["owner"], "lab");
         // The new label proves that the file really was rewritten; without it, the kept keys
         // could simply mean that nothing was saved.
         EXPECT_EQ(saved["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"], "renamed");
       }},
      {"a value not one of the key's words names its place", "single-controller.json",
       [](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["raidLevel"] = "7"; }, "ctrl all show",
       false, 1,
       {"topology.json: controllers[0].arrays[0].logicalDrives[0]: \"raidLevel\" is \"7\", not one of",
        "Error: The simulated controllers could not be loaded:"},
       {"Corvex"}, nullptr},
      {"a check of the whole controller names its place by controller and device", "single-controller.json",
       [](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["spareMap"] = {"9I:9:9"}; },
       "ctrl all show", false, 1,
       {"topology.json: controller qmra0, logical drive 0: \"spareMap\" names no drive at \"9I:9:9\""}, {"Corvex"},
       nullptr},
  };
}

// Adds nothing to its base, which supplies m_topology, m_dir, UseTopology and Saved; it only gives
// these tests their own suite name.
class TopologyCatalogueProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(TopologyCatalogueProcessTest, EachTopologyHoldsAndDoesWhatTheCatalogueSays) {
  for (const Claim& claim : Claims()) {
    SCOPED_TRACE(claim.what);
    // Has to come first in each round, so that changes saved by the previous row's command do not
    // reach this one.
    UseTopology(claim.topology, claim.edit);
    // Read after the edit and before the run. Parsed values are compared later, so a file that is
    // only laid out differently still counts as unchanged.
    const json before = Saved();
    std::string output;
    const int status = qmvlk_test::RunTool(qmvlk_test::CommandWords(claim.line), m_topology, m_dir, output, "",
                                           {claim.offline ? "OZTCLI=TRUE" : "OZTCLI="});
    // EXPECT and not ASSERT, so one false claim does not hide the rows after it. The output is
    // printed because it usually holds the tool's reason.
    EXPECT_EQ(status, claim.status) << output;
    for (const std::string& text : claim.shown)
      EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, text)) << text << "\n" << output;
    for (const std::string& text : claim.notShown)
      EXPECT_FALSE(qmvlk_test::ShowsUnwrapped(output, text)) << text << "\n" << output;
    // Calling an empty std::function throws, hence the test. The freshly read topology is a
    // temporary that lives until the call returns, which covers the references the helpers take
    // into it.
    if (claim.saved) claim.saved(Saved(), before);
  }
}

// The file is written back through a link to it, the link stays a link,
// and the file keeps its mode.
TEST_F(TopologyCatalogueProcessTest, AChangeIsSavedThroughALinkIntoTheFileWhichKeepsItsMode) {
  UseTopology("single-controller.json");
  const std::string link = m_dir.file("link.json");
  std::filesystem::create_symlink(m_topology, link);
  // chmod sets the bits exactly, whatever the umask. A file created anew under the common umask
  // 022 would be 0644, so 0640 shows whether the mode was carried over.
  ASSERT_EQ(0, ::chmod(m_topology.c_str(), 0640));
  std::string output;
  // The tool is given the link's path, not the file's.
  EXPECT_EQ(0, qmvlk_test::RunTool(qmvlk_test::CommandWords("ctrl slot=0 ld 1 modify logicaldrivelabel=linked"), link,
                                   m_dir, output))
      << output;
  // Saving by renaming a new file over the given path would replace the link with a regular file.
  // is_symlink looks at the link itself and does not follow it.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Saved()["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"], "linked");
  struct stat status {};
  // ASSERT, because the mode check below means nothing if stat did not fill the structure.
  ASSERT_EQ(0, ::stat(m_topology.c_str(), &status));
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100640 & 07777
  // is 0640.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Only a regular file is read: a directory stops the load.
TEST_F(TopologyCatalogueProcessTest, ADirectoryIsNoTopology) {
  std::string output;
  // The test's own directory stands in for the topology path, so no topology has to be set up
  // first.
  EXPECT_EQ(1, qmvlk_test::RunTool({"ctrl", "all", "show"}, m_dir.path(), m_dir, output)) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Error: the topology file " + m_dir.path() + " is not a regular file"))
      << output;
}

}  // namespace
