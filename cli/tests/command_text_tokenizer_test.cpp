// The reader of command text: quoted runs and escapes as the words see
// them, tabs, where a word ends, and the ";" that ends a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/words/command_text_tokenizer.h"

namespace {

using Texts = std::vector<std::string>;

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
      // Escapes inside a run: \" and \\ are one character; any other
      // backslash is itself.
      {"k=\"a\\\" b\" c", "k=\"a\\\" b\" c", {"k=a\" b", "c"}, {"k=\"a\\\" b\"", "c"}, 9},
      {"k=\"a\\\\\" c", "k=\"a\\\\\" c", {"k=a\\", "c"}, {"k=\"a\\\\\"", "c"}, 7},
      {"k=\"a\\x\" c", "k=\"a\\x\" c", {"k=a\\x", "c"}, {"k=\"a\\x\"", "c"}, 7},
      // Outside a run a backslash escapes nothing: the '"' after it opens.
      {"a\\\"b c\" d", "a\\\"b c\" d", {"a\\b c", "d"}, {"a\\\"b c\"", "d"}, 7},
      // A tab between words is a blank; one inside a run is the value's.
      {"a\tk=\"x\ty\"\tb", "a k=\"x\ty\" b", {"a", "k=x\ty", "b"}, {"a", "k=\"x\ty\"", "b"}, 1},
      {"k=\"a\\\"\tb\"\tc", "k=\"a\\\"\tb\" c", {"k=a\"\tb", "c"}, {"k=\"a\\\"\tb\"", "c"}, 9},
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
      {"x=\"\";y", {"x=\"\"", "y"}},
      // An escaped quote closes nothing, even before a blank or a ";".
      {"x=\"a\\\" ;b\" ; c", {"x=\"a\\\" ;b\" ", " c"}},
      {"x=\"a\\\";b\";c", {"x=\"a\\\";b\"", "c"}},
      // An escaped backslash before the close leaves the close a close.
      {"x=\"\\\\\";y", {"x=\"\\\\\"", "y"}},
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

// A value written with QuotedValue is one value to every reader, whatever
// it holds: one command, one word, read back byte for byte.
TEST(CommandTextTokenizerTest, AQuotedValueReadsBackWhole) {
  const char* const values[] = {"",      "plain", "a b",   "a\tb",  "a;b",  "\"",     "\"\"",    "a\"b\"c",
                                "\\",    "a\\",   "\\\"",  "a\\\\", "\\x",  "x=\"y",  "\" ; c=\"", "\t;\t",
                                "ends\\\"", "caf\xC3\xA9 \xE2\x82\xAC"};
  for (const std::string value : values) {
    SCOPED_TRACE(value);
    std::string text = "m k=" + QuotedValue(value) + "\tn;show";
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

}  // namespace
