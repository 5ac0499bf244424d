// The interactive shell's command tree, completion and listing over it, and
// line reading from a script: the word table as built, the sorted child
// lists, the anchor rules of completion, and the words a line is cut into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/shell/cmd_line_processor.h"

namespace {

using VLKSCL_PRIVATE::CurrentCommandLine;

std::vector<std::string> Children(const CommandNode* node) {
  std::vector<std::string> words;
  for (const CommandNode* c = node->m_firstChild; c != nullptr; c = c->m_nextSibling) words.push_back(c->m_word);
  return words;
}

size_t CountNodes(const CommandNode* node) {
  size_t n = 0;
  for (const CommandNode* c = node->m_firstChild; c != nullptr; c = c->m_nextSibling) n += 1 + CountNodes(c);
  return n;
}

// An editor of its own for a test. Tree nodes are never freed, so the
// editors stay reachable for the rest of the run.
CmdLineProcessor& FreshEditor() {
  static auto* editors = new std::vector<CmdLineProcessor*>;
  editors->push_back(new CmdLineProcessor);
  return *editors->back();
}

// Reads one line through editor from a script of keys; what it wrote.
std::string ReadScripted(CmdLineProcessor& editor, const std::string& keys) {
  std::FILE* script = ::fmemopen(const_cast<char*>(keys.data()), keys.size(), "r");
  VLKSCL_PRIVATE::RunFile = script;
  testing::internal::CaptureStdout();
  editor.ReadLine();
  std::fflush(stdout);
  std::string shown = testing::internal::GetCapturedStdout();
  VLKSCL_PRIVATE::RunFile = nullptr;
  std::fclose(script);
  return shown;
}

class ShellTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    VLKSCL_PRIVATE::BuildCommandTree();
    CurrentCommandLine.SetBeep(true);
  }
  static CommandNode* Top(const char* word) { return CurrentCommandLine.FindTopLevelCommand(word); }
};

TEST_F(ShellTreeTest, TheBuiltTreeHoldsTheShellsVocabulary) {
  const CommandNode* root = CurrentCommandLine.Root();
  EXPECT_EQ(CountNodes(root), 362u);
  EXPECT_EQ(Children(root).size(), 53u);
  EXPECT_EQ(Children(Top("help")).size(), 77u);
  EXPECT_EQ(Children(Top("modify")).size(), 61u);
  EXPECT_EQ(Children(Top("ctrl")), Children(Top("controller")));
  EXPECT_EQ(Children(Top("slot")), Children(Top("serialnumber")));
  EXPECT_EQ(Children(Top("slot")).size(), 14u);
  EXPECT_EQ(Children(Top("exit")).size(), 0u);
  // Every child list is sorted bytewise, a prefix first.
  for (const CommandNode* c = root->m_firstChild; c != nullptr; c = c->m_nextSibling) {
    const std::vector<std::string> words = Children(c);
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end())) << c->m_word;
  }
  const std::vector<std::string> top = Children(root);
  const auto set = std::find(top.begin(), top.end(), "set");
  ASSERT_NE(set, top.end());
  EXPECT_EQ(*(set + 1), "setcache");
  // Word=value words under the top level; "ssdphysicaldrive" stands alone,
  // and so does "ssdpd" under "slot".
  for (const char* word : {"serialnumber", "slot", "ssdinfo", "ssdpd"}) EXPECT_EQ(Top(word)->m_standalone, 0) << word;
  EXPECT_EQ(Top("ssdphysicaldrive")->m_standalone, 1);
  const CommandNode* ssdpdUnderSlot = Top("slot")->m_firstChild;
  while (ssdpdUnderSlot != nullptr && ssdpdUnderSlot->m_word != "ssdpd") ssdpdUnderSlot = ssdpdUnderSlot->m_nextSibling;
  ASSERT_NE(ssdpdUnderSlot, nullptr);
  EXPECT_EQ(ssdpdUnderSlot->m_standalone, 1);
  EXPECT_EQ(Top("show")->m_handler, &CmdLineProcessor::Display_Subcommand_Usage);
  EXPECT_EQ(Top("slot=0"), Top("slot"));
}

TEST(ShellNodeTest, AddingKeepsSiblingsSortedAndRefusesADuplicate) {
  const std::vector<std::vector<const char*>> orders = {
      {"raidmode", "raid", "raid1writebuffering"},
      {"raid1writebuffering", "raidmode", "raid"},
      {"raid", "raid1writebuffering", "raidmode"},
  };
  for (const auto& order : orders) {
    CmdLineProcessor& editor = FreshEditor();
    CommandNode* parent = editor.AddCommand(nullptr, "modify", 1, nullptr, nullptr, nullptr);
    for (const char* word : order) editor.AddCommand(parent, word, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Children(parent), (std::vector<std::string>{"raid", "raid1writebuffering", "raidmode"}));
    EXPECT_EQ(editor.Root()->m_firstChild, parent);  // a null parent is the top level
  }
  CmdLineProcessor& editor = FreshEditor();
  CommandNode* empty = editor.AddCommand(nullptr, nullptr, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(empty->m_word, "");
  EXPECT_EQ(empty->m_helpText, "");
  EXPECT_EQ(empty->m_handler, &CmdLineProcessor::Display_Subcommand_Usage);
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        CommandNode* array = editor.AddCommand(nullptr, "array", 1, nullptr, nullptr, nullptr);
        editor.AddCommand(array, "show", 1, nullptr, nullptr, nullptr);
        editor.AddCommand(array, "show", 1, nullptr, nullptr, nullptr);
      },
      ::testing::ExitedWithCode(1),
      "\nDebug - Error show is not unique subcommand of array.\nCommand tree could not be built.\n");
}

TEST_F(ShellTreeTest, CompletionAnchorsOnTheNearestTopLevelWord) {
  struct Case {
    std::string line;
    unsigned result;
    std::string completed;
    bool bell;
  } cases[] = {
      {"sh", 1, "show ", false},
      {"ctrl sl", 1, "ctrl slot=", false},
      {"ctrl slot=0 sh", 1, "ctrl slot=0 show ", false},
      {"ctrl s", 2, "ctrl s", true},
      {"set", 0, "set", true},
      {"l", 4, "l", true},
      {"lo", 3, "log", true},
      {"ctrl   sl", 1, "ctrl slot=", false},
      {"SH", 0, "SH", true},
      {"exit", 0, "exit", false},  // no children: no bell
      {"", 0, "", false},
      {"\"", 0, "\"", true},  // a lone quote: nothing matches, nothing breaks
      {"", 0, "", false},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    testing::internal::CaptureStdout();
    const unsigned result = CurrentCommandLine.Complete(line, nullptr);
    std::fflush(stdout);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << c.line;
    EXPECT_EQ(line, c.completed) << c.line;
    EXPECT_EQ(shown.find('\a') != std::string::npos, c.bell) << c.line;
  }
  // More candidates than a fixed table would hold: an empty word after a
  // blank under "help" (77 followers) ends with nothing cut short.
  std::string line = "help a";
  testing::internal::CaptureStdout();
  EXPECT_EQ(CurrentCommandLine.Complete(line, nullptr), 5u);
  testing::internal::GetCapturedStdout();

  // With a cursor inside a word: the word before the cursor is completed,
  // the rest of that word dropped, and the cursor put after the suffix.
  line = "ctrl slxyz show";
  size_t pos = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(CurrentCommandLine.Complete(line, &pos), 1u);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(line, "ctrl slot= show");
  EXPECT_EQ(pos, 10u);
  // Positions past the end of the line are the end.
  line = "sh";
  pos = 40;
  testing::internal::CaptureStdout();
  EXPECT_EQ(CurrentCommandLine.Complete(line, &pos), 1u);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(line, "show ");
}

TEST_F(ShellTreeTest, ListingAndHelpPrintTheCandidates) {
  struct Case {
    std::string line;
    bool listed;
    std::string shown;
  } cases[] = {
      {"lo", true, "\n[ logicaldrive | login | logout ]\n"},
      {"ctrl s", true, "\n[ serialnumber | slot ]\n"},
      {"sh", false, ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CurrentCommandLine.ListCompletions(line, nullptr), c.listed) << c.line;
    const std::string shown = testing::internal::GetCapturedStdout();
    if (c.listed) {
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
  }
  std::string line = "nosuch";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CurrentCommandLine.ShowHelp(line));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid or Incomplete Command - No help available."),
            std::string::npos);
  line = "vers";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CurrentCommandLine.ShowHelp(line));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("\n(No help available)\n"), std::string::npos);
}

TEST_F(ShellTreeTest, ScriptedLinesAreCutIntoWordsAndRun) {
  struct Case {
    std::string keys;
    std::vector<std::string> words;
  } cases[] = {
      {"Ctrl  Slot\r", {"ctrl", "", "slot"}},
      {"show \r", {"show", ""}},
      {"set \"TREE\" x\r", {"set", "TREE", "x"}},
      {"# note\r", {}},
      // Tab, Tab with the cursor after the "s" collapses the blanks before
      // it; the cursor stays within the shorter line, and the next key is
      // added at its end.
      {"ctrl          s show\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\t\tx\r", {"ctrl", "s", "showx"}},
  };
  for (const Case& c : cases) {
    ReadScripted(CurrentCommandLine, c.keys);
    const auto& words = CurrentCommandLine.Words();
    EXPECT_EQ(CurrentCommandLine.WordCount(), c.words.size()) << c.keys;
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + CurrentCommandLine.WordCount()), c.words)
        << c.keys;
  }
  std::string many;
  for (int i = 0; i < 26; ++i) {
    many += 'w';
    many += std::to_string(i);
    many += ' ';
  }
  many.back() = '\r';
  ReadScripted(CurrentCommandLine, many);
  EXPECT_EQ(CurrentCommandLine.WordCount(), 25u);

  // A quit with no children prints the bare usage; an unknown word is an
  // invalid command. The script's end reads as Enter.
  struct Run {
    std::string keys;
    std::string shown;
  } runs[] = {{"quit", "\nInvalid Arguments"}, {"nosuchword", "\nInvalid Command"}};
  for (const Run& r : runs) {
    std::FILE* script = ::fmemopen(const_cast<char*>(r.keys.data()), r.keys.size(), "r");
    VLKSCL_PRIVATE::RunFile = script;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CurrentCommandLine.ProcessLine());
    std::fflush(stdout);
    const std::string shown = testing::internal::GetCapturedStdout();
    VLKSCL_PRIVATE::RunFile = nullptr;
    std::fclose(script);
    EXPECT_NE(shown.find(r.shown), std::string::npos) << shown;
  }
}

TEST_F(ShellTreeTest, TheHelpCommandListsWordsPrintsTheTreeOrExplainsAWord) {
  struct Case {
    std::string keys;
    int result;
    std::string starts;
  } cases[] = {
      // Every node has the same (empty) help text, so the top level is one
      // group, and only its last word's subtree would follow.
      {"help \"TREE\"\r", 1, "\nadd | all | array | clear | "},
      // Unquoted, "tree" is lower case and no top-level word: the top
      // level's own help text.
      {"help tree\r", 0, "\n\nInvalid or Incomplete Command - No help available."},
      {"help\r", 0, "\nadd all  array  clear "},
      {"help show\r", 0, "\n(No help available)"},
  };
  for (const Case& c : cases) {
    ReadScripted(CurrentCommandLine, c.keys);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CurrentCommandLine.ShowWordHelp(), c.result) << c.keys;
    std::fflush(stdout);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.compare(0, c.starts.size(), c.starts), 0) << c.keys << shown;
    if (c.result == 1) {
      EXPECT_NE(shown.find("| target | version\n"), std::string::npos) << shown;
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
    }
  }
}

// A linked node shares the children of the node it links to, and the tree
// printed shows them below it; a link back to an ancestor ends both walks.
TEST(ShellLinkTest, ALinkedNodeSharesAndPrintsTheChildrenOfItsTarget) {
  const struct {
    bool linkBack;  // "array" also holds "again", linked to "array"
    std::string printed;
  } cases[] = {
      {false, "array | ld\n\tdelete | show\n"},
      {true, "array | ld\n\tagain | delete | show\n"},
  };
  for (const auto& c : cases) {
    CmdLineProcessor& editor = FreshEditor();
    CommandNode* array = editor.AddCommand(nullptr, "array", 1, nullptr, nullptr, nullptr);
    editor.AddCommand(array, "show", 1, nullptr, nullptr, nullptr);
    editor.AddCommand(array, "delete", 1, nullptr, nullptr, nullptr);
    if (c.linkBack) editor.AddCommand(array, "again", 1, array, nullptr, nullptr);
    CommandNode* ld = editor.AddCommand(nullptr, "ld", 1, array, nullptr, nullptr);
    editor.ResolveLinks(editor.Root());
    EXPECT_EQ(Children(ld), Children(array));
    testing::internal::CaptureStdout();
    editor.PrintTree(editor.Root(), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  }
}

// Word motion: right to the start of the next word, or to the first blank
// after a last word followed only by blanks, else nowhere; left to the
// first character of the word before the cursor.
TEST(ShellWordMotionTest, WordsAreFoundRightAndLeft) {
  const struct {
    bool right;
    std::string line;
    size_t from;
    size_t to;
  } cases[] = {
      {true, "show config", 0, 5},  {true, "show config", 2, 5}, {true, "show config", 4, 5},
      {true, "show   ", 0, 4},      {true, "show", 1, 1},        {true, "show  ", 5, 5},
      {true, "show config", 5, 5},  {false, "ctrl slot", 9, 5},  {false, "ctrl slot", 5, 0},
      {false, "ctrl  ", 6, 0},      {false, "ctrl slot", 7, 5},
  };
  CmdLineProcessor& editor = FreshEditor();
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const size_t to = c.right ? editor.WordRight(c.from, c.line) : editor.WordLeft(c.from, c.line);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(to, c.to) << c.line << " from " << c.from << (c.right ? " right" : " left");
  }
}

TEST(ShellHistoryTest, AcceptedLinesGoBeforeTheBlankEntryAndUpWalksBack) {
  CmdLineProcessor& editor = FreshEditor();
  ReadScripted(editor, "\r");  // an empty line leaves the history alone
  EXPECT_TRUE(editor.History().empty());
  ReadScripted(editor, "a\r");
  ReadScripted(editor, "b\r");
  EXPECT_EQ(editor.History(), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(editor.HistoryIndex(), 2);
  // Up shows 'b', Up again 'a', a third Up rings the bell; Enter accepts 'a'.
  std::string shown = ReadScripted(editor, "\x1b[A\x1b[A\x1b[A\r");
  EXPECT_NE(shown.find("b"), std::string::npos);
  EXPECT_NE(shown.find('\a'), std::string::npos);
  EXPECT_EQ(editor.Words().front(), "a");
  // Editing keys: 'show', Left twice, 'X' gives 'shXow'; Backspace at the
  // start rings nothing, Left there does; Delete at the end rings.
  shown = ReadScripted(editor, "\x7f");
  EXPECT_EQ(shown.find('\a'), std::string::npos);
  shown = ReadScripted(editor, "show\x1b[D\x1b[DX\r");
  EXPECT_EQ(editor.Words().front(), "shxow");
  EXPECT_NE(ReadScripted(editor, "\x1b[D\r").find('\a'), std::string::npos);
  EXPECT_NE(ReadScripted(editor, "x\x1b[3~\r").find('\a'), std::string::npos);
  // A comment line is stored, then emptied, and gives no words.
  const size_t size = editor.History().size();
  ReadScripted(editor, "# note\r");
  EXPECT_EQ(editor.History().size(), size + 1);
  EXPECT_EQ(editor.WordCount(), 0u);
  EXPECT_EQ(std::count(editor.History().begin(), editor.History().end(), ""), 2);
}

}  // namespace
