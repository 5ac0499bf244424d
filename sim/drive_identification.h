// The identification blink of a simulated controller's drives: SENSE
// MAINTENANCE (0x17) builds the maintenance record from the controller's
// "maintenance" object, SET MAINTENANCE (0x16) takes a written record back
// into it.
//
//   "maintenance": {"identifyDuration": 601, "identifyElapsed": 20,
//                   "identifyingDrives": ["1I:1:1", "0"],
//                   "loadTestDrives": {"1I:1:2": 2}}
//
// A drive is named by its location, or, for a drive number the controller
// has no drive at, by that number in decimal. "identifyingDrives" are the
// drives whose flag byte has bit 0 (blinking); "loadTestDrives" give the
// power-supply load-test bits 1-2 of a drive's flag byte.
//
// The record: duration at 0, elapsed at 4, the header words at 264-275
// (the extended flags' position at 264, the total length at 268). A
// controller of up to 128 drives keeps one flag byte per drive at 8; a
// larger one keeps 512 + n bytes, its flags at 512 + drive number (word
// 264 = 512). 0x16 takes exactly the record 0x17 reports, with bytes
// 264-275 as reported; anything else is refused with nothing changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseMaintenance = 0x17;
inline constexpr std::uint8_t kOpcodeSetMaintenance = 0x16;

std::vector<std::uint8_t> BuildMaintenance(const Controller& controller);

// True when the record was taken and saved into the controller.
bool ApplySetMaintenance(Controller& controller, const std::uint8_t* data, std::size_t length);

}  // namespace Sim
