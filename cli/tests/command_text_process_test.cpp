// What a user types, through the built tool on copies of the bundled
// topologies: a configuration line is one parameter, a typed backslash is
// an ordinary character and an open quote is refused, a command word takes
// no stray word, a value that a command server would read as more than
// itself is never sent, and a parameter name written with quotes is the
// name of that parameter everywhere (its value's case, its mask). A refused
// input sends no write and leaves the saved topology byte for byte as it
// was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::CommandServer;
using qmvlk_test::ReadCommandLog;
using qmvlk_test::ReadFile;
using qmvlk_test::SentCommand;
using qmvlk_test::ShowsUnwrapped;
using Words = std::vector<std::string>;

class CommandTextProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  // Runs the tool with words, "{file}" in them naming a configuration file
  // holding config.
  int RunWith(Words words, std::string& output, const std::string& config = "") {
    const std::string file = m_dir.file("settings.conf");
    qmvlk_test::WriteFile(file, config);
    for (std::string& word : words)
      if (word == "{file}") word = file;
    return qmvlk_test::RunTool(words, m_topology, m_dir, output);
  }
  // The controller writes the last run sent.
  std::size_t Writes() const {
    std::size_t writes = 0;
    for (const SentCommand& sent : ReadCommandLog(m_dir.file("commands.log"))) writes += sent.IsWrite();
    return writes;
  }
  // The name of the logical drive the controller in slot numbers number
  // (from 0: "ld 1" is number 0).
  std::string Label(int slot, int number) const {
    const json saved = Saved();
    for (const json& controller : saved["controllers"]) {
      if (controller.value("slot", -1) != slot) continue;
      for (const json& array : controller["arrays"])
        for (const json& drive : array["logicalDrives"])
          if (drive.value("number", 0) == number) return drive.value("name", "");
    }
    return "(none)";
  }
};

// Each of these is refused before anything is written: exit 1, its
// message, no controller write, the topology as it was.
TEST_F(CommandTextProcessTest, ARefusedInputChangesNothing) {
  const std::string deleteDrive = " ctrl slot=0 ld 1 delete forced\n";
  const struct {
    const char* topology;
    Words words;
    std::string config;
    const char* message;
  } cases[] = {
      // A configuration line whose key is not one word.
      {"single-controller.json", {"-configfile", "{file}", "ctrl", "slot=0", "show"}, "a ;" + deleteDrive,
       "Line 1 of"},
      {"single-controller.json", {"-configfile", "{file}", "ctrl", "slot=0", "show"}, "a\t;" + deleteDrive,
       "does not begin with one key word"},
      {"single-controller.json", {"-configfile", "{file}", "ctrl", "slot=0", "show"}, ";" + deleteDrive,
       "does not begin with one key word"},
      {"single-controller.json",
       {"-configfile", "{file}", "ctrl", "slot=0", "ld", "1", "modify"},
       "\"logicaldrivelabel=qk\"\n",
       "does not begin with one key word"},
      // A carriage return inside a line would cut its value.
      {"single-controller.json",
       {"-configfile", "{file}", "ctrl", "slot=0", "ld", "1", "modify"},
       "logicaldrivelabel=ab\rcd\n",
       "holds a carriage return"},
      // A quote that no quote closes would take the rest into its word.
      {"two-arrays.json", {"ctrl first ld 2 modify \"disk"}, "", "no double quote closes"},
      {"two-arrays.json", {"ctrl first ld 2 modify a\" "}, "", "no double quote closes"},
      // Everything after an argument's first "=" is its value: a whole
      // command in one argument is a key and a value.
      {"single-controller.json", {"ctrl slot=0 ld 1 modify ldl=\"dir\\\" forced"}, "", "Invalid command"},
      {"single-controller.json", {"ctrl slot=0 ld 1 modify ldl=\"a\\\\b\""}, "", "Invalid command"},
      {"single-controller.json", {"ctrl slot=0 ld 1 modify ldl=a\\b"}, "", "Invalid command"},
      {"single-controller.json", {"ctrl slot=0 ld 1 modify ldl=\"x y\"z"}, "", "Invalid command"},
      // A word that names no parameter, after a command that takes none,
      // letters or not; a parameter word there is the command's own refusal.
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "?"}, "", "Error: Syntax error at \"?\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "1"}, "", "Error: Syntax error at \"1\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "--"}, "", "Error: Syntax error at \"--\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "=x"}, "", "Error: Syntax error at \"\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "5=5"}, "", "Error: Syntax error at \"5\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "bogusword"}, "", "Error: Syntax error at \"bogusword\""},
      {"actions-lab.json", {"ctrl", "slot=0", "reenablecache", "forced"}, "", "Invalid parameters."},
      // A drive range's ports are compared by their first character: 1E
      // reads as below 2I.
      {"single-controller.json",
       {"ctrl", "slot=0", "pd", "2I:1:1-1E:1:1", "modify", "led=on"},
       "",
       "Error: The following drive range must be specified in ascending order: 2I:1:1-1E:1:1"},
      // A parameter name with quotes is still that parameter, given twice.
      {"two-controllers.json",
       {"ctrl", "slot=1", "ld", "1", "modify", "ldl=a", "\"logicaldrivelabel\"=b"},
       "",
       "Syntax error at \"logicaldrivelabel\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back() + " | " + c.config);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(RunWith(c.words, output, c.config), 1) << output;
    EXPECT_TRUE(ShowsUnwrapped(output, c.message)) << output;
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(ReadFile(m_topology), before);
  }
}

// "newarray" and "bootvolume" of "modify" may stand alone: each reaches its
// handler, which answers the missing value (the either-or error, the
// boot-volume options). Any other parameter word alone, either of these
// with an empty value, or either word on another command, stays a syntax
// error. Nothing is written.
TEST_F(CommandTextProcessTest, AModifyKeywordWithoutAValueReachesItsHandler) {
  const struct {
    const char* topology;
    const char* line;
    int status;
    const char* shown;
  } cases[] = {
      {"move-lab.json", "ctrl slot=0 ld 3 modify newarray", 1,
       "Error: Either an existing array must be specified using the 'newarray=' option, or a list of unassigned "
       "physical drive must be specified using the 'drives=' option."},
      {"move-lab.json", "ctrl slot=0 ld 3 modify newarray drives=?", 0,
       "Available options are:\n   physicaldrive 1I:1:5"},
      {"move-lab.json", "ctrl slot=0 ld 1 modify bootvolume", 0, "Available options are:\n   primary"},
      {"move-lab.json", "ctrl slot=0 modify bootvolume", 0, "Available options are:\n   none\n"},
      {"move-lab.json", "ctrl slot=0 ld 1 modify bootvolume=", 1, "Error: Syntax error at \"bootvolume\""},
      {"move-lab.json", "ctrl slot=0 ld 3 modify newarray=", 1, "Error: Syntax error at \"newarray\""},
      {"move-lab.json", "ctrl slot=0 ld 1 modify raid", 1, "Error: Syntax error at \"raid\""},
      {"move-lab.json", "ctrl slot=0 ld 1 show newarray", 1, "Error: Syntax error at \"newarray\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    Words words;
    std::istringstream in(c.line);
    for (std::string word; in >> word;) words.push_back(word);
    EXPECT_EQ(RunWith(words, output), c.status) << output;
    EXPECT_TRUE(ShowsUnwrapped(output, c.shown)) << output;
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(ReadFile(m_topology), before);
  }
}

// What is stored is what was typed: a value given as one argument or one
// configuration line is that value whole, everything after its first "="
// (a backslash is itself, a quote is a quote), and a name written with
// quotes keeps its value's case.
TEST_F(CommandTextProcessTest, ALabelIsStoredAsTyped) {
  const struct {
    const char* topology;
    Words words;
    std::string config;
    int slot;
    std::string label;
  } cases[] = {
      // A value quoted already, or a parameter quoted whole, is the text
      // inside those quotes: no word of it is the command's.
      {"single-controller.json", {"ctrl", "slot=0", "ld", "1", "modify", "ldl=\"x forced\""}, "", 0, "x forced"},
      {"single-controller.json", {"ctrl", "slot=0", "ld", "1", "modify", "\"ldl=x forced\""}, "", 0, "x forced"},
      // After the one "=" of a whole command given as one argument.
      {"single-controller.json", {"ctrl first ld 1 modify ldl=12\"disk"}, "", 0, "12\"disk"},
      {"single-controller.json", {"ctrl", "slot=0", "ld", "1", "modify", "ldl=dir\\\" forced"}, "", 0,
       "dir\\\" forced"},
      {"single-controller.json",
       {"-configfile", "{file}", "ctrl", "slot=0", "ld", "1", "modify"},
       "logicaldrivelabel=a\" ; ctrl slot 0 ld 1 delete forced ; \"\n",
       0,
       "a\" ; ctrl slot 0 ld 1 delete forced ; \""},
      {"single-controller.json",
       {"-configfile", "{file}", "ctrl", "slot=0", "ld", "1", "modify"},
       "logicaldrivelabel=Tab\there\r\n",
       0,
       "Tab here"},
      {"single-controller.json", {"ctrl", "slot=0", "ld", "1", "modify", "ldl=caf\xC3\xA9\x1B"}, "", 0, "caf   "},
      {"two-controllers.json", {"ctrl", "slot=1", "ld", "1", "modify", "\"logicaldrivelabel\"=MyLabel"}, "", 1,
       "MyLabel"},
      {"two-controllers.json", {"ctrl", "slot=1", "ld", "1", "modify", "logical\"drivelabel\"=MyLabel"}, "", 1,
       "MyLabel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back() + " | " + c.config);
    Load(c.topology);
    std::string output;
    EXPECT_EQ(RunWith(c.words, output, c.config), 0) << output;
    EXPECT_EQ(Label(c.slot, 0), c.label) << output;
    // A byte the label field cannot hold is stored as a blank, without a
    // word: the label's one warning is that of its length.
    EXPECT_FALSE(ShowsUnwrapped(output, "Warning:")) << output;
  }
}

// A value that is a short form ("x" for exit, "del" for delete) is read as
// that short form's long form, a label's as typed; either way it stays the
// value of its own parameter and never becomes a command: a refused value
// writes nothing, a label is stored as typed.
TEST_F(CommandTextProcessTest, AShortFormValueStaysItsParametersValue) {
  const struct {
    Words words;
    int status;
    const char* shown;  // what a refusal shows
    const char* label;  // else the first logical drive's label
  } cases[] = {
      {{"ctrl", "slot=0", "create", "type=ldcache", "drives=1I:1:5,1I:1:6", "datald=1", "cachealgorithm=x"},
       1, "cachealgorithm=exit", nullptr},
      {{"ctrl", "slot=0", "create", "type=ld", "drives=1I:1:5,1I:1:6", "raid=x"}, 1,
       "Error: \"raid=exit\" is not a valid option", nullptr},
      {{"ctrl", "slot=0", "create", "type=ld", "drives=1I:1:5,1I:1:6", "raid=\"x\""}, 1,
       "Error: \"raid=exit\" is not a valid option", nullptr},
      {{"ctrl", "slot=0", "ld", "1", "delete", "forced=x"}, 1, "Error: \"forced\"  See help for usage.", nullptr},
      {{"ctrl", "slot=0", "ld", "1", "modify", "rp=x;", "ctrl", "slot=0", "ld", "1", "delete", "forced"}, 1,
       "Error: Syntax error at \"delete\"", nullptr},
      {{"ctrl", "sn=x", "ld", "1", "delete", "forced"}, 1, "\"serialnumber=exit\" was not detected.", nullptr},
      {{"ctrl", "slot=0", "ld", "1", "modify", "ldl=x"}, 0, "", "x"},
      {{"ctrl", "slot=0", "ld", "1", "modify", "ldl=del"}, 0, "", "del"},
      {{"ctrl", "slot=0", "ld", "1", "modify", "ldl==x"}, 0, "", "=x"},
      {{"ctrl", "slot=0", "ld", "1", "modify", "ldl=x;", "x"}, 1, "Error: Syntax error at \"exit\"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    Load("ssd-caching-lab.json");
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(RunWith(c.words, output), c.status) << output;
    if (c.label == nullptr) {
      EXPECT_TRUE(ShowsUnwrapped(output, c.shown)) << output;
      EXPECT_EQ(Writes(), 0u);
      EXPECT_EQ(ReadFile(m_topology), before);
    } else {
      EXPECT_EQ(Label(0, 0), c.label) << output;
    }
  }
}

// Texts that read as blanks, tabs and long runs of quotes or ";": read in
// one pass, the command after them runs.
TEST_F(CommandTextProcessTest, TabsAndLongTextsAreRead) {
  Load("two-controllers.json");
  const std::string semicolons(100000, ';');
  const struct {
    Words words;
    int status;
    const char* shown;
  } cases[] = {
      {{"ctrl\tfirst\tshow\tstatus"}, 0, "Controller Status: OK"},
      {{semicolons, semicolons, "ctrl", "slot=1", "show", "status"}, 0, "Controller Status: OK"},
      {{std::string(60000, '"') + "=" + std::string(60000, '"'), "ctrl", "slot=1", "show"}, 1, "Error:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front().substr(0, 30));
    std::string output;
    EXPECT_EQ(RunWith(c.words, output), c.status) << output.substr(0, 400);
    EXPECT_TRUE(ShowsUnwrapped(output, c.shown)) << output.substr(0, 400);
  }
}

// A secret named with quotes is the secret: masked where the command line
// is shown, and sent to the controller in its own case.
TEST_F(CommandTextProcessTest, ASecretNamedWithQuotesIsMaskedAndKeepsItsCase) {
  Load("two-controllers.json");
  for (const char* name : {"pass\"word\"", "p\"assword\"", "\"password\"", "\"\"password"}) {
    SCOPED_TRACE(name);
    std::string output;
    RunWith({"ctrl", "slot=1", "show", "status", std::string(name) + "=Leak5"}, output);
    EXPECT_TRUE(ShowsUnwrapped(output, "Command Line Entered:")) << output;
    EXPECT_EQ(output.find("eak5"), std::string::npos) << output;
  }
  Load("encryption-lab.json");
  const json before = Saved();
  std::string output;
  EXPECT_EQ(RunWith({"ctrl", "slot=1", "login", "user=crypto", "pass\"word\"=Crypto#Lab1"}, output), 0) << output;
  EXPECT_EQ(output.find("Invalid Password"), std::string::npos) << output;
}

// A value that the command server would read as more than itself (an "&"
// starting another field, a line end) is refused before anything is sent.
TEST_F(CommandTextProcessTest, ARemoteBodyHoldingAFieldOrLineEndIsNotSent) {
  const struct {
    std::string label;
    const char* named;
  } cases[] = {
      {"a&PV0=ctrl slot=2 ld 1 delete forced", "\"&\""},
      {"a&PN1=x", "\"&\""},
      {"a\r\nPV0=ctrl slot=2 ld 1 delete forced", "a carriage return"},
      {"a\nb", "a line feed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CommandServer server(json::array({qmvlk_test::Reply({{"Version", "8.4.13.0"}}), qmvlk_test::Reply({})}));
    std::string output;
    EXPECT_EQ(RunWith({"-server", server.address(), "ctrl", "slot=2", "ld", "1", "modify", "logicaldrivelabel=" + c.label},
                      output),
              1)
        << output;
    EXPECT_TRUE(ShowsUnwrapped(output, std::string("The command holds ") + c.named)) << output;
    for (const json& request : server.Requests())
      EXPECT_EQ(request.value("head", "").find("BeginCLICommand"), std::string::npos) << request.dump();
  }
  // A value with a quote goes as it always went, its quote escaped.
  CommandServer server(
      json::array({qmvlk_test::Reply({{"Version", "8.4.13.0"}}), qmvlk_test::Reply({{"Result", "0"}}), qmvlk_test::Reply({})}));
  std::string output;
  RunWith({"-server", server.address(), "ctrl", "slot=2", "ld", "1", "modify", "ldl=a\"b"}, output);
  bool sent = false;
  for (const json& request : server.Requests()) {
    if (request.value("head", "").find("BeginCLICommand") == std::string::npos) continue;
    sent = true;
    EXPECT_EQ(request.value("body", ""), "PN0=Command&PV0=ctrl slot=\"2\" ld 1 modify ldl=\"a\\\"b\"");
  }
  EXPECT_TRUE(sent) << output;
}

}  // namespace
