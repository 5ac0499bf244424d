// Sizes scaled by powers of 1024 and 1000, the decimal capacity of drives,
// the report's time stamp and the byte list regrouped into words.
#include "report/presenter/size_time_text.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/capacity_text.h"

namespace {

using VLKSDL_PRIVATE::FormatScaledSize;
using VLKSDL_PRIVATE::FormatSizeText;

// The 64-bit type keeps the products below in 64 bits; kTiB, 2 to the 40th, would overflow a
// 32-bit int.
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;
constexpr std::uint64_t kTiB = kGiB * 1024;
constexpr std::uint64_t kPiB = kTiB * 1024;

// Rows are filled by position in the argument order of FormatSizeText, and two swapped flags would
// still compile.
struct SizeTextCase {
  std::uint64_t bytes;
  bool base1024;
  bool showFraction;
  bool decimalNames;
  const char* text;
};

TEST(SizeTextTest, ScalesAndUnits) {
  // Limits are tried from just below: 1048575 is one byte short of kMiB and gives 1023 KiB,
  // 1572863 one byte short of 1.5 times kMiB and gives 1.4. Past kPiB no larger unit follows,
  // hence 1024 PiB.
  const SizeTextCase cases[] = {
      // 1024-based, whole units, 1024-based names.
      {1023, true, false, false, "1023"},
      {1024, true, false, false, "1 KiB"},
      {1048575, true, false, false, "1023 KiB"},
      {kTiB, true, false, false, "1 TiB"},
      {3 * kPiB, true, false, false, "3 PiB"},
      {kPiB * 1024, true, false, false, "1024 PiB"},
      // 1024-based, tenth always shown, 1000-based names.
      {kGiB + kGiB / 2, true, true, true, "1.5 GB"},
      {kGiB, true, true, true, "1.0 GB"},
      {512, true, true, true, "512.0"},
      {1572863, true, true, true, "1.4 MB"},  // never rounded up
      // 1000-based.
      {999, false, false, false, "999"},
      {1000, false, false, false, "1 KB"},
      {999999999999999ULL, false, false, false, "999 TB"},
      {1000000000000000ULL, false, false, false, "1 PB"},
      {1500000, false, true, false, "1.5 MB"},
  };
  for (const SizeTextCase& c : cases) {
    EXPECT_EQ(c.text, FormatSizeText(c.bytes, c.base1024, c.showFraction, c.decimalNames)) << c.bytes;
  }
}

struct ScaledCase {
  std::uint64_t bytes;
  // The scale asked for, as a power of ten; 0 lets the function choose. With base 1024 the 9 still
  // stands for kGiB.
  int exponentIn;
  bool alwaysFraction;
  bool noFraction;
  const char* text;
  int exponentOut;
};

TEST(SizeTextTest, ScaledNumberAndExponent) {
  // A given scale is kept even where it suits the size badly: kGiB at 12 gives 0, and 5 * kTiB at
  // 9 gives 5 * 1024 = 5120.
  const ScaledCase cases[] = {
      {1572864, 0, false, true, "1", 6},       {1000, 0, false, true, "1000", 0},
      {kGiB, 0, true, false, "1.0", 9},        {kGiB + kGiB / 2, 0, false, false, "1.5", 9},
      {kGiB, 0, false, false, "1", 9},         {kGiB, 12, false, true, "0", 12},
      {kGiB, 12, true, false, "0.0", 12},      {5 * kTiB, 9, false, true, "5120", 9},
      {kGiB, 7, false, true, "1073741824", 0},  // not a scale: bytes
  };
  for (const ScaledCase& c : cases) {
    // The call may change the exponent it is given, so it works on a copy and the const row stays
    // usable for the check after it.
    int exponent = c.exponentIn;
    EXPECT_EQ(c.text, FormatScaledSize(c.bytes, true, exponent, c.alwaysFraction, c.noFraction)) << c.bytes;
    EXPECT_EQ(c.exponentOut, exponent) << c.bytes;
  }
  int exponent = 0;
  EXPECT_EQ("1", FormatScaledSize(1000000, false, exponent, false, true));
  EXPECT_EQ(6, exponent);
}

TEST(CapacityTextTest, DecimalTerabytesAndGigabytes) {
  // Tenths are cut, not rounded, and a zero tenth is dropped. 73407865856 is matched by its exact
  // value: it gives 72 GB, while one byte more or less gives the 73 that plain division yields.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {1000000000000ULL, "1 TB"},   {1200000000000ULL, "1.2 TB"},
      {1999999999999ULL, "1.9 TB"}, {2000000000000ULL, "2 TB"},
      {999999999999ULL, "999 GB"},  {600000000000ULL, "600 GB"},
      {73407865856ULL, "72 GB"},    {73407865857ULL, "73 GB"},
      {73407865855ULL, "73 GB"},    {0, "0 GB"},
      {UINT64_MAX, "18446744 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, Common::FormatSizeTBGB(c.first)) << c.first;
}

TEST(ReportTimeTest, TwelveHourClock) {
  struct Case {
    int hour, minute, second;
    const char* clock;
  };
  const Case cases[] = {
      {0, 5, 9, " 12:05:09AM"},    {12, 0, 0, " 12:00:00PM"}, {13, 7, 5, " 1:07:05PM"},
      {11, 59, 59, " 11:59:59AM"}, {23, 0, 1, " 11:00:01PM"}, {1, 0, 0, " 1:00:00AM"},
  };
  for (const Case& c : cases) {
    // Years count from 1900 and months from 0, so 11 is December. The weekday is set by hand
    // because nothing here derives it from the date.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 7;
    local.tm_wday = 1;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    EXPECT_EQ(std::string("Monday December 07, 2026") + c.clock, VLKSDL_PRIVATE::GetReportTimestamp(local));
  }
  // Now: a date, a blank, and a time ending in AM or PM.
  const std::string now = VLKSDL_PRIVATE::GetReportTimestamp();
  ASSERT_GE(now.size(), 10u);
  EXPECT_TRUE(now.ends_with("AM") || now.ends_with("PM")) << now;
}

TEST(ReverseHexWordOrderTest, WordsInReverseOrder) {
  using VLKSDL_PRIVATE::ReverseHexWordOrder;
  // Neighbouring bytes join in their given order, 0x11 0x22 to 0x1122; then the words are listed
  // last first. A lone byte stays as it is.
  EXPECT_EQ("0x7788 0x5566 0x3344 0x1122", ReverseHexWordOrder("0x11 0x22 0x33 0x44 0x55 0x66 0x77 0x88"));
  EXPECT_EQ("0xCCDD 0xAABB", ReverseHexWordOrder("0xAA 0xBB 0xCC 0xDD"));
  EXPECT_EQ("0xAABB", ReverseHexWordOrder("0xAA 0xBB"));
  EXPECT_EQ("0x5566 0x3344 0x1122", ReverseHexWordOrder("0x11 0x22 0x33 0x44 0x55 0x66"));
  EXPECT_EQ("0xAA", ReverseHexWordOrder("0xAA"));
  EXPECT_EQ("", ReverseHexWordOrder(""));
}

}  // namespace
