// The questions of "clearencryptionconfig", answered as a user at a
// terminal would, on the started application over a copy of
// encryption-lab.json: the first is always asked, the second only under a
// remote key manager; a "no" sends nothing and is no error; on a controller
// never set up the questions come before its refusal.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/session/executor_state.h"
#include "cli/tests/command_server.h"
#include "cli/tests/encryption_questions_fixture.h"

namespace {

struct Case {
  const char* name;
  const char* command;
  bool offline;
  std::vector<bool> answers;
  std::vector<std::string> asked;  // the start of each question
  bool cleared;                    // the controller was returned to factory state
  int errorCode;
  const char* shown;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kFirst[] = "Warning: Clearing the encryption configuration will clear all secrets, keys and passwords";
constexpr char kSecond[] = "Warning: The remote master key in the key manager is different from the one currently";
constexpr char kNeverSetUp[] = "Error: Encryption must be enabled using the \"enableencryption\" command.";

class FactoryQuestionsTest : public EncryptionQuestionsTest, public ::testing::WithParamInterface<Case> {
 protected:
  FactoryQuestionsTest() : EncryptionQuestionsTest(true) {}
  void TearDown() override {
    VLKSCL_PRIVATE::_gIsOfflineCLI = false;
    EncryptionQuestionsTest::TearDown();
  }
};

TEST_P(FactoryQuestionsTest, AnswersDecideWhatIsSent) {
  const Case& c = GetParam();
  ScriptedAnswers::answers.assign(c.answers.begin(), c.answers.end());
  VLKSCL_PRIVATE::_gIsOfflineCLI = c.offline;
  const std::string before = qmvlk_test::ReadFile(TopologyPath());
  const std::string output = RunCommand(c.command);
  ASSERT_EQ(c.asked.size(), ScriptedAnswers::asked.size()) << output;
  for (std::size_t i = 0; i < c.asked.size(); ++i)
    EXPECT_EQ(0u, qmvlk_test::Unwrapped(ScriptedAnswers::asked[i]).find(c.asked[i])) << ScriptedAnswers::asked[i];
  EXPECT_EQ(c.errorCode, CError::m_nErrorCode) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.shown)) << output;
  if (c.cleared) {
    EXPECT_NE(before, qmvlk_test::ReadFile(TopologyPath()));
  } else {
    EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Factory, FactoryQuestionsTest,
    ::testing::Values(
        Case{"NoToTheFirst", "controller slot=7 clearencryptionconfig", false, {false}, {kFirst}, false, 0, ""},
        Case{"LocalKeysAskOnce", "controller slot=7 clearencryptionconfig", false, {true}, {kFirst}, true, 0, ""},
        Case{"RemoteKeysAskTwice", "controller slot=2 clearencryptionconfig masterkey=Any#Key#1234", true,
             {true, false}, {kFirst, kSecond}, false, 0, ""},
        Case{"ForcedAsksNothing", "controller slot=7 clearencryptionconfig forced", false, {}, {}, true, 0, ""},
        Case{"NeverSetUpAsksThenRefuses", "controller slot=3 clearencryptionconfig", false, {true}, {kFirst}, false,
             1, kNeverSetUp}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
