// The words of the command line: keyword tables, splitting, the syntax
// checks of a command part, the normalisation before dispatch, parameter
// take, drive lists; and the printer's paging and the error layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "cli/targets/drive_list.h"
#include "cli/words/keyword_tables.h"
#include "cli/words/prompts.h"
#include "cli/session/interaction.h"
#include "cli/words/text_helpers.h"
#include "core/tests/test_schema.h"

namespace {

using Words = std::vector<std::string>;

TEST(KeywordTablesTest, WholeLowerCaseWordsOnly) {
  struct Case {
    const char* word;
    bool command, parameter, option;
  } cases[] = {
      {"", false, false, false},          {"flash", true, false, false},     {"target", true, false, false},
      {"Create", false, false, false},    {"FORCED", false, false, false},   {"drives=1I:1:1", false, false, false},
      {"drives", false, true, false},     {"stripesize", false, true, false}, {"stripsize", false, true, false},
      {"status", false, false, true},     {"ssdinfo", false, false, true},   {"view", false, true, true},
      {"exitonerror", false, true, true}, {"version", false, false, false}, {"eula", false, true, false},
      {"cachealgorithm", false, true, false}, {"portmode", false, true, false}, {"ldrefresh", false, false, true},
      {"replacemissingspares", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(IsCommandWord(c.word), c.command);
    EXPECT_EQ(IsParameterWord(c.word), c.parameter);
    EXPECT_EQ(IsCommandOptionWord(c.word), c.option);
  }
}

TEST(SplitQuotedTest, SeparatorsQuotesAndEmptyWords) {
  struct Case {
    std::string text;
    bool keep;
    char separator;
    Words words;
  } cases[] = {
      {"a b", false, ' ', {"a", "b"}},
      {"a   b", false, ' ', {"a", "b"}},
      {" a", false, ' ', {"", "a"}},
      {"a ", false, ' ', {"a"}},
      {"", false, ' ', {}},
      {"k=\"a b\" c", false, ' ', {"k=a b", "c"}},
      {"k=\"a b\" c", true, ' ', {"k=\"a b\"", "c"}},
      {"a\"b c\"d", false, ' ', {"ab cd"}},
      {"a\"b c\"d", true, ' ', {"a\"b c\"d"}},
      {"x \"a b", false, ' ', {"x", "a b"}},
      {"x \"a b", true, ' ', {"x", "\"a b"}},
      {"\"\" x", false, ' ', {"", "x"}},
      {"a,,b", false, ',', {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitQuoted(c.text, c.keep, c.separator), c.words);
  }
}

TEST(CommandSyntaxTest, ExtraCommandWordThenRepeatedName) {
  struct Case {
    Words words;
    const char* wrong;
  } cases[] = {
      {{"modify", "size=1", "size=2"}, "size"}, {{"show", "create"}, "create"},
      {{"help", "show"}, ""},                   {{"help", "show", "create"}, "create"},
      {{"create", "type=x", "delete=1"}, "delete"}, {{"show", "show"}, "show"},
      {{"modify", "SIZE=1", "size=2"}, ""},     {{"show", "status"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(JoinWords(c.words.begin(), c.words.end(), " "));
    EXPECT_EQ(CheckCommandSyntax(c.words), c.wrong);
  }
}

TEST(IsShowWordCommandTest, AShowTypeWordMakesTheCommandReadOnly) {
  const struct {
    const char* text;
    bool readOnly;
  } cases[] = {
      {"controller all show", true},
      {"controller slot=0 show config detail", true},
      {"controller slot=0 physicaldrive all show status", true},
      {"controller all show ssdinfo summary", true},
      {"help modify", true},
      {"controller all genyrnrep", false},
      {"controller slot=0 modify drivewritecache=enable", false},
      // A word, not a piece of one, and not a quoted value.
      {"controller slot=0 logicaldrive 1 modify logicaldrivelabel=showcase", false},
      {"controller slot=0 logicaldrive 1 modify logicaldrivelabel=\"show config\"", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsShowWordCommand(c.text), c.readOnly);
  }
}

TEST(ExpandAbbreviationsTest, NormalisesCaseBlanksAndShortForms) {
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"CTRL Slot=0 LD 1 Modify Size=MAX", "controller slot=0 logicaldrive 1 modify size=max"},
      {"  ctrl\tslot=0    pd   all show", "controller slot=0 physicaldrive all show"},
      {"ctrl slot=0 array a show", "controller slot=0 array A show"},
      {"ctrl slot=0 array all show", "controller slot=0 array all show"},
      {"ctrl slot=0 create type=ld drives=1I:1:1", "controller slot=0 create type=logicaldrive drives=1i:1:1"},
      {"ctrl slot=0 create type=\"ld\"", "controller slot=0 create type=logicaldrive"},
      {"ctrl slot=0 create type=\"ldcache\"", "controller slot=0 create type=\"ldcache\""},
      {"ctrl slot=0 ld 1 modify ldl=\"My Label\"", "controller slot=0 logicaldrive 1 modify logicaldrivelabel=\"My Label\""},
      {"ldl=ss", "logicaldrivelabel=ss"},
      {"ctrl slot=0 setpasswd password=SeCret", "controller slot=0 setpasswd password=SeCret"},
      // A label, a file's name and a secret are kept as typed, even when
      // they read as a short form; every other value that is one is
      // expanded, free text among them.
      {"ctrl all diag file=x", "controller all diag file=x"},
      {"ctrl all diag FILE=\"x\"", "controller all diag file=\"x\""},
      {"ctrl slot=0 setrecoveryparams question=x answer=pd", "controller slot=0 setrecoveryparams question=exit answer=pd"},
      {"ctrl slot=0 ld osname=ld show", "controller slot=0 logicaldrive osname=logicaldrive show"},
      {"ctrl slot=0 login password=pd", "controller slot=0 login password=pd"},
      {"ctrl slot=0 ld 1 modify ldl=\"ld\"", "controller slot=0 logicaldrive 1 modify logicaldrivelabel=\"ld\""},
      {"ctrl slot=0 ld 1 modify ldl==x", "controller slot=0 logicaldrive 1 modify logicaldrivelabel==x"},
      {"ctrl slot=0 create type=ld raid==x", "controller slot=0 create type=logicaldrive raid==exit"},
      {"ctrl slot=0 create type=ldcache cachealgorithm=x", "controller slot=0 create type=ldcache cachealgorithm=exit"},
      {"ctrl slot=0 modify dwc=enable", "controller slot=0 modify drivewritecache=enable"},
      {"ctrl sn=p123 show", "controller serialnumber=p123 show"},
      {"x", "exit"},
      {"ctrl slot=0 create type=ld drives=au numberparitygroups=x",
       "controller slot=0 create type=logicaldrive drives=allunassigned numberparitygroups=exit"},
      {"eoe", "exitonerror"},
      // A tab inside quotes is a blank too, but in a secret's value.
      {"ctrl slot=0 ld 1 modify ldl=\"A\tB\"", "controller slot=0 logicaldrive 1 modify logicaldrivelabel=\"A B\""},
      {"ctrl slot=0 setpasswd suser=crypto spassword=\"Ab1\tcd\"\tx",
       "controller slot=0 setpasswd suser=crypto spassword=\"Ab1\tcd\" exit"},
      {"", ""},
      {"    ", ""},
      // A short form followed by more than the closing quote is not the
      // quoted value; replacing it would drop a quote and change what the
      // later words are.
      {"ctrl=\"a create type=\"ld, b ldl=\"My Label\"", "controller=\"a create type=\"ld, b logicaldrivelabel=\"My Label\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandAbbreviations(c.text), c.expanded);
    // A normalised text normalises to itself.
    EXPECT_EQ(ExpandAbbreviations(c.expanded), c.expanded);
  }
}

TEST(TextHelpersTest, JoinSplitTestAndSort) {
  const Words abc = {"a", "b", "c"};
  EXPECT_EQ(JoinWords(abc.begin(), abc.end(), " "), "a b c");
  EXPECT_EQ(JoinWords(abc.begin(), abc.begin() + 1, " "), "a");
  EXPECT_EQ(JoinWords(abc.begin(), abc.begin(), " "), "");
  EXPECT_EQ(SplitAtWhitespace("a  b"), (Words{"a", "b"}));
  EXPECT_EQ(SplitAtWhitespace(" a"), (Words{"", "a"}));
  EXPECT_EQ(SplitAtWhitespace("a "), (Words{"a"}));
  EXPECT_EQ(SplitAtWhitespace(""), (Words{""}));
  double value = -1;
  StringToDouble("2.5GB", value);
  EXPECT_EQ(value, 2.5);
  StringToDouble("abc", value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(AllCharactersMatch(isdigit, "123"));
  EXPECT_TRUE(AllCharactersMatch(isdigit, ""));
  EXPECT_FALSE(AllCharactersMatch(isdigit, "12a"));
  Words sorted = {"b", "a", "ab"};
  SortStrings(sorted.begin(), sorted.end(), false);
  EXPECT_EQ(sorted, (Words{"a", "ab", "b"}));
  SortStrings(sorted.begin(), sorted.end(), true);
  EXPECT_EQ(sorted, (Words{"b", "ab", "a"}));
}

TEST(TextHelpersTest, LeadingDecimalStopsAtTheLimits) {
  struct Case {
    std::string text;
    int asInt;
    long long asLong;
  } const cases[] = {
      {"  +24 rows", 24, 24},
      {"-7x", -7, -7},
      {"", 0, 0},
      {"rows", 0, 0},
      {"- 5", 0, 0},
      {"2147483648", 2147483647, 2147483648LL},
      {"-2147483649", -2147483647 - 1, -2147483649LL},
      // Far too long for either: never wrapped around to a small number.
      {"18446744073709551617", 2147483647, 9223372036854775807LL},
      {"-99999999999999999999", -2147483647 - 1, -9223372036854775807LL - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLeadingDecimal<int>(c.text), c.asInt) << c.text;
    EXPECT_EQ(ReadLeadingDecimal<long long>(c.text), c.asLong) << c.text;
  }
}

TEST(ParameterTakeTest, FirstMatchOnlyAndFlagsWithoutValues) {
  ParameterList list = {{"size", "100"}, {"size", "200"}, {"forced", ""}, {"detail", "x"}, {"raid", ""}};
  EXPECT_EQ(TakeParameterValue(list, "size", "d"), "100");
  EXPECT_EQ(TakeParameterValue(list, "raid", "d"), "");
  EXPECT_EQ(TakeParameterValue(list, "absent", "d"), "d");
  EXPECT_TRUE(TakeFlagParameter(list, "forced"));
  EXPECT_FALSE(TakeFlagParameter(list, "detail"));
  EXPECT_EQ(list, (ParameterList{{"size", "200"}, {"detail", "x"}}));

  std::string text = "a-b-a";
  ReplaceAll(text, "a", "aa");
  EXPECT_EQ(text, "aa-b-aa");
}

// What the main thread was asked last, and how it answers: with a typed
// line, or with a refusal when the line is empty.
struct Asked {
  VLKSCL_PRIVATE::SCLStatus code = VLKSCL_PRIVATE::kStatusDone;
  std::string text;
  std::string reply;
} g_asked;

bool AnswerAsked(VLKSCL_PRIVATE::SCLStatus code, std::string& text, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
  g_asked.code = code;
  g_asked.text = text;
  if (g_asked.reply.empty()) {
    reason = VLKSCL_PRIVATE::kAbortUserDeclined;
    return false;
  }
  text = g_asked.reply;
  return true;
}

// The password typed comes back as typed; a refused prompt gives none,
// never the prompt that the refusal left in place.
TEST(PromptTest, APasswordPromptGivesWhatWasTypedOrNothing) {
  VLKSCL_PRIVATE::SetInteractionHandler(&AnswerAsked);
  for (const char* reply : {"Ab cd\"E;f=1", ""}) {
    g_asked = Asked{};
    g_asked.reply = reply;
    EXPECT_EQ(PromptPassword("Enter Password: "), reply);
    EXPECT_EQ(g_asked.code, VLKSCL_PRIVATE::kStatusPassword);
    EXPECT_EQ(g_asked.text, "Enter Password: ");
  }
  VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
}

TEST(PromptTest, AQuestionAsksForAnAnswerLineAConfirmationForYesOrNo) {
  VLKSCL_PRIVATE::SetInteractionHandler(&AnswerAsked);
  const std::string question = "Which of the two keys do you mean? " + std::string(60, 'k');
  struct Case {
    bool warning;
    const char* reply;  // "" refuses
    bool result;
    const char* answer;  // the answer string after the call, "before" at first
    VLKSCL_PRIVATE::SCLStatus code;
    std::string shown;
  } cases[] = {
      {false, "blue", false, "blue", VLKSCL_PRIVATE::kStatusPrompt,
       "Which of the two keys do you mean?\n" + std::string(60, 'k') + "\nAnswer: "},
      {false, "", false, "before", VLKSCL_PRIVATE::kStatusPrompt,
       "Which of the two keys do you mean?\n" + std::string(60, 'k') + "\nAnswer: "},
      {true, "y", true, "before", VLKSCL_PRIVATE::kStatusConfirmation,
       "Warning: Which of the two keys do you mean?\n         " + std::string(60, 'k')},
      {true, "", false, "before", VLKSCL_PRIVATE::kStatusConfirmation,
       "Warning: Which of the two keys do you mean?\n         " + std::string(60, 'k')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.warning ? "warning " : "prompt ") + c.reply);
    g_asked = Asked{};
    g_asked.reply = c.reply;
    std::string answer = "before";
    EXPECT_EQ(ConfirmOrPrompt(question, c.warning, answer), c.result);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(g_asked.code, c.code);
    EXPECT_EQ(g_asked.text, c.shown);
  }
  VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
}

TEST(WorkingSetTest, LeftoverParameterEchoMasksSecretsAndNamesTheFirst) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  StorageUTILS utils(printer, false);
  CError::m_nErrorCode = 0;
  utils.m_commandText = "controller slot=0 login user=crypto password=\"Top Secret\" masterkey=K1 size=1";
  utils.m_parameters = {{"size", "1"}, {"raid", "5"}};
  bool failed = true;
  utils.CheckUnusedParameters(failed);  // already failed: nothing
  EXPECT_EQ(output.size(), 0u);
  failed = false;
  utils.CheckUnusedParameters(failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_EQ(std::string(output.getData()),
            "\nCommand Line Entered: \n   controller slot=0 login user=crypto password=******** masterkey=******** "
            "size=1\n\nError: \"size\"  See help for usage.\n\n");

  EXPECT_EQ(StorageUTILS::JoinDriveAddress({"1I", "1", "*"}), "1I:1:");
  EXPECT_EQ(StorageUTILS::JoinDriveAddress({"**"}), "");
  EXPECT_EQ(StorageUTILS::JoinDriveAddress({"*"}), "*");
  CError::m_nErrorCode = 0;
}

TEST(DriveListTest, RangesExpandWithinLimitsAndRefuseTheRest) {
  struct Case {
    const char* list;
    bool marker;
    const char* expanded;
    const char* message;  // the error, or "" when none
  } cases[] = {
      {"1i:1:1", false, "1I:1:1", ""},
      {"all", false, "all", ""},
      {"allunassigned", true, "allunassigned", ""},
      {"1I:1:1-1I:1:3", true, "1I:1:1*,1I:1:2*,1I:1:3*", ""},
      {"1I:1:69-1I:2:1", false, "1I:1:69,1I:1:70,1I:2:0,1I:2:1", ""},
      {"1:1-1:3,2I:1:5", false, "1:1,1:2,1:3,2I:1:5", ""},
      {"1I:1:5-1I:1:3", false, "", "The following drive range must be specified in ascending order: 1I:1:5-1I:1:3"},
      {"1:1:1-2:1:4", false, "", "The beginning and ending number must be the same. "},
      {"1I:1:A-1I:1:4", false, "", "Invalid physical drive syntax: 1I:1:A-1I:1:4"},
      {"1I:1:1-1I:1:2-1I:1:3", false, "", "Invalid physical drive syntax: 1I:1:1-1I:1:2-1I:1:3"},
      // An end beyond a limit is lowered to it (a box with the last bay);
      // a start beyond one is refused, never lowered to a drive before the
      // range that nobody named.
      {"1I:1:68-1I:1:99", false, "1I:1:68,1I:1:69,1I:1:70", ""},
      {"1I:8:69-1I:9:2", true, "1I:8:69*,1I:8:70*", ""},
      {"1:8:69-1:12:1", false, "1:8:69,1:8:70", ""},
      {"1I:9:1-1I:9:2", false, "", "Invalid physical drive syntax: 1I:9:1-1I:9:2"},
      {"1I:1:99-1I:2:1", false, "", "Invalid physical drive syntax: 1I:1:99-1I:2:1"},
      // A port takes part in the ascending check by its first character:
      // 1E reads as below 2I and 8I, though it counts after them.
      {"2I:1:1-1E:1:1", false, "", "The following drive range must be specified in ascending order: 2I:1:1-1E:1:1"},
      {"8I:8:70-1E:0:2", false, "", "The following drive range must be specified in ascending order: 8I:8:70-1E:0:2"},
      {"9I:1:1-1E:1:1", false, "", "The following drive range must be specified in ascending order: 9I:1:1-1E:1:1"},
      {"9I:1:1-9I:1:2", false, "9I:1:1,9I:1:2", ""},
      // The port is counted up to 4: a range past 4I stops at its last bay.
      {"3I:8:70-4I:0:1", false, "3I:8:70,4I:0:0,4I:0:1", ""},
      {"4I:8:69-5I:1:1", false, "4I:8:69,4I:8:70", ""},
      // Ports alone are no address.
      {"1I-2I", false, "", "Invalid physical drive syntax: 1I-2I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CError::m_nErrorCode = 0;
    EXPECT_EQ(ParsePhysicalDriveList(c.list, printer, c.marker), c.expanded);
    const std::string message = c.message;
    EXPECT_EQ(std::string(output.size() ? output.getData() : ""),
              message.empty() ? "" : "\n" + WrapText(message, "Error: ", 79) + "\n\n");
    EXPECT_EQ(CError::m_nErrorCode, message.empty() ? 0 : 1);
  }
  // 1I:1:1-1E:1:1 runs through every box and bay of 1I to 4I and no further.
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  const std::string wide = ParsePhysicalDriveList("1I:1:1-1E:1:1", printer, false);
  EXPECT_EQ(wide.substr(0, 7), "1I:1:1,");
  EXPECT_EQ(wide.substr(wide.size() - 8), ",4I:8:70");
  EXPECT_EQ(std::count(wide.begin(), wide.end(), ','), 4 * 9 * 71 - 72 - 1);
  CError::m_nErrorCode = 0;
}

// Captured output paged by "LINES", answered from a scripted input.
class PagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* lines = std::getenv("LINES");
    if (lines != nullptr) m_savedLines = lines, m_hadLines = true;
    CLIPrinter::m_pSS.clear();
  }
  void TearDown() override {
    if (m_hadLines) {
      setenv("LINES", m_savedLines.c_str(), 1);
    } else {
      unsetenv("LINES");
    }
    CLIPrinter::SetPagingInput(nullptr);
    CLIPrinter::m_doPage = false;
    CLIPrinter::m_pSS.clear();
  }
  std::string Page(const char* lines, int count, const std::string& answers, bool doPage = true) {
    if (lines != nullptr) {
      setenv("LINES", lines, 1);
    } else {
      unsetenv("LINES");
    }
    std::istringstream input(answers);
    CLIPrinter::SetPagingInput(&input);
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    printer.SetPaging(true);
    for (int i = 1; i <= count; ++i) printer.PrintLine("line " + std::to_string(i));
    printer.SetPaging(doPage);
    printer.FlushPaged();
    EXPECT_EQ(CLIPrinter::m_pSS.size(), 0u);
    return output.size() ? output.getData() : "";
  }
  static std::string Lines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
  }
  std::string m_savedLines;
  bool m_hadLines = false;
};

TEST_F(PagingTest, ScreensPromptsAndAnswers) {
  const std::string prompt = CLIPrinter::kPagingPrompt;
  ASSERT_EQ(prompt.size(), 79u);
  // 50 lines are 51 pieces (the last empty): 23, prompt, 23, prompt, 4 + 1.
  EXPECT_EQ(Page("24", 50, "\n+\n"), Lines(1, 23) + prompt + Lines(24, 46) + prompt + Lines(47, 50) + "\n");
  // At the end of the input every answer is empty: the rest comes out.
  EXPECT_EQ(Page("24", 50, ""), Lines(1, 23) + prompt + Lines(24, 46) + prompt + Lines(47, 50) + "\n");
  EXPECT_EQ(Page("  +12", 12, "q\n"), Lines(1, 11) + prompt);
  // "-" shows the previous page: at the first prompt, the first page again.
  EXPECT_EQ(Page("4", 4, "-\nq\n"), Lines(1, 3) + prompt + Lines(1, 3) + prompt);
  EXPECT_EQ(Page("4", 8, "\n-\nq\n"), Lines(1, 3) + prompt + Lines(4, 6) + prompt + Lines(1, 3) + prompt);
  EXPECT_EQ(Page("3", 6, "\n\n-\nq\n"),
            Lines(1, 2) + prompt + Lines(3, 4) + prompt + Lines(5, 6) + prompt + Lines(3, 4) + prompt);
  // Other answers are skipped without a new prompt.
  EXPECT_EQ(Page("4", 4, "x\nzzz\n+\n\n"), Lines(1, 3) + prompt + Lines(4, 4) + "\n");
  // A line longer than 31 characters is judged by its first character;
  // the stream it failed answers empty from then on.
  EXPECT_EQ(Page("4", 4, std::string(40, 'q') + "\n"), Lines(1, 3) + prompt);
  EXPECT_EQ(Page("2", 3, std::string(40, '+') + "\nq\nq\n"),
            Lines(1, 1) + prompt + Lines(2, 2) + prompt + Lines(3, 3) + prompt + "\n" + prompt);
  // No paging at all: LINES 0, negative, not a number.
  EXPECT_EQ(Page("0", 30, ""), Lines(1, 30));
  EXPECT_EQ(Page("-3", 30, ""), Lines(1, 30) + "\n");
  EXPECT_EQ(Page("abc", 30, ""), Lines(1, 30));
  // LINES pages even when the paging flag is off; without it nothing does.
  EXPECT_EQ(Page("3", 2, "\n\n", false), Lines(1, 2) + prompt + "\n");
  EXPECT_EQ(Page(nullptr, 5, "", false), Lines(1, 5));
}

TEST(PrinterTest, PaddingListValuesAndDisabledPrinter) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  printer.Print("abc", 5);
  printer.Print("abcdef", 3);
  printer.PrintListValue("", "   x: ", "\n", 0);
  printer.PrintListValue("one*-*two", "   Item: ", "\n", 0);
  CLIPrinter quiet(printer);
  quiet.SetEnabled(false);
  quiet.PrintLine("hidden");
  quiet.PrintListValue("a*-*b", "", "\n", 0);
  EXPECT_EQ(std::string(output.getData()), "abc  abcdef   Item: one\n   Item: two\n");
}

// A buffer that counts the writes it is handed.
class CountingBuffer : public Common::OutputStreamToBuffer {
 public:
  void write(const void* data, const uint32_t& count) override {
    ++writes;
    Common::OutputStreamToBuffer::write(data, count);
  }
  int writes = 0;
};

TEST(PrinterTest, ABatchWritesItsPrintsOnceInOrderAndCopiesWriteOnTheirOwn) {
  CountingBuffer output;
  CLIPrinter printer(&output);
  {
    CLIPrinter::Batch batch(printer);
    printer.Print(std::string("ab\0c", 4));  // cut at the NUL
    printer.Print("x", 3);
    {
      CLIPrinter::Batch inner(printer);
      printer.PrintLine("y");
    }
    EXPECT_EQ(output.writes, 0);
    CLIPrinter copy(printer);
    copy.Print("!");
    EXPECT_EQ(output.writes, 1);
    printer.Print("");
  }
  EXPECT_EQ(output.writes, 2);
  printer.Print("z");
  EXPECT_EQ(std::string(output.getData()), "!abx  y\nz");
  { CLIPrinter::Batch empty(printer); }
  EXPECT_EQ(output.writes, 3);

  // While paging, a batch goes to the capture buffer like any print.
  CLIPrinter::m_doPage = true;
  {
    CLIPrinter::Batch batch(printer);
    printer.Print("p");
    printer.Print("q");
  }
  CLIPrinter::m_doPage = false;
  EXPECT_EQ(CLIPrinter::m_pSS.getBuffer(), "pq");
  CLIPrinter::m_pSS.clear();
  EXPECT_EQ(output.writes, 3);
}

// A hold keeps back every printer's prints, batches included, until it is
// released; one that ends unreleased drops them.
TEST(PrinterTest, AHoldKeepsEveryPrintBackUntilReleasedAndDropsThemOtherwise) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  {
    CLIPrinter::Hold hold(printer);
    printer.Print("a");
    CLIPrinter copy(printer);
    copy.PrintLine("b");
    {
      CLIPrinter::Batch batch(printer);
      printer.Print("c");
    }
    {
      CLIPrinter::Hold inner(printer);
      printer.Print("d");
    }
    EXPECT_EQ(hold.Size(), 5u);
    EXPECT_EQ(output.size(), 0u);
    hold.Release();
    EXPECT_EQ(std::string(output.getData(), output.size()), "ab\ncd");
    printer.Print("e");
  }
  {
    CLIPrinter::Hold dropped(printer);
    printer.Print("gone");
  }
  printer.Print("f");
  EXPECT_EQ(std::string(output.getData(), output.size()), "ab\ncdef");
}

TEST(ErrorReportTest, LayoutCodeAndUnavailableOperations) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CError::m_nErrorCode = 0;
  const std::string word(90, 'w');
  EXPECT_EQ(WrapText(word, "Error: ", 79), "Error: " + word.substr(0, 72) + "\n       " + word.substr(72));
  // Blanks that fall at the end of a full line are all dropped.
  EXPECT_EQ(WrapText(std::string(79, 'x') + "   y", "", 79), std::string(79, 'x') + "\ny");
  struct Wrap {
    std::string text;
    const char* prefix;
    std::string wrapped;
  } wraps[] = {
      // A word that reaches column 79 moves whole; its blank is not printed.
      {std::string(70, 'a') + " bbbbbb", "Error: ", "Error: " + std::string(70, 'a') + "\n       bbbbbb"},
      {"ab\ncd", "Error: ", "Error: ab\n       cd"},
      {"a\n", "Error: ", "Error: a\n       "},
      {"a\nb\n", "", "a\nb\n"},
      {"", "Warning: ", "Warning: "},
      // A line end inside a word that moves still ends the line; the next is
      // indented and counted from its own start.
      {std::string(70, 'a') + " bbb\ncc " + std::string(70, 'd') + " ee", "Error: ",
       "Error: " + std::string(70, 'a') + "\n       bbb\n       cc\n       " + std::string(70, 'd') + "\n       ee"},
      {std::string(70, 'a') + " bbb\n", "Error: ", "Error: " + std::string(70, 'a') + "\n       bbb\n       "},
      // A word too long for any line is cut, line end or not.
      {std::string(70, 'a') + " " + std::string(10, 'b') + "\n" + std::string(70, 'c'), "Error: ",
       "Error: " + std::string(70, 'a') + " b\n       " + std::string(9, 'b') + "\n       " + std::string(70, 'c')},
      {std::string(90, 'w') + "\nx", "Error: ", "Error: " + std::string(72, 'w') + "\n       " +
       std::string(18, 'w') + "\n       x"},
      // A word that fills a line from its start is cut: at the text's
      // start, or after a line end (no blank before it).
      {std::string(80, 'w'), "", std::string(79, 'w') + "\nw"},
      {"x\n" + std::string(73, 'y'), "Error: ", "Error: x\n       " + std::string(72, 'y') + "\n       y"},
      // A NUL was never put on the line: moving the word takes off only its
      // letters there and the blank, not the letter before the blank.
      {std::string(69, 'a') + std::string(" b\0bbbb", 7), "Error: ",
       "Error: " + std::string(69, 'a') + std::string("\n       b\0bbbb", 14)},
  };
  for (const Wrap& w : wraps) EXPECT_EQ(WrapText(w.text, w.prefix, 79), w.wrapped) << w.text;
  std::string words;
  for (int i = 0; i < 100; ++i) words += (i ? " word" : "word") + std::to_string(i);
  std::istringstream lines(WrapText(words, "Error: ", 79));
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.substr(0, 7), n == 0 ? "Error: " : "       ") << line;
    EXPECT_NE(line[7], ' ') << line;
  }
  // A detail takes the place of the closing blank line, unwrapped.
  CError::PrintError(printer, "first", std::string(100, 'd'), 1);
  CError::PrintError(printer, "second", "", 1);
  EXPECT_EQ(std::string(output.getData(), output.size()),
            "\nError: first\n" + std::string(100, 'd') + "\n\nError: second\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 1);
  output.clear();
  CError::m_nErrorCode = 0;
  EXPECT_EQ(GetWordAt("one two three", 5), "two");
  EXPECT_EQ(GetWordAt("one two three", 3), "two");

  Common::shared_ptr<Core::Device> drive(new TestSchema::Drive("1"));
  CError::PrintOperationNotSupported(printer, drive, "OPERATION_WRITE_SOMETHING");
  const std::string plain =
      "This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
      "additional details about the configuration.";
  ASSERT_EQ(plain.size(), 149u);
  EXPECT_EQ(std::string(output.getData()), "\n" + WrapText(plain, "Error: ", 79) + "\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_EQ(CError::GetUnavailableReason(drive, "OPERATION_WRITE_SOMETHING"), "");
  // With a reason, the last word of the refusal moves and the reason starts
  // its own indented line.
  EXPECT_EQ(WrapText(plain + "\nReason: QMK Zephcache is enabled. This operation currently requires QMK Zephcache to "
                             "be disabled.  To disable, delete all QMK Zephcache logical drives and attempt the "
                             "operation again.",
                     "Error: ", 79),
            "Error: This operation is not supported with the current configuration. Use the \n"
            "       \"show\" command on devices to show additional details about the\n"
            "       configuration.\n"
            "       Reason: QMK Zephcache is enabled. This operation currently requires QMK \n"
            "       Zephcache to be disabled.  To disable, delete all QMK Zephcache logical \n"
            "       drives and attempt the operation again.");
  CError::m_nErrorCode = 0;
}

}  // namespace
