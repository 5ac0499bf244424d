// The two forms of the simulated controller's cache configuration write
// (0xC0), told apart by the low byte of the drive index:
//   0: the cache configuration status. Only its cache-disabled map is
//      taken: each logical drive's bit says whether the controller cache
//      is off for it, kept in the drive's "details.cacheDisabled". Up to
//      32 logical drives the map is the 4 bytes at 0; beyond, it lies where
//      the 16-bit offset at byte 9 says.
//   1: an SSD-cache logical-unit request; the block value is the function
//      (high 16 bits) and the unit. Destroy (2 forced, 3 safe) breaks the
//      pair the unit belongs to: "details.ssdCaching" leaves both drives.
//      Create and change of parameters are not taken.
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
bool ApplySsdCacheWrite(Controller& controller, std::uint32_t blockValue, std::string& reason);

// True when logical drive number is one half of an SSD cache pair.
bool IsInCachePair(const Controller& controller, std::uint16_t number);

}  // namespace Sim
