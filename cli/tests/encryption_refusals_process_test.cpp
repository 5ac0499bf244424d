// The encryption commands as a user meets them when something is refused
// or reset: the built tool on a copy of encryption-lab.json. A return to
// factory state of one controller ends every login of the run, and the
// login state shown and used follows; a refused value, a refused request
// and a refused operation end in an error that names what was refused; a
// controller under a remote key manager is known as one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kPasswordRules[] = "Passwords for all roles are 8 to 16 character fields";

class EncryptionRefusalsProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  std::vector<int> Writes() { return EncryptionWrites(ReadFile(m_dir.file("commands.log"))); }
  // The run of words as given: one word may hold blanks and quotes.
  int RunWords(const std::vector<std::string>& words, std::string& output) {
    return qmvlk_test::RunTool(words, m_topology, m_dir, output);
  }
  void AddFault(int slot, const nlohmann::json& fault) {
    for (auto& controller : m_parsed["controllers"])
      if (controller.value("slot", 0) == slot) controller["faults"].push_back(fault);
    Save();
  }
  // The saved encryption flags of logical drive number (from 1) of slot.
  static int EncryptionFlags(const nlohmann::json& topology, int slot, int number) {
    for (const auto& controller : topology["controllers"]) {
      if (controller.value("slot", 0) != slot) continue;
      for (const auto& array : controller["arrays"])
        for (const auto& drive : array["logicalDrives"])
          if (drive.value("number", -1) == number - 1)
            return drive.contains("details") ? drive["details"].value("encryptionFlags", 0) : 0;
    }
    return -1;
  }
  // Slot alone in the topology, so the command log counts its commands only.
  void KeepOnly(int slot) {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& controller : m_parsed["controllers"])
      if (controller.value("slot", 0) == slot) kept.push_back(controller);
    m_parsed["controllers"] = kept;
    Save();
  }
  // The sends of BMIC command 0x1E (reads and writes) the last run made
  // before its encryption write of function, or -1 when it sent none.
  int SendsBefore(int function) {
    int sends = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.size() < 14 || cdb.compare(12, 2, "1E") != 0) continue;
      if (cdb.compare(0, 2, "27") == 0 && std::stoi(cdb.substr(10, 2), nullptr, 16) == function) return sends;
      ++sends;
    }
    return -1;
  }
};

TEST_F(EncryptionRefusalsProcessTest, AnotherControllersResetEndsTheLoginAndANewOneIsMadeAsGiven) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 login user=crypto password=Crypto#Lab1 ; ctrl slot=7 clearencryptionconfig forced ; "
                   "ctrl slot=1 show detail",
                   output))
      << output;
  // The reset forgot the login of slot 1: the controller does not show one.
  const std::size_t slot1 = output.find("Slot 1");
  ASSERT_NE(std::string::npos, slot1) << output;
  EXPECT_EQ(std::string::npos, output.find("Encryption Login Status: Crypto", slot1)) << output;

  // Again from the start, encoding where the login was shown.
  Save();
  EXPECT_EQ(0, EncryptionFlags(m_parsed, 1, 2));
  EXPECT_EQ(0, Run("ctrl slot=1 login user=crypto password=Crypto#Lab1 ; ctrl slot=7 clearencryptionconfig forced ; "
                   "ctrl slot=1 ld 2 encode user=crypto password=Crypto#Lab1",
                   output))
      << output;
  EXPECT_FALSE(Has(output, "Not logged in")) << output;
  EXPECT_EQ(1, EncryptionFlags(Saved(), 1, 2)) << output;
}

TEST_F(EncryptionRefusalsProcessTest, ARetryCountOutOfRangeOrNoNumberIsAnErrorAndNothingIsSent) {
  const std::string before = ReadFile(m_topology);
  for (const char* count : {"500", "5abc"}) {
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=2 setmasterkeycache masterkeycache=on retrycnt=") + count +
                         " user=crypto password=Crypto#Lab2",
                     output))
        << count << output;
    EXPECT_TRUE(Has(output, "Invalid parameters. retrycnt\nAvailable options are:")) << count << output;
    EXPECT_FALSE(Has(output, "Error:")) << count << output;
    const std::vector<int> writes = Writes();
    EXPECT_LE(writes.size(), 1u) << count;  // the login's verify at most
    EXPECT_EQ(before, ReadFile(m_topology)) << count;
  }
}

TEST_F(EncryptionRefusalsProcessTest, ASetPasswordRequestTheControllerRefusesIsToldAsTheRules) {
  constexpr char kCommand[] = "ctrl slot=1 setpasswd suser=user spassword=Fresh#Pass9 user=crypto password=Crypto#Lab1 forced";
  KeepOnly(1);
  const nlohmann::json start = m_parsed;
  std::string output;
  ASSERT_EQ(0, Run(kCommand, output)) << output;
  const int sends = SendsBefore(12);
  ASSERT_GT(sends, 0);
  // Again from the start: the login's verify passes, the password request
  // meets a CHECK CONDITION.
  m_parsed = start;
  AddFault(1, {{"opcode", "0x1E"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}, {"after", sends},
               {"count", 1}});
  EXPECT_EQ(1, Run(kCommand, output)) << output;
  // Whatever the controller's reason, the refusal is the rules, and only they.
  EXPECT_FALSE(Has(output, "This command did not complete properly")) << output;
  EXPECT_TRUE(Has(output, std::string("Error: ") + kPasswordRules)) << output;
  EXPECT_EQ(start["controllers"][0]["information"]["encryption"]["userPassword"],
            Saved()["controllers"][0]["information"]["encryption"]["userPassword"]);
}

// The rekey of a controller is offered without a login; the operation
// refuses it unsent, and a controller's failed rekey is told as "No
// encrypted volumes".
TEST_F(EncryptionRefusalsProcessTest, ARekeyWithoutALoginFailsUnsent) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=2 rekey forced", output)) << output;
  EXPECT_TRUE(Has(output, "Error: No encrypted volumes")) << output;
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(before, ReadFile(m_topology));
}

TEST_F(EncryptionRefusalsProcessTest, AQuotedParameterHoldingItsEqualsSignIsOneParameter) {
  std::string output;
  EXPECT_EQ(0, RunWords({"ctrl", "slot=1", "login", "user=crypto", "\"password=Crypto#Lab1\""}, output)) << output;
  EXPECT_FALSE(Has(output, "Invalid command")) << output;
  EXPECT_EQ(std::vector<int>{20}, Writes()) << output;
  // A password with a blank, quoted whole: one parameter, sent to the
  // controller (which refuses it), not a syntax error.
  EXPECT_EQ(1, RunWords({"ctrl", "slot=1", "login", "user=crypto", "\"password=Crypto Lab1\""}, output)) << output;
  EXPECT_FALSE(Has(output, "Syntax error")) << output;
  EXPECT_EQ(std::vector<int>{20}, Writes()) << output;
}

// The controller's key management is read as remote from its status, so
// the detail warns of a master key the key manager could not give.
TEST_F(EncryptionRefusalsProcessTest, AMasterKeyTheRemoteKeyManagerCouldNotGiveIsToldInTheDetail) {
  Engine(m_parsed, 2)["ikek"] = 5;  // connection error
  Save();
  std::string output;
  EXPECT_EQ(0, Run("ctrl slot=2 show detail", output)) << output;
  EXPECT_TRUE(Has(output, "Encryption Initial Master Key Status cannot be obtained. Please verify the network "
                          "connectivity to the Remote Key Manager is setup correctly."))
      << output;
  // Under its local key manager slot 1 has no key manager to warn of.
  EXPECT_EQ(0, Run("ctrl slot=1 show detail", output)) << output;
  EXPECT_FALSE(Has(output, "Remote Key Manager")) << output;
}

}  // namespace
