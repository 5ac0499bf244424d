// A 64-bit quantity of a controller structure: two little-endian 32-bit
// words, low word first, at any byte offset.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ControllerQWord {
  std::uint32_t low;
  std::uint32_t high;
};
#pragma pack(pop)

static_assert(sizeof(ControllerQWord) == 8);
