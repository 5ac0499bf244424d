// The identify data of one physical drive (IDENTIFY PHYSICAL DRIVE, opcode
// 0x15), with its per-phy tables. The members named here are those the
// system reads; the rest is carried through unchanged. Little-endian,
// packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/structures/controller_qword.h"

#pragma pack(push, 1)
struct PHYSICAL_DRIVE_STATUS {
  std::uint8_t bSCSIBus;
  std::uint8_t bSCSIID;
  std::uint16_t wLogicalBlockSize;
  std::uint8_t reserved_4[98];
  std::uint8_t bLastFailureReason;
  std::uint8_t reserved_103[9];
  char sPhysicalPort[2];
  std::uint8_t bPhysicalBox;
  std::uint8_t bPhysicalBay;
  std::uint32_t dwRPM;
  std::uint8_t bDeviceType;
  std::uint8_t reserved_121[9];
  // Where the reserved information sector lies on the drive: its first
  // block and its size in 512-byte blocks (0 when the drive has none).
  ControllerQWord qwRISStartingLBA;
  std::uint32_t dwRISSize;
  std::uint8_t reserved_142[52];
  std::uint16_t wPHYCount;
  std::uint8_t bPHYConnectedDeviceType[256];
  std::uint8_t reserved_452[256];
  std::uint16_t wPHYToAttachedDeviceIndex[256];
  std::uint8_t bBoxIndex;
  std::uint8_t bZRMSupport;
  std::uint16_t wExtraDeviceFlags;
  std::uint8_t bNegotiatedLinkRate[256];
  std::uint8_t reserved_1480[256];
  std::uint8_t bRedundantPathPresentMap;
  std::uint8_t bRedundantPathFailureMap;
  std::uint8_t bActivePathNumber;
  char sMultiPathPort[8][2];
  std::uint8_t bMultiPathBox[8];
  std::uint8_t reserved_1763[184];
  std::uint8_t bConnectorInfo[4];
  std::uint8_t bLongConnectorName[64];
  std::uint8_t reserved_2015[16];
  std::uint8_t bMaxLinkRate[256];
  std::uint8_t reserved_2287[273];
};
#pragma pack(pop)

static_assert(sizeof(PHYSICAL_DRIVE_STATUS) == 2560);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize) == 2);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLastFailureReason) == 102);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sPhysicalPort) == 112);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBox) == 114);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBay) == 115);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwRPM) == 116);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceType) == 120);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, qwRISStartingLBA) == 130);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwRISSize) == 138);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYCount) == 194);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPHYConnectedDeviceType) == 196);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex) == 708);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bBoxIndex) == 1220);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wExtraDeviceFlags) == 1222);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedLinkRate) == 1224);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bRedundantPathPresentMap) == 1736);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bRedundantPathFailureMap) == 1737);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bActivePathNumber) == 1738);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sMultiPathPort) == 1739);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathBox) == 1755);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bConnectorInfo) == 1947);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLongConnectorName) == 1951);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMaxLinkRate) == 2031);
