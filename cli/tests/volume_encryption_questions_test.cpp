// The questions of "encode" and "rekey", answered as a user at a terminal
// would, on the simulated controllers of encryption-lab.json (slot 1,
// logged in on the command line): a "no" sends nothing and leaves the
// exit status 0; the question comes before the target is tested; on an
// array the question names every drive that would lose its data.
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
#include "cli/words/cli_error.h"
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
  bool answer;
  const char* question;   // a part of the one question asked
  int errorCode;
  const char* output;     // a part of the output, or ""
  const char* rekeyed;    // the key type the controller took, or ""
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kLogin[] = " user=crypto password=Crypto#Lab1";

class VolumeEncryptionQuestionsTest : public SimulatedAppTest, public ::testing::WithParamInterface<Case> {
 protected:
  VolumeEncryptionQuestionsTest() : SimulatedAppTest("encryption-lab.json") {}
  void SetUp() override {
    SimulatedAppTest::SetUp();
    // The tree of an earlier test still shows that test's login.
    DiscoverDevicesAnew();
    Encryption::ForgetAllLogins();
    VLKSCL_PRIVATE::SetInteractionHandler(&Script::Handle);
    Script::asked.clear();
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }
  nlohmann::json Rekeys() {
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    return saved["controllers"][0]["information"]["encryption"].value("rekeys", nlohmann::json::object());
  }
};

TEST_P(VolumeEncryptionQuestionsTest, TheAnswerDecidesWhatIsSent) {
  const Case& c = GetParam();
  Script::answers.assign({c.answer});
  const std::string output = RunCommand(std::string(c.command) + kLogin);
  ASSERT_EQ(1u, Script::asked.size()) << output;
  EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(Script::asked[0]).find(c.question)) << Script::asked[0];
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
        Case{"AnArrayNamesEachDrive", "controller slot=1 array B encode preservedata=no", false,
             "All data on these logical drives will be lost: logicaldrive 2, logicaldrive 4. Continue? (y/n)", 0, "",
             ""},
        Case{"TheQuestionComesBeforeTheTarget", "controller slot=1 encode preservedata=no", true, kDataLoss, 1,
             "The specified target must be a logicaldrive.", ""},
        Case{"NoRekeysNothing", "controller slot=1 rekey", false, kRekey, 0, "", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
