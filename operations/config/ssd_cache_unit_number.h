// The logical unit numbers an SSD caching pair's drives carry as text (a
// primary drive's ATTR_NAME_CACHE_LUN, a cache drive's
// ATTR_NAME_PRIMARY_LUN), read one way by every request that names the
// pair: the parameter change and the removal.

#ifndef QMVLK_OPERATIONS_CONFIG_SSD_CACHE_UNIT_NUMBER_H_
#define QMVLK_OPERATIONS_CONFIG_SSD_CACHE_UNIT_NUMBER_H_

#include <cstdint>
#include <string>

namespace Operations {

// Past leading blanks and one sign, the decimal digits up to the first
// other character, their low 16 bits: " 2", "+2" and "2x" are unit 2.
// False for a text with no digit, or one too large for 64 bits; unit is
// then left as it was.
bool ReadSSDCacheUnitNumber(const std::string& text, std::uint16_t& unit);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SSD_CACHE_UNIT_NUMBER_H_
