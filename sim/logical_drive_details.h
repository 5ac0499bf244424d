// What a simulated controller reports about its logical drives beyond
// their layout: the background work under way (rebuild, expansion, erase,
// parity initialization), split-mirror halves, SSD caching pairs, spare,
// encryption and media flags, the identify data of each logical drive
// (0x10: label and identifier), the logical-drive part of the surface
// status (0x70), of the cache configuration status and the logical-unit
// cache reports (0xC1) and the drives' erase words (0xE5). Every field
// is placed at its byte offset by hand.
//
// A logical drive's optional "details" object says what is under way; a
// drive without one is idle, initialized and in no pair:
//
//   "details": {
//     "blocksLeft": 250000,            rebuild or expansion still to do
//     "rebuildingDrive": "1I:1:2",     the drive being rebuilt
//     "replacementDrives": ["1I:1:2"], the drives rebuilt into the volume
//     "otherVolume": 1,                split-mirror partner (its number)
//     "splitMirrorBackup": true,       this is the backup half
//     "hidden": true, "backupTimestamp": "0x7DD33843",
//     "driveMix": true,                byte 131 of its record (else the array's)
//     "encryptionFlags": 1, "spareStatus": 1,
//     "mediaExchanged": true,
//     "expandFailure": 131,            reason code (true reads as 1)
//     "cacheFailure": true,            failed from cache data loss
//     "unitFlags": 4, "redundantCabling": 2,
//     "replacedMarkedOk": ["1I:1:2"],  replaced drives marked good
//     "eraseWord": "0x3202",           erase under way, its 0xE5 word
//     "surfaceStatus": 5,              parity initialization status byte
//     "initializationPercent": 40,
//     "passTime": 7, "passCount": 2, "blocksReassigned": 0,
//     "controllerResets": 1, "inconsistentBlock": 4096,
//     "cacheLun": true,                written as a cache LUN (byte 87 bit 4)
//     "ssdCaching": {"role": "cache", "other": 1, "algorithm": 1,
//                    "writePolicy": 3, "lineSize": 64, "state": 1,
//                    "maxWriteCommands": 0, "maxReadCommands": 16,
//                    "warmDepth": 3,
//                    "dirtyLines": 250, "startingDirtyLines": 1000,
//                    "requestedWritePolicy": 3, "writePolicyReason": 0}
//   }
//
// The controller's "maintenance" object (the identify blink, 0x17 and
// 0x16) is sim/drive_identification.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeIdentifyLogicalDrive = 0x10;

// The logical-unit cache reports of 0xC1 by their function code.
inline constexpr std::uint32_t kLuCacheSettingsFunction = 0;
inline constexpr std::uint32_t kLuCacheStatisticsFunction = 1;

// Adds what drive's details say to its configuration and status records.
void PutLogicalDriveConfigDetails(const Controller& controller, const LogicalDrive& drive,
                                  std::vector<std::uint8_t>& record);
void PutLogicalDriveStatusDetails(const Controller& controller, const LogicalDrive& drive,
                                  std::vector<std::uint8_t>& record);
// The logical-drive arrays of the surface status (returns the first byte
// behind the arrays it placed), and the cache-disabled map of the cache
// configuration status.
std::size_t PutLogicalDriveSurfaceStatus(const Controller& controller, std::vector<std::uint8_t>& surface);
void PutCacheDisabledMap(const Controller& controller, std::vector<std::uint8_t>& status);

// Null when the controller has no logical drive numbered number.
std::optional<std::vector<std::uint8_t>> BuildIdentifyLogicalDrive(const Controller& controller, std::uint16_t number);
std::optional<std::vector<std::uint8_t>> BuildLuCacheReport(const Controller& controller, std::uint32_t function,
                                                            std::uint16_t number);
// The drive's erase-progress word in the erase-state record (0xE5,
// sim/erase_state.h); 0 when no erase is under way.
std::uint16_t LogicalDriveEraseWord(const LogicalDrive& drive);

// Runs every builder once, so that a mistyped detail refuses the file.
bool CheckLogicalDriveDetails(const Controller& controller, std::string& error);

}  // namespace Sim
