// The controller's erase-state record (SENSE DRIVE ERASE PROGRESS, opcode
// 0xE5): a 512-byte header, then one 16-bit erase word per physical drive
// and one per logical drive the controller supports. The header gives the
// arrays' offsets, the two counts, the whole length and the fixed length.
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

// ERASE DRIVE (0xE4) sends the record back: its length that of the
// record the controller senses, the first 22 header bytes unchanged, each
// word 0 (no request), 1 (start an erase of the kind in bits 5-7 and the
// sanitize method in bits 3-4) or 2 (leave the erase state), bit 15 set
// exactly in the logical-drive words. A start is taken for a drive that
// belongs to no array and for the last logical drive of its array, only
// while the controller supports drive erase (identify byte 118 bit 0; for
// logical drives also extra controller flags bit 6 clear), and kinds 4 and
// 5 only while it runs sanitize erases itself (extra flags bit 11). It
// becomes the drive's "erase" object {state 1 (queued), kind, method,
// percent 0} or the logical drive's "eraseWord"; leaving (a logical
// drive's word also a plain 2) removes them, taken only for a drive that
// has one and never for a sanitize (kinds 4 and 5) still queued or under
// way. A
// record that breaks any rule is refused whole, with nothing changed.
inline constexpr std::uint8_t kOpcodeSenseDriveEraseProgress = 0xE5;
inline constexpr std::uint8_t kOpcodeEraseDrive = 0xE4;

std::vector<std::uint8_t> BuildEraseState(const Controller& controller);
// Applies an ERASE DRIVE record; false, with controller unchanged, when
// the controller refuses it.
bool ApplyEraseRequest(Controller& controller, const std::uint8_t* data, std::size_t size);
// One step of every erase and sanitize under way in the topology: queued
// becomes erasing at 50 percent, erasing becomes completed; a drive's
// sanitize in progress reaches 50 percent, then completes. Answers whether
// anything changed.
bool AdvanceErases(Topology& topology);
// The erase word of a drive's "erase" object; 0 without one.
std::uint16_t DriveEraseWord(const nlohmann::json& details);

}  // namespace Sim
