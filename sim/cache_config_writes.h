// The two forms of the simulated controller's cache configuration write
// (0xC0), told apart by the low byte of the drive index:
//   0: the cache configuration status, 512 bytes. The host may change
//      the cache-disabled map (each logical drive's bit says whether the
//      controller cache is off for it, kept in the drive's
//      "details.cacheDisabled"; up to 32 logical drives the 4 bytes at 0,
//      beyond that where the 16-bit offset at byte 9 says, which must stay
//      the controller's, the 4 bytes at 0 then being 0 or drives 0 to 31
//      of that map), the read and write cache sizes (4-5, 6-7; their
//      sum at most the memory at 38-39; saved as "readCache" and
//      "writeCache", the reported shares at 224-225 following them, so a
//      record may carry any shares there), the
//      all-off flag (8, 0 or 1: every drive off) and bits 1 and 2 of the
//      configuration flags (15: no-battery write cache, wait for cache
//      room; "configurationFlags"). Any other byte that differs from the
//      last report is refused.
//   1: an SSD-cache logical-unit request; the block value is the function
//      (high 16 bits) and the unit. Create (1) binds the unit, a cache
//      logical drive, to the primary its 512-byte block names (bytes 5-6;
//      algorithm at 3 (1-4), write policy at 4 (1-3), cache line size in
//      blocks at 7 (32 to 512, a power of two, at most the algorithm's
//      cache lines in the memory report), command limits at 11 (write)
//      and 12 (read), 0 to 64, warm depth at 75): both drives get their
//      "details.ssdCaching". Refused: a drive that is not configured or
//      already in a pair, a unit that is not a cache LUN (written with
//      byte 87 bit 4, so on the cache array), a primary that is no data
//      drive, a unit that is its own primary, a value out of range.
//      Destroy (2 forced, 3 safe), with a 512-byte block of zeros, breaks
//      the pair the unit belongs to:
//      "details.ssdCaching" leaves both drives. Change (5) on a pair's
//      cache LUN, with bytes 5-6 naming its primary, sets the pair's write
//      policy (4) and command limits (11, 12).
// The flush-and-disable command (0xC2) carries 512 bytes: bytes 0-1 are 1
// (flush, then disable the cache: bit 1 of the cache flags at 32, saved in
// "flags") or 0 (flush and enable: the bit cleared), every other byte 0.
// Refused without a cache board.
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
inline constexpr std::uint8_t kOpcodeFlushDisableCache = 0xC2;

bool ApplyCacheConfigStatusWrite(Controller& controller, const std::uint8_t* record, std::size_t length,
                                 std::string& reason);
bool ApplyFlushDisableCache(Controller& controller, const std::uint8_t* record, std::size_t length,
                            std::string& reason);
bool ApplySsdCacheWrite(Controller& controller, std::uint32_t blockValue, const std::uint8_t* record,
                        std::size_t length, std::string& reason);

// True when logical drive number is one half of an SSD cache pair.
bool IsInCachePair(const Controller& controller, std::uint16_t number);

}  // namespace Sim
