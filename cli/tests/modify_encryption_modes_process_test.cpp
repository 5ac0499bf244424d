// The mode keywords of "modify" (encryption, mixedvolumes,
// localkeymanagermode) as a user meets them once logged in: the built tool
// on a copy of encryption-lab.json. A change is saved by the simulated
// controller with one mode write; a refusal fails the command, sends no
// mode write and leaves the saved topology as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

using ModifyEncryptionModesProcessTest = qmvlk_test::EncryptionLabProcessTest;

std::string LoggedIn(int slot, const std::string& command) {
  const std::string password = slot == 1 ? "Crypto#Lab1" : "Crypto#Lab2";
  const std::string target = "ctrl slot=" + std::to_string(slot);
  return target + " login user=crypto password=" + password + " ; " + target + " " + command;
}

TEST_F(ModifyEncryptionModesProcessTest, EachChangeIsSavedWithOneModeWrite) {
  // Slot 1 starts enabled, local, mixed; slot 2 enabled, remote, not mixed.
  const struct {
    int slot;
    const char* command;
    bool enabled, local, mixed;
    std::vector<int> writes;  // after the login's verify (20)
  } cases[] = {
      {1, "modify encryption=on eula=yes mixedvolumes=off", true, true, false, {20, 13}},
      {2, "modify encryption=on eula=yes mixedvolumes=on", true, false, true, {20, 13}},
      {2, "modify encryption=on eula=yes localkeymanagermode=on masterkey=LabKey-0009", true, true, false,
       {20, 19, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Save();
    std::string output;
    EXPECT_EQ(0, Run(LoggedIn(c.slot, c.command), output)) << output;
    EXPECT_EQ(c.writes, EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
    const nlohmann::json saved = Saved();
    const nlohmann::json& engine = Engine(saved, c.slot);
    EXPECT_EQ(c.enabled, engine["enabled"].get<bool>());
    EXPECT_EQ(c.local, engine["localKeyManager"].get<bool>());
    EXPECT_EQ(c.mixed, engine["mixedVolumes"].get<bool>());
    EXPECT_EQ(std::string::npos, ReadFile(m_topology).find("LabKey-0009"));
  }
}

TEST_F(ModifyEncryptionModesProcessTest, SwitchingOffWithEncryptedVolumesIsRefusedUnsent) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_NE(0, Run(LoggedIn(1, "modify encryption=off forced"), output)) << output;
  EXPECT_TRUE(Has(output, "Reason: Has encrypted volumes and not offline")) << output;
  EXPECT_EQ(std::vector<int>{20}, EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
  const nlohmann::json saved = Saved();
  EXPECT_TRUE(Engine(saved, 1)["enabled"].get<bool>());
}

TEST_F(ModifyEncryptionModesProcessTest, AModeWriteTheControllerFailsFailsTheCommand) {
  Engine(m_parsed, 2)["abortedFunctions"] = {13};
  Save();
  std::string output;
  EXPECT_NE(0, Run(LoggedIn(2, "modify encryption=on eula=yes mixedvolumes=on"), output)) << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_EQ((std::vector<int>{20, 13}), EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
  EXPECT_FALSE(Engine(Saved(), 2)["mixedVolumes"].get<bool>());
}

TEST_F(ModifyEncryptionModesProcessTest, AModeWriteRefusedAfterTheMasterKeyWasSetSaysTheKeyWasSet) {
  // Slot 7 starts disabled: the master key (19) goes first, then the mode
  // (13), which the controller refuses. The key it took cannot be read back
  // to be written again, so the error tells both.
  Engine(m_parsed, 7)["abortedFunctions"] = {13};
  const nlohmann::json keyBefore = Engine(m_parsed, 7)["localKey"];
  Save();
  std::string output;
  EXPECT_NE(0, Run("ctrl slot=7 modify encryption=on eula=yes masterkey=LabLocalKey01 user=crypto password=Crypto#Lab1",
                   output))
      << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_TRUE(Has(output, "These changes were applied before the failure and stay in force: the master key was set. "
                          "Encryption was not turned on."))
      << output;
  EXPECT_EQ((std::vector<int>{20, 19, 13}), EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
  const nlohmann::json saved = Saved();
  EXPECT_FALSE(Engine(saved, 7)["enabled"].get<bool>());
  EXPECT_NE(keyBefore, Engine(saved, 7)["localKey"]);
}

// The key manager switch reads the mode again after the remote key name.
// The controller failing that read counts as local, so the mode command
// still goes out, and the run ends in the remote switch's failure, never
// in 0.
TEST_F(ModifyEncryptionModesProcessTest, AFailedModeReadAfterTheRemoteKeyNameFailsTheCommand) {
  constexpr char kCommand[] = "modify encryption=on eula=yes localkeymanagermode=off masterkey=RemoteKeyA1";
  // Slot 1 alone, without volatile keys backed up (whose question no run
  // here could answer).
  m_parsed["controllers"] = nlohmann::json::array({m_parsed["controllers"][0]});
  for (auto& array : m_parsed["controllers"][0]["arrays"])
    for (auto& drive : array["logicalDrives"])
      if (drive.contains("details")) drive["details"]["volatileKeyFlags"] = 0;
  const nlohmann::json start = m_parsed;
  Save();
  std::string output;
  ASSERT_EQ(0, Run(LoggedIn(1, kCommand), output)) << output;
  // The identify reads the run sends before the one after the key status.
  int identifies = 0;
  bool statusSeen = false;
  for (const auto& sent : qmvlk_test::ReadCommandLog(m_dir.file("commands.log"))) {
    if (sent.Opcode() == 0x1E && sent.cdb[5] == 7) statusSeen = true;
    if (sent.Opcode() != 0x11) continue;
    if (statusSeen) break;
    ++identifies;
  }
  m_parsed = start;
  m_parsed["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", identifies}, {"count", 1}}});
  Save();
  EXPECT_EQ(1, Run(LoggedIn(1, kCommand), output)) << output;
  EXPECT_TRUE(Has(output, "Error: The operation failed. Sentro was unable to retrieve the Array Controller Master "
                          "Key from the Remote Key Manager. Please check your Sentro and remote key manager "
                          "settings."))
      << output;
  EXPECT_EQ((std::vector<int>{20, 10, 13}), EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
}

}  // namespace
