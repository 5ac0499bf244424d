#include "operations/flash/decimal_number.h"

#include <cctype>
#include <cstdlib>

namespace Operations {

float DecimalNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  std::size_t digit = at + (at < text.size() && (text[at] == '+' || text[at] == '-') ? 1 : 0);
  if (digit < text.size() && text[digit] == '.') ++digit;
  if (digit >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digit]))) return 0;
  std::string number = text.substr(at);
  const std::size_t hex = number.find_first_of("xX");
  if (hex != std::string::npos) number.resize(hex);  // "0x12" is 0 followed by other text
  return std::strtof(number.c_str(), nullptr);
}

}  // namespace Operations
