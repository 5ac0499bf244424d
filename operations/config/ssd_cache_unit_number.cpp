/*
 * Turns a logical unit number held as text into a 16-bit value.
 */
#include "operations/config/ssd_cache_unit_number.h"

#include "common/string_utils.h"

namespace Operations {

bool ReadSSDCacheUnitNumber(const std::string& text, std::uint16_t& unit) {
  long long number = 0;
  if (!Common::TryStringToNumber(text, number)) return false;
  // The cast keeps the low 16 bits: 65538 becomes 2 and -1 becomes 65535.
  unit = static_cast<std::uint16_t>(number);
  return true;
}

}  // namespace Operations
