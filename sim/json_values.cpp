#include "sim/json_values.h"

#include <cstdio>

namespace Sim::Json {

bool ToUnsigned(const nlohmann::json& value, std::uint64_t& out) {
  if (value.is_number_unsigned()) {
    out = value.get<std::uint64_t>();
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < 0) return false;
    out = static_cast<std::uint64_t>(v);
    return true;
  }
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  std::size_t i = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i == text.size()) return false;
  std::uint64_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    if (result > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return false;
    result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  out = result;
  return true;
}

bool ReadUnsigned(const nlohmann::json& object, const char* key, std::uint64_t max, std::uint64_t& out,
                  std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  std::uint64_t value = 0;
  if (!ToUnsigned(*it, value) || value > max) {
    error = std::string("\"") + key + "\" is not a number in range: " + it->dump();
    return false;
  }
  out = value;
  return true;
}

bool ReadText(const nlohmann::json& object, const char* key, std::string& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a text: " + it->dump();
    return false;
  }
  out = it->get<std::string>();
  return true;
}

std::string Hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace Sim::Json
