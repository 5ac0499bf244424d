// The controller's diagnostic answers, from its `information` object:
//
//   "debugLog": {"length": 40000, "fill": "text"}
//       0x77: the log is the fill text followed by a NUL, repeated and cut
//       to the length (default 0: no log). Drive index 0x0001, block 0,
//       4 bytes: the length, little-endian; drive index 0x0101, block =
//       byte offset, 1-16384 bytes: the log's bytes there. Anything else,
//       or a piece past the log's end, is an "invalid command".
//   "pms": {"version": 110, "counters": 1000, "running": false,
//           "sampleInterval": 60, "totalLength": n}
//       0xA7 starts monitoring (refused with CHECK CONDITION, ILLEGAL
//       REQUEST, ASC 0x20 while it runs), 0xA9 stops it; both save
//       `running`. 0xA8 answers the performance-monitor sample: the
//       header, then one record per logical drive (at 88, or from version
//       105 at the offset stored at 80) and one per physical drive (after
//       the logical records, or from 105 at the offset stored at 84), with
//       the version's record sizes; every counter reads `counters` plus
//       its field's index (0 when `counters` is 0). The length at 72 is
//       `totalLength`, by default the end of the physical records. Block
//       field bit 0x100 resets the counters (to 0, saved) after the answer.
//
//   "answerLengths": {"0x65": 2000}
//       A data-in answer of that opcode reports that length at its
//       structure's total-length field and delivers that many bytes (as
//       far as the transfer reaches), zero past the structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

// The 0x77 answer to (drive index, block field, transfer length); null
// for a request the controller refuses.
std::optional<std::vector<std::uint8_t>> BuildDebugLogAnswer(const Controller& controller, std::uint16_t driveIndex,
                                                             std::uint32_t blockField, std::uint32_t length);

// The 0xA8 sample as the controller holds it now.
std::vector<std::uint8_t> BuildPmsSample(const Controller& controller);
// After a sample asked for with blockField: resets the counters when bit
// 0x100 is set; true when the controller changed.
bool AfterPmsSample(Controller& controller, std::uint32_t blockField);

// Stretches an answer the controller gave for opcode as its
// `answerLengths` says; nothing for another opcode or a refused command.
void ApplyAnswerLength(const Controller& controller, std::uint8_t opcode, std::uint8_t* data, std::size_t dataLength,
                       std::size_t& transferred);

bool PmsRunning(const Controller& controller);
void SetPmsRunning(Controller& controller, bool running);

// Reads every diagnostic key, so that a mistyped one is found when the
// topology is loaded (through the thread's Json::FaultRecorder).
void CheckControllerDiagnostics(const Controller& controller);

}  // namespace Sim
