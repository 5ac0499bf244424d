// "modify instantsecureerase", "volatileencryptionkeys=" and
// "volatileencryptionkeyaction=" as a user meets them: the built tool on a
// copy of encryption-lab.json, logged in as the crypto officer with
// "user=" and "password=" on the command line. The saved topology shows
// what the controller took: the erased drive's blocks and visibility, and
// each drive's volatile-key flags (bit 0 volatile, bit 1 backed up). A
// refused command fails and sends neither a configuration write nor an
// encryption request that changes a drive.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using nlohmann::json;
using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kLogin1[] = " user=crypto password=Crypto#Lab1";
constexpr char kLogin2[] = " user=crypto password=Crypto#Lab2";
constexpr int kRekeyFunction = 16;
constexpr int kDriveFeaturesFunction = 34;

class VolatileKeysProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  void SetUp() override {
    EncryptionLabProcessTest::SetUp();
    // Slot 1's logical drive 1 without volatile keys, so that it may be
    // erased.
    LogicalDrive(m_parsed, 1, 0)["details"]["volatileKeyFlags"] = 0;
    GiveSlotTwoVolatileKeys();
    Save();
  }
  int Run(const std::string& command, std::string& output) {
    const int status = EncryptionLabProcessTest::Run(command, output);
    m_log = ReadFile(m_dir.file("commands.log"));
    return status;
  }
  int SavedVolatileFlags(int slot, int number) {
    json saved = Saved();
    return LogicalDrive(saved, slot, number).value("details", json::object()).value("volatileKeyFlags", 0);
  }
  int Writes(int function) const {
    int count = 0;
    for (const int sent : EncryptionWrites(m_log)) count += sent == function ? 1 : 0;
    return count;
  }
  // The controller commands of the last run by kind: "26:50" for a sense
  // of opcode 0x50, "27:1E" for an encryption write and so on.
  std::map<std::string, int> CommandsByOpcode() const {
    std::map<std::string, int> counts;
    std::istringstream lines(m_log);
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && (cdb.compare(0, 2, "26") == 0 || cdb.compare(0, 2, "27") == 0))
        ++counts[cdb.substr(0, 2) + ":" + cdb.substr(12, 2)];
    }
    return counts;
  }
  int Count(const std::string& kind) const {
    const auto counts = CommandsByOpcode();
    const auto it = counts.find(kind);
    return it == counts.end() ? 0 : it->second;
  }

  std::string m_log;
};

TEST_F(VolatileKeysProcessTest, InstantSecureEraseDestroysTheDataAndLeavesTheDriveShown) {
  json before = Saved();
  ASSERT_TRUE(LogicalDrive(before, 1, 0).contains("blocks"));
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 ld 1 modify instantsecureerase forced") + kLogin1, output)) << output;
  EXPECT_EQ("", output);
  EXPECT_EQ(1, Writes(kRekeyFunction));
  EXPECT_EQ(2, Count("27:51"));
  json saved = Saved();
  EXPECT_FALSE(LogicalDrive(saved, 1, 0).contains("blocks"));
  EXPECT_FALSE(LogicalDrive(saved, 1, 0)["details"].value("hidden", false));
  EXPECT_EQ(json({{"8", 1}}), Engine(saved, 1)["rekeys"]);
  EXPECT_EQ(1, LogicalDrive(saved, 1, 0)["details"].value("encryptionFlags", 0) & 1);

  // What one erase command costs, by opcode: the work itself needs five
  // commands (0x50, 0x51, function 16, 0x50, 0x51); the rest is the
  // start-up's discovery, the login and the filter's reads of the
  // encryption state (0x1E page 2).
  for (const auto& [kind, count] : CommandsByOpcode()) RecordProperty("commands_" + kind, count);
  int page2 = 0;
  std::istringstream lines(m_log);
  for (std::string line; std::getline(lines, line);) {
    const std::string cdb = json::parse(line).value("cdb", "");
    if (cdb.size() >= 14 && cdb.compare(0, 2, "26") == 0 && cdb.compare(12, 2, "1E") == 0 && cdb.compare(10, 2, "02") == 0)
      ++page2;
  }
  RecordProperty("encryptionPage2Reads", page2);
}

TEST_F(VolatileKeysProcessTest, ARefusedInstantSecureEraseSendsNothing) {
  // Slot 1's logical drive 3 has volatile keys with a restore running.
  const struct {
    std::string command;
    const char* text;
  } cases[] = {
      {std::string("ctrl slot=2 ld 2 modify instantsecureerase forced") + kLogin2, "Reason: Not Applicable"},
      {std::string("ctrl slot=1 ld 2 modify instantsecureerase forced") + kLogin1, "Reason: Not Applicable"},
      {"ctrl slot=1 ld 1 modify instantsecureerase forced", "login"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.text)) << output;
    EXPECT_EQ(0, Writes(kRekeyFunction));
    EXPECT_EQ(0, Count("27:51"));
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(VolatileKeysProcessTest, VolatileKeysTurnOnWithTheirBackupAndOff) {
  std::string output;
  // Slot 2 runs under a remote key manager: the keys are backed up as
  // they become volatile.
  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=on forced") + kLogin2, output))
      << output;
  EXPECT_EQ(1, Writes(kDriveFeaturesFunction));
  EXPECT_EQ(3, SavedVolatileFlags(2, 0));

  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 3 modify volatileencryptionkeys=off forced") + kLogin2, output))
      << output;
  EXPECT_EQ(1, Writes(kDriveFeaturesFunction));
  EXPECT_EQ(0, SavedVolatileFlags(2, 2));
  EXPECT_EQ(3, SavedVolatileFlags(2, 1));

  // Logical drive 5 shares array C with a volume waiting for its key.
  const std::string before = ReadFile(m_topology);
  EXPECT_EQ(1, Run(std::string("ctrl slot=2 ld 5 modify volatileencryptionkeys=on forced") + kLogin2, output))
      << output;
  EXPECT_TRUE(Has(output, "Reason: Not Applicable")) << output;
  EXPECT_EQ(0, Writes(kDriveFeaturesFunction));
  EXPECT_EQ(before, ReadFile(m_topology));
}

TEST_F(VolatileKeysProcessTest, KeyActionsBackUpRestoreAndRemove) {
  std::string output;
  // Offered by the drive's key state.
  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 3 modify volatileencryptionkeyaction=?") + kLogin2, output)) << output;
  EXPECT_TRUE(Has(output, "backup (default value)")) << output;
  EXPECT_FALSE(Has(output, "restore")) << output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 4 modify volatileencryptionkeyaction=?") + kLogin2, output)) << output;
  EXPECT_TRUE(Has(output, "restore (default value)")) << output;
  EXPECT_TRUE(Has(output, "remove")) << output;
  EXPECT_FALSE(Has(output, "backup")) << output;
  EXPECT_EQ(0, Writes(kDriveFeaturesFunction));

  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 3 modify volatileencryptionkeyaction=backup") + kLogin2, output))
      << output;
  EXPECT_EQ(3, SavedVolatileFlags(2, 2));

  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 4 modify volatileencryptionkeyaction=restore") + kLogin2, output))
      << output;
  json saved = Saved();
  EXPECT_EQ(0, LogicalDrive(saved, 2, 3).value("status", 0));
  EXPECT_EQ(0, LogicalDrive(saved, 2, 3)["details"].value("encryptionFlags", 0) & 2);

  ASSERT_EQ(0, Run(std::string("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=remove forced") + kLogin2, output))
      << output;
  EXPECT_EQ(1, Writes(kDriveFeaturesFunction));
  EXPECT_EQ(1, SavedVolatileFlags(2, 1));
}

// "create" with "volatileencryptionkeys=": the command's own user and
// password log the crypto officer in once the logical drive exists, and
// the keys of the new drive are then set (backed up under slot 2's remote
// key manager). Without a login the drive stays made and the command says
// how to set its keys later, and fails.
TEST_F(VolatileKeysProcessTest, CreateSetsTheNewLogicalDrivesKeysAfterItsOwnLogin) {
  // Two unassigned drives on slot 2 for the new array.
  for (json& controller : m_parsed["controllers"]) {
    if (controller.value("slot", 0) != 2) continue;
    json& drives = controller["physicalDrives"];
    const json model = drives[0];
    for (const int bay : {7, 8}) {
      json drive = model;
      drive["location"] = "1I:1:" + std::to_string(bay);
      drive["number"] = bay - 1;
      drive["serialNumber"] = "CVXLA2010" + std::to_string(bay);
      drives.push_back(drive);
    }
  }
  const std::string create = "ctrl slot=2 create type=ld drives=1I:1:7,1I:1:8 raid=1 ";
  const char kRefusal[] = "Turning on/off volatile encryption keys require that the crypto user be logged in.";
  const struct {
    std::string command;
    bool succeeds;
    int flags;
    int driveFeatureWrites;
  } cases[] = {
      {create + "volatileencryptionkeys=on" + kLogin2, true, 3, 1},
      {create + "volatileencryptionkeys=off" + kLogin2, true, 0, 1},
      {create + "volatileencryptionkeys=on password=Crypto#Lab2", true, 3, 1},
      {create + "volatileencryptionkeys=on user=crypto password=Wrong#Pass1", false, 0, 0},
      {create + "volatileencryptionkeys=on", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Save();
    std::string output;
    const int status = Run(c.command, output);
    EXPECT_EQ(c.succeeds, status == 0) << output;
    EXPECT_EQ(!c.succeeds, Has(output, kRefusal)) << output;
    // The refusal alone reports a login that failed or was not possible.
    if (!c.succeeds) {
      EXPECT_EQ(output.find("Error: "), output.rfind("Error: ")) << output;
    }
    EXPECT_EQ(c.driveFeatureWrites, Writes(kDriveFeaturesFunction)) << output;
    // The password of the login is shown, logged and saved nowhere.
    for (const char* secret : {"Crypto#Lab2", "Wrong#Pass1"}) {
      EXPECT_EQ(std::string::npos, output.find(secret)) << output;
      EXPECT_EQ(std::string::npos, m_log.find(secret));
      EXPECT_EQ(std::string::npos, ReadFile(m_topology).find(secret));
    }
    json saved = Saved();
    // The new logical drive is made either way, as the only one of array D.
    const json& array = saved["controllers"][1]["arrays"].back();
    ASSERT_EQ("D", array.value("id", "")) << saved["controllers"][1]["arrays"].dump();
    ASSERT_EQ(1u, array["logicalDrives"].size());
    EXPECT_EQ(c.flags, array["logicalDrives"][0].value("details", json::object()).value("volatileKeyFlags", 0));
  }
}

}  // namespace
