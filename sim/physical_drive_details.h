// The parts of a physical drive's identify data (opcode 0x15) beyond its
// identity and place: reserved blocks, stamp, failure reason, device flags
// for a failing, erased or externally unsupported drive, NCQ state, PHY
// count, minimum good firmware and temperatures. Filled after
// BuildPhysicalDriveStatus from the drive's optional "details" object:
//
//   "details": {
//     "reservedBlocks": 32,            // default 32
//     "stamped": true,                 // default false
//     "lastFailureReason": 55,         // default 0
//     "predictiveFailure": true,       // the drive predicts its failure
//     "erasing": true,                 // the controller is erasing it
//     "externalArraySupport": 3,       // why it cannot join an external array, default 0
//     "ncq": "enabled",                // "enabled", "capable" or "none" (SATA; default "enabled")
//     "phyCount": 2,                   // default 0 (the per-phy tables stay empty)
//     "minimumFirmware": "QMG6",       // default none
//     "logicalBlocksPerPhysical": 3,   // the shift of the native block size, default 0
//     "temperature": {"current": 31, "threshold": 65, "maximum": 40},
//     "mnp": {"referenceMinutes": 6000, "sectorsRead": 1000, ...},
//     "mnpSinceReset": {...},          // the same counters since the last reset
//     "wear": {"powerOnHours": 1000, "enduranceUsed": 5000, "tripped": false},
//     "encryption": {"encrypted": true, "flags": 0x24, "keyName": "K1"},
//     "authentication": {"drive": 128, "carrier": 1, "applicationVersion": 3,
//                        "bootloaderVersion": 2},  // the controller's codes, default 0
//     "remapCount": 3,                 // blocks remapped, in its logical drives' status (0x12)
//     "redundantPathFailed": true      // its redundant path failed, likewise
//   }
//
// "mnp" holds the drive's monitoring counters (SENSE MNP STATISTICS,
// opcode 0xA0): referenceMinutes, sectorsRead, sectorsWritten,
// hardReadErrors, eccRecoveredReadErrors, hardWriteErrors, seekCount,
// drqTimeOuts, hotPlugCount, predictiveFailures; every other counter is 0.
// "wear" marks the drive as reporting SSD wear (endurance used in hundredths
// of a percent); "encryption" gives its encryption state.
//
// Every key is optional; a value of the wrong kind keeps the default.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseMnpStatistics = 0xA0;

void PutPhysicalDriveDetails(const PhysicalDrive& drive, std::vector<std::uint8_t>& data);
// The 512-byte counters of the controller's drive numbered number, since
// the factory ("mnp") or since the last reset ("mnpSinceReset"); null when
// the controller has no such drive.
std::optional<std::vector<std::uint8_t>> BuildMnpStatistics(const Controller& controller, std::uint16_t number,
                                                            bool sinceReset = false);

}  // namespace Sim
