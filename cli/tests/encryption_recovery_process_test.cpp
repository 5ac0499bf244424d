// "setrecoveryparams" and "recoverpassword" as a user meets them: the
// built tool on a copy of encryption-lab.json. The texts are checked
// before anything is sent; the stored answer then replaces the
// crypto-officer password, after which only the new password logs in; a
// wrong answer costs one saved attempt; a typed answer is read without
// echo and shows nowhere; a logged-in run is refused before anything is
// asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kQuestion[] = "Name of the first data centre?";
constexpr char kAnswer[] = "Blue-Harbour-1977";
constexpr char kCrypto[] = "Crypto#Lab1";
constexpr char kNewPassword[] = "New#Crypto1";

class EncryptionRecoveryProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  // A run whose words may hold blanks.
  int RunWords(const std::vector<std::string>& words, std::string& output) {
    return qmvlk_test::RunTool(words, m_topology, m_dir, output);
  }
  std::vector<int> Writes() { return EncryptionWrites(ReadFile(m_dir.file("commands.log"))); }
  std::vector<std::string> StoreWords(const std::string& question, const std::string& answer) {
    return {"ctrl", "slot=1", "setrecoveryparams", "question=" + question, "answer=" + answer, "user=crypto",
            std::string("password=") + kCrypto};
  }
};

TEST_F(EncryptionRecoveryProcessTest, TextsAreCheckedBeforeAnythingIsStored) {
  const struct {
    std::string question, answer, message;
  } cases[] = {
      {kQuestion, "Blue-Harbour-19", "- The value entered contains less than the minimum number of chars: 16"},
      {kQuestion, std::string(65, 'a'), "- The value entered contains more than the maximum number of chars: 64"},
      {std::string(257, 'q'), kAnswer, "- The value entered contains more than the maximum number of chars: 256"},
      {std::string(16, ' '), kAnswer, "Invalid parameters. question  has only spaces."},
      {kQuestion, std::string(16, ' '), "Invalid parameters. answer  has only spaces."},
  };
  const std::string before = ReadFile(m_topology);
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(1, RunWords(StoreWords(c.question, c.answer), output)) << c.message;
    EXPECT_TRUE(Has(output, c.message)) << output;
    for (int function : Writes()) EXPECT_NE(21, function) << c.message;
    EXPECT_EQ(before, ReadFile(m_topology)) << c.message;
  }
}

TEST_F(EncryptionRecoveryProcessTest, TheStoredAnswerReplacesTheCryptoPassword) {
  std::string output;
  ASSERT_EQ(0, RunWords(StoreWords(kQuestion, kAnswer), output)) << output;
  EXPECT_EQ((std::vector<int>{20, 21}), Writes());
  EXPECT_EQ(kQuestion, Engine(Saved(), 1)["recoveryQuestion"]);

  // A wrong answer: one recovery check, one attempt gone.
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 recoverpassword answer=Red-Harbour-1977 password=") + kNewPassword, output));
  EXPECT_TRUE(Has(output, "Invalid crypto recovery answer.")) << output;
  EXPECT_TRUE(Has(output, "You have 4 recovery attempt(s) remaining")) << output;
  EXPECT_EQ(std::vector<int>{22}, Writes());
  EXPECT_EQ(4, Engine(Saved(), 1)["cryptoAttempts"]);
  // A new password outside the rule: refused, nothing sent.
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 recoverpassword answer=") + kAnswer + " password=short", output));
  EXPECT_TRUE(Writes().empty());

  // Typed at the question, without echo: the check, then the login.
  EXPECT_EQ(0, Run(std::string("ctrl slot=1 recoverpassword password=") + kNewPassword, output,
                   std::string(kAnswer) + "\n"))
      << output;
  EXPECT_TRUE(Has(output, std::string("question: ") + kQuestion)) << output;
  EXPECT_TRUE(Has(output, "Answer: ")) << output;
  EXPECT_FALSE(Has(output, kAnswer)) << output;
  EXPECT_EQ((std::vector<int>{22, 20}), Writes());

  EXPECT_EQ(1, Run(std::string("ctrl slot=1 login user=crypto password=") + kCrypto, output));
  EXPECT_EQ(0, Run(std::string("ctrl slot=1 login user=crypto password=") + kNewPassword, output)) << output;
  const std::string saved = ReadFile(m_topology);
  for (const char* secret : {kAnswer, kNewPassword}) EXPECT_EQ(std::string::npos, saved.find(secret)) << secret;
}

// A check the controller refuses before looking at the answer costs no
// attempt, and is told as the refusal it is.
TEST_F(EncryptionRecoveryProcessTest, ARefusedRecoveryRequestIsNotToldAsAWrongAnswer) {
  std::string output;
  ASSERT_EQ(0, RunWords(StoreWords(kQuestion, kAnswer), output)) << output;
  nlohmann::json topology = Saved();
  Engine(topology, 1)["abortedFunctions"] = nlohmann::json::array({22});
  qmvlk_test::WriteFile(m_topology, topology.dump(2));
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 recoverpassword answer=") + kAnswer + " password=" + kNewPassword, output));
  EXPECT_TRUE(Has(output, "The controller refused the password recovery request; the crypto officer password was not "
                          "changed."))
      << output;
  EXPECT_FALSE(Has(output, "Invalid crypto recovery answer")) << output;
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 login user=crypto password=") + kNewPassword, output));
}

// The controller took the new password and then refused the login with
// it: a failure that leaves the new password in force, told so.
TEST_F(EncryptionRecoveryProcessTest, ARefusedCheckOfTheNewPasswordSaysTheControllerTookIt) {
  std::string output;
  ASSERT_EQ(0, RunWords(StoreWords(kQuestion, kAnswer), output)) << output;
  nlohmann::json topology = Saved();
  Engine(topology, 1)["abortedFunctions"] = nlohmann::json::array({20});
  qmvlk_test::WriteFile(m_topology, topology.dump(2));
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 recoverpassword answer=") + kAnswer + " password=" + kNewPassword, output));
  EXPECT_TRUE(Has(output, "Error: The controller refused the check of the new crypto officer password: the crypto "
                          "officer password of Corvex C400i in Slot 1 was set."))
      << output;
  EXPECT_EQ((std::vector<int>{22, 20}), Writes());
  for (const char* secret : {kAnswer, kNewPassword}) EXPECT_FALSE(Has(output, secret)) << output;
  topology = Saved();
  Engine(topology, 1).erase("abortedFunctions");
  qmvlk_test::WriteFile(m_topology, topology.dump(2));
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 login user=crypto password=") + kCrypto, output));
  EXPECT_EQ(0, Run(std::string("ctrl slot=1 login user=crypto password=") + kNewPassword, output)) << output;
}

// A new password asked at the end of the input is the empty text, which
// the password rules refuse: the command has ended, with its error and
// nothing sent, before the next command of the run prints (the run's
// status is that last command's).
TEST_F(EncryptionRecoveryProcessTest, APasswordThatCannotBeReadEndsTheCommandThere) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(0, Run(std::string("ctrl slot=1 recoverpassword answer=") + kAnswer + " ; ctrl slot=1 show status", output,
                   ""));
  EXPECT_FALSE(Has(output, "runtime error")) << output;
  const std::size_t error = output.find("Error: ");
  const std::size_t status = output.find("Corvex C400i in Slot 1");
  ASSERT_NE(std::string::npos, error) << output;
  ASSERT_NE(std::string::npos, status) << output;
  EXPECT_LT(error, status) << output;
  for (int function : Writes()) EXPECT_NE(22, function);
  EXPECT_EQ(before, ReadFile(m_topology));
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".lock")) << entry.path();
}

TEST_F(EncryptionRecoveryProcessTest, ALoggedInRunIsRefusedBeforeAnythingIsAsked) {
  std::string output;
  ASSERT_EQ(0, RunWords(StoreWords(kQuestion, kAnswer), output)) << output;
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 login user=crypto password=") + kCrypto +
                       " ; ctrl slot=1 recoverpassword password=" + kNewPassword,
                   output, std::string(kAnswer) + "\n"));
  EXPECT_TRUE(Has(output, "The recover password feature is not available if logged into the system.")) << output;
  EXPECT_FALSE(Has(output, "question: ")) << output;
  for (int function : Writes()) EXPECT_NE(22, function);
}

// The refusals and answers a user meets, each on a fresh copy: what is
// printed, in order, and what is not; none sends a recovery request but
// the answer longer than any stored one, which the tool refuses unsent and
// tells as wrong.
TEST_F(EncryptionRecoveryProcessTest, RefusalsAndAnswersAreToldInTheirWords) {
  const std::string tooLong(65, 'a');
  const struct {
    std::string command, input;
    int attempts, lockoutSeconds;  // slot 1's, -1 to leave them
    std::vector<std::string> shown;  // in this order
    std::vector<std::string> notShown;
  } cases[] = {
      {"ctrl slot=6 recoverpassword answer=Blue-Harbour-1977 password=New#Crypto1", "", -1, -1,
       {"Error: The recoverpassword command is not supported in express local encryption mode."},
       {"question: ", "logged into"}},
      {"ctrl slot=5 recoverpassword answer=Blue-Harbour-1977 password=New#Crypto1", "", -1, -1,
       {"Error: No recovery question set"}, {"question: "}},
      {"ctrl slot=1 ld 1 recoverpassword answer=Blue-Harbour-1977 password=New#Crypto1", "", -1, -1,
       {"Error: Encryption not supported.", "Error: The specified target must be a controller."}, {"question: "}},
      {"ctrl slot=1 recoverpassword password=New#Crypto1", "\n", -1, -1,
       {"Error: Invalid parameters. answer"}, {"Enter New Password", "Passwords for all roles"}},
      {"ctrl slot=1 recoverpassword password=New#Crypto1 forced answer=" + tooLong, "", -1, -1,
       {"Error: Invalid crypto recovery answer.\nYou have 5 recovery attempt(s) remaining"},
       {"maximum number of chars", "refused the password recovery request"}},
      {"ctrl slot=1 recoverpassword answer=Blue-Harbour-1977 password=New#Crypto1", "", 0, 90,
       {"Error: Your account has been locked out due to too many failed password recovery attempts. Please wait 2 "
        "minute(s) to try again."},
       {"not supported"}},
      {"ctrl slot=1 recoverpassword answer=Blue-Harbour-1977 password=New#Crypto1", "", 0, 60,
       {"Please wait 1 minute(s) to try again."}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("encryption-lab.json");
    if (c.attempts >= 0) {
      Engine(m_parsed, 1)["cryptoAttempts"] = c.attempts;
      Engine(m_parsed, 1)["cryptoLockoutSeconds"] = c.lockoutSeconds;
      Save();
    }
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output, c.input)) << output;
    const std::string flat = qmvlk_test::Unwrapped(output);
    std::size_t at = 0;
    for (const std::string& text : c.shown) {
      at = flat.find(qmvlk_test::Unwrapped(text), at);
      EXPECT_NE(std::string::npos, at) << text << "\n" << output;
      if (at == std::string::npos) break;
    }
    for (const std::string& text : c.notShown) EXPECT_FALSE(Has(output, text)) << text << "\n" << output;
    for (int function : Writes()) EXPECT_NE(22, function);
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

}  // namespace
