// The escaping of free text in dialog records: each table's characters and
// their order, what stays untouched, and the round trip the client relies
// on.

#include <gtest/gtest.h>

#include <string>

#include "sal/dialogs/record_text.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(RecordTextTest, PercentEscapeWritesEachListedCharacterAndKeepsTheRest) {
  const Case cases[] = {
      {"", ""},
      {"plain text 123 <>@#+,/:=^\\", "plain text 123 <>@#+,/:=^\\"},
      {"50%;", "50%25%3B"},
      {"a|b", "a|b"},
      {"\"$&'", "%22%24%26%27"},
      {"?[]`{}", "%3F%5B%5D%60%7B%7D"},
      {"tab\there", "tab%09here"},
      // The "%" of a code already in the text is escaped, the code is not
      // decoded.
      {"%3B", "%253B"},
      {"\xe2\x80\x9d\xff", "\xe2\x80\x9d\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, VLKSAL::PercentEscape(c.input)) << c.input;
}

TEST(RecordTextTest, PercentEscapeBarWritesOnlyPercentAndBar) {
  const Case cases[] = {
      {"", ""},
      {"what's ;up?", "what's ;up?"},
      {"a|b||", "a%7Cb%7C%7C"},
      {"%7C|", "%257C%7C"},
      {"100%", "100%25"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, VLKSAL::PercentEscapeBar(c.input)) << c.input;
}

TEST(RecordTextTest, PercentUnescapeDecodesItsTableInOrder) {
  const std::string tenTimes = "%" + std::string("25252525252525252525");
  const Case cases[] = {
      {"", ""},
      {"nothing to do", "nothing to do"},
      {"%2525", "%"},
      {"%25252525", "%"},
      {"%20%22%40%23%24%26%2B%2C%2F%3A%3B%3C%3D%3E%3F", " \"@#$&+,/:;<=>?"},
      {"%5B%5C%5D%5E%60%7B%7C%7D%09", "[\\]^`{|}\t"},
      {"%E2%80%9Dq%E2%80%9D %E2%80%99", "\"q\" '"},
      // An escaped apostrophe stays escaped.
      {"%27", "%27"},
      // Lower-case codes are not codes of the table.
      {"%3b", "%3b"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, VLKSAL::PercentUnescape(c.input)) << c.input;
  EXPECT_EQ("%", VLKSAL::PercentUnescape(tenTimes));
  EXPECT_EQ("%25", VLKSAL::PercentUnescape(tenTimes + "25"));
}

TEST(RecordTextTest, UnescapeGivesBackWhatEscapeWrote) {
  for (const char* text : {"Pet's name?", "a;b|c%d\"e$f&g[h]i`j{k}l\tm", "100% sure"}) {
    const std::string input(text);
    const std::string back = VLKSAL::PercentUnescape(VLKSAL::PercentEscape(input));
    if (input.find('\'') == std::string::npos) {
      EXPECT_EQ(input, back);
    } else {
      std::string expected = input;
      VLKSAL::ReplaceAll(expected, "'", "%27");
      EXPECT_EQ(expected, back);
    }
  }
  EXPECT_EQ("a|b%c", VLKSAL::PercentUnescape(VLKSAL::PercentEscapeBar("a|b%c")));
  // A text holding a code comes back decoded.
  EXPECT_EQ("x\"y", VLKSAL::PercentUnescape(VLKSAL::PercentEscape("x%22y")));
}

TEST(RecordTextTest, PercentUnescapePercentOnlyUndoesPercent) {
  EXPECT_EQ("%7C%", VLKSAL::PercentUnescapePercent("%257C%25"));
  EXPECT_EQ("", VLKSAL::PercentUnescapePercent(""));
}

TEST(RecordTextTest, ReplaceAllNeverSearchesWhatItInserted) {
  std::string text = "%%";
  VLKSAL::ReplaceAll(text, "%", "%25");
  EXPECT_EQ("%25%25", text);
  text = "aaa";
  VLKSAL::ReplaceAll(text, "aa", "a");
  EXPECT_EQ("aa", text);
}

}  // namespace
