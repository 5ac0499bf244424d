// A logical drive's "blocks" in the topology: block address (decimal, no
// leading zero) ->
// hex digits of the bytes from the start of that block on, the rest of the
// last block reading zero. They seed the drive's volume at its first use,
// and the blocks a command writes are kept there, so that the next run
// (and a test reading the saved file) sees what was written.
#pragma once

#include <cstdint>
#include <string>

#include "sim/simulated_volume.h"
#include "sim/topology.h"

namespace Sim {

// Whether the drive's "blocks" are of the form above, each within the
// drive; otherwise false with the entry and the reason in error.
bool CheckBlocks(const Controller& controller, const LogicalDrive& drive, std::string& error);

// Stores the drive's "blocks" in volume; an entry not of the form above
// seeds nothing.
void SeedBlocks(const LogicalDrive& drive, SimulatedVolume& volume);

// Keeps count blocks from lba on, as volume now holds them, in the drive's
// "blocks": one entry per block, its trailing zeros left out, none for a
// block of zeros; an entry that reached into those blocks is split into
// one entry per block first. True when "blocks" changed.
bool KeepWrittenBlocks(LogicalDrive& drive, const SimulatedVolume& volume, std::uint64_t lba, std::uint32_t count);

// After a command to the volume of logical drive number: the blocks it
// wrote kept in the drive's "blocks", and the exchange marked for saving
// when they changed.
void KeepVolumeWrites(Controller& controller, std::uint16_t number, SimulatedVolume& volume, ScsiExchange& exchange);

}  // namespace Sim
