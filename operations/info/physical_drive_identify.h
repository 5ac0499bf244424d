// The decoders of a physical drive's identify data (IDENTIFY PHYSICAL
// DRIVE, opcode 0x15) that the physical-drive information read publishes:
// the drive's status decision, its block count, speeds, temperatures,
// firmware rule and device texts. Each is a function of the identify bytes
// (and of the few drive and controller facts it needs), so that every byte
// pattern has a defined result.
#ifndef QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_IDENTIFY_H_
#define QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_IDENTIFY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "command/structures/physical_drive_status.h"
#include "operations/framework/structure_bytes.h"

namespace Operations::PhysicalDriveIdentify {

// Byte offsets of the identify fields read here; those the layout names
// are taken from it.
inline constexpr std::size_t kLogicalBlockSize = offsetof(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize);
inline constexpr std::size_t kTotalBlocks = 4;               // u32
inline constexpr std::size_t kReservedBlocks = 8;            // u32
inline constexpr std::size_t kDriveModel = 12;               // 40 characters
inline constexpr std::size_t kDriveModelWidth = 40;
inline constexpr std::size_t kSerialNumber = 52;             // 40 characters
inline constexpr std::size_t kSerialNumberWidth = 40;
inline constexpr std::size_t kFirmwareRevision = 92;         // 8 characters
inline constexpr std::size_t kFirmwareRevisionWidth = 8;
inline constexpr std::size_t kStamped = 101;                 // u8
inline constexpr std::size_t kLastFailureReason = offsetof(PHYSICAL_DRIVE_STATUS, bLastFailureReason);
inline constexpr std::size_t kDeviceFlags = 103;             // u8
inline constexpr std::size_t kMoreDeviceFlags = 104;         // u8
inline constexpr std::size_t kEvenMoreDeviceFlags = 107;     // u8
inline constexpr std::size_t kPhysicalPort = offsetof(PHYSICAL_DRIVE_STATUS, sPhysicalPort);
inline constexpr std::size_t kPhysicalPortWidth = 2;
inline constexpr std::size_t kPhysicalBox = offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBox);
inline constexpr std::size_t kPhysicalBay = offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBay);
inline constexpr std::size_t kRpm = offsetof(PHYSICAL_DRIVE_STATUS, dwRPM);
inline constexpr std::size_t kDeviceType = offsetof(PHYSICAL_DRIVE_STATUS, bDeviceType);
inline constexpr std::size_t kBigTotalBlockCount = 122;      // u64
inline constexpr std::size_t kWorldWideId = 142;             // 8 of 20 bytes used
inline constexpr std::size_t kWorldWideIdUsed = 8;
inline constexpr std::size_t kPhyCount = offsetof(PHYSICAL_DRIVE_STATUS, wPHYCount);
inline constexpr std::size_t kZrmSupport = offsetof(PHYSICAL_DRIVE_STATUS, bZRMSupport);
inline constexpr std::size_t kExtraDeviceFlags = offsetof(PHYSICAL_DRIVE_STATUS, wExtraDeviceFlags);
inline constexpr std::size_t kMinimumGoodFirmware = 1764;    // 8 characters
inline constexpr std::size_t kCurrentTemperature = 1792;     // u8, degrees Celsius
inline constexpr std::size_t kTemperatureThreshold = 1793;   // u8
inline constexpr std::size_t kMaximumTemperature = 1794;     // u8
inline constexpr std::size_t kLogicalBlocksPerPhysical = 1795;  // u8, a shift count
inline constexpr std::size_t kLongConnectorName = offsetof(PHYSICAL_DRIVE_STATUS, bLongConnectorName);
inline constexpr std::size_t kLongConnectorNameWidth = 64;

// Bits of the extra device flags.
inline constexpr std::uint16_t kExtraFlagErasing = 0x0010;
inline constexpr std::uint16_t kExtraFlagUnsupportedConfigMember = 0x0040;
inline constexpr std::uint16_t kExtraFlagWearOutTripped = 0x0200;
inline constexpr std::uint16_t kExtraFlagWearSupported = 0x0400;
inline constexpr std::uint16_t kExtraFlagRapidParityInit = 0x4000;
// Failure reason 55, `SMART_ERROR_REPORTED` of the failure-reason table.
inline constexpr std::uint8_t kFailureReasonSmartError = 55;
inline constexpr std::uint8_t kUnknownPlace = 255;

// dwTotalBlocks widened; for a controller that reports large drives, the
// 64-bit count when dwTotalBlocks is all ones.
std::uint64_t BlockCount(const StructureBytes& identify, bool largeDrives);

// The drive facts the status decision needs beyond the identify data.
struct StatusInputs {
  bool largeDrives = false;
  bool transientDataDrive = false;
  // The drive reported a sanitize in progress, already published.
  bool sanitizeRunning = false;
};
struct StatusDecision {
  // Null when the published sanitize report stays the drive's status.
  const char* status = nullptr;
  // The external-array support text, for a drive the controller cannot
  // put in an external array; empty otherwise.
  std::string zrmSupport;
  // The controller reports the drive as being erased.
  bool erasing = false;
};
// The status of a drive whose identify succeeded. A failed, worn-out,
// externally unsupported or transient drive takes its own status over a
// running sanitize's; the sanitize report then stands over the
// controller's erase report and over predictive failure and size.
StatusDecision DecideStatus(const StructureBytes& identify, const StatusInputs& inputs);
// The status of a drive whose identify failed.
const char* FailedStatus(const StructureBytes& identify);

// dwRPM rounded to the nearest hundred, for rotating SAS, SATA and
// parallel drives; nothing for solid-state (1), unknown (0) or other kinds.
std::optional<std::uint32_t> RotationalSpeed(const StructureBytes& identify);
// wLogicalBlockSize << (blocks per physical block mod 32), in 32 bits.
std::uint32_t NativeBlockSize(const StructureBytes& identify);

// The temperatures worth publishing: current 1 to 254; threshold and
// maximum when not 0.
std::optional<std::uint8_t> CurrentTemperature(const StructureBytes& identify);
std::optional<std::uint8_t> TemperatureThreshold(const StructureBytes& identify);
std::optional<std::uint8_t> MaximumTemperature(const StructureBytes& identify);

// The firmware rule: the minimum good revision (the drive's own, or the
// built-in one for the one model with known bad revisions) and whether the
// firmware sorts before it, byte by byte.
struct FirmwareRule {
  std::string minimum;
  bool requiresUpdate = false;
};
FirmwareRule DecideFirmwareRule(const StructureBytes& identify);
// The model text whose revisions QMG1 to QMG3 need QMG6.
extern const char* const kFirmwareRuleModel;

// The field's text up to its first NUL, made printable (Common::PrintableText).
std::string DeviceText(const StructureBytes& identify, std::size_t offset, std::size_t width);
// The port text: the long connector name (trimmed) when the controller
// supports long names and it is not blank, else the two-character port.
std::string PortText(const StructureBytes& identify, bool longConnectorNames);

}  // namespace Operations::PhysicalDriveIdentify

#endif  // QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_IDENTIFY_H_
