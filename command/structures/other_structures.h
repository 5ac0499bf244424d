// Controller structures whose members belong to the operations that read
// them: here only their sizes and the members the transport itself needs
// (the length a controller reports for the whole record). The operations
// that use a structure name its further members. Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// SENSE EXPANSION ABILITY (0x59).
struct _SENSE_EXPANSION_ABILITY {
  std::uint32_t dwSupportFlags;
  std::uint32_t dwExpansionMemorySize;
  std::uint8_t reserved_8[504];
};

// Mirror drive pairs of one logical drive (0x5D).
struct _MIRROR_DRIVE_PAIR_INFO {
  std::uint16_t pwPairedDrive[256];
  std::uint16_t wOffsetToExtendedPairedDrive;
  std::uint8_t reserved_514[2];
  std::uint32_t dwTotalStructureLength;
  std::uint8_t reserved_520[504];
};

// Maintenance operations (0x16 set, 0x17 sense).
struct _MAINTENANCE_OPERATION {
  std::uint8_t bytes[512];
};

// New order of the logical drives (0x56).
struct _REORDER_LOGICAL_DRIVES {
  std::uint8_t bytes[512];
};

// Surface analysis status (0x70).
struct _SURFACE_STATUS {
  std::uint8_t bytes[8192];
};

// Controller cache configuration and status (0xC0 set, 0xC1 sense).
struct _CACHE_CONFIG_STATUS {
  std::uint32_t dwCacheDisabledMap;
  std::uint16_t wReadCacheSize;
  std::uint16_t wWriteCacheSize;
  std::uint8_t bDisableFlag;
  std::uint16_t wOffsetToExtendedCacheDisabledMap;
  std::uint16_t wOffsetToExtendedCacheFailureMap;
  std::uint16_t wOffsetToExtendedReadCacheDisabledMap;
  std::uint8_t bCacheConfigurationFlags;
  std::uint32_t dwTotalStructureLength;
  std::uint16_t wMaximumLogicalDevicesSupported;
  std::uint16_t wOffsetToExtendedWriteCacheDisabledMap;
  std::uint32_t dwFixedStructureLength;
  std::uint8_t reserved3[4];
  std::uint32_t dwCacheFlags;
  std::uint16_t wCacheDisableCode;
  std::uint16_t wTotalMemorySize;
  std::uint16_t wBatteryCount;
  std::uint16_t wBatteryStatus;
  std::uint16_t wParityReadErrors;
  std::uint16_t wParityWriteErrors;
  std::uint8_t bErrorLog[160];
  std::uint16_t wFailedBatteries;
  std::uint8_t bBoardPresent;
  std::uint32_t dwCacheFailureMap;
  std::uint8_t bMaxErrorLogEntries;
  std::uint8_t bNVRAMLoadStatus;
  std::uint8_t bMemorySizeShiftFactor;
  std::uint16_t wNonBatteryBackedMemorySize;
  std::uint8_t bMemoryState;
  std::uint8_t bCacheAutoRev;
  std::uint16_t wTotalAvailableMemorySize;
  std::uint8_t bPercentReadCache;
  std::uint8_t bPercentWriteCache;
  std::uint8_t bDefaultPercentReadCache;
  std::uint8_t bDefaultPercentWriteCache;
  std::uint16_t wInstalledBatteries;
  std::uint8_t bCacheSupportFlags;
  std::uint8_t reserved2;
  std::uint8_t bDetailedBatteryStatus[16];
  // Also named `bDetailedQuenlarHardwareStatus`.
  std::uint8_t bDetailedZoraderadaHardwareStatus[8];
  std::uint8_t reserved1[256];
};

// Drive erase request and progress (0xE4 set, 0xE5 sense): the fixed part;
// the word arrays, one 16-bit erase code per drive, follow at the offsets
// the first two members hold (each a 4-byte value despite its name).
struct _ERASE_STATE {
  std::uint32_t wOffsetToPhysicalDriveEraseState;
  std::uint32_t wOffsetToLogicalDriveEraseState;
  std::uint16_t wMaximumPhysicalDevicesSupported;
  std::uint16_t wMaximumLogicalDevicesSupported;
  std::uint32_t dwTotalStructureLength;
  std::uint32_t dwFixedStructureLength;
  std::uint8_t bSupportFlags;
  std::uint8_t bOptionFlags;
  std::uint8_t reserved[490];
};

#pragma pack(pop)

static_assert(sizeof(_SENSE_EXPANSION_ABILITY) == 512);
static_assert(offsetof(_SENSE_EXPANSION_ABILITY, dwExpansionMemorySize) == 4);
static_assert(sizeof(_MIRROR_DRIVE_PAIR_INFO) == 1024);
static_assert(offsetof(_MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive) == 512);
static_assert(offsetof(_MIRROR_DRIVE_PAIR_INFO, dwTotalStructureLength) == 0x204);
static_assert(sizeof(_MAINTENANCE_OPERATION) == 512);
static_assert(sizeof(_REORDER_LOGICAL_DRIVES) == 512);
static_assert(sizeof(_SURFACE_STATUS) == 8192);
static_assert(sizeof(_CACHE_CONFIG_STATUS) == 512);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wReadCacheSize) == 4);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bCacheConfigurationFlags) == 15);
static_assert(offsetof(_CACHE_CONFIG_STATUS, dwFixedStructureLength) == 24);
static_assert(offsetof(_CACHE_CONFIG_STATUS, dwCacheFlags) == 32);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wCacheDisableCode) == 36);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wTotalMemorySize) == 38);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wBatteryCount) == 40);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wBatteryStatus) == 42);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wParityWriteErrors) == 46);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wFailedBatteries) == 208);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bBoardPresent) == 210);
static_assert(offsetof(_CACHE_CONFIG_STATUS, dwCacheFailureMap) == 211);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bMemorySizeShiftFactor) == 217);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wNonBatteryBackedMemorySize) == 218);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bCacheAutoRev) == 221);
static_assert(offsetof(_CACHE_CONFIG_STATUS, wTotalAvailableMemorySize) == 222);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bPercentReadCache) == 224);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bDefaultPercentWriteCache) == 227);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bCacheSupportFlags) == 230);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bDetailedBatteryStatus) == 232);
static_assert(offsetof(_CACHE_CONFIG_STATUS, bDetailedZoraderadaHardwareStatus) == 248);
static_assert(offsetof(_CACHE_CONFIG_STATUS, reserved1) == 256);
static_assert(sizeof(_ERASE_STATE) == 512);
static_assert(offsetof(_ERASE_STATE, wOffsetToLogicalDriveEraseState) == 4);
static_assert(offsetof(_ERASE_STATE, wMaximumPhysicalDevicesSupported) == 8);
static_assert(offsetof(_ERASE_STATE, wMaximumLogicalDevicesSupported) == 10);
static_assert(offsetof(_ERASE_STATE, dwTotalStructureLength) == 12);
static_assert(offsetof(_ERASE_STATE, dwFixedStructureLength) == 16);
static_assert(offsetof(_ERASE_STATE, bSupportFlags) == 20);
static_assert(offsetof(_ERASE_STATE, bOptionFlags) == 21);
