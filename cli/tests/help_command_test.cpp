/*
 * Runs the help command in memory and checks the text it prints together with the error code it
 * leaves. RunHelp gives the printer a fresh buffer, clears the shared error code and returns both
 * results as an Outcome, so that one test can compare several calls. Three paths are covered: no
 * keywords, which prints the syntax overview; keywords, which print topics or a failure message;
 * and the mixed mode flag, which adds examples to some answers.
 */
#include "cli/help/help_command.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "common/output_stream.h"

namespace {

struct Outcome {
  std::string output;
  int code;
};

Outcome RunHelp(const std::string& commandText, bool mixedMode = false) {
  Common::OutputStreamToBuffer stream;
  CLIPrinter printer(&stream);
  // The code is static and a failed search leaves 1 in it, so without this reset a later call
  // could report the failure of an earlier one.
  CError::m_nErrorCode = 0;
  Cli::Help::RunHelpCommand(printer, commandText, mixedMode);
  return {stream.getBuffer(), CError::m_nErrorCode};
}

// With position 0, rfind tries only the very start of the text, so a match further in does not
// count. An empty start matches any text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(HelpCommandTest, WithoutKeywordsPrintsTheSyntaxOverview) {
  Common::OutputStreamToBuffer stream;
  CLIPrinter printer(&stream);
  Cli::Help::PrintSyntaxHelp(printer);
  const std::string overview = stream.getBuffer();
  size_t lines = 0;
  for (char c : overview) lines += c == '\n';
  EXPECT_EQ(lines, 77u);
  EXPECT_TRUE(StartsWith(overview, "\nCLI Syntax\n   A typical QMVLKCLI command line consists of three parts: a target "
                                   "device, \n"));
  EXPECT_NE(overview.find("\n      <target> <command> [parameter=value]\n\n"), std::string::npos);
  EXPECT_NE(overview.find("\nFor detailed command information type any of the following: \n   help add\n"),
            std::string::npos);
  EXPECT_NE(overview.find("Examples: \n   help migrate\n   help expand   \n   help extend   \n"), std::string::npos);
  // Needs at least two characters: on a shorter text the subtraction would wrap and substr would
  // throw.
  EXPECT_EQ(overview.substr(overview.size() - 2), "\n\n");

  // Blanks after the word are no keyword, so "help   " still takes the path without keywords.
  for (const char* command : {"help", "help ", "smarthelp", "help   "}) {
    const Outcome outcome = RunHelp(command);
    EXPECT_EQ(outcome.output, overview) << "[" << command << "]";
    EXPECT_EQ(outcome.code, 0) << "[" << command << "]";
  }
}

TEST(HelpCommandTest, SearchesPrintTopicsOrFailWithTheirMessage) {
  // One unmatched word gets this text, while two words get longMiss. "show xyz" fails although
  // "show" alone finds topics, because both words must match.
  const std::string shortMiss =
      "Error: No help content matches the search criteria. Please check spelling or\n"
      "       try a different keyword.\n"
      "       \n\n";
  const std::string longMiss = "Error:    No help content matches the search criteria. Results are based on\n";
  // A command name alone, such as show or create, opens with that command's own text; "show
  // detail" and "rescankeys" come under the search heading instead.
  const struct {
    std::string command;
    std::string start;  // what the output starts with
    // Left empty where a row checks nothing more: searching for an empty text returns 0, never
    // npos.
    std::string holds;  // a further text it holds
    int code;
  } cases[] = {
      {"help show",
       "\nThe show command outputs information about a device or a list of devices.\n\n"
       "<target> show [config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]\n",
       "   \nExamples:\n   controller slot=1 show\n", 0},
      {"help show ", "\nThe show command outputs information about a device or a list of devices.\n\n<target> show",
       "\n<target> show [status]\n", 0},
      {"help modify", "\nThe modify command changes the existing configuration. Where allowed, the '?'", "", 0},
      {"help create", "\n<target> create [type=ld|ldcache|arrayr0]\n", "   \nExamples:\n   controller slot=5 create",
       0},
      {"help add", "\n<target> add [drives=", "", 0},
      {"help keymanagerauthentication",
       "\nThe following documentation pertains to your search:\n\n<target> modify keymanagerauthentication=[on|off]",
       "\n   To set the keymanagerauthentication option to allow skipping the controller", 0},
      {"help show detail", "\nThe following documentation pertains to your search:\n\n<target> show [config]",
       "\n<target> show ssdinfo [detail|summary]\n", 0},
      {"help SHOW", "\n\n" + shortMiss, "", 1},
      {"help xyz", "\n\n" + shortMiss, "", 1},
      {"help xyz abc", "\n\n" + longMiss, "   commonality sets and it appears", 1},
      {"help show xyz", "\n\n" + longMiss, "", 1},
      {"help rescankeys",
       "\nThe following documentation pertains to your search:\n\nrescankeys\n"
       "   To rescan the keys from the Encryption Server. The target can be any valid\n",
       "   controller slot=1 rescankeys\n", 0},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunHelp(c.command);
    EXPECT_TRUE(StartsWith(outcome.output, c.start)) << "[" << c.command << "]\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.holds), std::string::npos) << "[" << c.command << "]\n" << outcome.output;
    EXPECT_EQ(outcome.code, c.code) << "[" << c.command << "]";
  }
  EXPECT_EQ(RunHelp("help show ").output, RunHelp("help show").output);
}

TEST(HelpCommandTest, ExtraExamplesOnlyForKeywordSearchesOnAMixedModeController) {
  const std::string extra = "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n";
  EXPECT_EQ(RunHelp("help bootvolume", false).output.find(extra), std::string::npos);
  EXPECT_NE(RunHelp("help bootvolume", true).output.find(extra), std::string::npos);
  EXPECT_EQ(RunHelp("help modify", true).output.find(extra), std::string::npos);
  // Comparing the whole output also rules out stray blank lines that the flag might add without
  // any example.
  EXPECT_EQ(RunHelp("help modify", true).output, RunHelp("help modify", false).output);
}

}  // namespace
