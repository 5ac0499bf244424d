// The description of one box (enclosure) behind a simulated controller
// (SENSE BUS PARAMETERS, opcode 0x65), built from the topology's
// enclosure with every field placed at its byte offset by hand.
// Little-endian.
//
// On controllers of more than 128 drives the extended bus map, then the
// extended installed-drive map, follow the fixed 1536 bytes; the
// environment's module block comes last (sim/enclosure_environment.h). A
// SEP's entry carries its "type" (default 6, an enclosure processor).
//
// The command's 32-bit command value addresses the box: upper address
// byte * 256 + box index, where box index n is the topology's n-th
// enclosure of the controller. The simulator has no boxes behind a second
// address level, so any upper address byte but 0 names no box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseBusParameters = 0x65;

// Field offsets of the box description that the simulator fills.
namespace BusParameters {
inline constexpr std::size_t kInquiryData = 0;        // 36 bytes of standard inquiry data
inline constexpr std::size_t kInquiryVendor = 8;      // 8 characters
inline constexpr std::size_t kInquiryProduct = 16;    // 16 characters
inline constexpr std::size_t kInquiryRevision = 32;   // 4 characters
inline constexpr std::size_t kInquiryValid = 36;      // u8
inline constexpr std::size_t kInstalledDriveMap = 37;   // u32, drives 0..31
inline constexpr std::size_t kPhysicalBox = 105;      // u8, the box number shown to the user
inline constexpr std::size_t kConnectionFlags = 128;  // u16, bit 0 external box
inline constexpr std::size_t kBusMap = 200;           // u32, drives 0..31
inline constexpr std::size_t kPhysicalPort = 214;     // 2 characters
inline constexpr std::size_t kPhysicalPortWidth = 2;
inline constexpr std::size_t kBigInstalledDriveMap = 216;  // 16 bytes, drives 0..127
inline constexpr std::size_t kBigBusMap = 232;        // 16 bytes, drives 0..127
inline constexpr std::size_t kBayCount = 266;         // u8
inline constexpr std::size_t kChassisSerialNumber = 268;  // 40 characters
inline constexpr std::size_t kChassisSerialNumberWidth = 40;
inline constexpr std::size_t kSepCount = 324;          // u8, entries used of the next two
inline constexpr std::size_t kSepDeviceTypes = 325;    // 16 x u8, 5 a backplane PIC
inline constexpr std::size_t kSepDeviceNumbers = 341;  // 16 x u16
inline constexpr std::size_t kMostSeps = 16;
inline constexpr std::uint8_t kSepTypeEnclosureProcessor = 6;
inline constexpr std::size_t kOffsetToExtendedInstalledDriveMap = 405;  // u16
inline constexpr std::size_t kOffsetToExtendedBusMap = 407;  // u16
inline constexpr std::size_t kTotalStructureLength = 412;    // u32
inline constexpr std::size_t kLongConnectorName = 1210;      // 64 characters
inline constexpr std::size_t kLongConnectorNameWidth = 64;
inline constexpr std::size_t kFixedSize = 1536;
}  // namespace BusParameters

inline constexpr std::uint8_t kPeripheralEnclosureServices = 0x0D;
inline constexpr std::uint16_t kConnectionExternal = 0x0001;

// The description of the box the command value addresses; null when the
// controller has no such box.
std::optional<std::vector<std::uint8_t>> BuildBusParameters(const Controller& controller, std::uint32_t boxAddress);

}  // namespace Sim
