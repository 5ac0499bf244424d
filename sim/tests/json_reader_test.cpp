// The quick reader of topology JSON reads exactly what the general parser
// reads, down to the kind of each number, and leaves every text it cannot
// read so to the general parser.
#include "sim/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/json_values.h"

namespace Sim::Json {
namespace {

// Equal values of equal kinds all the way down (== alone takes 5 and 5u,
// or 0 and -0, for one another).
::testing::AssertionResult Same(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return ::testing::AssertionFailure() << a.dump() << " is not of the kind of " << b.dump();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
      if (it.key() != other.key()) return ::testing::AssertionFailure() << it.key() << " vs " << other.key();
      if (auto same = Same(*it, *other); !same) return same;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto same = Same(a[i], b[i]); !same) return same;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReaderTest, ReadsWhatTheGeneralParserReadsOrLeavesItToIt) {
  struct Case {
    std::string text;
    bool quick;            // read on the quick path
    // JSON the topology parser refuses: where its key is given twice.
    const char* twiceIn = nullptr;
  };
  const Case cases[] = {
      {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", true},
      {" \t\r\n{ } \n", true},
      {"[]", true},
      {"17", true},
      {"\"top\"", true},
      // Numbers: unsigned without a sign, signed with one, the extremes.
      {R"([0, -0, -7, 18446744073709551615, -9223372036854775808])", true},
      {"[18446744073709551616]", false},   // past 64 bits: a fraction to the general parser
      {"[-9223372036854775809]", false},
      {"[1.5, 2e3]", false},
      {"[1E3]", false},
      {"[01]", false},
      {"[-01]", false},
      {"[-]", false},
      {"[+1]", false},
      // Texts: the one-letter escapes on the quick path, the rest not.
      {R"(["a\"b\\c\/d\b\f\n\r\t"])", true},
      {R"(["\u0007\u0000\u007F\u004a"])", true},
      {R"(["\u00e9"])", false},
      {R"(["\ud83d\ude00"])", false},
      {R"(["\u12"])", false},
      {R"(["\u00g1"])", false},
      {"[\"caf\xc3\xa9\"]", false},
      {"[\"tab\there\"]", false},
      {"[\"del\x7f\"]", false},
      {R"(["\x"])", false},
      {R"(["open)", false},
      // A key given twice in one object says two things: refused, also
      // deep down; equal keys of different objects are no fault.
      {R"({"k": 1, "k": [2]})", false, "the top-level object"},
      {R"({"a": [{"b": {}}, {"k": 1, "j": 2, "k": 1}]})", false, "a[1]"},
      {R"({"a": {"b": [[], {"c": {"k": 1, "k": 1}}]}})", false, "a.b[1].c"},
      {R"({"k": {"k": 1}, "j": [{"k": 2}, {"k": 3}]})", true},
      // Faults of every kind.
      {"", false},
      {"   ", false},
      {"{", false},
      {"{\"a\" 1}", false},
      {"{\"a\": 1,}", false},
      {"[1,]", false},
      {"[1 2]", false},
      {"{a: 1}", false},
      {"[tru]", false},
      {"[nulll]", false},
      {"{} {}", false},
      {"[1] x", false},
      {"// note\n{}", false},
      // Nesting up to the limit, and past it.
      {Nested(kMaxDepth), true},
      {Nested(kMaxDepth + 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const nlohmann::json general = nlohmann::json::parse(c.text, nullptr, false);
    nlohmann::json quick;
    const bool read = ReadPlainJson(c.text, kMaxDepth, quick);
    EXPECT_EQ(read, c.quick);
    if (read) {
      EXPECT_TRUE(Same(quick, general));
    }

    // Whichever path reads it, the topology parser's answer is the general
    // parser's, within the nesting limit.
    nlohmann::json parsed;
    std::string error;
    const bool accepted =
        !general.is_discarded() && c.twiceIn == nullptr && c.text.find(Nested(kMaxDepth + 1)) == std::string::npos;
    EXPECT_EQ(Parse(c.text, parsed, error), accepted);
    if (c.twiceIn != nullptr) {
      EXPECT_EQ(error, std::string("the key \"k\" is given twice in ") + c.twiceIn);
    }
    if (accepted) {
      EXPECT_TRUE(Same(parsed, general));
    }
  }
}

TEST(JsonReaderTest, EveryBundledTopologyReadsOnTheQuickPathAsTheGeneralParserReadsIt) {
  const std::filesystem::path directory = std::filesystem::path(QMVLK_SOURCE_DIR) / "sim" / "topologies";
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json quick;
    ASSERT_TRUE(ReadPlainJson(text.str(), kMaxDepth, quick));
    EXPECT_TRUE(Same(quick, nlohmann::json::parse(text.str())));
    ++read;
  }
  EXPECT_GE(read, 10);
}

}  // namespace
}  // namespace Sim::Json
