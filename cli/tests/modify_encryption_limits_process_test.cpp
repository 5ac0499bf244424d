// "modify encryption=on masterkey=..." and "modify ctrlpasswdstate=..." as
// a user meets them: the built tool on a copy of encryption-lab.json, with
// the limits and the values the real operations publish (a local master
// key of 10 to 64 characters, one over its 32-byte field refused unsent;
// the one state the boot password can go to),
// and the engine the simulator saved.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/encryption_lab_process.h"

namespace {

using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kLogin7[] = " user=crypto password=Crypto#Lab1";
constexpr char kLogin2[] = " user=crypto password=Crypto#Lab2";

class ModifyEncryptionLimitsProcessTest : public qmvlk_test::EncryptionLabProcessTest {};

TEST_F(ModifyEncryptionLimitsProcessTest, ALocalMasterKeyIsListedTenToSixtyFourCharactersAndSentUpToThirtyTwo) {
  const struct {
    std::string key;
    const char* refusal;  // "" when the key is set
  } cases[] = {
      {"K12345678", "contains less than the minimum number of chars: 10"},
      {"K123456789", ""},
      {"K1234567890123456789012345678901", ""},
      // Offered, but over the local key's 32-byte field: refused unsent, never cut.
      {"K12345678901234567890123456789012", "Error: This command did not complete properly."},
      {std::string(64, 'K'), "Error: This command did not complete properly."},
      {std::string(65, 'K'), "contains more than the maximum number of chars: 64"},
  };
  for (const auto& c : cases) {
    Save();  // slot 7 with encryption off again
    const std::string before = ReadFile(m_topology);
    std::string output;
    const int status = Run("ctrl slot=7 modify encryption=on eula=yes masterkey=" + c.key + kLogin7, output);
    const nlohmann::json engine = Engine(Saved(), 7);
    if (*c.refusal != '\0') {
      EXPECT_EQ(1, status) << c.key << output;
      EXPECT_TRUE(Has(output, c.refusal)) << c.key << output;
      EXPECT_EQ(before, ReadFile(m_topology)) << c.key;
    } else {
      EXPECT_EQ(0, status) << c.key << output;
      EXPECT_TRUE(engine.value("enabled", false)) << c.key;
      EXPECT_NE(Engine(m_parsed, 7)["localKey"], engine["localKey"]) << c.key;
    }
  }
}

TEST_F(ModifyEncryptionLimitsProcessTest, TheBootPasswordGoesOnlyToTheStateItIsNotIn) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=2 setctrlpasswd spassword=Boot#Pass123") + kLogin2, output)) << output;
  const nlohmann::json set = Engine(Saved(), 2)["bootPasswordStatus"];
  const struct {
    const char* state;
    const char* other;
  } steps[] = {{"suspend", "resume"}, {"resume", "suspend"}};
  for (const auto& step : steps) {
    EXPECT_EQ(0, Run(std::string("ctrl slot=2 modify ctrlpasswdstate=?") + kLogin2, output)) << output;
    EXPECT_TRUE(Has(output, std::string("Available options are:\n   ") + step.state + " (default value)\n")) << output;
    EXPECT_FALSE(Has(output, std::string("   ") + step.other)) << output;
    // The state it is in is no option: refused, nothing saved.
    const std::string before = ReadFile(m_topology);
    EXPECT_EQ(1, Run(std::string("ctrl slot=2 modify ctrlpasswdstate=") + step.other + kLogin2, output)) << output;
    EXPECT_TRUE(Has(output, std::string("\"ctrlpasswdstate=") + step.other + "\" is not a valid option")) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
    EXPECT_EQ(0, Run(std::string("ctrl slot=2 modify ctrlpasswdstate=") + step.state + kLogin2, output)) << output;
  }
  // Suspended and resumed: the boot password is as it was set.
  EXPECT_EQ(set, Engine(Saved(), 2)["bootPasswordStatus"]);
}

}  // namespace
