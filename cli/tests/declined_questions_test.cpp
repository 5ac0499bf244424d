// A declined question, answered as a user at a terminal would: the
// command changes nothing and ends without an error code, whichever
// command asked it. (The command line asks none: there a command that
// would ask needs "forced" and fails without it, modify_modes_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "cli/session/interaction.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"

namespace {

int g_asked = 0;

bool Decline(VLKSCL_PRIVATE::SCLStatus, std::string&, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
  ++g_asked;
  reason = VLKSCL_PRIVATE::kAbortUserDeclined;
  return false;
}

class DeclinedQuestionsTest : public SimulatedAppTest {
 protected:
  DeclinedQuestionsTest() : SimulatedAppTest("two-arrays.json") {}
  void SetUp() override {
    SimulatedAppTest::SetUp();
    VLKSCL_PRIVATE::SetInteractionHandler(&Decline);
    g_asked = 0;
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
  }
};

TEST_F(DeclinedQuestionsTest, EndsWithoutAnErrorCodeAndChangesNothing) {
  for (const char* command : {
           "controller slot=2 modify nobatterywritecache=enable",   // a cache setting
           "controller slot=2 physicaldrive 1I:1:1 modify failpd",  // a drive taken out of service
           "controller slot=2 logicaldrive 1 modify reenable",      // a logical drive re-enabled
       }) {
    g_asked = 0;
    const std::string before = qmvlk_test::ReadFile(TopologyPath());
    const std::string output = RunCommand(command);
    EXPECT_EQ(1, g_asked) << command << "\n" << output;
    EXPECT_EQ(0, CError::m_nErrorCode) << command << "\n" << output;
    EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath())) << command;
  }
}

// After an earlier failure, or with "forced", nothing is asked and the
// answer is "forced"; otherwise the question is asked and refused here.
TEST_F(DeclinedQuestionsTest, AnEarlierFailureOrForcedAsksNothingAndAnswersForced) {
  const struct {
    bool failed;
    bool forced;
    bool goesOn;
    int asked;
  } cases[] = {{true, true, true, 0}, {true, false, false, 0}, {false, true, true, 0}, {false, false, false, 1}};
  for (const auto& c : cases) {
    g_asked = 0;
    bool failed = c.failed;
    EXPECT_EQ(c.goesOn, ConfirmUnlessForced(failed, c.forced, "Continue?")) << c.failed << c.forced;
    EXPECT_EQ(c.asked, g_asked) << c.failed << c.forced;
    EXPECT_EQ(c.failed || c.asked != 0, failed) << c.failed << c.forced;
  }
}

}  // namespace
