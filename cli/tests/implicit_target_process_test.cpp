// "set target", "show target" and "clear target" as a user meets them: the
// built tool on a copy of a topology, the commands joined by ";" in one
// run, so that the target one command remembers is the next one's. Each
// answer is its message ended by an empty line. The start-up writes every
// key=value word as key="value", and so the target is remembered.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

class ImplicitTargetProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Runs commands, which end with status and with answer, and change
  // nothing on the controller.
  void ExpectAnswer(const std::string& commands, int status, const std::string& answer) {
    SCOPED_TRACE(commands);
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(status, Run(commands, output)) << output;
    ASSERT_GE(output.size(), answer.size()) << output;
    EXPECT_EQ(answer, output.substr(output.size() - answer.size())) << output;
    EXPECT_EQ(before, Text());
  }
};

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
      // A command's phrase anywhere in the line is that command, also
      // after target words of the line's own.
      {"set target controller slot=0 ; controller slot=0 clear target ; show target", 0,
       "\n   Target Cleared.\n\n\n   Target not set.\n\n"},
      {"controller slot=0 show view", 0, "\n   view=logical\n\n"},
      {"controller slot=0 show exitonerror", 0, "\n   exitonerror=disabled\n\n"},
      {"controller slot=0 show eoe", 0, "\n   exitonerror=disabled\n\n"},
  };
  // The target commands change nothing on the controller.
  for (const auto& c : cases) ExpectAnswer(c.commands, c.status, c.answer);
}

// Inside a value the phrase is the value's: the modify it belongs to
// runs, and the remembered target stays. Matched there, the label
// "clear target" would clear the target and the modify would never run.
TEST_F(ImplicitTargetProcessTest, APhraseInsideAValueIsTheValue) {
  UseTopology("single-controller.json");
  for (const char* label : {"clear target", "show view", "set target controller slot=1"}) {
    SCOPED_TRACE(label);
    std::string output;
    const int status = qmvlk_test::RunTool({"set", "target", "controller", "slot=0", ";", "controller", "slot=0", "ld",
                                            "1", "modify", std::string("logicaldrivelabel=") + label, ";", "show",
                                            "target"},
                                           m_topology, m_dir, output);
    EXPECT_EQ(0, status) << output;
    const std::string answer = "\n   controller slot=\"0\"\n\n";
    ASSERT_GE(output.size(), answer.size()) << output;
    EXPECT_EQ(answer, output.substr(output.size() - answer.size())) << output;
    EXPECT_NE(Text().find(std::string("\"") + label + "\""), std::string::npos) << "the label was set";
  }
}

// "show view" only reports the view, whatever follows it: "set" is what
// changes it. The value of "view=" ("x" is "exit" once expanded) is one
// value and runs no command of its own.
TEST_F(ImplicitTargetProcessTest, ShowViewReportsTheViewWhateverItsValue) {
  UseTopology("ssd-caching-lab.json");
  const struct {
    std::string commands;
    std::string answer;
  } cases[] = {
      {"ctrl slot=0 show view=x", "\n   view=logical\n\n"},
      {"ctrl slot=0 show view=physical", "\n   view=logical\n\n"},
      {"set view=physical ; ctrl slot=0 show view=x", "\n   view=physical\n\n"},
      {"ctrl slot=0 show view=x ; show target", "\n   Target not set.\n\n"},
  };
  for (const auto& c : cases) ExpectAnswer(c.commands, 0, c.answer);
}

}  // namespace
