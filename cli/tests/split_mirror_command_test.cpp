// "splitmirror action=splitwithbackup" as a user meets it: the built tool
// on a fresh copy of split-lab.json, the controller commands the run sent,
// what the simulated controller saved read back from the copy, and the
// next run showing the backup array. A refused split exits 1 with its
// reason and leaves the saved topology byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

// One controller command of a run, as read from its log. Opcode is byte 6 of the command block and
// drive is byte 1; write is true for a block that starts with 0x27. Length is the logged data
// length, 0 when the entry has none.
struct Sent {
  int opcode;
  bool write;
  int drive;
  int length;
};

// A test first prepares the copy with UseTopology, then calls Run, which refills m_sent and
// m_rescans. Text and Arrays read the copy back from disk, so they show what the last run left
// there.
class SplitMirrorCommandTest : public ::testing::Test {
 protected:
  // Starts again from the bundled file, so whatever an earlier case saved is dropped. The edit
  // comes after the serials are replaced and before the copy is written, so it can change anything
  // the tool will load.
  void UseTopology(const std::function<void(json&)>& edit = nullptr, const std::string& name = "split-lab.json") {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    if (edit) edit(topology);
    std::ofstream(m_topology) << topology.dump(2);
  }

  // Returns the tool's exit status and replaces output, m_sent and m_rescans. The topology copy is
  // not reset, so a second Run in the same test works on what the first one saved.
  int Run(const std::string& command, std::string& output) {
    const std::vector<std::string> args = qmvlk_test::CommandWords(command);
    const std::string log = m_dir.file("commands.log");
    // Without this, entries of an earlier run could be counted as commands of this one.
    std::filesystem::remove(log);
    Child child(QMVLKCLI_PATH, args,
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + log,
                 std::string("OZTCLI=") + (m_offline ? "TRUE" : "")},
                "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    m_sent.clear();
    m_rescans = 0;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      // With exceptions off, a line that is not JSON parses to a discarded value. That is no
      // object, so the checks below skip the line instead of ending the test with a throw.
      const json entry = json::parse(line, nullptr, false);
      // Rescans are counted before the next check, which drops entries without a command block.
      if (entry.is_object() && entry.contains("hostRescan")) ++m_rescans;
      if (!entry.is_object() || !entry.contains("cdb") || entry.value("toDevice", false)) continue;
      const std::string cdb = entry["cdb"];
      // Twenty hex digits are ten bytes. The check also keeps the substr calls below within the
      // string, since the opcode sits at digits 12 and 13.
      if (cdb.size() < 20) continue;
      const int kind = std::stoi(cdb.substr(0, 2), nullptr, 16);
      // Only blocks starting with 0x26 or 0x27 are kept. For example 2703000000005E000000 becomes
      // a write of opcode 0x5E for drive 3.
      if (kind != 0x26 && kind != 0x27) continue;
      m_sent.push_back({std::stoi(cdb.substr(12, 2), nullptr, 16), kind == 0x27, std::stoi(cdb.substr(2, 2), nullptr, 16),
                        entry.value("length", 0)});
    }
    return status;
  }

  std::string Text() const { return qmvlk_test::ReadFile(m_topology); }
  // Covers the first controller only; a test on another slot has to parse Text() itself.
  json Arrays() const { return json::parse(Text())["controllers"][0]["arrays"]; }
  // The run's last controller command is a write: nothing is read back
  // after the operation.
  bool EndsWithTheWrite() const { return !m_sent.empty() && m_sent.back().write; }
  // Keeps the order of sending, which the tests compare. An empty result still allows reads, so a
  // refusal may come after the tool has queried the controller.
  std::vector<Sent> Writes() const {
    std::vector<Sent> writes;
    for (const Sent& s : m_sent)
      if (s.write) writes.push_back(s);
    return writes;
  }

  ScratchDir m_dir;
  std::string m_topology;
  // Both this and m_rescans describe the latest run only; a value needed across two runs must be
  // copied before the second.
  std::vector<Sent> m_sent;
  int m_rescans = 0;
  bool m_offline = false;  // the tool runs in offline mode
};

// The logical drives of a saved controller: number -> (array id, drive).
std::map<int, std::pair<std::string, json>> DrivesOf(const json& arrays) {
  // Keyed by drive number, so count(n) is 1 when the number is in use and 0 when it is free.
  std::map<int, std::pair<std::string, json>> drives;
  for (const json& array : arrays)
    for (const json& drive : array["logicalDrives"]) drives[drive["number"].get<int>()] = {array["id"], drive};
  return drives;
}

// Gives the drives in their saved order, which the join tests rely on: the kept half's drive comes
// first. An unknown id gives an empty list.
std::vector<std::string> DataDrivesOf(const json& arrays, const std::string& id) {
  for (const json& array : arrays)
    if (array["id"] == id) return array["dataDrives"].get<std::vector<std::string>>();
  return {};
}

// logical-drive-states.json without its Zephcache pair, which rules out
// every split-mirror operation on the controller.
void DropZephcache(json& topology) {
  // The contains test matters: indexing a drive that has no details would add a null member, and
  // erasing a key from null throws. Erasing ssdCaching where it is absent does nothing.
  for (json& array : topology["controllers"][0]["arrays"])
    for (json& drive : array["logicalDrives"])
      if (drive.contains("details")) drive["details"].erase("ssdCaching");
}

// A split half's marks that hide it or keep it tied to a backup set.
bool CarriesSplitMarks(const json& drive) {
  // A drive without details counts as having no marks. Below, the presence of a key is enough,
  // whatever its value, so even a saved "hidden": false is reported as a mark.
  const json details = drive.value("details", json::object());
  for (const char* key : {"hidden", "splitMirrorBackup", "backupTimestamp", "otherVolume", "joinPending"})
    if (details.contains(key)) return true;
  return false;
}

TEST_F(SplitMirrorCommandTest, ABackupSplitMakesAHiddenStampedRaid0ArrayOfEachLogicalDrivesOtherHalf) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A splitmirror action=splitwithbackup forced", output)) << output;
  // Per logical drive: the split of it (0x5E, the whole record), then the
  // marks of the new logical drive (0x51); nothing else is written.
  std::vector<std::pair<int, int>> writes;
  // Collects opcode and drive in the order sent, so the comparison below checks the sequence as
  // well as the contents.
  for (const Sent& s : Writes()) {
    writes.push_back({s.opcode, s.drive});
    if (s.opcode == 0x5E) {
      EXPECT_EQ(1024, s.length);
    }
  }
  // Numbers 0 to 2 are in use, so the backups become 3 and 4. The marks of 3 are written before
  // logical drive 1 is split.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x5E, 0}, {0x51, 3}, {0x5E, 1}, {0x51, 4}}), writes);
  EXPECT_TRUE(EndsWithTheWrite());

  const json arrays = Arrays();
  // The backup array is appended after A and B, which is why it is read at index 2 below.
  ASSERT_EQ(3u, arrays.size());
  // The mirror pairs are 1I:1:1 with 1I:1:3 and 1I:1:2 with 1I:1:4. Each array therefore ends up
  // with one drive of each pair, a complete RAID 0 copy.
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4"}), arrays[0]["dataDrives"].get<std::vector<std::string>>());
  const json& backup = arrays[2];
  EXPECT_EQ((std::vector<std::string>{"1I:1:1", "1I:1:2"}), backup["dataDrives"].get<std::vector<std::string>>());
  ASSERT_EQ(2u, backup["logicalDrives"].size());
  // Taken from the first backup and compared with both in the loop, so two different stamps would
  // fail there.
  const json stamp = backup["logicalDrives"][0]["details"]["backupTimestamp"];
  EXPECT_TRUE(stamp.is_number() && stamp.get<std::uint32_t>() != 0);
  for (std::size_t i = 0; i < 2; ++i) {
    const json& drive = backup["logicalDrives"][i];
    EXPECT_EQ(static_cast<int>(3 + i), drive["number"].get<int>());
    EXPECT_EQ("0", drive["raidLevel"]);
    EXPECT_EQ("0", arrays[0]["logicalDrives"][i]["raidLevel"]);
    EXPECT_EQ(true, drive["details"].value("hidden", false));
    EXPECT_EQ(true, drive["details"].value("splitMirrorBackup", false));
    EXPECT_EQ(stamp, drive["details"]["backupTimestamp"]) << "one stamp for all backups";
    // Ties each backup to the number of the logical drive it was split from: 3 to 0 and 4 to 1.
    EXPECT_EQ(arrays[0]["logicalDrives"][i]["number"], drive["details"]["otherVolume"]);
  }

  // The next run lists the backup array third, on the drives that left.
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  // Searching from here to the end keeps a match in the listing of A or B from passing for one in
  // the backup array.
  const std::size_t c = output.find("array C");
  ASSERT_NE(std::string::npos, c) << output;
  const std::string section = output.substr(c);
  // The tool shows a logical drive one above its saved number, so 3 and 4 appear as 4 and 5. The
  // space after a location keeps 1I:1:1 from matching 1I:1:12.
  for (const char* line : {"logicaldrive 4 (500.0 GB, RAID 0, OK, Backup)", "logicaldrive 5 (250.0 GB, RAID 0, OK, Backup)",
                           "physicaldrive 1I:1:1 ", "physicaldrive 1I:1:2 "})
    EXPECT_NE(std::string::npos, section.find(line)) << line << "\n" << section;
}

// Each logical drive of the array takes, in turn, the lowest number still
// clear on the controller: with 0, 1 and 3 in use, the backups of 0 and 1
// become 2 and 4.
TEST_F(SplitMirrorCommandTest, EachBackupTakesTheLowestNumberStillClear) {
  // Moving B's logical drive from 2 to 3 leaves a gap. Without it, taking the lowest clear number
  // and counting on from the highest would both give 3 and 4.
  UseTopology([](json& topology) { topology["controllers"][0]["arrays"][1]["logicalDrives"][0]["number"] = 3; });
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A splitmirror action=splitwithbackup forced", output)) << output;
  std::vector<std::pair<int, int>> writes;
  for (const Sent& s : Writes()) writes.push_back({s.opcode, s.drive});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x5E, 0}, {0x51, 2}, {0x5E, 1}, {0x51, 4}}), writes);
  const auto drives = DrivesOf(Arrays());
  // Maps backup to source, in the order the splits were made.
  for (const auto& [backup, source] : std::map<int, int>{{2, 0}, {4, 1}}) {
    ASSERT_EQ(1u, drives.count(backup)) << backup;
    EXPECT_EQ(source, drives.at(backup).second["details"]["otherVolume"].get<int>()) << backup;
  }
}

TEST_F(SplitMirrorCommandTest, ARefusedSplitSendsNothingAndSavesNothing) {
  struct Case {
    const char* name;
    const char* command;
    std::function<void(json&)> edit;
    const char* message;
  };
  // With a limit of four, the three logical drives in use and two more wanted make five, so the
  // split does not fit. The fault entry makes opcode 0x5D fail, and the tool then reports that the
  // pairs do not match.
  const Case cases[] = {
      {"an array that is not mirrored", "ctrl slot=0 array B splitmirror action=splitwithbackup forced", nullptr,
       "Reason: Logical drive not raid 1, raid 10"},
      {"no room for the new logical drives", "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
       [](json& t) { t["controllers"][0]["limits"]["maxLogicalDrives"] = 4; }, "Reason: Max logical drive count reached"},
      {"mirror pairs the controller does not report", "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
       [](json& t) { t["controllers"][0]["faults"] = json::array({{{"opcode", "0x5D"}, {"commandStatus", 4}}}); },
       "Reason: Mirror drive pairs do not match"},
      {"no action", "ctrl slot=0 array A splitmirror", nullptr, "Available options are:\n   splitwithbackup"},
      {"a logical drive as target", "ctrl slot=0 ld 1 splitmirror action=splitwithbackup forced", nullptr,
       "The specified target must be an array."},
  };
  for (const Case& c : cases) {
    UseTopology(c.edit);
    // Read after the edit, so the comparison below is with the topology the tool was given, not
    // with the bundled file.
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.name << "\n" << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.name << "\n" << output;
    EXPECT_TRUE(Writes().empty()) << c.name;
    EXPECT_TRUE(before == Text()) << c.name;
  }
}

// Ending the split-mirror backup of logical-drive-states.json: array F
// (drive number 5 on 1I:1:15) is the primary, G (drive number 6 on
// 1I:1:16) its hidden, stamped backup.
TEST_F(SplitMirrorCommandTest, RemirrorAndRollbackJoinTheHalvesKeepingTheChosenHalf) {
  // The keeper is the drive number that survives the join, and gone is the number it frees. Array
  // and drives describe where the keeper ends up, its own physical drive listed first.
  struct Case {
    const char* action;
    int keeper;
    int gone;
    std::string array;
    std::vector<std::string> drives;
  };
  const Case cases[] = {
      {"remirror", 5, 6, "F", {"1I:1:15", "1I:1:16"}},
      {"rollback", 6, 5, "G", {"1I:1:16", "1I:1:15"}},
  };
  for (const Case& c : cases) {
    // The Zephcache pair has to go first, or both actions would be refused.
    UseTopology(DropZephcache, "logical-drive-states.json");
    std::string output;
    ASSERT_EQ(0, Run(std::string("ctrl slot=0 array F splitmirror action=") + c.action + " forced", output))
        << c.action << "\n" << output;
    std::vector<std::pair<int, int>> writes;
    for (const Sent& s : Writes()) writes.push_back({s.opcode, s.drive});
    // One write naming the kept half does the whole join; no separate delete of the other half is
    // sent.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0x5E, c.keeper}}), writes) << c.action;
    EXPECT_TRUE(EndsWithTheWrite()) << c.action;

    const json arrays = Arrays();
    const auto drives = DrivesOf(arrays);
    EXPECT_EQ(0u, drives.count(c.gone)) << c.action << ": the other half's number is free";
    ASSERT_EQ(1u, drives.count(c.keeper)) << c.action;
    const auto& [array, drive] = drives.at(c.keeper);
    EXPECT_EQ(c.array, array) << c.action;
    EXPECT_EQ("1", drive["raidLevel"]) << c.action;
    EXPECT_FALSE(CarriesSplitMarks(drive)) << c.action << " " << drive.dump();
    EXPECT_EQ(c.drives, DataDrivesOf(arrays, c.array)) << c.action;
    EXPECT_EQ(8u, arrays.size()) << c.action << ": the other half's array is gone";

    // The next run lists the kept drive as a mirror on both drives.
    ASSERT_EQ(0, Run("ctrl slot=0 ld " + std::to_string(c.keeper + 1) + " show", output)) << output;
    EXPECT_NE(std::string::npos, output.find("Fault Tolerance: 1")) << c.action << "\n" << output;
    ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
    // Saved number 6 is shown as 7. The trailing space keeps a longer number that begins with the
    // same digits from matching.
    EXPECT_EQ(std::string::npos, output.find("logicaldrive " + std::to_string(c.gone + 1) + " ")) << output;
    EXPECT_EQ(std::string::npos, output.find("Backup")) << output;
  }
}

// The command names the primary F, but the only write goes to logical drive 6, the backup in G.
TEST_F(SplitMirrorCommandTest, ActivatingTheBackupMakesItAnOrdinaryArrayAndRescansTheHost) {
  UseTopology(DropZephcache, "logical-drive-states.json");
  std::string output;
  // The rescans every run asks for, against which the activation's one
  // is counted.
  ASSERT_EQ(0, Run("ctrl slot=0 array F show", output)) << output;
  // Copied here because the next Run sets m_rescans back to 0.
  const int everyRun = m_rescans;
  ASSERT_EQ(0, Run("ctrl slot=0 array F splitmirror action=activatebackup", output)) << output;
  std::vector<std::pair<int, int>> writes;
  for (const Sent& s : Writes()) writes.push_back({s.opcode, s.drive});
  // Only the marks are rewritten with 0x51. No 0x5E is sent, as nothing is split or joined.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x51, 6}}), writes);
  EXPECT_TRUE(EndsWithTheWrite());
  EXPECT_EQ(everyRun + 1, m_rescans);

  const json arrays = Arrays();
  const auto drives = DrivesOf(arrays);
  ASSERT_EQ(1u, drives.count(6));
  EXPECT_EQ("G", drives.at(6).first);
  // Activation leaves the level and the single drive as they were; just the marks go.
  EXPECT_EQ("0", drives.at(6).second["raidLevel"]);
  EXPECT_FALSE(CarriesSplitMarks(drives.at(6).second)) << drives.at(6).second.dump();
  EXPECT_EQ((std::vector<std::string>{"1I:1:16"}), DataDrivesOf(arrays, "G"));
  EXPECT_EQ(1u, drives.count(5));

  // The next run sees G as an array of its own, no longer a backup: it
  // offers no backup actions.
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("Backup")) << output;
  // Refused because G no longer carries the marks of a backup.
  EXPECT_EQ(1, Run("ctrl slot=0 array G splitmirror action=activatebackup", output)) << output;
}

TEST_F(SplitMirrorCommandTest, ARefusedEndOfASplitSendsNothingAndSavesNothing) {
  struct Case {
    const char* name;
    const char* command;
    std::function<void(json&)> edit;
    const char* message;
  };
  // Without F's tie to it, G is a backup that lost its primary.
  const auto orphan = [](json& t) {
    // Dropped here too, so that the refusal comes from the missing tie and not from the Zephcache.
    DropZephcache(t);
    // Index 5 is array F. Erasing its details removes its link to G, while G keeps its own marks.
    t["controllers"][0]["arrays"][5]["logicalDrives"][0].erase("details");
  };
  const char* notSupported = "This operation is not supported with the current configuration.";
  // The orphan topology is tried from both sides, G as the backup and F as the primary. The case
  // with a null edit keeps the Zephcache pair, which is its reason for refusal.
  const Case cases[] = {
      {"remirror of an orphan backup", "ctrl slot=0 array G splitmirror action=remirror", orphan, notSupported},
      {"rollback of an orphan backup", "ctrl slot=0 array G splitmirror action=rollback", orphan, notSupported},
      {"an array that is no split half", "ctrl slot=0 array C splitmirror action=remirror", DropZephcache,
       notSupported},
      {"a controller with a Zephcache", "ctrl slot=0 array F splitmirror action=remirror", nullptr, notSupported},
      {"a primary without its backup", "ctrl slot=0 array F splitmirror action=remirror", orphan, notSupported},
      {"an unknown action", "ctrl slot=0 array F splitmirror action=merge", DropZephcache,
       "Available options are:"},
      {"a join the controller refuses", "ctrl slot=0 array F splitmirror action=remirror",
       [](json& t) {
         DropZephcache(t);
         // Makes the controller fail opcode 0x5E, so this join gets as far as being sent.
         t["controllers"][0]["faults"] = json::array({{{"opcode", "0x5E"}, {"commandStatus", 4}}});
       },
       notSupported},
  };
  for (const Case& c : cases) {
    UseTopology(c.edit, "logical-drive-states.json");
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.name << "\n" << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.name << "\n" << output;
    // In that one case the write does go out, and only the saved topology must stay unchanged. The
    // text has to match the name in the table exactly, or the case is held to the no-write check.
    if (std::string(c.name) != "a join the controller refuses") {
      EXPECT_TRUE(Writes().empty()) << c.name;
    }
    EXPECT_TRUE(before == Text()) << c.name;
  }
}

// split-lab.json's slot 2: A (logical drive 0 on 1I:1:1) and B (1 on
// 1I:1:2) are the halves of a split without a backup; only offline may
// they be joined.
TEST_F(SplitMirrorCommandTest, OfflineRemirrorJoinsTwoSplitHalvesThePartnersDriveSurviving) {
  UseTopology();
  // Must be set before Run, which passes the mode to the tool through its environment.
  m_offline = true;
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 array A splitmirror action=remirror forced", output)) << output;
  std::vector<std::pair<int, int>> writes;
  for (const Sent& s : Writes()) writes.push_back({s.opcode, s.drive});
  // The command names A, yet the write names logical drive 1, the partner in B, so B is the array
  // that remains.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x5E, 1}}), writes);
  // Slot 2 is the third controller in the file, which Arrays() does not cover.
  const json arrays = json::parse(Text())["controllers"][2]["arrays"];
  const auto drives = DrivesOf(arrays);
  EXPECT_EQ(0u, drives.count(0));
  ASSERT_EQ(1u, drives.count(1));
  EXPECT_EQ("B", drives.at(1).first);
  EXPECT_EQ("1", drives.at(1).second["raidLevel"]);
  EXPECT_FALSE(CarriesSplitMarks(drives.at(1).second)) << drives.at(1).second.dump();
  // The surviving half's own drive comes first, followed by the one that joined from A.
  EXPECT_EQ((std::vector<std::string>{"1I:1:2", "1I:1:1"}), DataDrivesOf(arrays, "B"));
  EXPECT_EQ(2u, arrays.size());

  // The next run lists one array fewer: the joined one first, on both drives.
  ASSERT_EQ(0, Run("ctrl slot=2 show config", output)) << output;
  // Saved number 1 is shown as 2. The line checked next would belong to number 0, which the join
  // freed.
  EXPECT_NE(std::string::npos, output.find("logicaldrive 2 (250.0 GB, RAID 1, OK)")) << output;
  EXPECT_EQ(std::string::npos, output.find("logicaldrive 1 (")) << output;
}

TEST_F(SplitMirrorCommandTest, AJoinOutsideOfflineModeOrOfNoSplitHalfIsRefused) {
  struct Case {
    const char* name;
    bool offline;
    const char* command;
    const char* message;
  };
  // The first case is a pair that could be joined offline, so the mode alone decides it. Offline,
  // remirror is the one action offered, and array C has no partner to join.
  const Case cases[] = {
      {"online", false, "ctrl slot=2 array A splitmirror action=remirror",
       "This operation is not supported with the current configuration."},
      {"another action", true, "ctrl slot=2 array A splitmirror action=rollback", "Available options are:\nremirror"},
      {"an array without partner", true, "ctrl slot=2 array C splitmirror action=remirror",
       "This operation is not supported with the current configuration."},
  };
  for (const Case& c : cases) {
    UseTopology();
    // Set for each case, since the value would otherwise carry over from the case before.
    m_offline = c.offline;
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.name << "\n" << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.name << "\n" << output;
    EXPECT_TRUE(Writes().empty()) << c.name;
    EXPECT_TRUE(before == Text()) << c.name;
  }
}

}  // namespace
