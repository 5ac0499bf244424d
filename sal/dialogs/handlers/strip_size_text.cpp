#include "sal/dialogs/handlers/strip_size_text.h"

#include <limits>

namespace VLKSAL_PRIVATE {

bool ReadStripSize(const std::string& text, std::uint64_t& size) {
  std::string::size_type at = text.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return false;
  if (text[at] == '+') ++at;
  if (at == text.size()) return false;
  size = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    if (size > (std::numeric_limits<std::uint64_t>::max() / 2 - digit) / 10) return false;
    size = size * 10 + digit;
  }
  return true;
}

}  // namespace VLKSAL_PRIVATE
