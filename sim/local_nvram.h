// The local NVRAM read (controller opcode 0x43) of a simulated controller:
// 1,024 bytes on a board of the C2xx generation, 8,192 on any other.
//
//   "information": {"localNvram": "<hexadecimal digits, first byte first>"}
//
// The bytes given come first and the rest is zero; without the key the
// NVRAM holds a fixed pattern (byte i is i mod 251). The loader refuses
// a text that is not pairs of hexadecimal digits or is longer than the
// board's NVRAM (CheckControllerInformation).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseLocalNvram = 0x43;

// Whether the board keeps the 1,024-byte NVRAM of the C2xx generation.
bool HasSmallLocalNvram(const Controller& controller);

std::vector<std::uint8_t> BuildLocalNvram(const Controller& controller);

}  // namespace Sim
