// The identify data of one physical drive (IDENTIFY PHYSICAL DRIVE, opcode
// 0x15), built from the drive's topology entry with every field placed at
// its byte offset by hand. Little-endian; texts are NUL-padded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeIdentifyPhysicalDrive = 0x15;

// Field offsets of the identify data that the simulator fills.
namespace PhysicalDriveStatus {
inline constexpr std::size_t kLogicalBlockSize = 2;         // u16
inline constexpr std::size_t kTotalBlocks = 4;              // u32, 0xFFFFFFFF: see kBigTotalBlockCount
inline constexpr std::size_t kDriveModel = 12;              // 40 characters
inline constexpr std::size_t kDriveModelWidth = 40;
inline constexpr std::size_t kDriveSerialNumber = 52;       // 40 characters
inline constexpr std::size_t kDriveSerialNumberWidth = 40;
inline constexpr std::size_t kDriveFirmwareRevision = 92;   // 8 characters
inline constexpr std::size_t kDriveFirmwareRevisionWidth = 8;
inline constexpr std::size_t kDeviceFlags = 103;            // u8, bit 0 present and usable
inline constexpr std::size_t kPhysicalPort = 112;           // 2 characters
inline constexpr std::size_t kPhysicalPortWidth = 2;
inline constexpr std::size_t kPhysicalBox = 114;            // u8, 0xFF unknown
inline constexpr std::size_t kPhysicalBay = 115;            // u8, 0xFF unknown
inline constexpr std::size_t kRotationalSpeed = 116;        // u32, 1 for solid state
inline constexpr std::size_t kDeviceType = 120;             // u8
inline constexpr std::size_t kBigTotalBlockCount = 122;     // u64
inline constexpr std::size_t kWorldWideId = 142;            // 20 bytes, the first 8 used
inline constexpr std::size_t kBoxIndex = 1220;              // u8, the enclosure's index, 0xFF none
inline constexpr std::size_t kExtraDeviceFlags = 1222;      // u16
inline constexpr std::size_t kLongConnectorName = 1951;     // 64 characters
inline constexpr std::size_t kLongConnectorNameWidth = 64;
inline constexpr std::size_t kSize = 2560;
}  // namespace PhysicalDriveStatus

// Device type codes of the identify data.
namespace DeviceType {
inline constexpr std::uint8_t kSata = 1;
inline constexpr std::uint8_t kSas = 2;
inline constexpr std::uint8_t kExpander = 5;
inline constexpr std::uint8_t kEnclosureProcessor = 6;
inline constexpr std::uint8_t kController = 7;
inline constexpr std::uint8_t kUnknown = 9;
}  // namespace DeviceType

inline constexpr std::uint8_t kDeviceFlagUsable = 0x01;
inline constexpr std::uint16_t kExtraDeviceFlagSolidState = 0x0020;

// Whether a physical drive's "interface" is one the drive data tells
// apart: "SAS", "SATA", "SAS SSD" or "SATA SSD", in any case.
bool IsKnownDriveInterface(const std::string& text);
// Whether size is a block size drives come formatted with: 512, 520 or
// 528 bytes, or 4096, 4104, 4112, 4160 or 4224 (the data and its
// protection bytes); false with the reason in error otherwise.
bool CheckDriveBlockSize(std::uint32_t size, std::string& error);

// The identify data of the controller's physical drive numbered number;
// null when the controller has no such drive. A drive's "interface" is
// "SAS", "SATA", "SAS SSD" or "SATA SSD" (any case); another text gives
// the unknown device type.
std::optional<std::vector<std::uint8_t>> BuildPhysicalDriveStatus(const Controller& controller, std::uint16_t number);

}  // namespace Sim
