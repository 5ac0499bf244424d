// ParseNumber and ParseNumber64 as the encryption commands read limits and
// counts: blanks, one sign, digits up to the first non-digit.
#include <gtest/gtest.h>

#include <limits>

#include "cli/dispatch/parse_number.h"

namespace {

TEST(ParseNumberTest, DigitsAfterBlanksAndOneSign) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {{"  +42abc", 42}, {"abc", 0}, {"", 0}, {"32", 32}, {"\t7 8", 7}, {"+-3", 0}, {"-1", 0xFFFFFFFFu}};
  for (const auto& c : cases) EXPECT_EQ(c.value, ParseNumber(c.text)) << c.text;
}

TEST(ParseNumberTest, SixtyFourBitsWrapLikeTheirWidth) {
  EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), ParseNumber64("-1"));
  EXPECT_EQ(4294967296u, ParseNumber64("4294967296"));
  EXPECT_EQ(0u, ParseNumber("4294967296"));
}

}  // namespace
