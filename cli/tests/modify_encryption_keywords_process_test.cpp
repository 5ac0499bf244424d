// The encryption keywords of "modify" (encryption with its master key, key
// manager and mixed volumes; unlockvolumes; fwlock;
// keymanagerauthentication; volatileencryptionkeys and their actions;
// instantsecureerase) as a user meets them: the built tool on a copy of
// encryption-lab.json, logged in with "user=" and "password=" on the
// command line where the keyword needs it. What the simulated controller
// took is read back from the saved topology, the encryption writes each run
// sent from the command log. A refusal fails the command, sends nothing but
// the login's check of the password and leaves the saved topology as it
// was; a question, which no command line can answer, is never taken for a
// yes. No password, and no master key beyond its record, is ever shown,
// logged or saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
constexpr char kMasterKey[] = "Lab#Master-0042";
constexpr char kUnlockPassword[] = "Boot#Lab4Pass";
// What a question the command line cannot ask ends in.
constexpr char kUnasked[] = "you must use the \"forced\" flag to complete the operation";
// The login's check of the password (function 20), the only write a
// refused command sends.
const std::vector<int> kLoginOnly = {20};

// Every text a run must keep to itself.
const char* const kSecrets[] = {"Crypto#Lab1", "Crypto#Lab2", "Wrong#Pass1", kUnlockPassword, "Wrong#Unlock9",
                                "Correct#Horse", kMasterKey};

class ModifyEncryptionKeywordsProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  void SetUp() override {
    EncryptionLabProcessTest::SetUp();
    GiveSlotTwoVolatileKeys();
    Save();
  }

  // Runs the command and checks what no run may do: show a password, or
  // leave a password or the master key in the command log or the saved
  // topology. The master key is shown once, in its record.
  int Run(const std::string& command, std::string& output) {
    const int status = EncryptionLabProcessTest::Run(command, output);
    m_log = ReadFile(m_dir.file("commands.log"));
    const std::string saved = ReadFile(m_topology);
    for (const std::string secret : kSecrets) {
      EXPECT_EQ(std::string::npos, m_log.find(secret)) << command;
      EXPECT_EQ(std::string::npos, saved.find(secret)) << command;
      if (secret == kMasterKey) continue;
      EXPECT_EQ(std::string::npos, output.find(secret)) << command << "\n" << output;
    }
    const std::size_t key = output.find(kMasterKey);
    if (key != std::string::npos) {
      EXPECT_TRUE(Has(output, std::string("Master Key: ") + kMasterKey)) << output;
      EXPECT_EQ(std::string::npos, output.find(kMasterKey, key + 1)) << output;
    }
    return status;
  }
  std::vector<int> Writes() const { return EncryptionWrites(m_log); }
  int VolatileFlags(json& topology, int slot, int number) {
    return LogicalDrive(topology, slot, number).value("details", json::object()).value("volatileKeyFlags", 0);
  }

  std::string m_log;
};

TEST_F(ModifyEncryptionKeywordsProcessTest, RefusalsChangeNothingAndSendNothingButTheLogin) {
  const struct {
    std::string command;
    std::vector<std::string> shown;
    bool loggedIn;  // the login's check was sent
  } cases[] = {
      // "encryption" and the words that go with it.
      {std::string("ctrl slot=7 modify encryption=on") + kLogin1,
       {"Error: Invalid parameters. eula\nAvailable options are:\n   yes",
        "You must accept the EULA using the \"eula=yes\" option"},
       true},
      {std::string("ctrl slot=7 modify encryption=on eula=no") + kLogin1,
       {"You must accept the EULA using the \"eula=yes\" option"},
       true},
      {std::string("ctrl slot=1 modify encryption=off eula=yes") + kLogin1,
       {"Error: Invalid parameters. eula\n"},
       true},
      {"ctrl slot=3 modify encryption=on eula=yes",
       {"Error: Encryption must be enabled using the \"enableencryption\" command."},
       false},
      {"ctrl slot=6 modify encryption=on eula=yes",
       {"This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
        "additional details about the configuration.\nReason: Controller is in Express Local Encryption."},
       false},
      {std::string("ctrl slot=7 modify encryption=? eula=yes") + kLogin1,
       {"Error: Invalid parameters. encryption\nAvailable options are:\n   on\n   off"},
       true},
      {std::string("ctrl slot=7 modify encryption=on eula=yes localkeymanagermode=on") + kLogin1,
       {"Error: Invalid parameters. masterkey\n"},
       true},
      {std::string("ctrl slot=7 modify encryption=on eula=yes localkeymanagermode=? masterkey=") + kMasterKey + kLogin1,
       {"Error: Invalid parameters. localkeymanagermode\nAvailable options are:\n   on\n   off"},
       true},
      // The local key manager's minimum, from the operation's tree, with
      // the key manager named and without.
      {std::string("ctrl slot=7 modify encryption=on eula=yes localkeymanagermode=on masterkey=short") + kLogin1,
       {"Invalid parameters. \"masterkey\" - The value entered contains less than the minimum number of chars: 10"},
       true},
      {std::string("ctrl slot=1 modify encryption=on eula=yes masterkey=short") + kLogin1,
       {"Invalid parameters. \"masterkey\" - The value entered contains less than the minimum number of chars: 10"},
       true},
      {std::string("ctrl slot=7 ld 1 modify encryption=on eula=yes") + kLogin1,
       {"Error: The specified target must be a controller."},
       true},
      // Slot 2's logical drive 4 waits for its key, which a new master key
      // would lose for good.
      {std::string("ctrl slot=2 modify encryption=on eula=yes masterkey=") + kMasterKey + kLogin2,
       {"Reason: Logical drive encryption status has missing keys."},
       true},
      // Both the target and the value are wrong: both are named.
      {"ctrl slot=1 ld 1 modify encryption=maybe",
       {"Error: The specified target must be a controller.",
        "Error: Invalid parameters. encryption\nAvailable options are:\n   on\n   off"},
       false},
      // Turning encryption off over encrypted drives asks first.
      {std::string("ctrl slot=1 modify encryption=off") + kLogin1, {kUnasked}, true},
      // Logical drive 1's keys are volatile and backed up to the remote key
      // manager: leaving it is asked even when forced.
      {std::string("ctrl slot=1 modify encryption=on eula=yes localkeymanagermode=on forced masterkey=") + kMasterKey +
           kLogin1,
       {kUnasked},
       true},

      // "unlockvolumes" on slot 4, locked for want of its boot password: a
      // password outside the operation's limits, or a leftover word, spends
      // none of the unlock attempts.
      {"ctrl slot=4 modify unlockvolumes ctrlpassword=short",
       {"Invalid parameters. \"ctrlpassword\" - The value entered contains less than the minimum number of chars: 8"},
       false},
      {"ctrl slot=4 modify unlockvolumes",
       {"Invalid parameters. \"ctrlpassword\" - The value entered contains less than the minimum number of chars: 8"},
       false},
      {"ctrl slot=4 modify unlockvolumes ctrlpassword=a-password-far-longer-than-thirty-two",
       {"Invalid parameters. \"ctrlpassword\" - The value entered contains more than the maximum number of chars: 32"},
       false},
      {"ctrl slot=4 modify unlockvolumes ctrlpassword=Correct#Horse size=1", {"Error: \"size\"  See help for usage."},
       false},
      {"ctrl slot=4 ld 1 modify unlockvolumes ctrlpassword=Correct#Horse",
       {"Error: The specified target must be a controller."},
       false},

      // "fwlock".
      {"ctrl slot=1 modify fwlock=on", {"Error: Not logged in\n"}, false},
      {"ctrl slot=6 modify fwlock=on",
       {"Error: This operation is not valid because the controller is in Express Local Encryption mode."},
       false},
      {std::string("ctrl slot=1 modify fwlock=on") + kLogin1, {kUnasked}, true},

      // "volatileencryptionkeys": the crypto login comes first, then the
      // drive's own state; turning them on asks first.
      {"ctrl slot=2 ld 1 modify volatileencryptionkeys=on",
       {"Error: This option/operation requires the crypto user to login."},
       false},
      {std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=on") + kLogin2, {kUnasked}, true},
      {std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=off") + kLogin2,
       {"Error: Volatile encryption keys are already disabled."},
       true},
      {std::string("ctrl slot=1 ld 2 modify volatileencryptionkeys=off") + kLogin1,
       {"Error: Not valid on plaintext volume."},
       true},
      {std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=maybe") + kLogin2,
       {"Error: Invalid parameters. volatileencryptionkeys\n\nAvailable options are:\n   on\n   off"},
       true},
      // Logical drive 5 shares array C with a volume waiting for its key:
      // not offered, which is told once the power-loss question is
      // answered (volume_encryption_questions_test.cpp).
      {std::string("ctrl slot=2 ld 5 modify volatileencryptionkeys=on") + kLogin2, {kUnasked}, true},

      // "volatileencryptionkeyaction": removing the backup of a key that
      // is lost from the controller (logical drive 4 waits for its key)
      // destroys its only copy, and asks first; a word that is no action
      // lists the ones the drive offers; a drive whose key action runs
      // names it.
      {std::string("ctrl slot=2 ld 4 modify volatileencryptionkeyaction=remove") + kLogin2, {kUnasked}, true},
      // A leftover word is echoed with the secrets alone masked.
      {std::string("ctrl slot=2 ld 4 modify volatileencryptionkeyaction=restore size=1") + kLogin2,
       {"   controller slot=\"2\" logicaldrive 4 modify volatileencryptionkeyaction=\"restore\" size=\"1\" "
        "user=\"crypto\" password=********\nError: \"size\"  See help for usage."},
       true},
      {std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=off size=1") + kLogin2,
       {"   controller slot=\"2\" logicaldrive 1 modify volatileencryptionkeys=\"off\" size=\"1\" user=\"crypto\" "
        "password=********\nError: \"size\"  See help for usage."},
       true},
      {std::string("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=erase") + kLogin2,
       {"Error: Invalid parameters. volatileencryptionkeyaction\n\nAvailable options are:\n   remove\n"},
       true},
      {std::string("ctrl slot=1 ld 3 modify volatileencryptionkeyaction=backup") + kLogin1,
       {"Error: Restore In Progress"},
       true},
      {"ctrl slot=2 ld 2 modify volatileencryptionkeyaction=remove",
       {"Error: Performing volatile encryption keys actions require that the crypto user be logged in."},
       false},

      // Turning encryption off over encrypted drives asks first; the key
      // manager change slot 2 does not offer is told after the answer.
      {std::string("ctrl slot=2 modify encryption=off localkeymanagermode=on masterkey=abc") + kLogin2, {kUnasked},
       true},
      {std::string("ctrl slot=2 modify encryption=off localkeymanagermode=on masterkey=abc forced") + kLogin2,
       {"Reason: Encryption keys missing."},
       true},

      // "instantsecureerase": a value is refused before the question; a
      // leftover word is told (the command line echoed with its secrets
      // masked, its plain values as typed) and the question still asked;
      // nothing is erased whatever the answer, "forced" or not.
      {std::string("ctrl slot=1 ld 1 modify instantsecureerase size=1") + kLogin1,
       {"Error: \"size\"  See help for usage.", kUnasked,
        "   controller slot=\"1\" logicaldrive 1 modify instantsecureerase size=\"1\" user=\"crypto\" "
        "password=********\n"},
       true},
      {std::string("ctrl slot=1 ld 1 modify instantsecureerase size=1 forced") + kLogin1,
       {"Error: \"size\"  See help for usage."},
       true},
      {std::string("ctrl slot=1 ld 1 modify instantsecureerase=yes") + kLogin1,
       {"Error: Invalid parameters. instantsecureerase does not take any values."},
       true},
      {std::string("ctrl slot=1 ld 1 modify instantsecureerase") + kLogin1, {kUnasked}, true},
      {std::string("ctrl slot=1 modify instantsecureerase") + kLogin1,
       {"Error: The specified target must be a logicaldrive."},
       true},
      {"ctrl slot=6 ld 1 modify instantsecureerase",
       {"Error: Performing instant secure erase is not supported in express local encryption mode."},
       false},
  };
  const std::string before = ReadFile(m_topology);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    for (const std::string& text : c.shown) EXPECT_TRUE(Has(output, text)) << text << "\n" << output;
    // Only the rows that meet the question say so.
    if (std::find(c.shown.begin(), c.shown.end(), kUnasked) == c.shown.end()) {
      EXPECT_FALSE(Has(output, kUnasked)) << output;
    }
    EXPECT_FALSE(Has(output, "unlock attempt(s) remaining")) << output;
    EXPECT_EQ(c.loggedIn ? kLoginOnly : std::vector<int>{}, Writes()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(ModifyEncryptionKeywordsProcessTest, EachChangeIsSavedAsAsked) {
  const struct {
    std::string command;
    bool offline;
    std::string output;  // the whole of it, or, after "~", a part
    std::vector<int> writes;
    std::function<void(json&)> saved;  // none: the saved topology is as it was
  } cases[] = {
      // Slot 7, off under its local key manager: the key manager and its
      // master key first, recorded for the user, then encryption on.
      {std::string("ctrl slot=7 modify encryption=on eula=yes localkeymanagermode=on masterkey=") + kMasterKey +
           kLogin1,
       false,
       "~IMPORTANT!!! Please record the Master Key.",
       {20, 19, 13},
       [this](json& saved) {
         EXPECT_TRUE(Engine(saved, 7)["enabled"].get<bool>());
         EXPECT_TRUE(Engine(saved, 7)["localKeyManager"].get<bool>());
         EXPECT_NE(Engine(m_parsed, 7)["localKey"], Engine(saved, 7)["localKey"]);
       }},
      // Slot 1's encryption is on already: nothing to do, nothing said.
      {std::string("ctrl slot=1 modify encryption=on eula=yes") + kLogin1, false, "", {20}, nullptr},
      {std::string("ctrl slot=7 modify encryption=on eula=yes mixedvolumes=?") + kLogin1,
       false,
       "\nAvailable options are:\n   on\n   off\n",
       {20},
       nullptr},
      // Off over encrypted volumes is for the offline environment, and once
      // forced asks nothing.
      {std::string("ctrl slot=2 modify encryption=off forced") + kLogin2,
       true,
       "",
       {20, 13},
       [this](json& saved) { EXPECT_FALSE(Engine(saved, 2)["enabled"].get<bool>()); }},
      // No login is needed to unlock the volumes of slot 4.
      {std::string("ctrl slot=4 modify unlockvolumes ctrlpassword=") + kUnlockPassword,
       false,
       "",
       {26},
       [](json& saved) {
         const json& information = saved["controllers"][3]["information"];
         EXPECT_EQ("0x00000000", information["identify"]["encryptionStatus"]);
         EXPECT_EQ("0x3001", information["encryption"]["bootPasswordStatus"]);
       }},
      // Under slot 2's remote key manager the key is backed up as it
      // becomes volatile.
      {std::string("ctrl slot=2 ld 1 modify volatileencryptionkeys=on forced") + kLogin2,
       false,
       "",
       {20, 34},
       [this](json& saved) { EXPECT_EQ(3, VolatileFlags(saved, 2, 0)); }},
      // Keys not backed up go back to the disks without a question.
      {std::string("ctrl slot=2 ld 3 modify volatileencryptionkeys=off") + kLogin2,
       false,
       "",
       {20, 34},
       [this](json& saved) { EXPECT_EQ(0, VolatileFlags(saved, 2, 2)); }},
      // The backup of a key the controller holds goes without a question.
      {std::string("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=remove") + kLogin2,
       false,
       "",
       {20, 34},
       [this](json& saved) { EXPECT_EQ(1, VolatileFlags(saved, 2, 1)); }},
      // Any of the three actions is sent, also one the drive's key state
      // does not list (a key backed up already, a key never backed up, a
      // key that is not lost, which "default" restores): the controller
      // takes it and the key stays as it was.
      {std::string("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=backup") + kLogin2, false, "", {20, 34},
       nullptr},
      {std::string("ctrl slot=2 ld 3 modify volatileencryptionkeyaction=remove forced") + kLogin2, false, "",
       {20, 34}, nullptr},
      {std::string("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=default") + kLogin2, false, "", {20, 34},
       nullptr},
      // "default" restores the key of the drive that lost it.
      {std::string("ctrl slot=2 ld 4 modify volatileencryptionkeyaction=default") + kLogin2,
       false,
       "",
       {20, 34},
       [this](json& saved) {
         EXPECT_EQ(0, LogicalDrive(saved, 2, 3).value("status", 0));
         EXPECT_EQ(0, LogicalDrive(saved, 2, 3)["details"].value("encryptionFlags", 0) & 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Save();
    const std::string before = ReadFile(m_topology);
    m_offline = c.offline;
    std::string output;
    EXPECT_EQ(0, Run(c.command, output)) << output;
    // The login took its words: none is left over.
    EXPECT_FALSE(Has(output, "See help for usage")) << output;
    if (c.output.rfind("~", 0) == 0) {
      EXPECT_TRUE(Has(output, c.output.substr(1))) << output;
    } else {
      EXPECT_EQ(c.output, output);
    }
    EXPECT_EQ(c.writes, Writes()) << output;
    json saved = Saved();
    if (c.saved) {
      c.saved(saved);
    } else {
      EXPECT_EQ(before, ReadFile(m_topology));
    }
  }
}

TEST_F(ModifyEncryptionKeywordsProcessTest, AFailedStepSaysWhatStaysAndWhatNot) {
  const struct {
    const char* what;
    int slot;
    std::vector<int> aborted;  // the encryption writes the controller fails
    std::string command;
    std::vector<std::string> shown;
    std::vector<int> writes;
    std::function<void(json&)> saved;  // none: the saved topology is as it was
  } cases[] = {
      {"encryption on fails after the new master key",
       7,
       {13},
       std::string("ctrl slot=7 modify encryption=on eula=yes mixedvolumes=on masterkey=") + kMasterKey + kLogin1,
       {"IMPORTANT!!! Please record the Master Key.", "Error: This command did not complete properly.",
        "These changes were applied before the failure and stay in force: the master key was set."},
       {20, 19, 13},
       [this](json& saved) {
         EXPECT_NE(Engine(m_parsed, 7)["localKey"], Engine(saved, 7)["localKey"]);
         EXPECT_FALSE(Engine(saved, 7)["enabled"].get<bool>());
         EXPECT_FALSE(Engine(saved, 7)["mixedVolumes"].get<bool>());
       }},
      {"the remote key manager is not reached",
       7,
       {10},
       std::string("ctrl slot=7 modify encryption=on eula=yes localkeymanagermode=off masterkey=k") + kLogin1,
       {"Error: The operation failed. Sentro was unable to retrieve the Array Controller Master Key from the Remote "
        "Key Manager. Please check your Sentro and remote key manager settings."},
       {20, 10},
       nullptr},
      {"a wrong controller password spends an unlock attempt",
       4,
       {},
       "ctrl slot=4 modify unlockvolumes ctrlpassword=Wrong#Unlock9",
       {"Error: Unlocking of the volumes failed. Please verify that the correct controller password is\nbeing used.",
        "\nYou have 2 unlock attempt(s) remaining\n"},
       {26},
       [](json& saved) {
         EXPECT_EQ("0x2003", saved["controllers"][3]["information"]["encryption"]["bootPasswordStatus"]);
       }},
      {"a wrong login password ends the erase with the login's own words",
       1,
       {},
       "ctrl slot=1 ld 1 modify instantsecureerase user=crypto password=Wrong#Pass1",
       {"Error: Invalid Password: You entered a wrong password for login", "You have 4 login attempt(s) remaining"},
       {20},
       [this](json& saved) {
         EXPECT_EQ(4, Engine(saved, 1)["cryptoAttempts"].get<int>());
         EXPECT_TRUE(LogicalDrive(saved, 1, 0).contains("blocks"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.aborted.empty()) Engine(m_parsed, c.slot)["abortedFunctions"] = c.aborted;
    Save();
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    for (const std::string& text : c.shown) EXPECT_TRUE(Has(output, text)) << text << "\n" << output;
    EXPECT_FALSE(Has(output, "Needs login")) << output;
    EXPECT_EQ(c.writes, Writes()) << output;
    json saved = Saved();
    if (c.saved) {
      c.saved(saved);
    } else {
      EXPECT_EQ(before, ReadFile(m_topology));
    }
  }
}

TEST_F(ModifyEncryptionKeywordsProcessTest, TheFirmwareLockGoesOnlyWhereItIsNot) {
  const struct {
    const char* command;
    int status;
    const char* shown;
    std::vector<int> writes;
    bool locked;  // as saved after the run
  } steps[] = {
      {"fwlock=on forced", 0, "", {20, 17}, true},
      {"fwlock=on", 0, "The firmware is already locked.\n", {20}, true},
      {"fwlock=off", 1, kUnasked, {20}, true},
      {"fwlock=off forced", 0, "", {20, 17}, false},
      {"fwlock=off", 0, "The firmware is already unlocked.\n", {20}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    std::string output;
    EXPECT_EQ(step.status, Run(std::string("ctrl slot=1 modify ") + step.command + kLogin1, output)) << output;
    EXPECT_TRUE(*step.shown == '\0' ? output.empty() : Has(output, step.shown)) << output;
    EXPECT_EQ(step.writes, Writes()) << output;
    EXPECT_EQ(step.locked, Engine(Saved(), 1).value("firmwareLocked", false));
  }
}

TEST_F(ModifyEncryptionKeywordsProcessTest, KeyManagerAuthenticationOffersTheWordsItTakes) {
  // Slot 2 with a boot-time controller password and a controller that
  // lets key manager authentication stand in for it.
  json& slot2 = m_parsed["controllers"][1]["information"];
  slot2["identify"]["features"][8] = 0x41;
  slot2["encryption"]["bootPasswordStatus"] = "0x3001";
  slot2["encryption"]["bootPassword"] = m_parsed["controllers"][3]["information"]["encryption"]["bootPassword"];
  Save();
  const struct {
    const char* value;
    int status;
    std::string shown;
    std::vector<int> writes;
    int flags;  // the key cache's saved control bits after the run
  } steps[] = {
      {"?", 0, "\nAvailable options are:\n   on\n   off (current value) (default value)\n", {20}, 1},
      {"on", 0, "", {20, 14}, 3},
      {"?", 0, "\nAvailable options are:\n   on (current value)\n   off (default value)\n", {20}, 3},
      // The words listed are the words taken.
      {"true",
       1,
       "Error: Invalid parameters. keymanagerauthentication\n\nAvailable options are:\n   on (current value)",
       {20},
       3},
      {"off", 0, "", {20, 14}, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.value);
    std::string output;
    EXPECT_EQ(step.status, Run(std::string("ctrl slot=2 modify keymanagerauthentication=") + step.value + kLogin2,
                               output))
        << output;
    EXPECT_TRUE(step.shown.empty() ? output.empty() : Has(output, step.shown)) << output;
    EXPECT_EQ(step.writes, Writes()) << output;
    EXPECT_EQ(step.flags, Engine(Saved(), 2)["kekCacheFlags"].get<int>());
  }
}

}  // namespace
