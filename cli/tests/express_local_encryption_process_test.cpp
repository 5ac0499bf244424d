// "expresslocalencryption" as a user meets it: the built tool on a copy of
// encryption-lab.json, whose "randomSeed" lets the test draw the secrets
// the tool generated. The set-up is saved by the simulated controller with
// the fixed recovery question; its generated password, recovery answer and
// master key show nowhere (output, the -debuglog output, the saved file).
// A refusal or a "no" sends nothing; a set-up that fails on the controller
// returns it to factory state and is told as not possible, except once a
// logical drive is being encoded or the return is refused: then the words
// say what was left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"
#include "operations/encryption/encryption.h"
#include "schema/array_controller.h"
#include "sim/hex_text.h"
#include "sim/random_stream.h"
#include "sim/sha256.h"

namespace {

using nlohmann::json;
using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;
using qmvlk_test::Sealed;

constexpr char kExpressQuestion[] = "Express Local Encryption setup lets you enable encryption";

// The secrets the tool draws from the seeded stream, in its order: the
// master key name, the password (drawn again until it passes the rule),
// the recovery answer; each character a byte from 0x20 to 0x7E.
struct Secrets {
  std::string keyName, password, answer;
};

Secrets DrawnSecrets(std::uint64_t seed) {
  Sim::RandomStream stream(seed);
  const auto draw = [&stream](std::size_t length) {
    std::string text;
    while (text.size() < length) {
      const std::uint8_t byte = stream.NextByte();
      if (byte >= 0x20 && byte <= 0x7E) text.push_back(static_cast<char>(byte));
    }
    return text;
  };
  Secrets secrets;
  secrets.keyName = draw(14);
  do secrets.password = draw(12);
  while (!Encryption::IsValidPassword(secrets.password));
  secrets.answer = draw(32);
  return secrets;
}

class ExpressLocalEncryptionProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  std::vector<int> Writes() { return EncryptionWrites(ReadFile(m_dir.file("commands.log"))); }
  // The senses (0x12) of logical-drive status the last run sent.
  int StatusSenses() {
    int count = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, "26") == 0 && cdb.compare(12, 2, "12") == 0) ++count;
    }
    return count;
  }
  json& Controller(int slot) {
    for (auto& controller : m_parsed["controllers"])
      if (controller.value("slot", 0) == slot) return controller;
    static json none;
    return none;
  }
  // The encryption flags of slot 3's two logical drives, as saved.
  std::vector<int> SavedEncryptionFlags() {
    std::vector<int> flags;
    const json saved = Saved();
    for (const auto& controller : saved["controllers"]) {
      if (controller.value("slot", 0) != 3) continue;
      for (const auto& array : controller["arrays"])
        for (const auto& drive : array["logicalDrives"])
          flags.push_back(drive.contains("details") ? drive["details"].value("encryptionFlags", 0) : 0);
    }
    return flags;
  }
};

TEST_F(ExpressLocalEncryptionProcessTest, ForcedSetUpIsSavedEncodesThePlaintextDrivesAndShowsNoSecret) {
  const Secrets secrets = DrawnSecrets(m_parsed.value("randomSeed", 0ull));
  std::string output;
  ASSERT_EQ(0, Run("-debuglog ctrl slot=3 expresslocalencryption forced", output)) << output;
  // Password, login with it, recovery, local key, mode, firmware (unlock);
  // then each plaintext drive encoded.
  EXPECT_EQ((std::vector<int>{12, 20, 21, 19, 13, 17, 16, 16}), Writes());
  EXPECT_EQ(std::string::npos, output.find(kExpressQuestion)) << output;

  const std::string savedText = ReadFile(m_topology);
  const json engine = Engine(Saved(), 3);
  // The drawn secrets are the ones the controller keeps.
  EXPECT_TRUE(Sealed(engine["cryptoPassword"], secrets.password)) << engine.dump();
  EXPECT_TRUE(Sealed(engine["localKey"], secrets.keyName)) << engine.dump();
  EXPECT_TRUE(Sealed(engine["recoveryAnswer"], secrets.answer)) << engine.dump();
  EXPECT_EQ(std::string(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion),
            engine.value("recoveryQuestion", ""));
  EXPECT_TRUE(engine.value("enabled", false));
  EXPECT_TRUE(engine.value("localKeyManager", false));
  EXPECT_FALSE(engine.value("mixedVolumes", true));
  EXPECT_FALSE(engine.value("firmwareLocked", true));
  EXPECT_EQ((std::vector<int>{1, 1}), SavedEncryptionFlags());
  for (const std::string* secret : {&secrets.password, &secrets.keyName, &secrets.answer}) {
    EXPECT_EQ(std::string::npos, output.find(*secret));
    EXPECT_EQ(std::string::npos, savedText.find(*secret));
  }

  // The controller now shows the express mode and refuses a second set-up.
  ASSERT_EQ(0, Run("ctrl slot=3 show", output)) << output;
  EXPECT_TRUE(Has(output, "Express Local Encryption: True")) << output;
  EXPECT_EQ(1, Run("ctrl slot=3 expresslocalencryption forced", output));
  EXPECT_TRUE(Has(output, "Error: Encryption has already been initialized.")) << output;
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ExpressLocalEncryptionProcessTest, RefusalsAndUnansweredQuestionsSendNothing) {
  const struct {
    std::string command;
    std::string shown;
  } cases[] = {
      // Without a terminal the first question is not asked: nothing is done.
      {"ctrl slot=3 expresslocalencryption", "must use the \"forced\" flag"},
      {"ctrl slot=3 expresslocalencryption encryptplaintext=yes", "must use the \"forced\" flag"},
      {"ctrl slot=3 expresslocalencryption encryptplaintext=no forced",
       "Error: Invalid parameters. encryptplaintext\nAvailable options are:\n   yes\n"},
      {"ctrl slot=1 expresslocalencryption forced", "Error: Encryption has already been initialized."},
      {"ctrl slot=3 expresslocalencryption forced extra=1", "Error:"},
  };
  for (const auto& c : cases) {
    Save();
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.command << "\n" << output;
    EXPECT_TRUE(Has(output, c.shown)) << c.command << "\n" << output;
    EXPECT_TRUE(Writes().empty()) << c.command;
    EXPECT_EQ(before, ReadFile(m_topology)) << c.command;
  }
}

// A set-up the controller refused, at its first write or later, is
// returned to factory state. Either way nothing is left changed, and the
// failure is told as the one-button set-up not possible, with no generic
// result text.
TEST_F(ExpressLocalEncryptionProcessTest, AFailedSetUpThatLeftNothingChangedIsToldAsNotPossible) {
  const struct Case {
    std::vector<int> aborted;  // the encryption functions the controller refuses
    std::vector<int> writes;
  } cases[] = {
      {{21}, {12, 20, 21, 18}},
      {{12}, {12, 18}},
      // Refused too, the return leaves nothing half set up: the controller
      // took none of the set-up.
      {{12, 18}, {12, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aborted.size() == 1 ? std::to_string(c.aborted[0]) : "12 and 18");
    Engine(m_parsed, 3)["abortedFunctions"] = c.aborted;
    Save();
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=3 expresslocalencryption forced", output));
    EXPECT_TRUE(Has(output, "Error: This operation is not supported with the current configuration. Use the \"show\" "
                            "command on devices to show additional details about the configuration."))
        << output;
    EXPECT_FALSE(Has(output, "did not complete properly")) << output;
    EXPECT_EQ(c.writes, Writes());
    const json engine = Engine(Saved(), 3);
    EXPECT_FALSE(engine.value("cryptoPassword", json()).is_object()) << engine.dump();
    EXPECT_FALSE(engine.value("enabled", false));
    EXPECT_EQ("", engine.value("recoveryQuestion", ""));
    EXPECT_EQ((std::vector<int>{0, 0}), SavedEncryptionFlags());
  }
}

// A controller that refuses the return to factory state (it holds an
// encrypted logical drive and no key was given) is left half set up: the
// user is told so.
TEST_F(ExpressLocalEncryptionProcessTest, AReturnToFactoryThatFailsIsReported) {
  Engine(m_parsed, 3)["abortedFunctions"] = json::array({21});
  json& drive = Controller(3)["arrays"][0]["logicalDrives"][0];
  drive["details"]["encryptionFlags"] = 1;
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=3 expresslocalencryption forced", output));
  EXPECT_EQ((std::vector<int>{12, 20, 21, 18}), Writes());
  EXPECT_TRUE(Has(output, "Error: The controller could not be returned to its factory encryption state after the "
                          "failed set-up; its encryption set-up is incomplete."))
      << output;
  EXPECT_FALSE(Has(output, "not supported")) << output;
  EXPECT_FALSE(Has(output, "did not complete properly")) << output;
  EXPECT_TRUE(Engine(Saved(), 3)["cryptoPassword"].is_object());
}

// Once the controller encodes a drive, a return to factory state would
// destroy its key: a failure after it keeps the set-up and says so.
TEST_F(ExpressLocalEncryptionProcessTest, AFailureAfterAnAcceptedEncodeKeepsTheSetUp) {
  // Slot 3 alone, so the command log counts its senses only.
  json only = json::array({Controller(3)});
  m_parsed["controllers"] = only;
  Save();
  std::string output;
  ASSERT_EQ(1, Run("ctrl slot=3 expresslocalencryption encryptplaintext=maybe", output));
  const int startUpSenses = StatusSenses();
  // The walk's first sense passes, its second fails.
  m_parsed["controllers"][0]["faults"] =
      json::array({{{"opcode", "0x12"}, {"commandStatus", 4}, {"after", startUpSenses + 1}}});
  Save();
  EXPECT_EQ(1, Run("ctrl slot=3 expresslocalencryption forced", output));
  EXPECT_TRUE(Has(output, "Error: Encrypting the plaintext logical drives failed midway: logicaldrive 1 was put under "
                          "encryption: its data is being encrypted; encryption of Corvex C400i in Slot 3 was set up; "
                          "logicaldrive 2 was left as it was. The set-up was kept so that the drives being encrypted "
                          "keep their keys."))
      << output;
  EXPECT_EQ((std::vector<int>{12, 20, 21, 19, 13, 17, 16}), Writes());
  EXPECT_TRUE(Engine(Saved(), 3)["cryptoPassword"].is_object());
  EXPECT_EQ((std::vector<int>{1, 0}), SavedEncryptionFlags());
}

// The controller refuses the second encode: the first drive keeps its key,
// so the set-up stays, and the user is told which drive is being
// encrypted and which stays plaintext.
TEST_F(ExpressLocalEncryptionProcessTest, ARefusedSecondEncodeNamesTheDrivesEncryptedAndThoseLeftPlaintext) {
  Controller(3)["faults"] = json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"after", 21}, {"count", 1}}});
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=3 expresslocalencryption forced", output));
  EXPECT_TRUE(Has(output, "Error: Encrypting the plaintext logical drives failed midway: logicaldrive 1 was put under "
                          "encryption: its data is being encrypted; encryption of Corvex C400i in Slot 3 was set up; "
                          "logicaldrive 2 was left as it was. The set-up was kept so that the drives being encrypted "
                          "keep their keys."))
      << output;
  EXPECT_FALSE(Has(output, "not supported")) << output;
  EXPECT_TRUE(Engine(Saved(), 3).value("enabled", false));
  EXPECT_EQ((std::vector<int>{1, 0}), SavedEncryptionFlags());
}

}  // namespace
