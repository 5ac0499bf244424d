// "splitmirror action=splitwithbackup" as a user meets it: the built tool
// on a fresh copy of split-lab.json, the controller commands the run sent,
// what the simulated controller saved read back from the copy, and the
// next run showing the backup array. A refused split exits 1 with its
// reason and leaves the saved topology byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using Sent = qmvlk_test::SentCommand;

class SplitMirrorCommandTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void UseTopology(const std::function<void(json&)>& edit = nullptr) {
    TopologyCopyTest::UseTopology("split-lab.json", edit);
  }

  json Arrays() const { return Saved()["controllers"][0]["arrays"]; }
  std::vector<Sent> Writes() const {
    std::vector<Sent> writes;
    for (const Sent& s : m_sent)
      if (s.IsWrite()) writes.push_back(s);
    return writes;
  }
};

TEST_F(SplitMirrorCommandTest, ABackupSplitMakesAHiddenStampedRaid0ArrayOfEachLogicalDrivesOtherHalf) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A splitmirror action=splitwithbackup forced", output)) << output;
  // Per logical drive: the split of it (0x5E, the whole record), then the
  // marks of the new logical drive (0x51); nothing else is written.
  std::vector<std::pair<int, int>> writes;
  for (const Sent& s : Writes()) {
    writes.push_back({s.Opcode(), static_cast<int>(s.DriveIndex())});
    if (s.Opcode() == 0x5E) {
      EXPECT_EQ(1024u, s.length);
    }
  }
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x5E, 0}, {0x51, 3}, {0x5E, 1}, {0x51, 4}}), writes);

  const json arrays = Arrays();
  ASSERT_EQ(3u, arrays.size());
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4"}), arrays[0]["dataDrives"].get<std::vector<std::string>>());
  const json& backup = arrays[2];
  EXPECT_EQ((std::vector<std::string>{"1I:1:1", "1I:1:2"}), backup["dataDrives"].get<std::vector<std::string>>());
  ASSERT_EQ(2u, backup["logicalDrives"].size());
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
    EXPECT_EQ(arrays[0]["logicalDrives"][i]["number"], drive["details"]["otherVolume"]);
  }

  // The next run lists the backup array third, on the drives that left.
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t c = output.find("array C");
  ASSERT_NE(std::string::npos, c) << output;
  const std::string section = output.substr(c);
  for (const char* line : {"logicaldrive 4 (500.0 GB, RAID 0, OK, Backup)", "logicaldrive 5 (250.0 GB, RAID 0, OK, Backup)",
                           "physicaldrive 1I:1:1 ", "physicaldrive 1I:1:2 "})
    EXPECT_NE(std::string::npos, section.find(line)) << line << "\n" << section;
}

TEST_F(SplitMirrorCommandTest, ARefusedSplitSendsNothingAndSavesNothing) {
  struct Case {
    const char* name;
    const char* command;
    std::function<void(json&)> edit;
    const char* message;
  };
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
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.name << "\n" << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.name << "\n" << output;
    EXPECT_TRUE(Writes().empty()) << c.name;
    EXPECT_TRUE(before == Text()) << c.name;
  }
}

}  // namespace
