// The two forms of the simulated controller's cache configuration write
// (0xC0), told apart by the low byte of the drive index:
//   0: the cache configuration status. Only its cache-disabled map is
//      taken: each logical drive's bit says whether the controller cache
//      is off for it, kept in the drive's "details.cacheDisabled". Up to
//      32 logical drives the map is the 4 bytes at 0; beyond, it lies where
//      the 16-bit offset at byte 9 says.
//   1: an SSD-cache logical-unit request; the block value is the function
//      (high 16 bits) and the unit. Create (1) binds the unit, a cache
//      logical drive, to the primary its 512-byte block names (bytes 5-6;
//      algorithm at 3 (1-4), write policy at 4 (1-3), cache line size in
//      blocks at 7 (32 to 512, a power of two)): both drives get their
//      "details.ssdCaching". Refused: a drive that is not configured or
//      already in a pair, a unit that is its own primary, a value out of
//      range. Destroy (2 forced, 3 safe) breaks the pair the unit belongs
//      to: "details.ssdCaching" leaves both drives. A change of parameters
//      is not taken.
// Refused writes change nothing and give a one-line reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSetCacheConfig = 0xC0;
inline constexpr std::uint8_t kCacheStatusForm = 0;
inline constexpr std::uint8_t kSsdCacheForm = 1;

bool ApplyCacheConfigStatusWrite(Controller& controller, const std::uint8_t* record, std::size_t length,
                                 std::string& reason);
bool ApplySsdCacheWrite(Controller& controller, std::uint32_t blockValue, const std::uint8_t* record,
                        std::size_t length, std::string& reason);

// True when logical drive number is one half of an SSD cache pair.
bool IsInCachePair(const Controller& controller, std::uint16_t number);

}  // namespace Sim
