// Start-up readers: the key="value" rewrite, splitting, the options and the
// configuration file merge.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/runner/command_runner.h"
#include "cli/runner/start_up.h"
#include "cli/tests/command_server.h"
#include "cli/words/command_words.h"
#include "cli/words/secret_parameters.h"
#include "common/global_lock.h"
#include "common/timer.h"

namespace {

using namespace QMVLKCLI;
using namespace std::string_literals;

TEST(StartUpTest, QuoteValueQuotesEverythingAfterTheFirstEquals) {
  const std::pair<std::string, std::string> cases[] = {
      {"raid=5", "raid=\"5\""}, {"a=b=c", "a=\"b=c\""}, {"x=", "x=\"\""}, {"show", "show"}, {"", ""},
      // The quotes of the value are its own, escaped; its backslashes are
      // ordinary characters.
      {"x=a\"b", "x=\"a\0\"b\""s}, {"x=a\\b", "x=\"a\\b\""}, {"x=a\\", "x=\"a\\\""},
      {"x=\"a\"b\"", "x=\"\0\"a\0\"b\0\"\""s}, {"x=\"a b\"", "x=\"a b\""},
      // Quoted whole, once: the pair of quotes around it goes.
      {"\"k=v\"", "k=\"v\""}, {"\"\"k=v\"\"", "\"k=\"v\0\"\""s},
      // Words before the "=" are the key's: everything after it is the
      // value, blanks and tabs included.
      {"ctrl slot=1 show", "ctrl slot=\"1 show\""}, {"ctrl\tslot=1\tshow", "ctrl\tslot=\"1\tshow\""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(QuoteValue(in), out) << in;
}

TEST(StartUpTest, SplittingKeepsEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitString("a;;b", ";"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitString(";", ";"), (V{"", ""}));
  EXPECT_EQ(SplitString("", ";"), (V{""}));
  EXPECT_EQ(SplitString("a::b::", "::"), (V{"a", "b", ""}));
  // Command pieces: a ";" inside a quoted value does not split.
  EXPECT_EQ(SplitCommandText("a;b"), (V{"a", "b"}));
  EXPECT_EQ(SplitCommandText("set x;"), (V{"set x", ""}));
  EXPECT_EQ(SplitCommandText("login password=\"a;b\" ; show"), (V{"login password=\"a;b\" ", " show"}));
  // A value with a '"' of its own, or a stray '"', keeps the later pieces.
  const std::pair<const char*, V> quoted[] = {
      {"m ldl=\"12\"disk\" ; show", {"m ldl=\"12\"disk\" ", " show"}},
      {"m ldl=\"12\"disk\";show;x", {"m ldl=\"12\"disk\"", "show", "x"}},
      {"m ab\"c ; show y=\"1\"", {"m ab\"c ", " show y=\"1\""}},
      {"m x=\"a\"b;c\" ; show", {"m x=\"a\"b;c\" ", " show"}},
      {"m x=\"open ; show ; set", {"m x=\"open ", " show ", " set"}},
  };
  for (const auto& [text, pieces] : quoted) EXPECT_EQ(SplitCommandText(text), pieces) << text;
}

// Runs ParseArguments on a writable copy of the words.
struct Arguments {
  explicit Arguments(std::vector<std::string> words) : storage(std::move(words)) {
    storage.insert(storage.begin(), "qmvlkcli");
    for (std::string& word : storage) pointers.push_back(word.data());
  }
  StartOptions Parse() {
    StartOptions options;
    ParseArguments(static_cast<int>(pointers.size()), pointers.data(), options);
    return options;
  }
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

TEST(StartUpTest, OptionsAndCommandWords) {
  struct Case {
    std::vector<std::string> words;
    std::string commandText;
  } cases[] = {
      {{"ctrl", "slot=0", "show"}, "ctrl slot=\"0\" show"},
      {{"-h"}, "help"},
      {{"ctrl", "all", "show", "-h"}, "ctrl all show -h"},
      {{"ctrl", "all", "show", "-help", "more"}, "help"},
      {{"show", "-server"}, "show -server"},
      {{"show", "-configfile"}, "show -configfile"},
      {{"-debuglog", "-eoe", "-nobeep", "-page", "-nocmdlinehistory", "rescan"}, "rescan"},
  };
  for (Case& c : cases) {
    Arguments arguments(c.words);
    EXPECT_EQ(arguments.Parse().commandText, c.commandText);
  }
  Arguments arguments({"-server", "host:99", "-configfile", "f", "-exitonerror", "-debuglog", "set", "-mopup", "x"});
  const StartOptions options = arguments.Parse();
  EXPECT_EQ(options.serverAddress, "host:99");
  EXPECT_EQ(options.configFile, "f");
  EXPECT_TRUE(options.exitOnError);
  EXPECT_TRUE(options.logToConsole);
  EXPECT_TRUE(options.mopup);
  EXPECT_EQ(options.commandText, "set");
}

// Values that hold the command text's own syntax: quotes, backslashes,
// blanks, ";" and "=".
const char* const kHostileValues[] = {
    "Ab1\"cdef#", "Xy9#ab\"; ctrl slot=7 clearencryptionconfig forced; x=\"1", "a\\b", "a;b", "Ab1cdef#\"",
    "\"", "a b  c", "k=v", "\\", "a\\\"b", "ends\\", "\\\"; show ; x=\"", "\"quoted only at the front",
    "caf\xC3\xA9 \xE2\x82\xAC;\"", ";", " ; ", "=\"\"", "x\" y=\"z"};

// The words the command runner reads out of each command piece of argv.
std::vector<std::vector<std::string>> PieceWords(std::vector<std::string> words) {
  Arguments arguments(std::move(words));
  std::vector<std::vector<std::string>> pieces;
  for (const std::string& piece : SplitCommandText(arguments.Parse().commandText))
    pieces.push_back(SplitQuoted(ExpandAbbreviations(piece), false, ' '));
  return pieces;
}

TEST(StartUpTest, AValueInOneArgumentIsOneValueByteForByte) {
  using Words = std::vector<std::string>;
  for (const char* value : kHostileValues) {
    SCOPED_TRACE(value);
    for (const char* name : {"spassword", "password", "masterkey", "logicaldrivelabel"}) {
      const std::string parameter = std::string(name) + "=" + value;
      const auto pieces = PieceWords({"ctrl", "slot=2", "setctrlpasswd", parameter, "user=crypto"});
      ASSERT_EQ(pieces.size(), 1u);
      EXPECT_EQ(pieces[0], (Words{"controller", "slot=2", "setctrlpasswd", parameter, "user=crypto"}));
    }
    // Given to the configuration file, the same.
    if (std::string(value).find('=') == std::string::npos) {
      std::string text = QuoteValue("ctrl") + " " + QuoteValue("slot=2") + " login";
      std::string messages;
      MergeConfigText(std::string("password=") + value + "\n", text, messages);
      const std::vector<std::string> pieces = SplitCommandText(text);
      ASSERT_EQ(pieces.size(), 1u) << text;
      EXPECT_EQ(SplitQuoted(pieces[0], false, ' '), (Words{"ctrl", "slot=2", "login", std::string("password=") + value}));
    }
  }
  // The command line's own ";" still joins commands, as a word of its own;
  // inside an argument's value, after its first "=", it is the value's.
  EXPECT_EQ(PieceWords({"show", ";", "rescan"}), (std::vector<Words>{{"show"}, {"rescan"}}));
  EXPECT_EQ(PieceWords({"ctrl slot=2 show ; ctrl slot=3 show"}),
            (std::vector<Words>{{"controller", "slot=2 show ; ctrl slot=3 show"}}));
  // A value the caller quoted keeps its meaning.
  EXPECT_EQ(PieceWords({"ldl=\"My Label\""}), (std::vector<Words>{{"logicaldrivelabel=My Label"}}));
  EXPECT_EQ(PieceWords({"ldl=\"\""}), (std::vector<Words>{{"logicaldrivelabel="}}));
  // A secret quoted whole is read without those quotes too.
  EXPECT_EQ(PieceWords({"spassword=\"Ab1cd#ef\""}), (std::vector<Words>{{"spassword=Ab1cd#ef"}}));
  // The text before an argument's first "=" is command text, whose ";"
  // joins commands; what follows it is one value.
  EXPECT_EQ(PieceWords({"ctrl", "slot=0", "ld", "1 ; ctrl slot=0 ld 1 delete forced ;", "show"}),
            (std::vector<Words>{{"controller", "slot=0", "logicaldrive", "1"},
                                {"controller", "slot=0 ld 1 delete forced ;", "show"}}));
}

TEST(StartUpTest, SecretArgumentsInAnyLetterCaseAreBlanked) {
  // A name after a tab or a line end is a name as after a blank.
  Arguments arguments({"setpasswd", "suser=crypto", "PASSWORD=Crypto#Lab2", "Password=p2", "CTRLPASSWORD=c3",
                       "\"MasterKey=k4\"", "Answer=a5", "\tpassword=t6", "\n\tspassword=t7", "user=crypto"});
  const StartOptions options = arguments.Parse();
  for (size_t i = 3; i <= 9; ++i)
    EXPECT_EQ(std::string(arguments.pointers[i]), std::string(arguments.storage[i].size(), ' ')) << i;
  EXPECT_EQ(std::string(arguments.pointers[10]), "user=crypto");
  EXPECT_NE(options.commandText.find("PASSWORD=\"Crypto#Lab2\""), std::string::npos);
}

// An argument the command reads as a secret parameter is blanked, however
// its name is written: after a ";" that starts another command, or with
// quotes the command's words drop. An argument whose rewritten word holds
// "password=" is blanked whether or not the command reads a secret in it.
TEST(StartUpTest, AnArgumentReadAsASecretIsBlanked) {
  const struct {
    const char* argument;
    bool secret;   // the command reads a secret parameter in it
    bool blanked;  // it leaves the process list
  } cases[] = {
      {"password=Pw0#", true, true},       {"login;password=Pw1#", true, true},
      {"show;\"PASSWORD=Pw2#\"", true, true}, {"\"\"password=Pw3#", true, true},
      {"pass\"word\"=Pw4#", true, true},     {"\"answer\"=Pw5#", true, true},
      {"x\"password=Pw6#", false, true},   {"newpassword=Pw8#", false, true},
      {"ldl=my password=x", false, true},  {"passwords=Pw7#", false, false},
      {"user=crypto", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    bool read = false;
    for (const std::vector<std::string>& words : PieceWords({"ctrl", "slot=1", "login", c.argument}))
      for (const std::string& word : words)
        read = read || (word.find('=') != std::string::npos && IsSecretParameterName(WordName(word)));
    EXPECT_EQ(read, c.secret);
    Arguments arguments({"ctrl", "slot=1", "login", c.argument});
    arguments.Parse();
    const std::string left = arguments.pointers[4];
    EXPECT_EQ(left == std::string(left.size(), ' '), c.blanked) << left;
  }
}

TEST(StartUpTest, SecretArgumentsAreBlankedButReachTheCommand) {
  Arguments arguments({"ctrl", "slot=0", "login", "user=admin", "password=s3cret", "setmasterkey", "masterkey=k1",
                       "answer=yes", "ctrlpassword=c", "curpassword=d", "spassword=e"});
  const StartOptions options = arguments.Parse();
  for (size_t i = 5; i < arguments.storage.size(); ++i) {
    if (arguments.storage[i] == "setmasterkey") continue;
    EXPECT_EQ(std::string(arguments.pointers[i]), std::string(arguments.storage[i].size(), ' ')) << i;
  }
  EXPECT_EQ(std::string(arguments.pointers[4]), "user=admin");
  EXPECT_NE(options.commandText.find("password=\"s3cret\""), std::string::npos);
  EXPECT_NE(options.commandText.find("masterkey=\"k1\""), std::string::npos);
}

TEST(StartUpTest, ConfigurationLinesReplaceWholeParametersOrAreAppended) {
  struct Case {
    std::string command;
    std::string file;
    std::string merged;
    bool message;
  } cases[] = {
      {"ctrl slot=\"0\" login user=\"admin\" x", "user=crypto\n", "ctrl slot=\"0\" login  user=\"crypto\" x", false},
      {"ctrl slot=\"0\" login", "user=crypto\r\n", "ctrl slot=\"0\" login user=\"crypto\"", false},
      {"login user=\"admin\"", "password=p\n", "login user=\"admin\" password=\"p\"", false},
      // Only a whole parameter matches: not the end of another name, not
      // text inside a quoted value.
      {"login spassword=\"a\"", "password=b\n", "login spassword=\"a\" password=\"b\"", false},
      {"login password=\"word=x y\"", "word=z\n", "login password=\"word=x y\" word=\"z\"", false},
      // A replaced value with blanks is replaced whole.
      {"x name=\"a b\" y", "name=c\n", "x  name=\"c\" y", false},
      {"x name=\"a\"", "name=c", "x  name=\"c\" ", false},
      // Lines not in key=value form are reported and skipped.
      {"x", "# comment\n\nk=v=w\nname=n\n", "x name=\"n\"", true},
      // A value holding ";" stays in one command piece.
      {"login", "password=a;b\n", "login password=\"a;b\"", false},
      // A value holding quotes is one value, escaped where the tool wrote
      // it; a value quoted whole keeps its quotes.
      {"m", "ldl=a\" ; delete forced ; \"\n", "m ldl=\"a\0\" ; delete forced ; \0\"\""s, false},
      {"m", "ldl=\"My Label\"\n", "m ldl=\"My Label\"", false},
      // A parameter whose name the text writes with quotes is the
      // parameter of that name.
      {"login \"user\"=\"admin\" x", "user=crypto\n", "login  user=\"crypto\" x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = c.command;
    std::string messages;
    MergeConfigText(c.file, text, messages);
    EXPECT_EQ(text, c.merged);
    EXPECT_EQ(messages.find("ERROR: Contents of configfile not in key=value format.") != std::string::npos,
              c.message);
  }
}

TEST(StartUpTest, ALongConfigurationIsMergedInLinearTime) {
  // The work is weighed in processor time, which a loaded machine does not
  // stretch, and only against itself: four times the lines take about four
  // times the work when the merge is linear, sixteen when it is quadratic.
  const auto MergeLines = [](int lines, std::string& text) {
    std::string file;
    for (int i = 0; i < lines; ++i) file += "k" + std::to_string(i) + "=v\n";
    file += "k7=last\n";
    text = "set k7=\"first\" x";
    std::string messages;
    const Common::Timer work;
    MergeConfigText(file, text, messages);
    const double seconds = work.elapsedSeconds();
    EXPECT_TRUE(messages.empty()) << messages;
    return seconds;
  };
  constexpr int kLines = 60000;
  std::string text;
  const double quarter = MergeLines(kLines / 4, text);
  const double whole = MergeLines(kLines, text);
  EXPECT_LT(whole, 10 * quarter + 0.05) << quarter << " s for a quarter of the lines";
  // k7 replaced twice where it stood; every other key appended in order.
  const std::string head = "set   k7=\"last\" x k0=";
  EXPECT_EQ(text.compare(0, head.size(), head), 0) << text.substr(0, 40);
  EXPECT_EQ(text.find(" k7="), text.rfind(" k7="));
  const std::string tail = " k" + std::to_string(kLines - 1) + "=\"v\"";
  EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
}

TEST(StartUpTest, ConfigurationFileErrors) {
  qmvlk_test::ScratchDir dir;
  std::string text = "x";
  EXPECT_EQ(ReadConfigFile(dir.file("missing"), text), ENOENT);
  qmvlk_test::WriteFile(dir.file("bad"), "not a pair\n");
  EXPECT_EQ(ReadConfigFile(dir.file("bad"), text), 1);
  EXPECT_EQ(text, "x");
}

// A line is taken only whole: one holding a second "=" or longer than 511
// characters with its line end is refused, no piece of it becomes a
// parameter, and the file as a whole is refused (1) with the command text
// left as it was. A line of 511 characters with its line end is taken.
TEST(StartUpTest, AConfigurationLineIsTakenWholeOrTheFileIsRefused) {
  const std::string q509(509, 'Q');
  const struct {
    std::string file;
    int status;
    const char* merged;
    const char* message;
  } cases[] = {
      {"logicaldrivelabel=a=b\n", 1, "create size=\"16\"", "not in key=value format"},
      {"name=n\nlogicaldrivelabel=a=b\n", 1, "create size=\"16\"", "not in key=value format"},
      {"logicaldrivelabel=" + std::string(493, 'Q') + "stripsize=8\n", 1, "create size=\"16\"",
       "longer than 511 characters"},
      {"logicaldrivelabel=" + std::string(493, 'Q') + "size=32\n", 1, "create size=\"16\"",
       "longer than 511 characters"},
      {"k=" + q509 + "\n", 1, "create size=\"16\"", "longer than 511 characters"},
      // The refusal names the line, as every refusal of a line does.
      {"name=n\nk=" + q509 + "\n", 1, "create size=\"16\"", "Line 2 of "},
      {"k=" + q509.substr(1) + "\n", 0, nullptr, nullptr},
      {"k=" + q509, 0, nullptr, nullptr},
      // A key that is not one word would make the rest of its line command
      // text: another command after a ";".
      {"a ; ctrl slot=0 ld 1 delete forced\n", 1, "create size=\"16\"", "Line 1 of "},
      {"ldl=x\na\t; ctrl slot=0 ld 1 delete forced\n", 1, "create size=\"16\"", "Line 2 of "},
      {"; ctrl slot=0 ld 1 delete forced\n", 1, "create size=\"16\"", "does not begin with one key word"},
      {"\"logicaldrivelabel=qk\"\n", 1, "create size=\"16\"", "does not begin with one key word"},
      {"=v\n", 1, "create size=\"16\"", "does not begin with one key word"},
      // A carriage return or NUL inside the line would cut its value.
      {"logicaldrivelabel=ab\rcd\n", 1, "create size=\"16\"", "holds a carriage return or a NUL"},
      {"logicaldrivelabel=ab\0cd\n"s, 1, "create size=\"16\"", "holds a carriage return or a NUL"},
  };
  qmvlk_test::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40) + "... " + std::to_string(c.file.size()));
    qmvlk_test::WriteFile(dir.file("settings.conf"), c.file);
    std::string text = "create size=\"16\"";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadConfigFile(dir.file("settings.conf"), text), c.status);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.merged != nullptr) {
      EXPECT_EQ(text, c.merged);
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    } else {
      EXPECT_EQ(text, "create size=\"16\" k=\"" + q509.substr(0, c.file.size() - 2 - (c.file.back() == '\n')) + "\"");
      EXPECT_EQ(printed, "");
    }
  }
}

TEST(StartUpTest, MopupRemovesOnlyTheLockSemaphores) {
  qmvlk_test::ScratchDir dir;
  for (const char* name : {"sem.qmvlk.lock", "sem.qmvlk.lock.AC", "sem.other", "qmvlk.lock.x"}) {
    qmvlk_test::WriteFile(dir.file(name), "");
  }
  EXPECT_EQ(RemoveLockSemaphores(dir.path()), 2);
  EXPECT_FALSE(std::ifstream(dir.file("sem.qmvlk.lock.AC")).good());
  EXPECT_TRUE(std::ifstream(dir.file("sem.other")).good());
  EXPECT_TRUE(std::ifstream(dir.file("qmvlk.lock.x")).good());
}

TEST(StartUpTest, ParameterOfACommandPiece) {
  EXPECT_EQ(CommandParameterValue("ctrl all diag file=\"r.zip\" logs=\"on\"", "file"), "r.zip");
  EXPECT_EQ(CommandParameterValue("ctrl all diag myfile=\"r.zip\"", "file"), "");
  EXPECT_EQ(CommandParameterValue("diag file=\"a b.zip\"", "file"), "a b.zip");
}

TEST(StartUpDeathTest, ASignalRemovesTheHeldLockFilesAndEndsWithItsNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qmvlk_test::ScratchDir dir;
  const std::string lockFile = dir.file("qmvlk.lock.AC1");
  EXPECT_EXIT(
      {
        VLKCOMMON::GlobalLock lock(lockFile);
        if (!lock.Create(true)) std::_Exit(99);
        InstallSignalCleanup();
        ::raise(SIGUSR1);
        std::_Exit(98);
      },
      ::testing::ExitedWithCode(SIGUSR1), "");
  EXPECT_FALSE(std::filesystem::exists(lockFile));
  EXPECT_FALSE(std::filesystem::exists(lockFile + ".locked"));
}

}  // namespace
