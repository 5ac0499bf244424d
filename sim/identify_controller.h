// The identify-controller data (controller opcode 0x11) of a simulated
// controller, built from its topology entry with every field placed at its
// byte offset by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

// Field offsets of the identify data that the simulator fills.
namespace Identify {
inline constexpr std::size_t kConfiguredLogicalDrives = 0;     // u8, 255: see kExtendedLogicalUnitCount
inline constexpr std::size_t kRamFirmwareRevision = 5;         // 4 characters
inline constexpr std::size_t kRomFirmwareRevision = 9;         // 4 characters
inline constexpr std::size_t kDrivePresentMap = 18;            // u32, drives 0..31
inline constexpr std::size_t kBoardId = 26;                    // u32
inline constexpr std::size_t kBigDrivePresentMap = 54;         // 16 bytes, drives 0..127
inline constexpr std::size_t kBigExternalDriveMap = 70;        // 16 bytes
inline constexpr std::size_t kBigNonDiskMap = 86;              // 16 bytes
inline constexpr std::size_t kMaximumLogicalDevices = 152;     // u16
inline constexpr std::size_t kExtendedLogicalUnitCount = 154;  // u16
inline constexpr std::size_t kMaximumPhysicalDevices = 156;    // u16
inline constexpr std::size_t kMaximumDrivesPerLogicalUnit = 158;  // u16
inline constexpr std::size_t kEnclosureCount = 160;            // u8
inline constexpr std::size_t kOffsetExtendedDrivePresentMap = 162;    // u16
inline constexpr std::size_t kOffsetExtendedExternalDriveMap = 164;   // u16
inline constexpr std::size_t kOffsetExtendedNonDiskMap = 166;         // u16
inline constexpr std::size_t kPciSlot = 189;                   // u8
inline constexpr std::size_t kFirmwareBuildNumber = 190;       // u16
inline constexpr std::size_t kTotalStructureLength = 196;      // u32
inline constexpr std::size_t kVendorId = 200;                  // 8 characters
inline constexpr std::size_t kProductId = 208;                 // 16 characters
inline constexpr std::size_t kSwappedCableFlags = 30;          // u8
inline constexpr std::size_t kControllerFlags = 41;            // u8
inline constexpr std::size_t kExpandDisableCode = 43;          // u8
// u16; bit 10 (byte 103 bit 2) while performance monitoring runs, the
// rest from "taskFlags" under "identify".
inline constexpr std::size_t kTaskFlags = 102;
inline constexpr std::uint16_t kTaskPmsRunning = 0x0400;
inline constexpr std::size_t kSupportedRedundantModes = 105;   // u8
inline constexpr std::size_t kCurrentRedundantMode = 106;      // u8
inline constexpr std::size_t kRedundantControllerStatus = 107;  // u8
inline constexpr std::size_t kRedundantFailureReason = 108;    // u8
inline constexpr std::size_t kMoreSwappedCableFlags = 114;     // u8
inline constexpr std::size_t kYetMoreSwappedCableFlags = 234;  // u16
inline constexpr std::size_t kOffsetZonedInDriveMap = 238;     // u16
inline constexpr std::size_t kFixedStructureLength = 240;      // u32
inline constexpr std::size_t kFixedSize = 512;
}  // namespace Identify

inline constexpr char kVendorName[] = "CORVEX";

// The product id a controller reports: its own when set, else its model
// without the family name.
std::string ProductIdOf(const Controller& controller);

// The whole identify data: 512 bytes, or more when the topology asks for a
// longer structure or the controller supports more than 128 drives (the
// extended drive maps follow the fixed part: present, external, non-disk,
// then the zoned-in drives when "zonedInDrives" names any). The length
// reported at kTotalStructureLength is the topology's identifyLength,
// raised to cover the extended maps.
//
// "information": {"identify": {...}} also sets, beside the keys of
// sim/controller_information.h:
//
//   "swappedCableFlags" (byte 30), "controllerFlags" (41),
//   "expandDisableCode" (43), "moreSwappedCableFlags" (114),
//   "yetMoreSwappedCableFlags" (234, 16 bits),
//   "redundancy": {"supported" (105), "current" (106), "status" (107),
//                  "failureReason" (108)},
//   "fixedLength" (240, 32 bits; 512 when absent),
//   "zonedInDrives": ["1I:1:1", ...]  drive locations of this controller;
//                    their map's offset is at 238 (0 without the list, or
//                    with 128 drives or fewer).
std::vector<std::uint8_t> BuildIdentifyController(const Controller& controller);

}  // namespace Sim
