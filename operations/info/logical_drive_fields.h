// Byte offsets of the fields the logical-drive reads take from the
// controller's logical-drive structures: the configuration record (0x50),
// the status record (0x12), the identify data (0x10), the surface status
// (0x70) and the logical-unit cache reports (0xC1). Fields are read through
// StructureBytes, so an answer shorter than a field reads as 0.
#ifndef QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_FIELDS_H_
#define QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_FIELDS_H_

#include <cstddef>
#include <cstdint>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace LogicalDriveFields {

// Configuration record.
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kDataDistributionMode = 6;
inline constexpr std::size_t kAssignedDrives = 10;
inline constexpr std::size_t kFaultToleranceMode = 12;
inline constexpr std::size_t kDrivesForFaultTolerance = 14;
inline constexpr std::size_t kBigBlocksInLogicalDrive = 16;
inline constexpr std::size_t kBlockSize = 24;
inline constexpr std::size_t kMoreUnitFlags = 26;
inline constexpr std::size_t kNumberOfParityGroups = 29;
inline constexpr std::size_t kMaxCylinders = 30;
inline constexpr std::size_t kMaxHeads = 32;
inline constexpr std::size_t kSectorsPerTrack = 44;
inline constexpr std::size_t kDistribution = 50;
inline constexpr std::size_t kConfigurationFlags = 57;
inline constexpr std::size_t kOtherVolumeSignature = 58;
inline constexpr std::size_t kParityDistributionMode = 71;
inline constexpr std::size_t kParityShiftFactor = 72;
inline constexpr std::size_t kBiosDisableFlag = 73;
inline constexpr std::size_t kBlocksOnVolume = 74;
inline constexpr std::size_t kLogicalDriveProperty = 87;
inline constexpr std::size_t kLogicalDriveAlignment = 88;
inline constexpr std::size_t kBackupTimestamp = 89;
inline constexpr std::size_t kDriveTypeMixFlag = 131;
inline constexpr std::size_t kConfigFixedStructureLength = 264;
inline constexpr std::size_t kLuCacheBits = 268;
inline constexpr std::size_t kLuCacheOtherUnitNumber = 271;
inline constexpr std::size_t kLuCacheCachingAlgorithm = 273;
inline constexpr std::size_t kLuCacheWritePolicy = 274;
inline constexpr std::size_t kCacheLineSizeBlocks = 275;

inline constexpr std::uint8_t kMoreUnitRoamingSpare = 0x01;
inline constexpr std::uint8_t kMoreUnitIoBypass = 0x08;
inline constexpr std::uint8_t kBiosBootDisabled = 0x01;
inline constexpr std::uint8_t kBiosHidden = 0x02;
inline constexpr std::uint8_t kPropertyBigDrive = 0x01;
inline constexpr std::uint8_t kPropertySplitMirrorBackup = 0x02;
inline constexpr std::uint8_t kPropertyCachingDrive = 0x04;
inline constexpr std::uint8_t kParityGroupMapping = 7;
inline constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;

// Status record.
inline constexpr std::size_t kUnitStatus = 0;
inline constexpr std::size_t kBlocksLeftToRecover = 421;
inline constexpr std::size_t kSpareStatus = 498;
inline constexpr std::size_t kMediaExchanged = 535;
inline constexpr std::size_t kExpandFailure = 537;
inline constexpr std::size_t kBigReplacementDriveMap = 811;
inline constexpr std::size_t kBigDriveRebuilding = 987;
inline constexpr std::size_t kBigBlocksLeftToRecover = 988;
inline constexpr std::size_t kExtendedDriveRebuilding = 1002;
inline constexpr std::size_t kOffsetToExtendedReplacementDriveMap = 1006;
inline constexpr std::size_t kOffsetToDriveRebuildPercentage = 1016;
inline constexpr std::size_t kEncryptionFlags = 1026;
inline constexpr std::size_t kRedundantCablingFlags = 1027;
inline constexpr std::size_t kStatusFixedStructureLength = 1044;
inline constexpr std::size_t kAdditionalEncryptionFlags = 1051;

// Identify logical drive.
inline constexpr std::size_t kVolumeLabel = 30;
inline constexpr std::size_t kVolumeLabelWidth = 64;
inline constexpr std::size_t kPage83Identifier = 102;
inline constexpr std::size_t kPage83IdentifierWidth = 16;

}  // namespace LogicalDriveFields

// The controller's logical-drive and physical-drive limits as the drive's
// controller interface reports them; 32 and 128 when it reports 0.
std::uint16_t MaxLogicalDrivesOf(Schema::LogicalDrive& drive);
std::uint16_t MaxPhysicalDrivesOf(Schema::LogicalDrive& drive);

// The 64-bit blocks-left count of a status record: the 32-bit count, or
// the 64-bit one when the 32-bit field is full and the 64-bit one is set.
std::uint64_t BlocksLeftToRecover(const unsigned char* status, std::size_t size);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_FIELDS_H_
