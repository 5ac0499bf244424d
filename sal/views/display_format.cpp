/*
 * Turns raw attribute texts and block counts into the texts a client displays.
 * FormatAttributeValue is the dispatcher: it compares the attribute name with known constants and
 * passes the value to the matching helper, or returns it unchanged. The size helpers give either a
 * bare number in a requested unit or a unit id, "|" and a number, and computed fractions are cut
 * off, not rounded. SelectBinarySizeUnit yields ids that FormatSizeWithUnit accepts, so the two
 * can be chained.
 */
#include "sal/views/display_format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/convertible.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "common/name_lists.h"
#include "common/string_utils.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

// Each is the unit's byte count divided by 512: 2^40, 2^30 and 2^20 bytes give 2^31, 2^21 and 2^11
// blocks.
const long double kBlocksPerTiB = 2147483648.0L;
const long double kBlocksPerGiB = 2097152.0L;
const long double kBlocksPerMiB = 2048.0L;


// The "%Lf" text of value up to and including the first digit after ".".
std::string OneDecimal(long double value) {
  const std::string text = LongDoubleToString(value);
  const std::string::size_type dot = text.find('.');
  // For "1.800000" the dot is at index 1, so three characters are kept: "1.8".
  return dot == std::string::npos ? text : text.substr(0, dot + 2);
}

// n + k as 32-bit "%d" arithmetic gives it, wrapping at the top
// ("2147483647" + 1 is -2147483648) where a signed int would overflow.
std::int32_t Plus(std::int32_t n, std::int32_t k) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + static_cast<std::uint32_t>(k));
}

std::string IntegerPart(long double value) {
  const std::string text = LongDoubleToString(value);
  // Without a dot, find gives npos and substr returns the whole text.
  return text.substr(0, text.find('.'));
}

}  // namespace

std::string FormatSizeWithUnit(long double blocks, const std::string& unit) {
  long double divisor = 0;
  // The TB, TiB and percent ids share one divisor, so the same block count gives the same number
  // for all three; the GB and MB groups work likewise.
  if (Common::IsOneOf(unit, {STR_TB, STR_TIB, STR_TIB_PERCENT})) {
    divisor = kBlocksPerTiB;
  } else if (Common::IsOneOf(unit, {STR_GB, STR_GIB, STR_GIB_PERCENT})) {
    divisor = kBlocksPerGiB;
  } else if (Common::IsOneOf(unit, {STR_MB, STR_MIB, STR_MIB_PERCENT})) {
    return IntegerPart(std::floor(blocks / kBlocksPerMiB));
  } else {
    return std::string();
  }
  // For example, 3,900,000 blocks in GiB give about 1.8597, which becomes 18 tenths and then
  // "1.8".
  const long double q = blocks / divisor;
  // The tenths are floored in double precision, then divided back.
  const long double tenths = std::floor(static_cast<double>(q * 10));
  return OneDecimal(tenths / 10);
}

std::string SelectBinarySizeUnit(long double blocks, bool percent) {
  std::string unit;
  // The comparison is strict: exactly 2147483648 blocks, one TiB, selects STR_GIB and would be
  // shown as 1024.0.
  if (blocks > kBlocksPerTiB) {
    unit.assign(STR_TIB);
  } else if (blocks > kBlocksPerGiB) {
    unit.assign(STR_GIB);
  } else {
    unit.assign(STR_MIB);
  }
  if (percent) unit.append("_PERCENT");
  return unit;
}

std::string FormatPercent(const std::string& text, int decimals) {
  // "%Lf" prints six decimals: more cannot be shown.
  if (decimals > 6) decimals = 6;
  // With at most six decimals the scale ends at 1,000,000, well inside 32 bits.
  std::int32_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // strtod reads the leading number and ignores what follows; text without a number gives 0.
  const long double v = std::strtod(text.c_str(), nullptr);
  // "45.678" with two decimals becomes 4567.8, is floored to 4567 and divided back to 45.67.
  const long double r = std::floor(v * scale) / scale;
  const std::string printed = LongDoubleToString(r);
  const std::string::size_type dot = printed.find('.');
  // With zero decimals the cut falls on the dot itself, so "45.000000" becomes "45" and not "45.".
  std::string out = printed.substr(0, decimals > 0 ? dot + 1 + decimals : dot);
  out.append("%");
  return out;
}

std::string GetDisplayLabel(const std::string& key) {
  std::string label = key;
  const Common::shared_ptr<Core::Device> root = SALGlobals.m_deviceManager.GetRootDevice();
  // Without a root device the key is returned unchanged.
  if (root && root->HasAttributeAndIs(GUI_NAME_MOCKUP_DATA, GUI_VALUE_TRUE)) {
    for (char& c : label) {
      if (c == '_') c = ' ';
    }
  }
  return label;
}

std::string FormatBlocksInUnit(const std::string& text, const std::string& unit) {
  std::uint64_t n = Common::StringToNumber<std::uint64_t>(text);
  if (unit == STR_KIB) {
    // Two 512-byte blocks make one KiB, so "128" gives "STR_KIB|64". The MiB shift by 11 divides
    // by 2048 and drops the remainder: 5000 blocks give 2.
    n >>= 1;
  } else if (unit == STR_MIB) {
    n >>= 11;
  }
  std::string out = unit;
  out.append("|").append(UInt64ToString(n));
  return out;
}

std::string FormatNominalCapacity(const std::string& text) {
  struct Known {
    std::uint64_t blocks;
    const char* text;
  };
  // Only exact block counts match. The table matters because the formula gives other texts: 636508
  // blocks would come out as "STR_GB|0.3" instead of "STR_MB|330".
  static const Known kKnown[] = {
      {636508, "STR_MB|330"},    {644700, "STR_MB|330"},    {1082808, "STR_MB|550"},   {1091000, "STR_MB|550"},
      {2042808, "STR_GB|1.05"},  {2051000, "STR_GB|1.05"},  {4110000, "STR_GB|2.1"},   {8371888, "STR_GB|4.3"},
      {8377808, "STR_GB|4.3"},   {8380080, "STR_GB|4.3"},   {8386000, "STR_GB|4.3"},   {17765308, "STR_GB|9.1"},
      {17765332, "STR_GB|9.1"},
  };
  const std::uint64_t n = Common::StringToNumber<std::uint64_t>(text);
  for (const Known& known : kKnown) {
    if (known.blocks == n) return known.text;
  }
  // Decimal megabytes: 143374744 blocks give 73407, of which 73 is the whole part and 407 / 100 =
  // 4 the tenth, hence "STR_GB|73.4". The product fits 64 bits for counts below 2^55.
  const std::uint64_t mb = n * 512 / 1000000;
  std::string out("STR_GB|");
  out.append(UInt64ToString(mb / 1000)).append(".").append(UInt64ToString(mb % 1000 / 100));
  return out;
}

std::string FormatAttributeValue(const std::string& name, const std::string& value) {
  if (name == ATTR_NAME_BOX_NAME || name == ATTR_NAME_SECTORS) return value;
  if (name == Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER) {
    const std::int32_t n = Common::StringToNumber(value);
    // 0 to 25 map to "A" to "Z" (65 to 90). 26 would give 91, which is no letter, so the offset 71
    // moves it to 97, "a".
    std::int32_t code = Plus(n, 65);
    if (code >= 91) code = Plus(n, 71);
    return std::string(1, static_cast<char>(code));
  }
  if (name == ATTR_NAME_DRIVE_NUMBER || name == ATTR_NAME_SCSI_BUS || name == ATTR_NAME_BUS) {
    // The raw numbers count from 0 and are shown from 1: "0" becomes "1".
    return std::to_string(Plus(Common::StringToNumber(value), 1));
  }
  if (name == Interface::StorageMod::PhysicalDrive::ATTR_NAME_TOTAL_BLOCKS) return FormatNominalCapacity(value);
  if (name == ATTR_NAME_STRIPE_SIZE) return FormatBlocksInUnit(value, STR_KIB);
  if (name == ATTR_NAME_CACHE_SIZE_READ || name == ATTR_NAME_CACHE_SIZE_WRITE ||
      name == ATTR_NAME_CONTROLLER_MEMORY_SIZE || name == ATTR_NAME_CACHE_SIZE_TOTAL ||
      name == ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC || name == ATTR_NAME_USEABLE_BLOCKS ||
      name == ATTR_NAME_FREE_BLOCKS) {
    return FormatBlocksInUnit(value, STR_MIB);
  }
  if (name == ATTR_NAME_ERASE_PERCENT_COMPLETE || name == ATTR_NAME_REBUILD_PERCENT_COMPLETE) {
    return FormatPercent(value, 0);
  }
  if (name == ATTR_NAME_EXPAND_PERCENT_COMPLETE || name == ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE) {
    return FormatPercent(value, 2);
  }
  if (name == ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED) {
    // The text must match exactly, closing parenthesis included. Without this case strtod would
    // read it as 0 and the display would show "0.00%".
    return value == "undefined)" ? std::string() : FormatPercent(value, 2);
  }
  return value;
}

}  // namespace VLKSAL_PRIVATE
