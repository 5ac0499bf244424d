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
  std::uint8_t bytes[512];
};

// Drive erase request and progress (0xE4 set, 0xE5 sense).
struct _ERASE_STATE {
  std::uint8_t bytes[512];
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
static_assert(sizeof(_ERASE_STATE) == 512);
