/*
 * Both widths share one template, whose unsigned arithmetic wraps instead of failing.
 */
#include "cli/dispatch/parse_number.h"

#include <cctype>

namespace {

template <typename T>
T Parse(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  bool negative = false;
  // One sign at most: in "+-5" the "-" is no digit, so the result is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  T value = 0;
  // In 32 bits "4294967297" wraps to 1.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = static_cast<T>(value * 10u + static_cast<T>(text[i] - '0'));
  // "-1" gives 4294967295 in 32 bits.
  return negative ? static_cast<T>(T{0} - value) : value;
}

}  // namespace

std::uint32_t ParseNumber(const std::string& text) { return Parse<std::uint32_t>(text); }
std::uint64_t ParseNumber64(const std::string& text) { return Parse<std::uint64_t>(text); }
