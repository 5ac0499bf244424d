// The controller-wide structures a simulated controller reports besides
// its identify data: the expansion ability (0x59), the subsystem
// information (0x66), the cache configuration status and the logical-unit
// cache memory report (both 0xC1), the controller parameters (0x64), the
// surface analysis status (0x70), the monitor and performance status
// (0x72) and the board power (0xED). Each is written field by field at its
// byte offset from the controller's topology entry.
//
// Everything has a default drawn from the rest of the entry (serial
// number, drives, enclosures); the optional object "information" of a
// controller changes it:
//
//   "information": {
//     "identify": {"yetMoreFlags": "0x18500230", "evenMoreFlags": "0x20010200",
//                  "extraFlags": "0x8008", "moreFlags": "0x30",
//                  "features": [3, 60, 0, 0, 0, 1], "controllerMode": 0,
//                  "raid01StripeLimit": 1024, "raid45StripeLimit": 1024,
//                  "raid6StripeLimit": 1024, "memoryMB": 4096,
//                  "pcieGeneration": 3, "pcieWidth": 8, "marketingRevision": "B",
//                  "cpuRevision": 2, "cpldRevision": 1, "ddffVersion": "0202",
//                  "protocolChips": 2, "drivesPerBus": 0, "encryptionStatus": 1},
//     "cache": {"boardPresent": true, "totalMemory": 2048, "shiftFactor": 10,
//               "nonBatteryBacked": 0, "readPercent": 10, "writePercent": 90,
//               "flags": "0x10001", "disableCode": 0, "batteries": 1,
//               "batteryStatus": 1, "failedBatteries": 0, "supportFlags": "0x24",
//               "configurationFlags": 0, "serialNumber": "...", "disableFlag": 0,
//               "nvramLoadStatus": 0, "lunCacheAvailableBytes": 268435456,
//               "lunCacheUsedBytes": 0,
//               "ssdAlgorithms": [{"type": 1, "bytesPerCacheLine": 64,
//                                  "fixedHeaderSize": 4096,
//                                  "dataVolumesPerCacheVolume": 16,
//                                  "maxCacheVolumeBits": 36,
//                                  "maxDataVolumeBits": 40}]},
//     "expansion": {"supportFlags": "0x1F"},
//     "subsystem": {"chassisSerialNumber": "...", "wwn": "0x500143800000AB01",
//                   "controllerTemperature": 45, "cacheModuleTemperature": 38,
//                   "supercapTemperature": 30, "powermW": 12000,
//                   "hbaFirmwareRevision": "1.00", "hbaOptionRomRevision": "1.00"},
//     "parameters": {"rebuildPriority": 64, "expandPriority": 0, "queueDepth": 65535,
//                    "elevatorState": 0, "configurationFlags": 0, "postPromptTimeout": 15,
//                    "driveFlags": 0, "nvramFlags": 0, "latencySetting": 0,
//                    "rawBytes": "<1024 hex digits of the rest of the 0x64 block>",
//                    "surfaceDelay": 30, "maxParallelScanCount": 16, "parallelScanCount": 1,
//                    "mnpDelay": 60, "currentVolume": 0, "structureLength": 512, "moreConfigFlags": 0,
//                    "forcedTransferMode": 0, "forcedTransferWidth": 0, "driveSlamming": 0,
//                    "pathSelection": 0, "vexaPassword": "<up to 4 characters>"},
//     "boardPower": 15000,
//     "powerMode": {"operational": 4, "configured": 4, "warnings": 0, "supported": [1, 2, 4]},
//     "lockupOnInject": false
//   }
//
// "supported", "lockupOnInject" and the writes that use them are in
// sim/controller_maintenance.h.
//
// The power-mode sense (0xEE) answers with modes 0 and no warnings unless
// "powerMode" says otherwise; a controller reports power modes only when
// identify features byte 10 has one of its bits 0 to 2 set.
//
// "vexaPassword" is the option-ROM configuration utility's password (bytes
// 136-139 of the parameters, NUL-padded); a parameter write keeps it under
// that key alone, never in "rawBytes".
//
// A value that is missing keeps the default; the loader refuses a file
// whose value does not fit its field (CheckControllerInformation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseExpansionAbility = 0x59;
inline constexpr std::uint8_t kOpcodeSenseControllerParameters = 0x64;
inline constexpr std::uint8_t kOpcodeSenseSubsystemInformation = 0x66;
inline constexpr std::uint8_t kOpcodeSenseSurfaceStatus = 0x70;
inline constexpr std::uint8_t kOpcodeSenseMnpStatus = 0x72;
inline constexpr std::uint8_t kOpcodeSenseCacheConfigStatus = 0xC1;
inline constexpr std::uint8_t kOpcodeGetTotalBoardPower = 0xED;
inline constexpr std::uint8_t kOpcodeGetPowerMode = 0xEE;

// Where the surface analysis status (0x70) holds the delay, and the
// largest and the current parallel surface scan count.
inline constexpr std::size_t kSurfaceDelay = 100;
inline constexpr std::size_t kSurfaceCurrentVolume = 1390;
inline constexpr std::size_t kSurfaceMaxParallelScanCount = 1446;
// Where the controller parameters (0x64) hold the option-ROM password.
inline constexpr std::size_t kParameterPassword = 136;
inline constexpr std::size_t kParameterPasswordWidth = 4;
inline constexpr std::size_t kSurfaceParallelScanCount = 1447;

// The 0xC1 request for the logical-unit cache memory report: drive-index
// low byte 1, function code 3 in the upper half of the command value.
inline constexpr std::uint8_t kCacheLunRequestMarker = 1;
inline constexpr std::uint32_t kCacheRamInfoFunction = 3;

// The identify fields beyond identity and drive maps: flag words,
// features, stripe limits, memory, PCIe link, revisions, controller mode.
// Written into data, which holds at least the 512-byte fixed part.
void PutIdentifyFeatures(const Controller& controller, std::vector<std::uint8_t>& data);

std::vector<std::uint8_t> BuildExpansionAbility(const Controller& controller);
std::vector<std::uint8_t> BuildSubsystemInformation(const Controller& controller);
std::vector<std::uint8_t> BuildCacheConfigStatus(const Controller& controller);
std::vector<std::uint8_t> BuildCacheRamInfo(const Controller& controller);
std::vector<std::uint8_t> BuildControllerParameters(const Controller& controller);
std::vector<std::uint8_t> BuildSurfaceStatus(const Controller& controller);
std::vector<std::uint8_t> BuildMnpStatus(const Controller& controller);
std::vector<std::uint8_t> BuildTotalBoardPower(const Controller& controller);
std::vector<std::uint8_t> BuildPowerMode(const Controller& controller);

// Builds every answer above, the parts of the bus-parameter and drive
// identify answers that enclosure "environment" and drive "details" give,
// the drives' counters, erase words and sanitize answers, the expanders,
// external controllers and tape drives, once; refuses, with the key named
// in error, a value of the wrong kind or one that does not fit its field.
bool CheckControllerInformation(const Controller& controller, std::string& error);

}  // namespace Sim
