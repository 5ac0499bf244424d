// The two questions of "expresslocalencryption", answered as a user at a
// terminal would, with the set-up operation on the simulated controllers of
// encryption-lab.json: a "no" to the first sends nothing, a "no" to the
// second sets encryption up without encoding, and "encryptplaintext=yes"
// or "forced" answer the second without asking it.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/session/interaction.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "operations/encryption/encryption.h"

namespace {

// The questions asked, answered in order from a script (no when it runs out).
struct Script {
  static inline std::vector<std::string> asked;
  static inline std::deque<bool> answers;
  static bool Handle(VLKSCL_PRIVATE::SCLStatus, std::string& text, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
    asked.push_back(text);
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    if (!yes) reason = VLKSCL_PRIVATE::kAbortUserDeclined;
    return yes;
  }
};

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

class ExpressQuestionsTest : public SimulatedAppTest, public ::testing::WithParamInterface<Case> {
 protected:
  ExpressQuestionsTest() : SimulatedAppTest("encryption-lab.json") {}
  void SetUp() override {
    SimulatedAppTest::SetUp();
    Encryption::ForgetAllLogins();
    VLKSCL_PRIVATE::SetInteractionHandler(&Script::Handle);
    Script::asked.clear();
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }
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
  Script::answers.assign(c.answers.begin(), c.answers.end());
  const std::string before = qmvlk_test::ReadFile(TopologyPath());
  const std::string output = RunCommand(c.command);
  ASSERT_EQ(c.asked.size(), Script::asked.size()) << output;
  for (std::size_t i = 0; i < c.asked.size(); ++i)
    EXPECT_EQ(0u, qmvlk_test::Unwrapped(Script::asked[i]).find(c.asked[i])) << Script::asked[i];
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
