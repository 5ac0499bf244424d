// The NVRAMs of a simulated controller, reached with the NVRAM
// pass-through (0x46): CDB byte 2 names the I2C id, byte 3 is 0 for a read
// of 256 bytes and 1 for a write, bytes 4-5 are 0. The ids the controller
// has: 4 and 5 when the enclosure of bus 0 or 1 reports drive bays, and 8
// when "information.nvram.boardNvram" is true. Each NVRAM's contents are
// "information.nvram.<id>" (512 hex digits; zeros when absent); a write
// puts the bytes sent at its start and is saved, except for an id listed
// in "information.nvram.ignoreWrites", whose writes are taken and kept
// nowhere. Any other id or form is CHECK CONDITION, ILLEGAL REQUEST,
// ASC 0x24.
#pragma once

#include <cstdint>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeNvramPassThrough = 0x46;

void NvramPassThrough(Controller& controller, std::uint32_t block, ScsiExchange& exchange);

}  // namespace Sim
