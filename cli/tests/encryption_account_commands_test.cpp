// The encryption account commands as a user meets them: "login",
// "logout", "setpasswd", "setctrlpasswd" and "removectrlpasswd" run by the
// built tool on a copy of encryption-lab.json, with their output, exit
// status and what the simulated controllers saved. The lab's passwords are
// known to these tests only; the topology holds their digests.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_lab_process.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  // Base 16 makes std::stoull accept the "0x" prefix, and a text without it is read as hex too, so
  // "10" gives 16. A text that does not start as a hex number throws, which fails the calling
  // test.
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

// The digit at the end of a name is the slot whose controller takes the password: the kCrypto ones
// are for the crypto account, kUser1 for the user account on slot 1. They have to match the
// digests in encryption-lab.json, so a change on one side alone breaks the logins here.
constexpr char kCrypto1[] = "Crypto#Lab1";
constexpr char kUser1[] = "User#Lab22";
constexpr char kCrypto2[] = "Crypto#Lab2";
constexpr char kCrypto4[] = "Crypto#Lab4";
// The start of the invalid-password error (the printer wraps the rest).
constexpr char kInvalidPassword[] = "Error: Invalid Password: You entered a wrong password for login";

// Each Run starts the tool anew on this test's own copy of the lab, and the tests judge a command
// by three things: its exit status, its output, and the encryption object read back from the saved
// file. Tests may therefore change the copy freely, and a run finds in it what the run before
// saved.
class EncryptionAccountCommandsTest : public ::testing::Test {
 protected:
  // Besides being run by gtest before each test, this is called again by the table-driven tests to
  // put the lab's state back between rows. That works because the output stream truncates the
  // file, so attempts spent or passwords set by an earlier row are gone.
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/encryption-lab.json");
    nlohmann::json parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a child process opens it. A named stream would still hold unwritten text
    // while the tool reads.
    std::ofstream(m_topology) << parsed.dump(2);
  }

  // Runs the tool to its end and returns its exit status. The output is replaced, not appended, so
  // a test that needs the text of two runs must keep them apart. With the default input a password
  // prompt meets the end of the input at once.
  int Run(const std::vector<std::string>& args, std::string& output, const std::string& input = "") {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, input, m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  // Sets key of the encryption engine of the controller in slot.
  void SetEngineKey(int slot, const std::string& key, const nlohmann::json& value) {
    // Reads the whole topology, changes one key and writes everything back, so it belongs after
    // SetUp, which would overwrite the change, and before the Run that should see it. A key not
    // yet there is added; a slot that matches no controller changes nothing and gives no error.
    nlohmann::json saved = nlohmann::json::parse(ReadFile(m_topology));
    for (auto& controller : saved["controllers"])
      if (controller["slot"] == slot) controller["information"]["encryption"][key] = value;
    std::ofstream(m_topology) << saved.dump(2);
  }

  // The saved encryption engine of the controller in slot.
  nlohmann::json Engine(int slot) const {
    // The file is parsed again on each call, so the result is the state after the latest run, and
    // an object kept from an earlier call does not follow later ones. An unknown slot gives a null
    // value; indexing that for a counter yields null, which equals no number, so the expectation
    // fails instead of passing unnoticed.
    const nlohmann::json saved = nlohmann::json::parse(ReadFile(m_topology));
    for (const auto& controller : saved["controllers"])
      if (controller["slot"] == slot) return controller["information"]["encryption"];
    return nlohmann::json();
  }

  // Must outlive the runs, as m_topology is a path inside this directory.
  ScratchDir m_dir;
  std::string m_topology;
};

// The ";" arguments separate three commands handled by one process, so the show in the middle can
// see the login made just before it. The exit status is that of the last command, the logout,
// which is why the output is also searched for "Error": a failed login or show would not be seen
// in the status.
TEST_F(EncryptionAccountCommandsTest, LoginShowAndLogoutInOneRun) {
  std::string output;
  EXPECT_EQ(0, Run({"ctrl", "slot=1", "login", "user=crypto", std::string("password=") + kCrypto1, ";", "ctrl", "slot=1",
                    "show", "detail", ";", "ctrl", "slot=1", "logout"},
                   output))
      << output;
  EXPECT_NE(std::string::npos, output.find("Encryption Login Status: Crypto")) << output;
  EXPECT_EQ(std::string::npos, output.find("Error")) << output;
  EXPECT_EQ(std::string::npos, output.find(kCrypto1)) << output;
  // 5 is the lab's starting count, so a login with the right password costs no attempt.
  EXPECT_EQ(5, Engine(1)["cryptoAttempts"]);
}

// The count goes from 5 to 4, and it is checked twice: in the message to the user and in the saved
// file. The two could differ if the tool worked out the number itself or read it before the
// controller had counted the failure.
TEST_F(EncryptionAccountCommandsTest, AWrongPasswordCostsOneAttemptAndSaysSo) {
  std::string output;
  EXPECT_EQ(1, Run({"ctrl", "slot=1", "login", "user=crypto", "password=Wrong#Pass1"}, output));
  EXPECT_NE(std::string::npos, output.find(kInvalidPassword)) << output;
  EXPECT_NE(std::string::npos, output.find("You have 4 login attempt(s) remaining")) << output;
  EXPECT_EQ(std::string::npos, output.find("Wrong#Pass1")) << output;
  EXPECT_EQ(4, Engine(1)["cryptoAttempts"]);
}

// A short password is the controller's to refuse, and costs an attempt;
// one longer than the 16-byte field is never sent (cut, the right
// password followed by anything would log in).
TEST_F(EncryptionAccountCommandsTest, OnlyPasswordsOverTheFieldAreNeverSent) {
  // The first password has 7 bytes and is sent, so the count drops from 5 to 4. The second has 20,
  // over the 16 of the field, and the count stays 5. Both give the same message, so the counter is
  // what tells a refused password from an unsent one.
  const struct {
    const char* password;
    int attempts;
  } cases[] = {{"Short1!", 4}, {"Crypto#Lab1-and-more", 5}};
  for (const auto& c : cases) {
    // Puts the count back to 5. Without it the second row would start from the 4 left by the first
    // and fail, though nothing was sent.
    SetUp();
    std::string output;
    EXPECT_EQ(1, Run({"ctrl", "slot=1", "login", "user=crypto", std::string("password=") + c.password}, output))
        << c.password;
    EXPECT_NE(std::string::npos, output.find(kInvalidPassword)) << output;
    EXPECT_EQ(std::string::npos, output.find(c.password)) << output;
    EXPECT_EQ(c.attempts, Engine(1)["cryptoAttempts"]) << c.password;
  }
}

// Code 20 is the verify command that a login sends, and the simulated controller is told to abort
// it. The password given is the right one, so a message about a wrong password or remaining
// attempts could come only from taking a failed command for a refused login. The count stays 5 for
// the same reason.
TEST_F(EncryptionAccountCommandsTest, AVerifyCommandThatFailsIsNoWrongPassword) {
  SetEngineKey(1, "abortedFunctions", nlohmann::json::array({20}));
  std::string output;
  EXPECT_EQ(1, Run({"ctrl", "slot=1", "login", "user=crypto", std::string("password=") + kCrypto1}, output));
  EXPECT_NE(std::string::npos, output.find("Error: This command did not complete properly.")) << output;
  EXPECT_EQ(std::string::npos, output.find("Invalid Password")) << output;
  EXPECT_EQ(std::string::npos, output.find("attempt(s) remaining")) << output;
  EXPECT_EQ(5, Engine(1)["cryptoAttempts"]);
}

// The login's own refusals and answers, each told once, with what the
// controller's counters and login state are after it.
TEST_F(EncryptionAccountCommandsTest, LoginRefusalsAndAnswers) {
  const std::string login = std::string("password=") + kCrypto1;
  const struct {
    const char* name;
    int cryptoAttempts;  // set before the run; 0 leaves the lab's
    std::vector<std::string> args;
    std::string input;
    int status;
    const char* shown;
    bool verbatim;  // shown as it stands (its blanks counted), not rewrapped
    bool prompted;
    const char* loginStatus;  // as the last command of args shows it
  } cases[] = {
      {"no account", 0, {"ctrl", "slot=1", "login"}, "", 1,
       "Error: Invalid parameters. user -  Encryption has been logged out.", true, false, nullptr},
      {"user account never set", 0, {"ctrl", "slot=2", "login", "user=user", "password=Abc#12345"}, "", 1,
       "Error: The \"user\" account password has not been set. Login to the crypto account to initially set the "
       "\"user\" account password using the \"setpasswd\" command.",
       false, false, nullptr},
      {"last attempt", 1, {"ctrl", "slot=1", "login", "user=crypto", "password=Wrong#Pass1"}, "", 1,
       "Your account has been locked out due to too many failed login attempts. Please wait 30 minute(s) to try "
       "again.",
       true, false, nullptr},
      {"accounts listed", 0,
       {"ctrl", "slot=1", "login", "user=?", ";", "ctrl", "slot=1", "show", "config", "detail"},
       std::string(kCrypto1) + "\n", 0, "Available options are:\n   crypto (default value)\n   user\n", true, true,
       "Encryption Login Status: Not Logged In"},
      // At the end of the input the password asked for is the empty text:
      // the accounts are listed all the same, and the query succeeds.
      {"accounts listed at the end of the input", 0, {"ctrl", "slot=1", "login", "user=?"}, "", 0,
       "Available options are:\n   crypto (default value)\n   user\n", true, true, nullptr},
      {"logged in already", 0,
       {"ctrl", "slot=1", "login", "user=crypto", login, ";", "ctrl", "slot=1", "login", "user=crypto", login, ";",
        "ctrl", "slot=1", "show", "config", "detail"},
       "", 0,  // the run's status is its last command's (the show)
       "Error: This operation is not supported with the current configuration. Use the \"show\" command on devices "
       "to show additional details about the configuration.\nReason: Already logged in",
       false, false, "Encryption Login Status: Crypto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // This has to follow SetUp, which writes the file afresh. Since 0 means "leave the lab's
    // count", a row cannot start from an account that is already locked.
    if (c.cryptoAttempts != 0) SetEngineKey(1, "cryptoAttempts", c.cryptoAttempts);
    std::string output;
    EXPECT_EQ(c.status, Run(c.args, output, c.input)) << output;
    // Long messages are wrapped by the printer, so a plain search for them would fail at a line
    // break; those rows use the comparison that undoes the wrapping. The verbatim rows search the
    // raw output, because their line breaks or double blanks are part of what is tested.
    EXPECT_TRUE(c.verbatim ? output.find(c.shown) != std::string::npos : qmvlk_test::ShowsUnwrapped(output, c.shown))
        << output;
    // Compares two truth values, so it also fails when a prompt appears in a row that should not
    // ask for a password.
    EXPECT_EQ(c.prompted, output.find("Enter Password: ") != std::string::npos) << output;
    if (c.loginStatus != nullptr) {
      EXPECT_NE(std::string::npos, output.find(c.loginStatus)) << output;
    }
    // In the row that starts from 1, the wrong password uses up the last attempt and leaves 0. In
    // the other rows slot 1 sees no wrong password and keeps its 5, even when a login is repeated
    // or the accounts are listed.
    EXPECT_EQ(c.cryptoAttempts == 1 ? 0 : 5, Engine(1)["cryptoAttempts"]);
  }
}

// The trailing newline ends the typed line and is not part of the password. The prompt must be
// shown, but the typed text must not be echoed.
TEST_F(EncryptionAccountCommandsTest, AMissingPasswordIsReadFromStandardInput) {
  std::string output;
  EXPECT_EQ(0, Run({"ctrl", "slot=1", "login", "user=crypto"}, output, std::string(kCrypto1) + "\n")) << output;
  EXPECT_NE(std::string::npos, output.find("Enter Password: ")) << output;
  EXPECT_EQ(std::string::npos, output.find(kCrypto1)) << output;
  EXPECT_EQ(5, Engine(1)["cryptoAttempts"]);
}

// The crypto account authorises the change, so the old user password is not needed for it. Three
// separate runs follow one another: the change, a refused login with the old password, and a login
// with the new one. This shows that the change was saved and not just held by the first process.
TEST_F(EncryptionAccountCommandsTest, TheUserPasswordChangesAndOnlyTheNewOneLogsIn) {
  std::string output;
  EXPECT_EQ(0, Run({"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=New#User99", "user=crypto",
                    std::string("password=") + kCrypto1},
                   output))
      << output;
  EXPECT_EQ("", output);
  EXPECT_EQ(1, Run({"ctrl", "slot=1", "login", "user=user", std::string("password=") + kUser1}, output));
  EXPECT_NE(std::string::npos, output.find(kInvalidPassword)) << output;
  EXPECT_EQ(0, Run({"ctrl", "slot=1", "login", "user=user", "password=New#User99"}, output)) << output;
  // The file may keep a digest of the new password, but not its text.
  EXPECT_EQ(std::string::npos, ReadFile(m_topology).find("New#User99"));
}

TEST_F(EncryptionAccountCommandsTest, SetPasswdRefusals) {
  // A row is meant to fail on the one rule it names. The password ending in the bytes C3 A9, for
  // example, has 7 + 2 = 9 bytes, so it passes the length rule and is stopped by the ASCII one.
  // When adding a row, keep the other rules satisfied, or the message shown will depend on the
  // order of the checks.
  const struct {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=abcdefgh", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: The password must include at least one upper-case character."},
      // The new password's rules, each failing one: lengths 7 and 17 (in
      // bytes), no special character, a byte above 127 with every class,
      // and without an upper-case letter, which is told first.
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=Ab#4567", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: Passwords for all roles are 8 to 16 character fields"},
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=Ab#45678901234567", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: Passwords for all roles are 8 to 16 character fields"},
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=Abcdefg1", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: The password must include at least one non-alphanumeric character (such as # or $)."},
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=Ab#4567\xC3\xA9", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: Invalid parameters. password  must only contain ASCII characters."},
      {{"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=ab#4567\xC3\xA9", "user=crypto",
        std::string("password=") + kCrypto1},
       "Error: The password must include at least one upper-case character."},
      {{"ctrl", "slot=3", "setpasswd", "suser=crypto"}, "Error: Not logged in"},
      // The accounts are listed only to a login.
      {{"ctrl", "slot=1", "setpasswd", "suser=?"}, "Error: Not logged in"},
      {{"ctrl", "slot=1", "setpasswd", "user=crypto", std::string("password=") + kCrypto1},
       "Error: Invalid parameters. user - "},
      // Express mode is told after a left-over parameter too.
      {{"ctrl", "slot=6", "setpasswd", "suser=crypto", "drives=1"},
       "Error: This operation is not valid because the controller is in Express Local Encryption mode."},
      {{"ctrl", "slot=1", "setpasswd", "suser=nobody", "user=crypto", std::string("password=") + kCrypto1},
       "Error: Invalid parameters. user - nobody"},
  };
  for (const auto& c : cases) {
    // Taken anew for each row, so a row that does change the engine is reported by itself and does
    // not make the later ones fail. SetUp is not repeated here, since a refusal is expected to
    // leave nothing to undo. The dump lists keys in sorted order, so equal contents give equal
    // text.
    const std::string before = Engine(1).dump();
    std::string output;
    EXPECT_EQ(1, Run(c.args, output)) << c.shown;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.shown)) << output;
    EXPECT_EQ(std::string::npos, output.find("abcdefgh")) << output;
    EXPECT_EQ(before, Engine(1).dump()) << c.shown;
  }
}

// A new password of exactly 8 or 16 bytes is taken; one typed after two
// mismatching pairs is taken too, each mismatch said once. The user then
// logs in with it.
TEST_F(EncryptionAccountCommandsTest, BoundaryLengthsAndALateMatchAreTaken) {
  // The rows run on the same copy without a reset, so each replaces the user password set by the
  // one before. That works because the crypto account does the setting. In the typed row the six
  // input lines are three pairs; the first two differ within the pair and the third agrees, which
  // gives 2 mismatches.
  const struct {
    const char* given;  // "" to type it
    const char* input;
    const char* password;
    std::size_t mismatches;
  } cases[] = {
      {"spassword=Ab#45678", "", "Ab#45678", 0},
      {"spassword=Ab#4567890123456", "", "Ab#4567890123456", 0},
      {"", "Aa#11111\nBb#22222\nAa#11111\nBb#22222\nUs#r1234\nUs#r1234\n", "Us#r1234", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    std::vector<std::string> args = {"ctrl", "slot=1", "setpasswd", "suser=user", "user=crypto",
                                     std::string("password=") + kCrypto1};
    // With no spassword argument the tool asks for the new password and reads the pairs from the
    // input.
    if (*c.given != '\0') args.push_back(c.given);
    std::string output;
    EXPECT_EQ(0, Run(args, output, c.input)) << output;
    std::size_t count = 0;
    for (std::size_t at = output.find("Passwords do not match."); at != std::string::npos;
         at = output.find("Passwords do not match.", at + 1))
      ++count;
    EXPECT_EQ(c.mismatches, count) << output;
    // A mismatch that still leaves a try is told without the "Error:" prefix, so a dialogue that
    // ends well shows none.
    EXPECT_EQ(std::string::npos, output.find("Error:")) << output;
    EXPECT_EQ(0, Run({"ctrl", "slot=1", "login", "user=user", std::string("password=") + c.password}, output))
        << output;
  }
}

// The input holds three pairs, none of which agrees. The crypto login itself is valid, so the
// status of 1 comes from the dialogue, and the unchanged engine shows that no new password was
// stored.
TEST_F(EncryptionAccountCommandsTest, ThreeMismatchingPairsEndTheDialogueUnsent) {
  const std::string before = Engine(1).dump();
  std::string output;
  EXPECT_EQ(1, Run({"ctrl", "slot=1", "setpasswd", "suser=user", "user=crypto", std::string("password=") + kCrypto1},
                   output, "Aa#11111\nBb#22222\nAa#11111\nBb#22222\nAa#11111\nBb#22222\n"));
  std::size_t count = 0;
  for (std::size_t at = output.find("Passwords do not match. Please try again."); at != std::string::npos;
       at = output.find("Passwords do not match. Please try again.", at + 1)) {
    ++count;
  }
  // The text appears once after each of the three pairs and once more inside the final "Error:"
  // line, which contains the same words: 3 + 1 = 4.
  EXPECT_EQ(4u, count) << output;
  EXPECT_NE(std::string::npos, output.find("Error: Passwords do not match. Please try again.")) << output;
  EXPECT_EQ(std::string::npos, output.find("Aa#11111")) << output;
  EXPECT_EQ(before, Engine(1).dump());
}

// The refused values come first, while the lab's slot 2 has no boot password, so the absence of
// the key proves that nothing was stored. The values lie just outside the limits: 7 characters
// against the minimum of 8, and 33 against the maximum of 32. After that a normal one and one of
// exactly 32 are taken.
TEST_F(EncryptionAccountCommandsTest, TheBootPasswordIsSetAndItsLimitsAreTheControllers) {
  std::string output;
  const std::string login = std::string("password=") + kCrypto2;
  EXPECT_EQ(1, Run({"ctrl", "slot=2", "setctrlpasswd", "spassword=Boot#12", "user=crypto", login}, output));
  EXPECT_NE(std::string::npos, output.find("Invalid parameters. \"spassword\" - The value entered contains less than"))
      << output;
  EXPECT_NE(std::string::npos, output.find("the minimum number of chars: 8")) << output;
  EXPECT_EQ(1, Run({"ctrl", "slot=2", "setctrlpasswd", "spassword=" + std::string(33, 'B'), "user=crypto", login},
                   output));
  EXPECT_NE(std::string::npos, output.find("the maximum number of chars: 32")) << output;
  // Asks with contains because indexing a json that is not const would add the key with a null
  // value and hide whether the tool had written it.
  EXPECT_FALSE(Engine(2).contains("bootPassword"));
  EXPECT_EQ(1, Run({"ctrl", "slot=2", "setctrlpasswd", "user=crypto", login}, output));
  EXPECT_NE(std::string::npos, output.find("Error: Invalid parameters. \"spassword\"  is required.")) << output;
  EXPECT_FALSE(Engine(2).contains("bootPassword"));

  EXPECT_EQ(0, Run({"ctrl", "slot=2", "setctrlpasswd", "spassword=Boot#Pass123", "user=crypto", login}, output))
      << output;
  EXPECT_EQ("", output);
  const nlohmann::json engine = Engine(2);
  EXPECT_TRUE(engine["bootPassword"].is_object());
  // Bit 0 of the status must be set once a boot password is in place; the other bits are left
  // unchecked.
  EXPECT_EQ(1u, static_cast<unsigned>(SavedWord(engine["bootPasswordStatus"])) & 1u);
  EXPECT_EQ(std::string::npos, ReadFile(m_topology).find("Boot#Pass123"));
  // The longest the controller takes, with a parameter the command does
  // not know, which it does not report.
  const std::string longest = "Bb#1Bb#1Bb#1Bb#1Bb#1Bb#1Bb#1Bb#1";
  EXPECT_EQ(0, Run({"ctrl", "slot=2", "setctrlpasswd", "spassword=" + longest, "drives=1", "user=crypto", login},
                   output))
      << output;
  EXPECT_EQ("", output);
  // Checked against all 32 characters, so a password stored without its end would be noticed. It
  // also shows that a second setting replaces the first with no removal in between.
  EXPECT_TRUE(qmvlk_test::Sealed(Engine(2)["bootPassword"], longest)) << Engine(2).dump();
}

// The same removal is run twice, without and then with "forced", on one copy. The first must leave
// the password in place, or the second would have nothing to remove and prove nothing.
TEST_F(EncryptionAccountCommandsTest, RemovingALockingBootPasswordAsksUnlessForced) {
  std::string output;
  const std::string login = std::string("password=") + kCrypto4;
  // Asked without "forced", the warning cannot be answered here: refused.
  EXPECT_NE(0, Run({"ctrl", "slot=4", "removectrlpasswd", "user=crypto", login}, output));
  // Compared as text, not through SavedWord: the lab writes this status as a hex string, and a
  // refused command must leave it as it was.
  EXPECT_EQ("0x3003", Engine(4)["bootPasswordStatus"]) << output;

  EXPECT_EQ(0, Run({"ctrl", "slot=4", "removectrlpasswd", "forced", "user=crypto", login}, output)) << output;
  const nlohmann::json engine = Engine(4);
  // The mask covers bits 0 to 2. The status starts as 0x3003, where 0x3003 & 7 is 3, and must come
  // to 0; the higher bits are not judged. The checks below add that the password key remains with
  // a null value and that encryption is turned off with it.
  EXPECT_EQ(0u, static_cast<unsigned>(SavedWord(engine["bootPasswordStatus"])) & 7u);
  EXPECT_TRUE(engine["bootPassword"].is_null());
  EXPECT_FALSE(engine["enabled"].get<bool>());
}

// Covers both ways a password gets in: as an argument in the first run and typed at the prompt in
// the second. As Run replaces its output, the second text is collected apart and then joined to
// the first, so that the searches see both logs.
TEST_F(EncryptionAccountCommandsTest, NoPasswordReachesTheDebugLogOrTheSavedFile) {
  std::string output, typed;
  EXPECT_EQ(0, Run({"-debuglog", "ctrl", "slot=2", "setctrlpasswd", "spassword=Boot#Pass123", "user=crypto",
                    std::string("password=") + kCrypto2},
                   output))
      << output;
  EXPECT_EQ(0, Run({"-debuglog", "ctrl", "slot=1", "login", "user=crypto"}, typed, std::string(kCrypto1) + "\n"));
  output += typed;
  // Proves that the debug log really was written to this output. Without it, the searches below
  // would also pass when logging was off.
  EXPECT_NE(std::string::npos, output.find("Performing Operation:  OPERATION_WRITE_SET_ENCRYPTION_LOGIN")) << output;
  for (const std::string& secret : {std::string(kCrypto1), std::string(kCrypto2), std::string("Boot#Pass123")}) {
    EXPECT_EQ(std::string::npos, output.find(secret)) << secret;
    EXPECT_EQ(std::string::npos, ReadFile(m_topology).find(secret)) << secret;
  }
}

}  // namespace
