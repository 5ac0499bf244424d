// The controller's erase-state record (SENSE DRIVE ERASE PROGRESS, opcode
// 0xE5): a 512-byte header, then one 16-bit erase word per physical drive
// when the controller supports more than 128 of them, and one per logical
// drive when it supports more than 32. The header gives the arrays'
// offsets (0 for an array left out), the two counts, the whole length and
// the fixed length.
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

inline constexpr std::uint8_t kOpcodeSenseDriveEraseProgress = 0xE5;

std::vector<std::uint8_t> BuildEraseState(const Controller& controller);
// The erase word of a drive's "erase" object; 0 without one.
std::uint16_t DriveEraseWord(const nlohmann::json& details);

}  // namespace Sim
