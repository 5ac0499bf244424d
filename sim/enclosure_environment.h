// What a box reports of its surroundings in its bus parameters (0x65): the
// alarm bytes of fans, power supplies and temperature, connection flags,
// its redundant paths and its backplane processor. All of it comes from the
// optional "environment" object of a topology enclosure; without one the
// box reports nothing valid and a single path.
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

}  // namespace Sim
