// "set target", "show target" and "clear target" as a user meets them: the
// built tool on a copy of a topology, the commands joined by ";" in one
// run, so that the target one command remembers is the next one's. Each
// answer is its message ended by an empty line. The start-up writes every
// key=value word as key="value", and so the target is remembered.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

class ImplicitTargetProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(ImplicitTargetProcessTest, TargetAnswersStandBetweenEmptyLines) {
  UseTopology("single-controller.json");
  const struct {
    std::string commands;
    int status;
    std::string answer;
  } cases[] = {
      // The resolution's own error is not printed: the answer is the line.
      {"set target controller slot=9", 1,
       "   The target was not set. The controller may be locked for configuration by another application.\n\n"},
      {"set target controller slot=0 ; set target controller slot=9", 1,
       "\n   The target was not changed. Current target: \"controller slot=\"0\"\"\n\n"},
      {"set target controller slot=0 ; show target", 0,
       "\n   \"controller slot=\"0\"\"\n\n\n   controller slot=\"0\"\n\n"},
      {"set target controller slot=0 ; clear target ; show target", 0,
       "\n   Target Cleared.\n\n\n   Target not set.\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(c.status, Run(c.commands, output)) << output;
    ASSERT_GE(output.size(), c.answer.size()) << output;
    EXPECT_EQ(c.answer, output.substr(output.size() - c.answer.size())) << output;
    // The target commands change nothing on the controller.
    EXPECT_EQ(before, Text());
  }
}

}  // namespace
