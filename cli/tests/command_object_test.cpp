// The per-command object: its reset, the "set" handler, and the whole-file
// image with its component package.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "cli/dispatch/storage_cli.h"
#include "cli/session/interaction.h"
#include "cli/session/hypervisor_host.h"
#include "cli/words/cli_error.h"
#include "cli/tests/command_server.h"

namespace {

class CommandObjectTest : public ::testing::Test {
 protected:
  // The error state is static and carries over from one test to the next, and a test may end with
  // the stop switch on, so each test starts by clearing it.
  void SetUp() override {
    CError::m_nErrorCode = 0;
    CError::m_shouldExitOnError = false;
    CError::m_errorEncountered = false;
  }
  Common::OutputStreamToBuffer m_output;
  // Built from the address of m_output, which is declared first and so is destroyed after the
  // printer.
  CLIPrinter m_printer{&m_output};
};

TEST_F(CommandObjectTest, ResetEmptiesTheCommandButKeepsTheSelection) {
  // Declared outside the inner block so that it is still there when the command object is
  // destroyed at the block's end.
  StorageUTILS utils(m_printer, false);
  {
    StorageCLI cli(m_printer, &utils);
    // The fields are filled first, as a new object would pass the checks below without any reset.
    // The selected entry holds a null device, because only the number of entries matters here.
    utils.m_commandText = "old";
    utils.m_parameters.emplace_back("a", "b");
    utils.m_errorFlag = true;
    utils.m_selectedDevices.emplace_back(Common::shared_ptr<Core::Device>(), true);
    cli.SetTarget("controller slot=1");
    cli.Reset();
    EXPECT_TRUE(utils.m_commandText.empty());
    EXPECT_TRUE(utils.m_parameters.empty());
    EXPECT_FALSE(utils.m_errorFlag);
    EXPECT_EQ(utils.m_selectedDevices.size(), 1u);
    EXPECT_EQ(cli.GetTarget(), "controller slot=1");
  }
  // A given StorageUTILS outlives the command object; without one the
  // object makes and owns its own.
  EXPECT_EQ(utils.m_selectedDevices.size(), 1u);
  StorageCLI owning(m_printer, nullptr);
  ASSERT_NE(owning.GetUtils(), nullptr);
}

TEST_F(CommandObjectTest, SetChangesOneSettingOrReportsTheSyntaxError) {
  // This is the whole output of a bare "set". When a parameter was given and refused, the expected
  // text has one more line end on each side.
  const std::string syntax = "\nError: Syntax error. Use \"help set\" to see supported settings.\n\n";
  struct Case {
    const char* command;
    bool view;
    bool exitOnError;
    int code;
    std::string output;
  } cases[] = {
      {"set view=physical", true, false, 0, "\n   view=physical\n\n"},
      {"set view=p", true, false, 0, "\n   view=physical\n\n"},
      {"set view=l", false, false, 0, "\n   view=logical\n\n"},
      {"set view=Physical", false, false, 1, "\n" + syntax + "\n"},
      {"set view", false, false, 1, "\n" + syntax + "\n"},
      {"set exitonerror=enable", false, true, 0, "\n   exitonerror=enabled\n\n"},
      {"set exitonerror=disable", false, false, 0, "\n   exitonerror=disabled\n\n"},
      {"set exitonerror=on", false, false, 1, "\n" + syntax + "\n"},
      // Only the first parameter counts.
      {"set view=p exitonerror=enable", true, false, 0, "\n   view=physical\n\n"},
      // "target" is a command word of its own: a second one in the command.
      {"set target=x", false, false, 1, "\nError: Syntax error at \"target\"\n\n"},
      {"set", false, false, 1, syntax},
  };
  // A new command object per case starts with both settings off, so false after a refused command
  // means nothing changed. Values are compared with their case: "physical" is taken, "Physical" is
  // not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    m_output.clear();
    // The code is static, so without this the 1 from a refused case would still be there in the
    // next case, which may expect 0.
    CError::m_nErrorCode = 0;
    StorageCLI cli(m_printer, nullptr);
    // Starts as true to show that ExecuteCommand itself sets it to false, for accepted and refused
    // commands alike.
    bool report = true;
    cli.ExecuteCommand(c.command, report);
    EXPECT_FALSE(report);
    EXPECT_EQ(cli.GetView(), c.view);
    EXPECT_EQ(cli.GetExitOnError(), c.exitOnError);
    EXPECT_EQ(CError::m_nErrorCode, c.code);
    EXPECT_EQ(std::string(m_output.getData()), c.output);
  }
  // "exitonerror" is copied into the stop switch even when its value is
  // refused; "view" never touches it.
  StorageCLI cli(m_printer, nullptr);
  // The setting is on before the refused command. "maybe" does not change it, so the value copied
  // into the stop switch is the old true.
  cli.SetExitOnError(true);
  bool report = false;
  cli.ExecuteCommand("set exitonerror=maybe", report);
  EXPECT_TRUE(CError::m_shouldExitOnError);
  cli.ExecuteCommand("set exitonerror=disable", report);
  EXPECT_FALSE(CError::m_shouldExitOnError);
}

// On the hypervisor host a "set" with a parameter is refused without an
// error code and changes nothing; one without parameters is still the
// syntax error.
TEST_F(CommandObjectTest, SetOnTheHypervisorHostIsRefusedWithoutAnErrorCode) {
  const char* const savedHost = gHypervisorMarkerFile;
  // A path that exists makes the program take this machine for the hypervisor host.
  gHypervisorMarkerFile = "/dev/null";
  const struct {
    const char* command;
    int code;
    std::string output;
  } cases[] = {
      {"set view=physical", 0, "\n   Command cannot be used under this operating system \n\n"},
      {"set exitonerror=enable", 0, "\n   Command cannot be used under this operating system \n\n"},
      {"set", 1, "\nError: Syntax error. Use \"help set\" to see supported settings.\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_output.clear();
    CError::m_nErrorCode = 0;
    StorageCLI cli(m_printer, nullptr);
    bool report = false;
    cli.ExecuteCommand(c.command, report);
    EXPECT_FALSE(cli.GetView());
    EXPECT_FALSE(cli.GetExitOnError());
    EXPECT_EQ(CError::m_nErrorCode, c.code);
    EXPECT_EQ(std::string(m_output.getData()), c.output);
  }
  // The path is global, so later tests would also run as on the hypervisor host without this. The
  // checks above are all EXPECT, which do not leave the test early; a failing ASSERT would skip
  // this line.
  gHypervisorMarkerFile = savedHost;
}

// The report commands hand the file name to the runner as it was given,
// an empty one too, and tell the runner's refusal by its reason.
std::vector<std::string> gAskedFiles;
// The handler is a plain function without an object, so the test sets the refusal reason and reads
// the asked names through these two globals.
VLKSCL_PRIVATE::SCLAbortReason gRefusal = VLKSCL_PRIVATE::kAbortNone;
bool RefuseTheReportFile(VLKSCL_PRIVATE::SCLStatus code, std::string& text, uintptr_t&,
                         VLKSCL_PRIVATE::SCLAbortReason& reason) {
  if (code == VLKSCL_PRIVATE::kStatusReportFile) gAskedFiles.push_back(text);
  reason = gRefusal;
  return false;
}

TEST_F(CommandObjectTest, TheReportFileNameGoesToTheRunnerAndItsRefusalIsTold) {
  // Lines after the first begin with seven blanks, the width of "Error: ", so even the empty lines
  // that end the message hold blanks.
  const std::string noName =
      "\nError: \n          You must provide a filename to obtain diagnostic information.\n       \n       \n\n";
  const struct {
    const char* file;
    VLKSCL_PRIVATE::SCLAbortReason reason;
    std::string output;
  } cases[] = {
      {"", VLKSCL_PRIVATE::kAbortFileNameNeeded, noName},
      {"x.zip", VLKSCL_PRIVATE::kAbortFileOpenFailed, "\nError: Could not open file \n\n\n"},
      {"x.zip", VLKSCL_PRIVATE::kAbortNone, ""},
  };
  VLKSCL_PRIVATE::SetInteractionHandler(&RefuseTheReportFile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    m_output.clear();
    CError::m_nErrorCode = 0;
    gAskedFiles.clear();
    gRefusal = c.reason;
    StorageCLI cli(m_printer, nullptr);
    // The parameter is put straight into the list and Diag is called directly, so no command text
    // is parsed on the way.
    cli.GetUtils()->m_parameters.emplace_back("file", c.file);
    cli.Diag(true, false);
    // Comparing the whole list also shows that the file is asked for exactly once, with the empty
    // name passed on as well.
    EXPECT_EQ(gAskedFiles, std::vector<std::string>{c.file});
    // A refusal without a reason prints nothing, yet the command still fails with code 1.
    EXPECT_EQ(CError::m_nErrorCode, 1);
    EXPECT_EQ(std::string(m_output.getData()), c.output);
  }
  VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
}

TEST_F(CommandObjectTest, ErrorsAreWrappedAndStopTheRunOnlyWhenArmed) {
  // A word with no blank to break at is cut at the width: 7 columns of "Error: " and 72 letters
  // make 79, and the other 28 letters follow under the indent. The detail gets its own line
  // without indent.
  CError::PrintError(m_printer, std::string(100, 'w'), "detail", 1);
  EXPECT_EQ(std::string(m_output.getData()), "\nError: " + std::string(72, 'w') + "\n       " + std::string(28, 'w') +
                                                 "\ndetail\n");
  EXPECT_FALSE(CError::m_errorEncountered);
  // The same kind of error is recorded only now; with the switch off, the one above left no mark.
  CError::m_shouldExitOnError = true;
  CError::PrintError(m_printer, "again", "", 1);
  EXPECT_TRUE(CError::m_errorEncountered);
}

TEST(WrapTextTest, WordsMoveWholeAndLineEndsAreKept) {
  std::string words;
  // Each line has room for 79 - 7 = 72 characters. Fourteen words with their blanks between take
  // 69, a fifteenth would make 74 and must move to the next line.
  for (int i = 0; i < 100; ++i) words += "word ";
  const std::string wrapped = WrapText(words, "Error: ", 79);
  size_t start = 0;
  for (size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = wrapped.substr(start, end - start);
    EXPECT_LE(line.size(), 79u);
    // start is 0 only on the first line, which carries the prefix; the others carry seven blanks.
    EXPECT_EQ(line.substr(0, 7), start == 0 ? "Error: " : "       ");
    EXPECT_NE(line.back(), ' ');
  }
  EXPECT_EQ(WrapText("one\ntwo", "Error: ", 79), "Error: one\n       two");
  // The 72 letters fill the line exactly, and the blank at the break is dropped instead of
  // starting the next line.
  EXPECT_EQ(WrapText(std::string(72, 'a') + " bbb", "Error: ", 79), "Error: " + std::string(72, 'a') + "\n       bbb");
  // Two columns are left after the 70 letters, but the next word is not split to use them.
  EXPECT_EQ(WrapText(std::string(70, 'a') + " bbbbbbbbbb", "Error: ", 79),
            "Error: " + std::string(70, 'a') + "\n       bbbbbbbbbb");
  EXPECT_EQ(WrapText("", "Error: ", 79), "Error: ");
}

// The hypervisor host's own marker changes no wrapped text; the
// installation's wrapped-text marker ends each with one blank, which is
// dropped where it falls at the end of a full line.
TEST(WrapTextTest, OnlyTheWrappedTextMarkerAddsATrailingBlank) {
  const char* const savedHost = gHypervisorMarkerFile;
  const char* const savedWrapped = gWrappedTextBlankMarkerFile;
  const std::string full(72, 'a');
  // In each case one marker path exists and the other does not, so the effect of each marker is
  // seen alone.
  const struct {
    const char* host;
    const char* wrapped;
    std::string shortText, fullText;
  } cases[] = {
      {"/dev/null", "/nonexistent/qmvlkcku_esx", "Error: short", "Error: " + full},
      {"/nonexistent/qmvlkcli_esx", "/dev/null", "Error: short ", "Error: " + full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrapped);
    gHypervisorMarkerFile = c.host;
    gWrappedTextBlankMarkerFile = c.wrapped;
    EXPECT_EQ(WrapText("short", "Error: ", 79), c.shortText);
    // 7 + 72 = 79 columns leave no room for the extra blank, so both cases expect the same text.
    EXPECT_EQ(WrapText(full, "Error: ", 79), c.fullText);
  }
  gHypervisorMarkerFile = savedHost;
  gWrappedTextBlankMarkerFile = savedWrapped;
}

}  // namespace
