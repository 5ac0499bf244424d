// The controller's erase-state record (SENSE DRIVE ERASE PROGRESS, opcode
// 0xE5): the 512-byte record of sim/logical_drive_details.h with the
// logical drives' erase words, followed, on controllers that support more
// than 128 physical drives, by one 16-bit erase word per physical drive,
// whose offset the record's first four bytes give. Bytes 8 and 10 carry the
// two counts, byte 12 the whole length.
//
// A physical drive's word comes from its "details": "erase" object:
//
//   "erase": {"state": 2, "kind": 1, "method": 0, "percent": 50}
//
// state 1 queued, 2 erasing, 3 completed, 4 failed, 5 aborted; kind 0-3
// patterns 1-4, 4 restricted and 5 unrestricted sanitize (with method 0
// crypto scramble, 1 block erase, 2 overwrite), 6 unmap; percent 0-127.
// A drive with an "erase" object is also flagged as being erased in its
// identify data. A logical drive's word is its "details" "eraseWord"
// (sim/logical_drive_details.h), 0 without one.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/topology.h"

namespace Sim {

std::vector<std::uint8_t> BuildEraseState(const Controller& controller);
// The erase word of a drive's "erase" object; 0 without one.
std::uint16_t DriveEraseWord(const nlohmann::json& details);

}  // namespace Sim
