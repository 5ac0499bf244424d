// The reader of command text: quoted runs and escapes as the words see
// them, tabs, where a word ends, and the ";" that ends a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/words/command_text_tokenizer.h"

namespace {

using Texts = std::vector<std::string>;
using namespace std::string_literals;

// One text through every word reader: the blanks its tabs become, the
// words read from that (without and with their quotes) and where its first
// word ends.
TEST(CommandTextTokenizerTest, WordsTabsAndWordEndsReadTheSameQuotedRuns) {
  struct Case {
    std::string text;
    std::string blanked;  // tabs outside quoted runs made blanks
    Texts words;          // of blanked, quotes read
    Texts kept;           // of blanked, quotes kept
    size_t firstEnd;      // end of the word at 0, in blanked
  } cases[] = {
      {"k=\"a b\" c", "k=\"a b\" c", {"k=a b", "c"}, {"k=\"a b\"", "c"}, 7},
      // A backslash is an ordinary character, inside a run too: the '"'
      // after it closes the run (the label dir\, then the word forced).
      {"ldl=\"dir\\\" forced", "ldl=\"dir\\\" forced", {"ldl=dir\\", "forced"}, {"ldl=\"dir\\\"", "forced"}, 10},
      {"k=\"a\\\\\" c", "k=\"a\\\\\" c", {"k=a\\\\", "c"}, {"k=\"a\\\\\"", "c"}, 7},
      {"k=\"a\\x\" c", "k=\"a\\x\" c", {"k=a\\x", "c"}, {"k=\"a\\x\"", "c"}, 7},
      {"a\\\"b c\" d", "a\\\"b c\" d", {"a\\b c", "d"}, {"a\\\"b c\"", "d"}, 7},
      // The escape of a value the tool wrote: one '"' of its run.
      {"k=\"a\0\" b\" c"s, "k=\"a\0\" b\" c"s, {"k=a\" b", "c"}, {"k=\"a\0\" b\""s, "c"}, 9},
      // Blanks: a run of them is one; a leading one gives an empty word, a
      // trailing one none; an empty pair of quotes is an empty word.
      {"a   b", "a   b", {"a", "b"}, {"a", "b"}, 1},
      {" a", " a", {"", "a"}, {"", "a"}, 0},
      {"a ", "a ", {"a"}, {"a"}, 1},
      {"\"\" x", "\"\" x", {"", "x"}, {"\"\"", "x"}, 2},
      // A tab between words is a blank; one inside a run is the value's.
      {"a\tk=\"x\ty\"\tb", "a k=\"x\ty\" b", {"a", "k=x\ty", "b"}, {"a", "k=\"x\ty\"", "b"}, 1},
      {"k=\"a\\\"\tb\"\tc", "k=\"a\\\" b\"\tc", {"k=a\\", "b\tc"}, {"k=\"a\\\"", "b\"\tc"}, 6},
      // ";" and "=" inside a run are the run's.
      {"k=\"a;b=c\" d", "k=\"a;b=c\" d", {"k=a;b=c", "d"}, {"k=\"a;b=c\"", "d"}, 9},
      // A run in the middle of a word belongs to that word.
      {"a\"b c\"d e", "a\"b c\"d e", {"ab cd", "e"}, {"a\"b c\"d", "e"}, 7},
      // An unclosed run takes the rest, tabs included.
      {"x \"a\tb c", "x \"a\tb c", {"x", "a\tb c"}, {"x", "\"a\tb c"}, 1},
      {"\"a\tb c", "\"a\tb c", {"a\tb c"}, {"\"a\tb c"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string blanked = c.text;
    TabsToBlanks(blanked);
    EXPECT_EQ(blanked, c.blanked);
    EXPECT_EQ(SplitQuoted(blanked, false, ' '), c.words);
    EXPECT_EQ(SplitQuoted(blanked, true, ' '), c.kept);
    EXPECT_EQ(WordEnd(blanked, 0, ' '), c.firstEnd);
  }
}

// The commands of a ";" line: only a value quoted right after its "="
// and closed where a word ends protects its ";".
TEST(CommandTextTokenizerTest, OnlyAQuotedValueProtectsItsSemicolon) {
  const struct {
    std::string text;
    Texts pieces;
  } cases[] = {
      {"", {""}},
      {";", {"", ""}},
      {"ldl=\"My Label\";show", {"ldl=\"My Label\"", "show"}},
      {"login password=\"a;b\" ; show", {"login password=\"a;b\" ", " show"}},
      {"ctrl slot=0 ld 1 modify ldl=\"a;ctrl slot=0 show status\" forced",
       {"ctrl slot=0 ld 1 modify ldl=\"a;ctrl slot=0 show status\" forced"}},
      {"x=\"\";y", {"x=\"\"", "y"}},
      // A typed backslash escapes nothing: the quote after it closes.
      {"x=\"a\\\" ;b\" ; c", {"x=\"a\\\" ", "b\" ", " c"}},
      {"x=\"\\\\\";y", {"x=\"\\\\\"", "y"}},
      // The tool's escaped quote closes nothing, even before a ";".
      {"x=\"a\0\" ;b\" ; c"s, {"x=\"a\0\" ;b\" "s, " c"}},
      {"x=\"a\0\";b\";c"s, {"x=\"a\0\";b\""s, "c"}},
      // A tab after the close ends the value's word, as a blank does.
      {"m ldl=\"a;b\"\tforced;show", {"m ldl=\"a;b\"\tforced", "show"}},
      {"m ldl=\"a\"b;c\"\td;show", {"m ldl=\"a\"b;c\"\td", "show"}},
      // A '"' inside the value that ends no word closes nothing.
      {"x=\"a\"b;c\";d", {"x=\"a\"b;c\"", "d"}},
      // A '"' not after "=", or one that never closes, protects nothing:
      // the words would read a run here, the commands do not.
      {"a \"b;c\" d", {"a \"b", "c\" d"}},
      {"k\"=v;w\"", {"k\"=v", "w\""}},
      {"x=\"open;show", {"x=\"open", "show"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommandText(c.text), c.pieces);
  }
}

// A value written with ValueAsQuotedRun is one value to every reader,
// whatever it holds: one command, one word, read back byte for byte.
TEST(CommandTextTokenizerTest, AValueAsQuotedRunReadsBackWhole) {
  const std::string values[] = {"",      "plain", "a b",   "a\tb",  "a;b",  "\"",     "\"\"",    "a\"b\"c",
                                "\\",    "a\\",   "\\\"",  "a\\\\", "\\x",  "x=\"y",  "\" ; c=\"", "\t;\t",
                                "ends\\\"", "caf\xC3\xA9 \xE2\x82\xAC", "\0"s, "a\0"s, "\0\";x"s};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    std::string text = "m k=" + ValueAsQuotedRun(value) + "\tn;show";
    const Texts pieces = SplitCommandText(text);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1], "show");
    std::string piece = pieces[0];
    TabsToBlanks(piece);
    EXPECT_EQ(SplitQuoted(piece, false, ' '), (Texts{"m", "k=" + value, "n"}));
    // Kept with its quotes, the word reads the same again.
    const Texts kept = SplitQuoted(piece, true, ' ');
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(SplitQuoted(kept[1], false, ' '), (Texts{"k=" + value}));
  }
}

// What the other readers make of a text: a quote left open, the name of a
// word (quotes dropped, to its first "="), and the text as it is shown,
// each tool-made escape as a backslash.
TEST(CommandTextTokenizerTest, OpenQuotesNamesAndShownTexts) {
  const struct {
    std::string text;
    bool open;
    std::string name;
    std::string shown;
  } cases[] = {
      {"ldl=12\"disk", true, "ldl", "ldl=12\"disk"},
      {"ldl=\"a\" ", false, "ldl", "ldl=\"a\" "},
      {"ldl=a\" ", true, "ldl", "ldl=a\" "},
      {"pass\"word\"=Leak5", false, "password", "pass\"word\"=Leak5"},
      {"\"\"password=x", false, "password", "\"\"password=x"},
      {"\"a=b\"=c", false, "a", "\"a=b\"=c"},
      {"k=\"a\0\"b\""s, false, "k", "k=\"a\\\"b\""},
      {"k=\"a\0\""s, true, "k", "k=\"a\\\""},
      {"plain", false, "plain", "plain"},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HasOpenQuote(c.text), c.open);
    EXPECT_EQ(ParameterName(c.text), c.name);
    EXPECT_EQ(ShownCommandText(c.text), c.shown);
  }
}

// Texts built to make a reader go back over what it read: each is read in
// one pass, and every piece it makes is the size of its own text.
TEST(CommandTextTokenizerTest, LongTextsOfQuotesAndSemicolonsAreReadWhole) {
  const std::string quotes = std::string(60000, '"') + "=" + std::string(60000, '"');
  EXPECT_EQ(SplitCommandText(quotes), (Texts{quotes}));
  std::string opens;
  for (int i = 0; i < 40000; ++i) opens += "k=\"x;";
  const Texts pieces = SplitCommandText(opens);
  ASSERT_EQ(pieces.size(), 40001u);
  EXPECT_EQ(pieces.front(), "k=\"x");
  EXPECT_EQ(pieces.back(), "");
  const Texts empties = SplitCommandText(std::string(200001, ';'));
  ASSERT_EQ(empties.size(), 200002u);
  for (const std::string& piece : empties) ASSERT_LT(piece.capacity(), 32u);
}

}  // namespace
