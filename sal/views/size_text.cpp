/*
 * Turns a byte count into display text, picking one of three bands by its binary size and using
 * that band for the decimal text too. The device variant multiplies two attributes and hands the
 * product to the same formatter.
 */
#include "sal/views/size_text.h"

#include <cmath>

#include "common/convertible.h"
#include "common/string_utils.h"

namespace VLKSAL_PRIVATE {

namespace {

const std::uint64_t kGiB = 1ULL << 30;
const std::uint64_t kTiB = 1ULL << 40;

// value rounded half up to hundredths, in the 64-bit mantissa of long
// double, as "digits.dd"; value is at least 1 in the bands that use it.
std::string TwoDecimals(long double value) {
  // Adding half a hundredth before the cast truncates gives the rounding: 1.364 becomes 136.9,
  // then 136, and is split into "1.36".
  value += 0.005;
  value *= 100;
  const unsigned long hundredths = static_cast<unsigned long>(value);
  std::string digits = UInt64ToString(hundredths);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string out = digits.substr(0, digits.size() - 2);
  out.append(".").append(digits.substr(digits.size() - 2));
  return out;
}

}  // namespace

std::string FormatSizeMiBAndMB(std::uint64_t bytes, bool withDecimal) {
  const long double exact = static_cast<long double>(bytes);
  std::string text;
  // The band comes from the unrounded bytes, so one byte less than 1 TiB reads "1024.00 GiB". In
  // this first band both numbers are cut, not rounded: 1048575 bytes give "0 MiB (1 MB)".
  if (bytes < kGiB) {
    text.assign(UInt64ToString(bytes >> 20)).append(" MiB");
    if (withDecimal) text.append(" (").append(UInt64ToString(bytes / 1000000)).append(" MB)");
  } else if (bytes < kTiB) {
    text.assign(TwoDecimals(std::ldexp(exact, -30))).append(" GiB");
    if (withDecimal) text.append(" (").append(TwoDecimals(exact / 1e9L)).append(" GB)");
  } else {
    text.assign(TwoDecimals(std::ldexp(exact, -40))).append(" TiB");
    if (withDecimal) text.append(" (").append(TwoDecimals(exact / 1e12L)).append(" TB)");
  }
  return text;
}

std::string GetUsableSizeText(const Common::shared_ptr<Core::Device>& device, bool withDecimal) {
  // Both factors are 64 bits wide because the product soon exceeds 32 bits: 1172123568 blocks of
  // 512 bytes are 600127266816 bytes, "558.91 GiB (600.13 GB)". The device must not be null.
  const std::uint64_t blocks = Common::StringToNumber<std::uint64_t>(device->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
  const std::uint64_t blockSize = Common::StringToNumber<std::uint64_t>(device->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  return FormatSizeMiBAndMB(blocks * blockSize, withDecimal);
}

}  // namespace VLKSAL_PRIVATE
