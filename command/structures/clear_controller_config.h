// The data of CLEAR CONTROLLER CONFIGURATION (opcode 0x6E): clear the whole
// configuration (action 1) or the configuration data of one drive (action
// 2, drive named by its 16-bit drive number). Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CLEAR_CONTROLLER_CONFIG {
  std::uint32_t dwActionBits;
  std::uint32_t dwDriveSpecifier;
  std::uint8_t reserved1[504];
};
#pragma pack(pop)

static_assert(sizeof(CLEAR_CONTROLLER_CONFIG) == 512);
static_assert(offsetof(CLEAR_CONTROLLER_CONFIG, dwDriveSpecifier) == 4);
static_assert(offsetof(CLEAR_CONTROLLER_CONFIG, reserved1) == 8);
