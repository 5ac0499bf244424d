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
  std::uint8_t reserved_0[194];
  std::uint16_t wPHYCount;
  std::uint8_t bPHYConnectedDeviceType[256];
  std::uint8_t reserved_452[256];
  std::uint16_t wPHYToAttachedDeviceIndex[256];
  std::uint8_t reserved_1220[4];
  std::uint8_t bNegotiatedLinkRate[256];
  std::uint8_t reserved_1480[551];
  std::uint8_t bMaxLinkRate[256];
  std::uint8_t reserved_2287[273];
};
#pragma pack(pop)

static_assert(sizeof(PHYSICAL_DRIVE_STATUS) == 2560);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYCount) == 194);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPHYConnectedDeviceType) == 196);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex) == 708);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedLinkRate) == 1224);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMaxLinkRate) == 2031);
