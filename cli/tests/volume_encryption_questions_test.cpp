// The questions of "encode", "rekey" and the "modify" keywords that destroy
// a volume's data or key, answered as a user at a terminal would, on the
// simulated controllers of encryption-lab.json (logged in on the command
// line): a "no" sends nothing and leaves the exit status 0; the question
// comes before the target is tested; several drives are asked the
// one-drive question.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_questions_fixture.h"
#include "cli/words/cli_error.h"

namespace {

struct Case {
  const char* name;
  const char* command;
  bool answer;
  const char* question;   // a part of the one question asked
  int errorCode;
  const char* output;     // a part of the output, or ""
  const char* rekeyed;    // the key type the controller took, or ""
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kLogin[] = " user=crypto password=Crypto#Lab1";

class VolumeEncryptionQuestionsTest : public EncryptionQuestionsTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The tree of an earlier test still shows that test's login.
  VolumeEncryptionQuestionsTest() : EncryptionQuestionsTest(true) {}
  nlohmann::json Rekeys() {
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    return saved["controllers"][0]["information"]["encryption"].value("rekeys", nlohmann::json::object());
  }
};

TEST_P(VolumeEncryptionQuestionsTest, TheAnswerDecidesWhatIsSent) {
  const Case& c = GetParam();
  ScriptedAnswers::answers.assign({c.answer});
  const std::string output = RunCommand(std::string(c.command) + kLogin);
  ASSERT_EQ(1u, ScriptedAnswers::asked.size()) << output;
  EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(ScriptedAnswers::asked[0]).find(c.question))
      << ScriptedAnswers::asked[0];
  EXPECT_EQ(c.errorCode, CError::m_nErrorCode) << output;
  EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(output).find(c.output)) << output;
  if (*c.rekeyed == '\0') {
    EXPECT_EQ(nlohmann::json::object(), Rekeys());
  } else {
    EXPECT_EQ(nlohmann::json({{c.rekeyed, 1}}), Rekeys());
  }
}

constexpr char kDataLoss[] = "All data on this logical drive will be lost. Continue? (y/n)";
constexpr char kRekey[] =
    "New drive encryption keys will be generated for all the encrypted physical/logical drives. Continue? (y/n)";

INSTANTIATE_TEST_SUITE_P(
    Questions, VolumeEncryptionQuestionsTest,
    ::testing::Values(
        Case{"NoKeepsTheDrive", "controller slot=1 logicaldrive 2 encode preservedata=no", false, kDataLoss, 0, "", ""},
        Case{"YesDiscardsItsData", "controller slot=1 logicaldrive 2 encode preservedata=no", true, kDataLoss, 0, "", "8"},
        Case{"AnArrayIsAskedTheSameQuestion", "controller slot=1 array B encode preservedata=no", false, kDataLoss, 0,
             "", ""},
        Case{"TheQuestionComesBeforeTheTarget", "controller slot=1 encode preservedata=no", true, kDataLoss, 1,
             "The specified target must be a logicaldrive.", ""},
        Case{"NoRekeysNothing", "controller slot=1 rekey", false, kRekey, 0, "", ""},
        // Several drives are asked the one question.
        Case{"SeveralDrivesAreAskedTheOneQuestion", "controller slot=1 logicaldrive all modify instantsecureerase",
             false, "Instant Secure Erase will cause the logical drive to lose all its data. Continue? (y/n)", 0, "",
             ""},
        // A leftover word is told, the question still asked, and nothing
        // is erased whatever the answer.
        Case{"ALeftoverIsToldBeforeTheEraseQuestion", "controller slot=1 logicaldrive 1 modify instantsecureerase size=1",
             true, "Instant Secure Erase will cause the logical drive to lose all its data. Continue? (y/n)", 1,
             "See help for usage.", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
