/*
 * Scales byte counts by dividing them by a power of 1024 or 1000, and builds the report's time
 * stamp and the reversed word list from their parts. Both size formatters take the same two steps:
 * a scale is chosen or forced, then the count is split into whole part and tenth in integer
 * arithmetic, so no floating-point rounding can enter. They differ at the end, where one hands the
 * exponent back to the caller and the other appends the unit itself. No state is kept between
 * calls.
 */
#include "report/presenter/size_time_text.h"

#include <cstdio>

namespace VLKSDL_PRIVATE {

namespace {

struct Scale {
  int exponent;
  std::uint64_t unit;
};

// The unit of an exponent; 1 for bytes.
std::uint64_t UnitOf(int exponent, bool base1024) {
  std::uint64_t unit = 1;
  for (int e = 0; e < exponent; e += 3) unit *= base1024 ? 1024 : 1000;
  return unit;
}

// Tries the units from peta down and takes the first that is not above the count. With base 1024,
// 1536 gives exponent 3 and 1023 stays in bytes.
Scale ChooseScale(std::uint64_t bytes, bool base1024) {
  for (int exponent = 15; exponent > 0; exponent -= 3) {
    const std::uint64_t unit = UnitOf(exponent, base1024);
    if (bytes >= unit) return Scale{exponent, unit};
  }
  return Scale{0, 1};
}

bool IsScaleExponent(int exponent) {
  return exponent == 3 || exponent == 6 || exponent == 9 || exponent == 12 || exponent == 15;
}

std::string DecimalUnitText(int exponent) {
  switch (exponent) {
    case 3:
      return " KB";
    case 6:
      return " MB";
    case 9:
      return " GB";
    case 12:
      return " TB";
    case 15:
      return " PB";
    default:
      return std::string();
  }
}

// Whole part and tenth, both truncated.
void Split(std::uint64_t bytes, std::uint64_t unit, std::uint64_t& whole, unsigned& tenth) {
  whole = bytes / unit;
  // The remainder is below 2^50, so ten times it fits 64 bits.
  tenth = unit == 1 ? 0 : static_cast<unsigned>((bytes % unit) * 10 / unit);
}

}  // namespace

std::string BinaryUnitText(int exponent) {
  switch (exponent) {
    case 3:
      return " KiB";
    case 6:
      return " MiB";
    case 9:
      return " GiB";
    case 12:
      return " TiB";
    case 15:
      return " PiB";
    default:
      return std::string();
  }
}

// exponent is read before it is written: a caller that passes the same variable again forces the
// scale of the previous number unless it is reset to 0.
std::string FormatScaledSize(std::uint64_t bytes, bool base1024, int& exponent, bool alwaysFraction, bool noFraction) {
  Scale scale{0, 1};
  if (exponent == 0) {
    scale = ChooseScale(bytes, base1024);
  } else if (IsScaleExponent(exponent)) {
    scale = Scale{exponent, UnitOf(exponent, base1024)};
  }
  exponent = scale.exponent;
  std::uint64_t whole = 0;
  unsigned tenth = 0;
  Split(bytes, scale.unit, whole, tenth);
  std::string text = std::to_string(whole);
  if (alwaysFraction || (!noFraction && tenth != 0)) {
    text += '.';
    text += std::to_string(tenth);
  }
  return text;
}

std::string FormatSizeText(std::uint64_t bytes, bool base1024, bool showFraction, bool decimalNames) {
  const Scale scale = ChooseScale(bytes, base1024);
  std::uint64_t whole = 0;
  unsigned tenth = 0;
  Split(bytes, scale.unit, whole, tenth);
  std::string text = std::to_string(whole);
  if (showFraction) {
    text += '.';
    text += std::to_string(tenth);
  }
  return text + (base1024 && !decimalNames ? BinaryUnitText(scale.exponent) : DecimalUnitText(scale.exponent));
}

std::string GetReportTimestamp(const std::tm& local) {
  char date[90];
  // strftime leaves the buffer's contents unspecified when it returns 0, so the text is emptied
  // before %s reads it.
  if (std::strftime(date, sizeof date, "%A %B %d, %Y", &local) == 0) date[0] = '\0';
  const unsigned hour = static_cast<unsigned>(local.tm_hour);
  // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
  const unsigned clock = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  char text[128];
  std::snprintf(text, sizeof text, "%s %u:%02u:%02u%s", date, clock, static_cast<unsigned>(local.tm_min),
                static_cast<unsigned>(local.tm_sec), hour >= 12 ? "PM" : "AM");
  return text;
}

std::string GetReportTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return GetReportTimestamp(local);
}

std::string ReverseHexWordOrder(const std::string& text) {
  std::string words = text;
  // Join each pair of bytes into one word: drop the first, third, ... " 0x".
  bool drop = true;
  std::string::size_type at = words.find(" 0x");
  while (at != std::string::npos) {
    if (drop) {
      words.erase(at, 3);
    } else {
      at += 3;
    }
    drop = !drop;
    at = words.find(" 0x", at);
  }
  if (words.size() < 6) return words;
  // Reverse the order of the 7-character-spaced words.
  const std::string::size_type length = words.size();
  // Swaps from both ends inwards: with three words, 20 characters, i = 0 pairs with j = 14 and i =
  // 7 meets itself. The positions hold only for words of exactly six characters, so the list needs
  // an even number of two-digit bytes.
  for (std::string::size_type i = 0; i < length / 2; i += 7) {
    const std::string::size_type j = length - 6 - i;
    for (std::string::size_type k = 0; k < 6; ++k) std::swap(words[i + k], words[j + k]);
  }
  return words;
}

}  // namespace VLKSDL_PRIVATE
