/*
 * Checks the help topic table and the search over it, from splitting a query into words to laying
 * out the kept topics as documentation and examples. Table builds the topics afresh, and Positions
 * maps the topics a search kept back to their places in that table, so that expected results can
 * be written as plain topic numbers. These numbers count from 1 while the vector counts from 0, so
 * topic 55 is table[54]. A change in the order or number of topics therefore moves the
 * expectations of several tests at once.
 */
#include "cli/help/help_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/help/help_topic.h"

namespace {

using Cli::Help::CHelpSearch;
using Cli::Help::HelpTopic;

// Each call returns a copy of its own, which a test may change freely. The vector gives access by
// index, which the checks on single topics need.
std::vector<HelpTopic> Table() {
  Common::list<HelpTopic> topics;
  Cli::Help::AddHelpTopics(topics);
  return std::vector<HelpTopic>(topics.begin(), topics.end());
}

// Compares the texts field by field, since the position in the table is not part of a topic. Two
// topics count as different even if only their keywords differ, as topics 22 and 26 do.
bool Same(const HelpTopic& a, const HelpTopic& b) {
  return a.m_keywords == b.m_keywords && a.m_description == b.m_description && a.m_examples == b.m_examples &&
         a.m_target == b.m_target && a.m_command == b.m_command && a.m_syntax == b.m_syntax &&
         a.m_extraExamples == b.m_extraExamples;
}

// The 1-based table positions of the topics a search kept, matched in order.
std::vector<int> Positions(const CHelpSearch& search) {
  const std::vector<HelpTopic> table = Table();
  std::vector<int> positions;
  // Kept across the outer loop, so the scan only moves forward. A kept topic that stands earlier
  // in the table than the one before it is not found again: next runs to the end and the check
  // below fails.
  size_t next = 0;
  for (const HelpTopic& kept : search.m_topics) {
    while (next < table.size() && !Same(table[next], kept)) ++next;
    EXPECT_LT(next, table.size()) << "kept topic out of table order";
    // The increment does two jobs: it turns the index into a number counted from 1, and it steps
    // past the match so that the next kept topic needs a later row. A match at index 22 is stored
    // as 23.
    positions.push_back(static_cast<int>(++next));
  }
  return positions;
}

TEST(HelpTopicTableTest, HoldsTheTopicsInOrderWithTheirTrickyTexts) {
  const std::vector<HelpTopic> table = Table();
  // An assertion that ends the test, because the checks below index fixed topics up to 104 and
  // would read past the end of a shorter table.
  ASSERT_EQ(table.size(), 104u);
  int leadingBlank = 0;
  std::vector<int> withExtras;
  for (size_t i = 0; i < table.size(); ++i) {
    // A leading blank is part of the data: Tokenize makes an empty word of it, as its " x" case
    // shows.
    if (!table[i].m_keywords.empty() && table[i].m_keywords[0] == ' ') ++leadingBlank;
    if (!table[i].m_extraExamples.empty()) withExtras.push_back(static_cast<int>(i + 1));
    EXPECT_FALSE(table[i].m_description.empty()) << i + 1;
    EXPECT_FALSE(table[i].m_examples.empty()) << i + 1;
  }
  EXPECT_EQ(leadingBlank, 40);
  EXPECT_EQ(withExtras, std::vector<int>{55});

  // Topics 22 and 26 differ only in their keywords.
  HelpTopic tape = table[25];
  // Changes only the copy. Once the keywords agree, every other compared field must agree too.
  tape.m_keywords = table[21].m_keywords;
  EXPECT_TRUE(Same(tape, table[21]));

  struct Row {
    int topic;
    // A pointer to a member, so that one loop can check a different field of the topic in each
    // row.
    std::string HelpTopic::*field;
    std::string text;
  };
  const Row rows[] = {
      {1, &HelpTopic::m_command, "add"},
      {104, &HelpTopic::m_syntax, "-configfile <fullpath_to_filename>"},
      {104, &HelpTopic::m_command, " "},
      {2, &HelpTopic::m_keywords,
       " logical drive logicaldrive logicaldrives ld volume disk ldcache \"array accelerator\" array accelerator "
       "arrayaccelerator aa cache ratio cacheratio caching "},
      {5, &HelpTopic::m_keywords,
       " controller controllers \"array controller\" ctrl  logical drive logicaldrive logicaldrives ld volume disk "
       "ldcache kill delete remove array take off disconnect clear configuration "},
      {5, &HelpTopic::m_examples,
       "controller slot=5 array A delete forced\ncontroller slot=1 logicaldrive 2 delete\n"
       "controller slot=5 delete forced override"},
      {13, &HelpTopic::m_syntax,
       "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...]          [spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|none]"},
      {21, &HelpTopic::m_syntax, ""},
      {22, &HelpTopic::m_target,
       "can be any valid device except when using the \"config\" or \"ssdinfo\" parameter. In these cases, the "
       "specified target must be a controller."},
      {22, &HelpTopic::m_keywords, " show display print config layout detail verbose"},
      {27, &HelpTopic::m_syntax,
       "<file=filename> [ris=on|off] [ssdrpt=on|off] [xml=on|off] [zip=on|off] [logs=on|off]\n"},
      {40, &HelpTopic::m_command, ""},
      {55, &HelpTopic::m_target, "can be any valid logical volume, physical drive, or controller.."},
      {55, &HelpTopic::m_extraExamples,
       "controller slot=1 pd CN0:1:1 modify bootvolume=primary\ncontroller slot=1 pd cn0:1:1 modify bootvolume=none"},
      {58, &HelpTopic::m_keywords, "page pagination paginat e"},
      {65, &HelpTopic::m_description,
       "Specifies to flush and disable, or flush and enable the cache on one or all controllers."},
      {71, &HelpTopic::m_syntax, "<target> expresslocalencryption [encryptplaintext=yes]"},
      {103, &HelpTopic::m_syntax, "create [type=ldcache][drives=#:#:#][datald]=#\n[writepolicy=writethrough|writeback|?]"},
  };
  // The row {55, m_target}, for example, reads table[54].m_target.
  for (const Row& row : rows) EXPECT_EQ(table[row.topic - 1].*row.field, row.text) << "topic " << row.topic;

  const std::string& description55 = table[54].m_description;
  const std::string end55 = "along with the \"none\" option.\n\n";
  // Compares the tail alone, including both closing newlines, which a plain find would not tie to
  // the end.
  EXPECT_EQ(description55.substr(description55.size() - end55.size()), end55);
  EXPECT_NE(table[4].m_target.find("prompt. \nNOTE: Deleting"), std::string::npos);
  const std::string& examples34 = table[33].m_examples;
  EXPECT_NE(examples34.find("\nctrl slot=1 ld osname=\\\\.\\PhysicalDrive1 show\nctrl index=1 show\nctrl first show\n"),
            std::string::npos);
  EXPECT_EQ(examples34.back(), '\n');
}

// Outside quotes a blank ends a word and a lower-case s is dropped; capitals are then lowered, so
// "ssd" becomes "d" but "SHOW" becomes "show". Quotes keep blanks and s, join with the text beside
// them, and run to the end when left open.
TEST(HelpSearchTest, TokenizeSplitsQuotesAndDropsLowerCaseS) {
  using Words = std::vector<std::string>;
  const struct {
    std::string text;
    Words words;
  } cases[] = {
      {"drives", {"drive"}},
      {"show", {"how"}},
      {"SHOW ssd", {"d", "show"}},
      {"a  b", {"a", "b"}},
      {" x", {"", "x"}},
      {"x ", {"x"}},
      {" ", {""}},
      {"\"array controllers\" ctrl", {"array controllers", "ctrl"}},
      {"ab\"c d\"e", {"abc de"}},
      {"a\"\"b", {"ab"}},
      {"x \"open run", {"open run", "x"}},
      {"b a b", {"a", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // The set removes duplicates and sorts, so the expected words are listed in sorted order and
    // not in that of the text.
    const Common::set<std::string> words = CHelpSearch::Tokenize(c.text);
    EXPECT_EQ(Words(words.begin(), words.end()), c.words) << "[" << c.text << "]";
  }
}

// Query words are matched whole against the words of a topic's keywords: "paginat" finds topic 58,
// "pagin" nothing. "show" finds topics because both sides lose the s and become "how", while
// "SHOW" stays "show" and finds none. Quoted "array controllers" keeps its s and so misses the
// keyword "array controller".
TEST(HelpSearchTest, KeepsTheTopicsHoldingEveryQueryWordInTableOrder) {
  // An empty query has no word that could fail to match, so it keeps the whole table.
  std::vector<int> all;
  for (int i = 1; i <= 104; ++i) all.push_back(i);
  const std::vector<int> drives = {1, 2, 4, 5, 6, 8, 10, 11, 13, 15, 16, 18, 19, 48, 49, 50};
  const struct {
    std::string query;
    std::vector<int> topics;
  } cases[] = {
      {"drive", drives},
      {"drives", drives},
      {"show status", {23}},
      {"status show", {23}},
      {"show", {10, 22, 23, 24, 26, 60, 61}},
      {"SHOW", {}},
      {"SSD", {}},
      {"ssd", {28}},
      {"e", {42, 58}},
      {"paginat", {58}},
      {"pagin", {}},
      {"\"array controller\"",
       {3, 5, 6, 7, 10, 17, 21, 27, 28, 29, 30, 41, 42, 43, 44, 45, 46, 47, 51, 52, 53, 54, 55, 57, 70, 97}},
      {"array controller", {5, 10}},
      {"\"array controllers\"", {}},
      {"modify raid", {16}},
      {"password", {74, 75, 76, 81}},
      {"help", {}},
      {"version", {59}},
      // No topic holds the word, though the syntax overview lists it.
      {"flash", {}},
      {"", all},
  };
  for (const auto& c : cases) {
    const CHelpSearch search(c.query, "");
    EXPECT_EQ(Positions(search), c.topics) << "[" << c.query << "]";
    EXPECT_EQ(search.m_found, !c.topics.empty()) << "[" << c.query << "]";
  }
}

// The second argument chooses what comes first: empty gives the standard heading, a single blank
// gives none, and any other text takes the heading's place. A search without topics returns just
// that part, which is nothing at all for the blank.
TEST(HelpSearchTest, DocumentationLaysOutSyntaxLinesAndDescriptions) {
  const struct {
    std::string query;
    std::string intro;
    std::string text;
  } cases[] = {
      {"version", "",
       "The following documentation pertains to your search:\n\n  version\n"
       "   Displays the current version of the application and other software layers\n   "},
      {"xyz", "", "The following documentation pertains to your search:\n"},
      {"xyz", " ", ""},
      {"xyz", "The show command outputs information.\n", "The show command outputs information.\n"},
      {"rescan", " ",
       "<target> rescan \n   The rescan command detects newly added controllers. The target does not need\n"
       "   to be specified for this operation because rescan operates at the top level \n"
       "   to discover new controllers.\n   "},
      {"pagination", "",
       "The following documentation pertains to your search:\n\n  qmvlkcli -page\n"
       "   Allows the information to be paginated to fit within the number of rows of\n"
       "   the terminal (LINUX only).\n   "},
  };
  for (const auto& c : cases) EXPECT_EQ(CHelpSearch(c.query, c.intro).GetDocumentation(), c.text) << c.query;

  // With the heading left out, only later topics get their empty line; a
  // "target" topic prints its syntax unchanged.
  const std::string implicitTopics = CHelpSearch("implicit", " ").GetDocumentation();
  // Position 0 makes this a test of the beginning, so an empty line before the first topic would
  // fail it.
  EXPECT_EQ(implicitTopics.rfind("clear target\n   Clears the implicit target.", 0), 0u) << implicitTopics;
  EXPECT_NE(implicitTopics.find("   \nshow target\n"), std::string::npos) << implicitTopics;
  EXPECT_NE(implicitTopics.find("   \nset target <target>\n"), std::string::npos) << implicitTopics;

  // A "target" topic with an empty syntax prints no syntax line.
  EXPECT_EQ(CHelpSearch("abbreviations", "").GetDocumentation().rfind(
                "The following documentation pertains to your search:\n\n   Short forms", 0),
            0u);

  // A multi-line syntax continues under its prefix.
  EXPECT_EQ(CHelpSearch("modifyparitygroups sparetype", " ").GetDocumentation().rfind(
                "<target> add [drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n"
                "             [spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n"
                "             [sparetype=dedicated|autoreplace]\n",
                0),
            0u);
}

TEST(HelpSearchTest, ExamplesFollowEachOtherAndExtrasOnlyWhenAsked) {
  EXPECT_EQ(CHelpSearch("version", "").GetExamples(false), "Examples:\n   version\n");
  // Asking for extras adds a line of three blanks even for a topic that has none, so the flag is
  // not neutral here.
  EXPECT_EQ(CHelpSearch("version", "").GetExamples(true), "Examples:\n   version\n   \n");
  // The heading stays even when no topic was kept; a caller that wants no bare heading has to look
  // at m_found first.
  EXPECT_EQ(CHelpSearch("xyz", "").GetExamples(true), "Examples:\n");
  EXPECT_EQ(CHelpSearch("ver about", "").GetExamples(false), CHelpSearch("version", "").GetExamples(false));

  const std::string bootVolume =
      "Examples:\n"
      "   controller slot=1 ld 1 modify bootvolume=primary\n"
      "   controller slot=1 modify bootvolume=none\n"
      "   controller slot=1 ld 1 modify bootvolume=none\n";
  const CHelpSearch search("bootvolume", "");
  EXPECT_EQ(search.GetExamples(false), bootVolume);
  // The extras follow the ordinary examples directly, without a second heading.
  EXPECT_EQ(search.GetExamples(true), bootVolume +
                                          "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                                          "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n");

  // Two kept topics: no blank line between their examples.
  EXPECT_EQ(CHelpSearch("implicit", "").GetExamples(false),
            "Examples:\n   clear target\n   show target\n   set target controller slot=1\n"
            "   set target controller slot=1 array A\n");
  EXPECT_EQ(CHelpSearch("view", "").GetExamples(false), "Examples:\n   set view=physical\n   show view\n");
}

}  // namespace
