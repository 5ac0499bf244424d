#include "cli/strings/size_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "common/string_utils.h"

namespace {

constexpr double kBlocksPerTB = 2147483648.0;  // 2^31
constexpr double kBlocksPerGB = 2097152.0;     // 2^21
constexpr double kBlocksPerMB = 2048.0;
constexpr std::uint64_t kTBBlocks = 2147483648ULL;
constexpr std::uint64_t kGBBlocks = 2097152ULL;
constexpr std::uint64_t kMBBlocks = 2048ULL;
constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::uint64_t>::max();

// The unit words: constant data, so sizes format alike from any static
// initialiser.
constexpr const char kUnitTB[] = "TB";
constexpr const char kUnitGB[] = "GB";
constexpr const char kUnitMB[] = "MB";
constexpr const char kUnitKB[] = "KB";

// Truncation toward zero into 64 bits that saturates: negative and
// not-a-number values give 0, values of 2^64 and more (infinity too) the
// largest count. A plain cast of a value of 2^64 or more is undefined and
// gives 0 on x86-64, so a stored size of "1e20" blocks would print as
// "0 MB" and 1e30 MB rounded up would be 2047 blocks; every value below
// 2^64 is truncated as the plain cast does.
std::uint64_t Saturate(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= 18446744073709551616.0) return kMaxBlocks;
  return static_cast<std::uint64_t>(value);
}

std::string Printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The number shown is read back from its text only for the record forms:
// a printer that wants the text alone (FormatBlocks) skips the strtod.
void Fill(FormattedSize& size, const std::string& number, const char* word, int unit, bool withValue) {
  size.text.reserve(number.size() + 4);
  size.text.assign(number).append(" ").append(word);
  size.value = withValue ? std::strtod(number.c_str(), nullptr) : 0.0;
  size.unit = unit;
}

// Common drive capacities by their exact block counts.
struct NominalCapacity {
  std::uint64_t blocks;
  const char* number;  // with its trailing blank
  int unit;
  double value;
};

constexpr NominalCapacity kNominalCapacities[] = {
    {636508, "330 ", SIZE_UNIT_MB, 330},        {644700, "330 ", SIZE_UNIT_MB, 330},
    {1082808, "550 ", SIZE_UNIT_MB, 550},       {1091000, "550 ", SIZE_UNIT_MB, 550},
    {2042808, "1.05 ", SIZE_UNIT_GB, 1.05},     {2051000, "1.05 ", SIZE_UNIT_GB, 1.05},
    {4110000, "2.1 ", SIZE_UNIT_GB, 2.1},       {8371888, "4.3 ", SIZE_UNIT_GB, 4.3},
    {8377808, "4.3 ", SIZE_UNIT_GB, 4.3},       {8380080, "4.3 ", SIZE_UNIT_GB, 4.3},
    {8386000, "4.3 ", SIZE_UNIT_GB, 4.3},       {17765308, "9.1 ", SIZE_UNIT_GB, 9.1},
    {17765332, "9.1 ", SIZE_UNIT_GB, 9.1},      {71132960, "36 ", SIZE_UNIT_GB, 36},
    {117210240, "60 ", SIZE_UNIT_GB, 60},       {117231408, "60 ", SIZE_UNIT_GB, 60},
    {143374738, "72 ", SIZE_UNIT_GB, 72},       {195371568, "100 ", SIZE_UNIT_GB, 100},
    {234441648, "120 ", SIZE_UNIT_GB, 120},     {286749488, "146 ", SIZE_UNIT_GB, 146},
    {292968750, "150 ", SIZE_UNIT_GB, 150},     {312581808, "160 ", SIZE_UNIT_GB, 160},
    {390721968, "200 ", SIZE_UNIT_GB, 200},     {488397168, "250 ", SIZE_UNIT_GB, 250},
    {585929308, "300 ", SIZE_UNIT_GB, 300},     {585937500, "300 ", SIZE_UNIT_GB, 300},
    {781250000, "400 ", SIZE_UNIT_GB, 400},     {781422768, "400 ", SIZE_UNIT_GB, 400},
    {879097968, "450 ", SIZE_UNIT_GB, 450},     {976773168, "500 ", SIZE_UNIT_GB, 500},
    {1172123568, "600 ", SIZE_UNIT_GB, 600},    {1465149168, "750 ", SIZE_UNIT_GB, 750},
    {1562824368, "800 ", SIZE_UNIT_GB, 800},    {1953525168, "1 ", SIZE_UNIT_TB, 1},
    {3907029168ULL, "2 ", SIZE_UNIT_TB, 2},     {5860533168ULL, "3 ", SIZE_UNIT_TB, 3},
};

const char* UnitWord(int unit) {
  switch (unit) {
    case SIZE_UNIT_TB: return kUnitTB;
    case SIZE_UNIT_GB: return kUnitGB;
    case SIZE_UNIT_KB: return kUnitKB;
    default: return kUnitMB;
  }
}

void BestFit(std::uint64_t blocks, FormattedSize& size, bool withValue) {
  if (blocks > kTBBlocks) {
    Fill(size, Printed("%-3.1f", BlocksToTB(blocks)), kUnitTB, SIZE_UNIT_TB, withValue);
  } else if (blocks > kGBBlocks) {
    Fill(size, Printed("%-3.1f", BlocksToGB(blocks)), kUnitGB, SIZE_UNIT_GB, withValue);
  } else if (blocks > kMBBlocks) {
    // At most 2^20 MB here.
    Fill(size, std::to_string(static_cast<std::uint64_t>(BlocksToMB(blocks))), kUnitMB, SIZE_UNIT_MB, withValue);
  } else if (blocks > 2) {
    Fill(size, Printed("%0.0f", static_cast<double>(BlocksToKB(blocks))), kUnitKB, SIZE_UNIT_KB, withValue);
  } else {
    Fill(size, "0", kUnitMB, SIZE_UNIT_MB, withValue);
  }
}

void Decimal(std::uint64_t blocks, FormattedSize& size, bool withValue) {
  // 10^6-byte MB, truncated; 2^64 - 1 blocks are below 10^16 MB.
  const std::uint64_t mb = Saturate(static_cast<double>(blocks) * 512.0 / 1000000.0);
  if (mb <= 999) {
    Fill(size, std::to_string(mb), kUnitMB, SIZE_UNIT_MB, withValue);
    return;
  }
  // Whole GB, a point and the one digit of hundreds of MB.
  std::string number = std::to_string(mb / 1000);
  number += '.';
  number += static_cast<char>('0' + (mb % 1000) / 100);
  Fill(size, number, kUnitGB, SIZE_UNIT_GB, withValue);
}

void Nominal(std::uint64_t blocks, FormattedSize& size, bool withValue) {
  bool found = false;
  LookupNominalCapacity(blocks, size, found);
  if (!found) Decimal(blocks, size, withValue);
}

}  // namespace

double BlocksToTB(std::uint64_t blocks) { return static_cast<double>(blocks) / kBlocksPerTB; }
double BlocksToGB(std::uint64_t blocks) { return static_cast<double>(blocks) / kBlocksPerGB; }
double BlocksToMB(std::uint64_t blocks) { return static_cast<double>(blocks) / kBlocksPerMB; }
std::uint64_t BlocksToKB(std::uint64_t blocks) { return blocks >> 1; }

std::uint64_t TBToBlocks(double tb) { return Saturate(tb * kBlocksPerTB); }
std::uint64_t GBToBlocks(double gb) { return Saturate(gb * kBlocksPerGB); }
std::uint64_t MBToBlocks(double mb) { return Saturate(mb * kBlocksPerMB); }
std::uint64_t KBToBlocks(double kb) { return Saturate(kb * 2.0); }

// The 2047 blocks are added to the saturated count without wrapping: a
// count that saturated to 2^64 - 1 would wrap to 2046 blocks. No count
// below 2^64 is within 2047 of it (a double there is a multiple of 2048),
// so every other sum is the plain one.
std::uint64_t MBToBlocksRoundUp(double mb) {
  const std::uint64_t blocks = MBToBlocks(mb);
  return blocks > kMaxBlocks - 2047 ? kMaxBlocks : blocks + 2047;
}

std::uint64_t ToBlocks(double value, int sourceUnit, int mode) {
  switch (sourceUnit) {
    case SIZE_UNIT_BLOCKS: return Saturate(value);
    case SIZE_UNIT_TB: return TBToBlocks(value);
    case SIZE_UNIT_GB: return GBToBlocks(value);
    case SIZE_UNIT_MB: return mode == SIZE_MODE_ROUND_UP ? MBToBlocksRoundUp(value) : MBToBlocks(value);
    case SIZE_UNIT_KB: return KBToBlocks(value);
    default: return 0;
  }
}

void FormatBestFitSize(std::uint64_t blocks, FormattedSize& size) { BestFit(blocks, size, true); }

void FormatDecimalSize(std::uint64_t blocks, FormattedSize& size) { Decimal(blocks, size, true); }

void LookupNominalCapacity(std::uint64_t blocks, FormattedSize& size, bool& found) {
  found = false;
  for (const NominalCapacity& capacity : kNominalCapacities) {
    if (capacity.blocks != blocks) continue;
    size.text = std::string(capacity.number) + UnitWord(capacity.unit);
    size.unit = capacity.unit;
    size.value = capacity.value;
    found = true;
    return;
  }
}

void FormatNominalSize(std::uint64_t blocks, FormattedSize& size) { Nominal(blocks, size, true); }

double ConvertBlocks(std::uint64_t blocks, int& targetUnit, int mode) {
  if (mode == SIZE_MODE_NOMINAL) {
    FormattedSize size;
    FormatNominalSize(blocks, size);
    targetUnit = size.unit;
    return size.value;
  }
  switch (targetUnit) {
    case SIZE_UNIT_BLOCKS: return static_cast<double>(blocks);
    case SIZE_UNIT_TB: return BlocksToTB(blocks);
    case SIZE_UNIT_GB: return BlocksToGB(blocks);
    case SIZE_UNIT_MB: return BlocksToMB(blocks);
    case SIZE_UNIT_KB: return static_cast<double>(BlocksToKB(blocks));
    case SIZE_UNIT_BEST_FIT: {
      FormattedSize size;
      FormatBestFitSize(blocks, size);
      targetUnit = size.unit;
      return size.value;
    }
    default: return 0.0;
  }
}

void ConvertUnits(double value, int sourceUnit, int& targetUnit, double& result, int mode) {
  result = ConvertBlocks(ToBlocks(value, sourceUnit, mode), targetUnit, mode);
}

std::string FormatBlocks(std::uint64_t blocks, int mode) {
  FormattedSize size;
  if (mode == SIZE_MODE_NOMINAL) {
    Nominal(blocks, size, false);
  } else {
    BestFit(blocks, size, false);
  }
  return std::move(size.text);
}

std::string FormatSize(double value, int sourceUnit, int mode) {
  return FormatBlocks(ToBlocks(value, sourceUnit, mode), mode);
}

double ParseDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::uint64_t ParseUInt64(const std::string& text) {
  std::uint64_t value = 0;
  Common::StringToNumber(value, text);
  return value;
}

std::uint64_t TextToBlocks(const std::string& text, int sourceUnit, int mode) {
  return ToBlocks(ParseDouble(text), sourceUnit, mode);
}

void ConvertUnitsText(const std::string& text, int sourceUnit, int& targetUnit, double& result, int mode) {
  ConvertUnits(ParseDouble(text), sourceUnit, targetUnit, result, mode);
}

std::string FormatSizeText(const std::string& text, int sourceUnit, int mode) {
  return FormatSize(ParseDouble(text), sourceUnit, mode);
}

double ConvertBlocksText(const std::string& blocksText, int& targetUnit, int mode) {
  return ConvertBlocks(ParseUInt64(blocksText), targetUnit, mode);
}

std::string FormatBlocksText(const std::string& blocksText, int mode) {
  return FormatBlocks(ParseUInt64(blocksText), mode);
}

bool TryParseUInt64(const std::string& text, std::uint64_t& value) {
  return Common::TryStringToNumberStrict(text, value);
}

bool TryParseMBToBlocks(const std::string& text, std::uint64_t& blocks) {
  std::uint64_t mb = 0;
  if (!TryParseUInt64(text, mb) || mb > (kMaxBlocks >> 11)) return false;
  blocks = mb << 11;
  return true;
}
