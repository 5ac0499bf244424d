// The values a topology file may leave to the loader, which derives them
// from their neighbours: a drive's number (the lowest free one) and a
// logical drive's data offset (right behind the drive before it). A save in
// the file's shape (sim/topology_shape.h) keeps them out where the loader
// still derives what the controller holds, and writes them where it would
// not.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/topology.h"

namespace Sim {

// A drive number the file leaves to the loader (the lowest free one) is
// written once the saved text would give the drive another number: a
// deleted logical drive must not renumber those after it. shaped is the
// text to save, now the full form of the topology to save.
void PinDerivedNumbers(nlohmann::ordered_json& shaped, const nlohmann::json& now);

// A data offset the file leaves to the loader (right behind the array's
// logical drive before it) stays out while the drive still lies there:
// the controller holds every drive's offset once one of them changed, and
// only those that moved need writing.
void DropDerivedOffsets(nlohmann::ordered_json& shaped, const Topology& asRead, const Topology& now);

}  // namespace Sim
