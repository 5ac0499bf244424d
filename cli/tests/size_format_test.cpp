/*
 * Checks how block counts become size texts and numbers, and how sizes and typed texts become
 * block counts again. The expected figures rest on blocks of 512 bytes, so 2 blocks are 1 KB and
 * 2048 are 1 MB. Table rows sit on both sides of the unit steps, and a shared helper compares the
 * formatted records field by field. Later tests hold the text-only formatter to those records,
 * then cover unit conversions, saturation near 2^64, and strict parsing of typed values against
 * lenient parsing of stored ones.
 */
#include "cli/strings/size_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// 2^64 - 1: the largest count there is to format, and the value at which conversions to blocks
// stop.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// One expected record. The value is the number after rounding, as the text shows it: 1.25 GB is
// expected as 1.2.
struct SizeCase {
  std::uint64_t blocks;
  const char* text;
  double value;
  int unit;
};

// Takes the formatter as a pointer so that the best-fit, decimal and nominal forms meet the same
// three checks; the block count in the message tells which row failed.
void ExpectSize(void (*format)(std::uint64_t, FormattedSize&), const SizeCase& c) {
  FormattedSize size;
  format(c.blocks, size);
  EXPECT_EQ(size.text, c.text) << c.blocks;
  EXPECT_DOUBLE_EQ(size.value, c.value) << c.blocks;
  EXPECT_EQ(size.unit, c.unit) << c.blocks;
}

// A unit is taken only above one of it: 2048 blocks are exactly 1 MB and stay 1024 KB, while 2049
// move to MB. KB and MB drop the fraction (4095 blocks, about 1.9995 MB, give 1); GB and TB keep
// one decimal.
TEST(SizeFormatTest, BestFitPicksTheLargestUnitExceeded) {
  const SizeCase kCases[] = {
      {0, "0 MB", 0, SIZE_UNIT_MB},
      {2, "0 MB", 0, SIZE_UNIT_MB},
      {3, "1 KB", 1, SIZE_UNIT_KB},
      {2048, "1024 KB", 1024, SIZE_UNIT_KB},
      {2049, "1 MB", 1, SIZE_UNIT_MB},
      {4095, "1 MB", 1, SIZE_UNIT_MB},
      {2097152, "1024 MB", 1024, SIZE_UNIT_MB},
      {2097153, "1.0 GB", 1.0, SIZE_UNIT_GB},
      {2621440, "1.2 GB", 1.2, SIZE_UNIT_GB},  // 1.25 GB: the tie goes to the even digit
      {2147483648ULL, "1024.0 GB", 1024.0, SIZE_UNIT_GB},
      {2147483649ULL, "1.0 TB", 1.0, SIZE_UNIT_TB},
      {kMax, "8589934592.0 TB", 8589934592.0, SIZE_UNIT_TB},
  };
  for (const SizeCase& c : kCases) ExpectSize(FormatBestFitSize, c);
}

TEST(SizeFormatTest, DecimalAndNominalForms) {
  // Powers of ten here, and GB starts on reaching 10^9 bytes, not above it: 1953125 * 512 is
  // exactly 1,000,000,000.
  const SizeCase kDecimal[] = {
      {1953124, "999 MB", 999, SIZE_UNIT_MB},  // the last count below 10^9 bytes
      {2048, "1 MB", 1, SIZE_UNIT_MB},
      {1953125, "1.0 GB", 1.0, SIZE_UNIT_GB},
      {2147483648ULL, "1099.5 GB", 1099.5, SIZE_UNIT_GB},
      {7814037168ULL, "4000.7 GB", 4000.7, SIZE_UNIT_GB},  // no TB step
      {kMax, "9444732965739.2 GB", 9444732965739.2, SIZE_UNIT_GB},
  };
  for (const SizeCase& c : kDecimal) ExpectSize(FormatDecimalSize, c);

  // A nominal capacity belongs to an exact block count: 286749488 gives 146 GB, while one block
  // more is computed from its 146,815,738,368 bytes as 146.8 GB.
  const SizeCase kNominal[] = {
      {286749488, "146 GB", 146, SIZE_UNIT_GB},
      {286749489, "146.8 GB", 146.8, SIZE_UNIT_GB},
      {644700, "330 MB", 330, SIZE_UNIT_MB},
      {2051000, "1.05 GB", 1.05, SIZE_UNIT_GB},
      {5860533168ULL, "3 TB", 3, SIZE_UNIT_TB},
      {0, "0 MB", 0, SIZE_UNIT_MB},
  };
  for (const SizeCase& c : kNominal) ExpectSize(FormatNominalSize, c);

  // A miss leaves the record alone.
  FormattedSize untouched{"kept", 7.0, SIZE_UNIT_KB};
  // Starts true, so that a lookup that never wrote the flag would fail the check below.
  bool found = true;
  LookupNominalCapacity(12345, untouched, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(untouched.text, "kept");
  EXPECT_EQ(untouched.unit, SIZE_UNIT_KB);

  EXPECT_EQ(FormatBlocks(286749488, SIZE_MODE_NOMINAL), "146 GB");
  EXPECT_EQ(FormatBlocks(286749488, SIZE_MODE_PLAIN), "136.7 GB");
  // Rounding up does not raise the shown digit: 286749488 / 2097152 is about 136.73, still 136.7.
  EXPECT_EQ(FormatBlocksText("286749488", SIZE_MODE_ROUND_UP), "136.7 GB");
}

// FormatBlocks makes the text alone, without the record's value: its text
// is the record's in both modes, on every branch of both forms.
TEST(SizeFormatTest, TextsAreTheRecordTexts) {
  // Counts beside the unit steps and nominal matches, so that a step moved in only one of the two
  // paths shows up as differing texts.
  const std::uint64_t kBlocks[] = {0,          2,          3,          2048,       2049,          1953124,
                                   1953125,    2097152,    2097153,    2621440,    286749488,     286749489,
                                   1171875000, 2147483648ULL, 2147483649ULL, 7814037168ULL, 5860533168ULL, kMax};
  for (const std::uint64_t blocks : kBlocks) {
    FormattedSize nominal;
    FormatNominalSize(blocks, nominal);
    EXPECT_EQ(FormatBlocks(blocks, SIZE_MODE_NOMINAL), nominal.text) << blocks;
    FormattedSize bestFit;
    FormatBestFitSize(blocks, bestFit);
    EXPECT_EQ(FormatBlocks(blocks, SIZE_MODE_PLAIN), bestFit.text) << blocks;
  }
  // The hundreds digit of MB after the point, never rounded up: 1,999,999,999
  // bytes are 1.9 GB.
  EXPECT_EQ(FormatBlocks(3906249, SIZE_MODE_NOMINAL), "1.9 GB");
  EXPECT_EQ(FormatBlocks(1171875000, SIZE_MODE_NOMINAL), "600.0 GB");
}

TEST(SizeFormatTest, ConversionsBetweenUnits) {
  // The unit is input and output: best fit asks for a choice and receives it, here GB, as 3000000
  // / 2097152 is about 1.43.
  int unit = SIZE_UNIT_BEST_FIT;
  EXPECT_DOUBLE_EQ(ConvertBlocks(3000000, unit, SIZE_MODE_PLAIN), 1.4);
  EXPECT_EQ(unit, SIZE_UNIT_GB);
  unit = SIZE_UNIT_KB;  // ignored in the nominal mode
  EXPECT_DOUBLE_EQ(ConvertBlocks(1953525168, unit, SIZE_MODE_NOMINAL), 1.0);
  EXPECT_EQ(unit, SIZE_UNIT_TB);
  // An unknown unit yields 0 and stays as given.
  unit = 9;
  EXPECT_DOUBLE_EQ(ConvertBlocks(4096, unit, SIZE_MODE_PLAIN), 0.0);
  EXPECT_EQ(unit, 9);
  unit = SIZE_UNIT_KB;
  // 5 blocks are 2.5 KB and the half is dropped, whereas the MB texts below keep their fraction.
  EXPECT_DOUBLE_EQ(ConvertBlocks(5, unit, SIZE_MODE_PLAIN), 2.0);
  unit = SIZE_UNIT_MB;
  EXPECT_DOUBLE_EQ(ConvertBlocks(4294967296ULL, unit, SIZE_MODE_PLAIN), 2097152.0);

  struct TextCase {
    const char* text;
    double mb;
  };
  const TextCase kTexts[] = {{"4096", 2.0}, {"4095", 1.99951171875}, {"junk", 0.0}, {" +2048x", 1.0}};
  for (const TextCase& c : kTexts) {
    // Set again for each row because the call can write to it.
    unit = SIZE_UNIT_MB;
    EXPECT_DOUBLE_EQ(ConvertBlocksText(c.text, unit, SIZE_MODE_PLAIN), c.mb) << c.text;
  }

  double result = 0;
  unit = SIZE_UNIT_MB;
  ConvertUnits(1, SIZE_UNIT_GB, unit, result, SIZE_MODE_PLAIN);
  EXPECT_DOUBLE_EQ(result, 1024.0);
  unit = SIZE_UNIT_BEST_FIT;
  ConvertUnits(1, SIZE_UNIT_TB, unit, result, SIZE_MODE_PLAIN);
  // Exactly 1 TB does not exceed 1 TB, so best fit stays at GB.
  EXPECT_DOUBLE_EQ(result, 1024.0);
  EXPECT_EQ(unit, SIZE_UNIT_GB);
  unit = SIZE_UNIT_KB;
  // An input in blocks gets no rounding allowance: 5 stays 5, or 2.5 KB, cut to 2.
  ConvertUnitsText("5", SIZE_UNIT_BLOCKS, unit, result, SIZE_MODE_ROUND_UP);
  EXPECT_DOUBLE_EQ(result, 2.0);
  EXPECT_EQ(FormatSizeText("2048", SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN), "1024 KB");
}

TEST(SizeFormatTest, ConversionsToBlocksSaturate) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int unit;
    int mode;
    std::uint64_t blocks;
  };
  // Rounding up adds 2047 blocks to a size in MB, so 1 MB becomes 2048 + 2047 = 4095. Negative
  // sizes, NaN and units that name no fixed size give 0.
  const Case kCases[] = {
      {1, SIZE_UNIT_MB, SIZE_MODE_PLAIN, 2048},
      {1, SIZE_UNIT_MB, SIZE_MODE_ROUND_UP, 4095},
      {1.5, SIZE_UNIT_KB, SIZE_MODE_PLAIN, 3},
      {1, SIZE_UNIT_TB, SIZE_MODE_PLAIN, 2147483648ULL},
      {2.9, SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN, 2},
      {5, SIZE_UNIT_BEST_FIT, SIZE_MODE_PLAIN, 0},
      {5, -1, SIZE_MODE_PLAIN, 0},
      {-1, SIZE_UNIT_GB, SIZE_MODE_PLAIN, 0},
      {kNaN, SIZE_UNIT_MB, SIZE_MODE_PLAIN, 0},
      {-kInf, SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN, 0},
      {kInf, SIZE_UNIT_KB, SIZE_MODE_PLAIN, kMax},
      {1e30, SIZE_UNIT_TB, SIZE_MODE_PLAIN, kMax},
      {1e30, SIZE_UNIT_MB, SIZE_MODE_ROUND_UP, kMax},  // the 2047 added does not wrap
      // The largest count below 2^64 (2^64 - 2048) takes its 2047 blocks.
      {9007199254740991.0, SIZE_UNIT_MB, SIZE_MODE_ROUND_UP, kMax},
      {9007199254740991.0, SIZE_UNIT_MB, SIZE_MODE_PLAIN, kMax - 2047},
      {18446744073709551616.0, SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN, kMax},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ToBlocks(c.value, c.unit, c.mode), c.blocks) << c.value << " unit " << c.unit;
  }
  EXPECT_EQ(TextToBlocks("-5", SIZE_UNIT_MB, SIZE_MODE_PLAIN), 0u);
  EXPECT_EQ(TextToBlocks("nan", SIZE_UNIT_MB, SIZE_MODE_PLAIN), 0u);
  EXPECT_EQ(FormatSizeText("inf", SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN), "8589934592.0 TB");
  // A plain cast would make this size of more than 2^64 blocks 0, "0 MB".
  EXPECT_EQ(FormatSizeText("1e20", SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN), "8589934592.0 TB");
}

TEST(SizeFormatTest, TypedSizesMustBeWholeNumbersThatFit) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t value;
  };
  const Case kCases[] = {
      {"0", true, 0},
      {"4096", true, 4096},
      {" 12", false, 0},
      {"18446744073709551615", true, kMax},
      {"18446744073709551616", false, 0},
      {"99999999999999999999999", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {"   ", false, 0},
  };
  for (const Case& c : kCases) {
    // A marker value: a refused text must leave the caller's variable at 77.
    std::uint64_t value = 77;
    EXPECT_EQ(TryParseUInt64(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 77u) << c.text;
  }
  std::uint64_t blocks = 0;
  EXPECT_TRUE(TryParseMBToBlocks("1024", blocks));
  EXPECT_EQ(blocks, 2097152u);
  EXPECT_TRUE(TryParseMBToBlocks("9007199254740991", blocks));  // (2^64 - 1) >> 11
  EXPECT_EQ(blocks, 9007199254740991ULL << 11);
  blocks = 5;
  // 2^53 MB shifted left by 11 would be 2^64, one past the largest count; both refusals must leave
  // the 5.
  EXPECT_FALSE(TryParseMBToBlocks("9007199254740992", blocks));
  EXPECT_FALSE(TryParseMBToBlocks("-1", blocks));
  EXPECT_EQ(blocks, 5u);

  // The lenient reading of stored texts wraps as the device tree expects.
  EXPECT_EQ(ParseUInt64("-1"), kMax);
  EXPECT_EQ(ParseUInt64("  42 blocks"), 42u);
  // 2^64 + 1 wraps to 1 here, where the strict parser refuses even 2^64.
  EXPECT_EQ(ParseUInt64("18446744073709551617"), 1u);
  EXPECT_DOUBLE_EQ(ParseDouble(" 2.5x"), 2.5);
}

}  // namespace
