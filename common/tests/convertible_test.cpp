#include "common/convertible.h"

#include <cfloat>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "common/map.h"
#include "common/pair.h"

namespace {

TEST(NumberText, FormsOfEachWidth) {
  EXPECT_EQ("-42", Common::ToString(-42));
  EXPECT_EQ("0", Common::ToString(0));
  EXPECT_EQ("-2147483648", Common::ToString(INT_MIN));
  EXPECT_EQ("2147483647", Common::ToString(INT_MAX));
  EXPECT_EQ("4294967295", Common::ToString(UINT_MAX));
  EXPECT_EQ("0", UInt64ToString(0ULL));
  EXPECT_EQ("18446744073709551615", UInt64ToString(ULLONG_MAX));
  EXPECT_EQ("1000000", Common::UInt64ToString(1000000ULL));
  EXPECT_EQ("1.500000", LongDoubleToString(1.5L));
  EXPECT_EQ("-0.000001", LongDoubleToString(-0.000001L));
}

TEST(NumberText, LargestLongDoubleIsPrintedWhole) {
  const std::string text = LongDoubleToString(LDBL_MAX);
  ASSERT_GT(text.size(), 4900u);
  EXPECT_EQ(".000000", text.substr(text.size() - 7));
}

TEST(Convertible, DefaultTextIsEmptyForPairsAndMaps) {
  Common::pair<std::string, std::string> pair("name", "value");
  Common::map<std::string, int> map;
  map["key"] = 1;
  const Common::Convertible& asPair = pair;
  const Common::Convertible& asMap = map;
  EXPECT_EQ("", asPair.toString());
  EXPECT_EQ("", asMap.toString());
}

}  // namespace
