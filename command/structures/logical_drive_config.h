// The configuration record of one logical drive (SENSE LOGICAL DRIVE
// CONFIGURATION 0x50, original configuration 0x55, written with 0x51 and
// 0x54). Members the system neither reads nor the layout writer rewrites
// are carried through unchanged. On controllers
// with many drives the record is longer than its fixed 1024 bytes:
// dwTotalStructureLength reports its whole length, and the extended drive
// maps lie behind the fixed part at the offsets the offset members hold.
// Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/structures/controller_qword.h"

#pragma pack(push, 1)
struct _LOGICAL_DRIVE_CONFIG {
  std::uint32_t dwSignature;
  std::uint16_t wCPCPort;
  std::uint8_t bDataDistributionMode;
  std::uint8_t bSurfaceAnalysisControl;
  std::uint16_t wPhysicalDrives;
  std::uint16_t wAssignedDrives;
  std::uint16_t wFaultToleranceMode;
  std::uint16_t wDrivesConsumedForFaultTolerance;
  ControllerQWord qwBigBlocksInLogicalDrive;
  std::uint16_t wBlockSize;
  std::uint8_t bMoreUnitFlags;
  std::uint8_t reserved1;
  std::uint8_t bFastParityInitialization;
  std::uint8_t bNumberOfParityGroups;
  std::uint8_t logicalDriveParamTable[16];  // DRIVE_PARAM_TABLE
  std::uint32_t dwDriveAssignmentMap;
  std::uint16_t wDistribution;
  std::uint32_t dwSpareAssignmentMap;
  std::uint8_t bBreakUpFlags;
  std::uint8_t bConfigurationFlags;
  std::uint32_t dwOtherVolumeSignature;
  std::uint16_t wOS;
  std::uint8_t bControllerOrder;
  std::uint8_t bAdditionalInfo;
  std::uint32_t dwDataOffset;
  std::uint8_t bBackedOutWriteDrives;
  std::uint8_t bParityDistributionMode;
  std::uint8_t bParityShiftFactor;
  std::uint8_t bBIOSDisableFlag;
  std::uint32_t dwBlocksOnVolume;
  std::uint32_t dwBlocksPerDrive;
  std::uint8_t bConfigModMajorVer;
  std::uint8_t bConfigModMinorVer;
  std::uint8_t bGUIMajorVer;
  std::uint8_t bGUIMinorVer;
  std::uint8_t bGUIOptions;
  std::uint8_t bLogicalDriveProperty;
  std::uint8_t bLogicalDriveAlignment;
  std::uint32_t dwBackupTimestamp;
  std::uint8_t bScratchPad[5];
  std::uint8_t pbBigDriveAssignmentMap[16];
  std::uint8_t pbBigSpareAssignmentMap[16];
  std::uint8_t bSnapshotSourceVolume;
  std::uint8_t bDriveTypeMixFlag;
  std::uint8_t reserved2[96];
  std::uint8_t bSnapshotResourceVolumeFlag;
  std::uint8_t bSnapshotRISCounter;
  std::uint16_t wExtendedSnapshotSourceVolume;
  std::uint16_t wOtherVolumeDriveNumber;
  ControllerQWord qwExtendedOffsetToData;
  ControllerQWord qwExtendedBlocksPerDrive;
  std::uint16_t wOffsetToExtendedDriveAssignmentMap;
  std::uint16_t wOffsetToExtendedSpareAssignmentMap;
  std::uint16_t wOffsetToExtendedPhysicalDriveOrderList;
  std::uint32_t dwTotalStructureLength;
  std::uint16_t wMaximumPhysicalDevicesSupported;
  std::uint16_t wMaximumPhysicalDrivesPerLogicalUnit;
  std::uint32_t dwFixedStructureLength;
  // The logical drive's SSD cache relation.
  std::uint8_t bLUCacheBits;
  std::uint8_t bLUCacheState;
  std::uint8_t bLUCacheNumberOfPrimaryUnits;
  std::uint16_t wLUCacheOtherUnitNumber;
  std::uint8_t bLUCacheCachingAlgorithm;
  std::uint8_t bLUCacheWritePolicy;
  std::uint32_t dwCacheLineSizeBlocks;
  std::uint8_t bLUMaxWriteCmds;
  std::uint8_t bLUMaxReadCmds;
  std::uint8_t reserved3[7];
  std::uint8_t bLUCacheAlgorithmDetails[12];
  std::uint8_t reserved5[724];
};
#pragma pack(pop)

static_assert(sizeof(_LOGICAL_DRIVE_CONFIG) == 1024);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwSignature) == 0);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bDataDistributionMode) == 6);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wPhysicalDrives) == 8);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wAssignedDrives) == 10);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wFaultToleranceMode) == 12);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wDrivesConsumedForFaultTolerance) == 14);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive) == 16);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bMoreUnitFlags) == 26);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bFastParityInitialization) == 28);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bNumberOfParityGroups) == 29);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, logicalDriveParamTable) == 30);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap) == 46);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wDistribution) == 50);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap) == 52);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bConfigurationFlags) == 57);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwDataOffset) == 66);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bParityDistributionMode) == 71);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bParityShiftFactor) == 72);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bBIOSDisableFlag) == 73);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwBlocksOnVolume) == 74);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwBlocksPerDrive) == 78);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bConfigModMajorVer) == 82);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bGUIMajorVer) == 84);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bGUIMinorVer) == 85);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bGUIOptions) == 86);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLogicalDriveProperty) == 87);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLogicalDriveAlignment) == 88);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap) == 98);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap) == 114);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bDriveTypeMixFlag) == 131);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, qwExtendedOffsetToData) == 234);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, qwExtendedBlocksPerDrive) == 242);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap) == 250);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap) == 252);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wOffsetToExtendedPhysicalDriveOrderList) == 254);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwTotalStructureLength) == 256);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLUCacheWritePolicy) == 274);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wCPCPort) == 4);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bSurfaceAnalysisControl) == 7);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wBlockSize) == 24);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bBreakUpFlags) == 56);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwOtherVolumeSignature) == 58);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wOS) == 62);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bBackedOutWriteDrives) == 70);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bConfigModMinorVer) == 83);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwBackupTimestamp) == 89);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bScratchPad) == 93);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bSnapshotSourceVolume) == 130);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bSnapshotResourceVolumeFlag) == 228);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wOtherVolumeDriveNumber) == 232);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wMaximumPhysicalDevicesSupported) == 260);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwFixedStructureLength) == 264);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLUCacheBits) == 268);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, wLUCacheOtherUnitNumber) == 271);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, dwCacheLineSizeBlocks) == 275);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLUMaxReadCmds) == 280);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, bLUCacheAlgorithmDetails) == 288);
static_assert(offsetof(_LOGICAL_DRIVE_CONFIG, reserved5) == 300);
