// The readers of the command server's replies: numbers, the reply head and
// the flat JSON object.
#include <gtest/gtest.h>

#include "cli/runner/flat_json.h"
#include "cli/runner/http_client.h"

namespace {

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit. No digits give 0, so "- 5" is 0 because the blank follows the sign.
TEST(ReplyReadersTest, ParseInt) {
  const std::pair<const char*, int> cases[] = {{"  -42abc", -42}, {"+7", 7},          {"abc", 0},
                                               {"", 0},           {"- 5", 0},         {"2147483647", 2147483647},
                                               {"-2147483648", -2147483647 - 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text), value) << text;
  bool overflow = false;
  ParseInt("2147483648", &overflow);
  EXPECT_TRUE(overflow);
  // The flag is written on every call, not only on overflow: the true left by the call before has
  // to be cleared here.
  ParseInt("-2147483648", &overflow);
  EXPECT_FALSE(overflow);
  // Digits beyond 32 bits wrap, and say so.
  EXPECT_EQ(ParseInt("4294967297", &overflow), 1);
  EXPECT_TRUE(overflow);
  // One below the 32-bit minimum wraps round to the maximum.
  EXPECT_EQ(ParseInt("-2147483649", &overflow), 2147483647);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(ParseInt("abc", &overflow), 0);
  EXPECT_FALSE(overflow);
}

// Splitting the head and reading its length are separate steps: a negative or overflowing length
// still leaves a valid head. Of two Content-Length lines the last one counts (9, not 7), a blank
// value is 0, and a line without a colon is passed over.
TEST(ReplyReadersTest, ReplyHeadAndLength) {
  struct Case {
    std::string block;
    bool ok;
    bool lengthOk;
    uint32_t length;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, true, 5},
      {"HTTP/1.0 200 OK\r\nContent-Length:   \r\nX: y\r\n\r\n", true, true, 0},
      {"HTTP/1.0 200 OK\r\nno colon here\r\nContent-Length: 7\r\nContent-Length: 9\r\n\r\n", true, true, 9},
      {"HTTP/1.0 200 OK\r\nContent-Length: -3\r\n\r\n", true, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-Length: 268435457\r\n\r\n", true, true, 268435457},
      {"HTTP/1.0 200 OK\r\nContent-Length: 2147483647\r\n\r\n", true, true, 2147483647},
      {"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", true, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", false, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r", false, false, 0},
      {"HTTP/1.0 200 OK\r", false, false, 0},
      {"\r\n\r\n", false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    HttpReplyHead head;
    ASSERT_EQ(ParseReplyHead(c.block.data(), c.block.size(), head), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(head.statusLine, "HTTP/1.0 200 OK");
    // Starting at 1 shows that a length of 0 was really written.
    uint32_t length = 1;
    EXPECT_EQ(ReplyBodyLength(head, length), c.lengthOk);
    if (c.lengthOk) {
      EXPECT_EQ(length, c.length);
    }
  }
  HttpReplyHead head;
  const std::string block = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  ASSERT_TRUE(ParseReplyHead(block.data(), block.size(), head));
  // The offset counts from the start of the block, here 17 + 19 + 2 = 38.
  EXPECT_EQ(block.substr(head.bodyOffset), "hello");
}

TEST(ReplyReadersTest, RequestHead) {
  EXPECT_EQ(BuildRequestHead("GET", "/GetVariables.json", 0), "GET /GetVariables.json HTTP/1.0\r\n\r\n");
  EXPECT_EQ(BuildRequestHead("POST", "/ExitApplication.json", 0),
            "POST /ExitApplication.json HTTP/1.0\r\nContent-Length: 0\r\n\r\n");
}

TEST(ReplyReadersTest, FlatJson) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    std::string text;
    Map values;
  } cases[] = {
      {"{\"Version\":\"8.4.13.0\"}", {{"Version", "8.4.13.0"}}},
      {"{\"ReturnCode\" : 0 , \"Result\" : 3}", {{"ReturnCode", " 0 "}, {"Result", " 3"}}},
      {"{}", {{"", ""}}},
      {"{\"OutputBuffer\":\"a, b\"}", {{"OutputBuffer", "\"a"}, {" b\"", " b\""}}},
      {"{\"k\":\"1\",\"k\":\"2\"}", {{"k", "2"}}},
      {"{\"flag\"}", {{"flag", "flag"}}},
      {"{\"t\":\"10:20:30\"}", {{"t", "10:20:30"}}},
  };
  for (const Case& c : cases) {
    Map values;
    EXPECT_TRUE(ParseFlatJson(c.text, values)) << c.text;
    EXPECT_EQ(values, c.values) << c.text;
  }
  // A refused text leaves the caller's map as it was.
  for (const std::string& bad : std::vector<std::string>{"", "[1]", "{\"a\":\"b\"", "}", "{"}) {
    Map values{{"kept", "yes"}};
    EXPECT_FALSE(ParseFlatJson(bad, values)) << bad;
    EXPECT_EQ(values, (Map{{"kept", "yes"}}));
  }
}

TEST(ReplyReadersTest, UnescapeJsonValue) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\u0048\\u0069", "Hi"},
      {"\\u00e9", "\xE9"},
      {"\\u0141", "A"},
      {"\\u002C\\u0022", ",\""},
      {"say \\\"hi\\\"", "say \"hi\""},
      {"a\\\\b", "a\\b"},
      {"a\\\\n", "a\n"},
      {"one\\r\\ntwo", "one\r\ntwo"},
      {"tab\\t", "tab\\t"},
      {"x\\u0041", "x\\u0041"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnescapeJsonValue(in), out) << in;
}

}  // namespace
