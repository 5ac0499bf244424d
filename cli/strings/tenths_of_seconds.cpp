#include "cli/strings/tenths_of_seconds.h"

std::string TenthsAsSeconds(std::uint32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

bool ReadSecondsAsTenths(const std::string& text, std::uint32_t maximumTenths, std::uint32_t& tenths) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(whole) || whole.size() > 3 || (whole.size() > 1 && whole[0] == '0')) return false;
  if (point != std::string::npos && (fraction.size() != 1 || !digits(fraction))) return false;
  const std::uint32_t value =
      static_cast<std::uint32_t>(std::stoul(whole)) * 10 + (fraction.empty() ? 0 : static_cast<std::uint32_t>(fraction[0] - '0'));
  if (value == 0 && text != "0") return false;
  if (value > maximumTenths) return false;
  tenths = value;
  return true;
}
