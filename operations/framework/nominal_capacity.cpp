#include "operations/framework/nominal_capacity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// Exact block counts of drive sizes on the market and the counts they are
// sold as, in 512-byte blocks, in order of the exact count. A constant
// table searched by number in place of a text map filled on first use:
// every count found, and every count not found, stays the same (see
// PlainCount), and no first call fills it without a lock.
struct NominalRow {
  std::uint64_t exact;
  std::uint64_t sold;
};
constexpr NominalRow kNominalTable[] = {
    {636508, 675840},         {644700, 675840},         {1082808, 1126400},       {1091000, 1126400},
    {2042808, 2202010},       {2051000, 2202010},       {4110000, 4404020},       {8371888, 9017758},
    {8377808, 9017758},       {8380080, 9017758},       {8386000, 9017758},       {17765308, 19084088},
    {17765332, 19084088},     {71132960, 75497478},     {117210240, 125829120},   {117231408, 125829120},
    {143374738, 150994948},   {234441648, 251658240},   {286749488, 306184198},   {292968750, 314572800},
    {312581808, 335544320},   {488397168, 524288000},   {585929308, 629145600},   {585937500, 629145600},
    {781250000, 838860800},   {879097968, 943718400},   {976773168, 1048576000},  {1172123568, 1258291200},
    {1465149168, 1572864000}, {1953525168, 2147483648}, {3907029168, 4294967296}, {5860533168, 6442450944},
    {7814037168, 8589934592},
};

// The sold count of an exact count the table holds.
std::optional<std::uint64_t> SoldBlocks(std::uint64_t exact) {
  const auto row = std::lower_bound(std::begin(kNominalTable), std::end(kNominalTable), exact,
                                    [](const NominalRow& r, std::uint64_t value) { return r.exact < value; });
  if (row == std::end(kNominalTable) || row->exact != exact) return std::nullopt;
  return row->sold;
}

// The count a text names when it is written as the table's counts are:
// decimal digits alone, without a leading zero, within 64 bits. A count
// written otherwise is not a table match.
std::optional<std::uint64_t> PlainCount(const std::string& text) {
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

constexpr std::uint64_t kMostBlocks = std::numeric_limits<std::uint64_t>::max();

// A computed count as a 64-bit count: one past the largest count stops at
// it, one below zero (or no number at all) is 0. Such a figure has no
// unsigned 64-bit value and its plain conversion is undefined: a total of
// "17000000000000000000" blocks would give any count at all.
std::uint64_t SaturatedBlocks(double value) {
  constexpr double kPastMost = 18446744073709551616.0;  // 2^64
  if (!(value > 0)) return 0;
  if (value >= kPastMost) return kMostBlocks;
  return static_cast<std::uint64_t>(value);
}

// The computed nominal count of total blocks (read as a number) of
// blockSize bytes, blockSize not 0.
std::string ComputedNominalBlocks(double total, std::uint16_t blockSize) {
  double bytes = total * blockSize;
  // An infinite figure stays infinite when divided by 1000: with a total
  // of "1e400" blocks the reduction below would never end.
  if (std::isinf(bytes)) return std::to_string(bytes > 0 ? kMostBlocks : 10);
  unsigned thousands = 0;
  while (bytes >= 1000) {
    bytes /= 1000;
    ++thousands;
  }
  // One digit behind the decimal point, cut rather than rounded, from the
  // figure written with six (what printf's %f writes).
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, bytes, std::chars_format::fixed, 6);
  std::string_view cut(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t point = cut.find('.');
  if (point != std::string_view::npos && point + 2 < cut.size()) cut = cut.substr(0, point + 2);
  double value = 0;
  std::from_chars(cut.data(), cut.data() + cut.size(), value);
  for (unsigned i = 0; i < thousands; ++i) value *= 1024;
  std::uint64_t blocks = SaturatedBlocks(value / blockSize);
  // Up to the next multiple of ten; past the largest count there is none.
  blocks = blocks > kMostBlocks - 10 ? kMostBlocks : blocks + 10 - (blocks % 10);
  return std::to_string(blocks);
}

}  // namespace

std::string GetNominalBlockCount(Core::Device& drive) {
  if (!drive.HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) return std::string();
  const std::string total = drive.GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
  std::uint16_t blockSize = 512;
  if (drive.HasAttribute(PD::ATTR_NAME_BLOCK_SIZE)) {
    blockSize = static_cast<std::uint16_t>(std::strtol(drive.GetValueFor(PD::ATTR_NAME_BLOCK_SIZE).c_str(), nullptr, 10));
  }
  // A count written as the table's are is that number (which strtod would
  // read the same); any other text is only read as a number.
  if (const std::optional<std::uint64_t> exact = PlainCount(total)) return GetNominalBlockCount(*exact, blockSize);
  if (blockSize == 0) return std::string();
  return ComputedNominalBlocks(std::strtod(total.c_str(), nullptr), blockSize);
}

std::string GetNominalBlockCount(std::uint64_t totalBlocks, std::uint16_t blockSize) {
  if (const std::optional<std::uint64_t> sold = SoldBlocks(totalBlocks)) return std::to_string(*sold);
  if (blockSize == 0) return std::string();
  return ComputedNominalBlocks(static_cast<double>(totalBlocks), blockSize);
}

}  // namespace Operations
