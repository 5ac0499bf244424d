// The two questions of "expresslocalencryption", answered as a user at a
// terminal would, with the set-up operation on the simulated controllers of
// encryption-lab.json: a "no" to the first sends nothing, a "no" to the
// second sets encryption up without encoding, and "encryptplaintext=yes"
// or "forced" answer the second without asking it.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_questions_fixture.h"

namespace {

struct Case {
  const char* name;
  const char* command;
  std::vector<bool> answers;
  std::vector<std::string> asked;  // the start of each question
  bool setUp;                      // the controller keeps a set-up
  std::vector<int> encryptionFlags;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kFirst[] = "Warning: Express Local Encryption setup lets you enable encryption";
constexpr char kSecond[] = "Warning: When enabling express local encryption, this is the only opportunity";

class ExpressQuestionsTest : public EncryptionQuestionsTest, public ::testing::WithParamInterface<Case> {
 protected:
  nlohmann::json Slot3() {
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    for (const auto& controller : saved["controllers"])
      if (controller.value("slot", 0) == 3) return controller;
    return nlohmann::json();
  }
};

TEST_P(ExpressQuestionsTest, AnswersDecideWhatIsSent) {
  const Case& c = GetParam();
  ScriptedAnswers::answers.assign(c.answers.begin(), c.answers.end());
  const std::string before = qmvlk_test::ReadFile(TopologyPath());
  const std::string output = RunCommand(c.command);
  ASSERT_EQ(c.asked.size(), ScriptedAnswers::asked.size()) << output;
  for (std::size_t i = 0; i < c.asked.size(); ++i)
    EXPECT_EQ(0u, qmvlk_test::Unwrapped(ScriptedAnswers::asked[i]).find(c.asked[i])) << ScriptedAnswers::asked[i];
  EXPECT_EQ(0, CError::m_nErrorCode) << output;
  if (!c.setUp) {
    EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
    return;
  }
  const nlohmann::json controller = Slot3();
  EXPECT_TRUE(controller["information"]["encryption"]["cryptoPassword"].is_object());
  std::vector<int> flags;
  for (const auto& array : controller["arrays"])
    for (const auto& drive : array["logicalDrives"])
      flags.push_back(drive.contains("details") ? drive["details"].value("encryptionFlags", 0) : 0);
  EXPECT_EQ(c.encryptionFlags, flags);
}

INSTANTIATE_TEST_SUITE_P(
    Express, ExpressQuestionsTest,
    ::testing::Values(Case{"NoToTheFirst", "controller slot=3 expresslocalencryption", {false}, {kFirst}, false, {}},
                      Case{"NoToTheSecond", "controller slot=3 expresslocalencryption", {true, false}, {kFirst, kSecond}, true, {0, 0}},
                      Case{"YesToBoth", "controller slot=3 expresslocalencryption", {true, true}, {kFirst, kSecond}, true, {1, 1}},
                      Case{"EncryptPlaintextAnswersTheSecond", "controller slot=3 expresslocalencryption encryptplaintext=yes", {true}, {kFirst}, true, {1, 1}},
                      Case{"ForcedAnswersBoth", "controller slot=3 expresslocalencryption forced", {}, {}, true, {1, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
