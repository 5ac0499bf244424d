// "clearencryptionconfig" as a user meets it: the built tool on a copy of
// encryption-lab.json. Encrypted logical drives stop it unless the tool
// runs offline with the master key, which the controller checks; a
// controller never set up is told so; a return to factory state forgets
// every login of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kEncryptedDrives[] =
    "All encrypted logical drives must be deleted from this controller before attempting to clear the encryption "
    "configuration.";

class EncryptionFactoryProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  std::vector<int> Writes() { return EncryptionWrites(ReadFile(m_dir.file("commands.log"))); }
  // A run with the tool offline.
  int RunOffline(const std::string& command, std::string& output) {
    return qmvlk_test::RunTool(qmvlk_test::CommandWords(command), m_topology, m_dir, output, "", {"OZTCLI=TRUE"});
  }
};

TEST_F(EncryptionFactoryProcessTest, EncryptedDrivesNeedTheOfflineToolAndTheMasterKey) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=1 clearencryptionconfig forced masterkey=LabLocalKey01", output));
  EXPECT_TRUE(Has(output, kEncryptedDrives)) << output;
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(1, RunOffline("ctrl slot=1 clearencryptionconfig forced", output));
  EXPECT_TRUE(Has(output, "The masterkey must be provided using the \"masterkey=\" parameter.")) << output;
  EXPECT_TRUE(Writes().empty());
  // A wrong key: the controller refuses, nothing changes.
  EXPECT_EQ(1, RunOffline("ctrl slot=1 clearencryptionconfig forced masterkey=Wrong#Key#Lab01", output));
  EXPECT_EQ(std::vector<int>{18}, Writes());
  EXPECT_EQ(before, ReadFile(m_topology));
  EXPECT_FALSE(Has(output, "Wrong#Key#Lab01")) << output;
  // The right one: factory state, the drives still encrypted.
  EXPECT_EQ(0, RunOffline("ctrl slot=1 clearencryptionconfig forced masterkey=LabLocalKey01", output)) << output;
  EXPECT_EQ(std::vector<int>{18}, Writes());
  const nlohmann::json saved = Saved();
  EXPECT_TRUE(Engine(saved, 1)["cryptoPassword"].is_null());
  EXPECT_TRUE(Engine(saved, 1)["localKey"].is_null());
  EXPECT_EQ(1, saved["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["encryptionFlags"]);
  EXPECT_EQ(std::string::npos, ReadFile(m_topology).find("LabLocalKey01"));
}

TEST_F(EncryptionFactoryProcessTest, AControllerReturnsAndANeverSetUpOneIsTold) {
  std::string output;
  // Without a terminal to answer the question, nothing goes without "forced".
  const std::string before = ReadFile(m_topology);
  EXPECT_EQ(1, Run("ctrl slot=7 clearencryptionconfig", output, "y\n"));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(before, ReadFile(m_topology));
  EXPECT_EQ(0, Run("ctrl slot=7 clearencryptionconfig forced", output)) << output;
  EXPECT_EQ(std::vector<int>{18}, Writes());
  const nlohmann::json saved = Saved();
  const nlohmann::json& engine = Engine(saved, 7);
  for (const char* secret : {"cryptoPassword", "userPassword", "recoveryAnswer", "localKey"})
    EXPECT_TRUE(engine[secret].is_null()) << secret;

  EXPECT_EQ(1, Run("ctrl slot=3 clearencryptionconfig forced", output));
  EXPECT_TRUE(Has(output, "Encryption must be enabled using the \"enableencryption\" command.")) << output;
  EXPECT_TRUE(Writes().empty());
}

TEST_F(EncryptionFactoryProcessTest, AReturnToFactoryForgetsEveryLoginOfTheRun) {
  std::string output;
  EXPECT_EQ(0, Run("ctrl slot=2 login user=crypto password=Crypto#Lab2 ; ctrl slot=2 logout", output)) << output;
  EXPECT_EQ(1, Run("ctrl slot=2 login user=crypto password=Crypto#Lab2 ; ctrl slot=7 clearencryptionconfig forced ; "
                   "ctrl slot=2 logout",
                   output));
  EXPECT_TRUE(Has(output, "Reason: Not logged in")) << output;
  EXPECT_EQ((std::vector<int>{20, 18}), Writes());
}

}  // namespace
