// What a box reports of its surroundings in its bus parameters (0x65): the
// alarm bytes of fans, power supplies and temperature, connection flags,
// its redundant paths and its backplane processor. All of it comes from the
// optional "environment" object of a topology enclosure; without one the
// box reports nothing valid and a single path:
//
//   "connectionFlags" (u16 at 128), "moreConnectionFlags" (u8 at 265),
//   "ioModules": {"present", "active", "failed"} (u8 at 420, 421, 422),
//   "zonedBays": [bay numbers 0..255] (bits of the 32 bytes at 450),
//   "expanderNumbers": [up to 16 device numbers] (count at 267, numbers
//       at 373; without it, the controller's expanders in the enclosure),
//   "fans", "powerSupplies": [status codes] (the module block appended
//       behind the answer: its offset M at 416, the counts at M and M + 1,
//       the fan statuses from M + 16, then the power supplies'; without
//       either list, no block and offset 0).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

// Writes the enclosure's environment into data (a 1536-byte answer).
// seps is the number of SEP type entries already used; a backplane
// processor takes the next one. Returns the new number of entries. A value
// of the wrong kind or range is left out.
std::size_t PutEnclosureEnvironment(const Enclosure& enclosure, std::vector<std::uint8_t>& data, std::size_t seps);

// Writes the expander count and numbers: the environment's
// "expanderNumbers", else the numbers given.
void PutExpanderNumbers(const Enclosure& enclosure, const std::vector<std::uint16_t>& expanders,
                        std::vector<std::uint8_t>& data);

// Appends the module block of "fans" and "powerSupplies" to data (after
// everything else the answer carries) and records its offset.
void AppendModuleBlock(const Enclosure& enclosure, std::vector<std::uint8_t>& data);

}  // namespace Sim
