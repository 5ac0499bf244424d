/*
 * Converts between a count of tenths and its text in seconds; the reader sets its output only on
 * success.
 */
#include "cli/strings/tenths_of_seconds.h"

#include "common/string_utils.h"

std::string TenthsAsSeconds(std::uint32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += std::to_string(tenths % 10);
  }
  return text;
}

bool ReadSecondsAsTenths(const std::string& text, std::uint32_t maximumTenths, std::uint32_t& tenths) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  std::uint32_t seconds = 0;
  // Bounding the whole seconds first limits the product below: with maximumTenths 25, "3" stops
  // here, while "2.9" passes and its 29 fails the last check.
  if (!Common::TryStringToNumberStrict(whole, seconds) || seconds > maximumTenths / 10) return false;
  // A bare point, as in "5.", fails here.
  if (point != std::string::npos && (fraction.size() != 1 || fraction[0] < '0' || fraction[0] > '9')) return false;
  const std::uint32_t value = seconds * 10 + (fraction.empty() ? 0 : static_cast<std::uint32_t>(fraction[0] - '0'));
  if (value == 0 && text != "0") return false;
  if (value > maximumTenths) return false;
  tenths = value;
  return true;
}
