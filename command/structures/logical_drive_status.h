// The status record of one logical drive (SENSE LOGICAL DRIVE STATUS,
// opcode 0x12). The members named here are those the system reads; the rest
// is carried through unchanged. dwTotalStructureLength reports the record's
// whole length on controllers with many drives. Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/structures/controller_qword.h"

#pragma pack(push, 1)
struct _LOGICAL_DRIVE_STATUS {
  std::uint8_t bUnitStatus;
  std::uint32_t dwFailureMap;
  std::uint8_t reserved_5[416];
  std::uint32_t dwBlocksLeftToRecover;
  std::uint8_t reserved_425[69];
  std::uint32_t dwActiveSpareMap;
  std::uint8_t reserved_498;
  // Entry n: the drive that spare n stands in for (32-drive form).
  std::uint8_t bSpareToReplaceMap[32];
  std::uint8_t reserved_531[8];
  std::uint8_t pbBigFailureMap[16];
  std::uint8_t reserved_555[256];
  std::uint8_t pbBigReplacementDriveMap[16];
  std::uint8_t pbBigActiveSpareMap[16];
  // Entry n: the drive that spare n stands in for (128-drive form).
  std::uint8_t pbBigSpareToReplaceMap[128];
  std::uint8_t reserved_971[17];
  ControllerQWord qwBigBlocksLeftToRecover;
  std::uint8_t reserved_996[8];
  std::uint16_t wOffsetToExtendedFailureMap;
  std::uint16_t wOffsetToExtendedReplacementDriveMap;
  std::uint16_t wOffsetToExtendedActiveSpareMap;
  std::uint16_t wOffsetToExtendedReplacedMarkedOKMap;
  // Position of the extended spare-to-replace table: one 16-bit entry per
  // drive.
  std::uint16_t wOffsetToExtendedSpareToReplaceMap;
  std::uint8_t reserved_1014[6];
  std::uint32_t dwTotalStructureLength;
  std::uint8_t reserved_1024[3];
  std::uint8_t bRedundantCablingFlags;
  std::uint8_t reserved_1028[508];
};
#pragma pack(pop)

static_assert(sizeof(_LOGICAL_DRIVE_STATUS) == 1536);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, bUnitStatus) == 0);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, dwFailureMap) == 1);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, dwBlocksLeftToRecover) == 421);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, dwActiveSpareMap) == 494);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, bSpareToReplaceMap) == 499);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, pbBigFailureMap) == 539);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap) == 811);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap) == 827);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap) == 843);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, qwBigBlocksLeftToRecover) == 988);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedFailureMap) == 1004);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap) == 1006);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap) == 1008);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap) == 1012);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, dwTotalStructureLength) == 1020);
static_assert(offsetof(_LOGICAL_DRIVE_STATUS, bRedundantCablingFlags) == 1027);
