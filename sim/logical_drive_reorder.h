// REORDER LOGICAL DRIVES (0x56) on a simulated controller: a 512-byte
// block giving the new number of every logical-drive slot.
//
//   up to 32 slots  byte i of bytes 0-31 is slot i's new number; bytes
//                   32-43 are zero;
//   more slots      bytes 0-31 zero; bytes 32-33 the table's offset (44),
//                   34-35 the slot count, 36-39 the structure length
//                   (2 x slots + 44), 40-43 the fixed length (44); from
//                   the offset one 16-bit entry per slot.
//
// The controller takes a table that swaps two numbers, at least one of
// them a configured drive's, and leaves every other slot where it is (the
// table that changes nothing is taken too, with nothing to do). The drives
// take their new numbers, and what names a drive by number (split-mirror
// partners, SSD caching pairs) follows. Anything else is refused with the
// controller unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeReorderLogicalDrives = 0x56;

// True when the controller took the block and renumbered its drives.
bool ApplyReorderLogicalDrives(Controller& controller, const std::uint8_t* block, std::size_t length);

}  // namespace Sim
