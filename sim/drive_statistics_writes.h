// The writes of a simulated drive's monitoring statistics, addressed as
// SENSE MNP STATISTICS is (CDB byte 2 the drive number's low byte, byte 3
// the set, byte 4 the function, byte 9 the number's high byte):
//
//   - SET MNP STATISTICS (0xF3 written, function 8, 512 bytes): saves the
//     predictive-failure count at byte 208 as "predictiveFailures" of the
//     set named (0 "details.mnp", 1 "details.mnpSinceReset");
//   - RESET MNP STATISTICS (0xA0 written, set 0, 512 bytes): function
//     0x84, with a text of 80 printable characters in bytes 0-79 and zeros
//     after it, sets every counter of both sets to 0; function 0x10, with
//     all zeros, removes both sets.
//
// Anything else (another function or set, a short record, a drive the
// controller does not have) is refused with nothing changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSetMnpStatistics = 0xF3;

// True when the write was taken and applied.
bool ApplySetMnpStatistics(Controller& controller, std::uint16_t number, std::uint8_t selector, std::uint8_t function,
                           const std::uint8_t* data, std::size_t length);
bool ApplyResetMnpStatistics(Controller& controller, std::uint16_t number, std::uint8_t selector,
                             std::uint8_t function, const std::uint8_t* data, std::size_t length);

}  // namespace Sim
