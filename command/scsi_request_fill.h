// The one step every SCSI command class takes in its Issue: pointing its
// request at its CDB and data buffer with a direction.
#pragma once

#include <cstdint>

#include "sysmod/requests.h"

inline void FillScsiRequest(Interface::SysMod::Command::SCSIRequest& request, std::uint32_t direction,
                            std::uint8_t* cdb, std::uint8_t cdbLength, void* buffer, std::uint32_t length) {
  request.direction = direction;
  request.cdb = cdb;
  request.cdbLength = cdbLength;
  request.buffer = buffer;
  request.length = length;
}

// An allocation length for a CDB field of the given width in bytes: the
// largest value the field holds when the length exceeds it, so that a long
// buffer never becomes a short (or zero) request.
inline std::uint32_t AllocationLength(std::uint32_t length, unsigned fieldBytes) {
  const std::uint32_t max = fieldBytes >= 4 ? 0xFFFFFFFFu : ((1u << (8 * fieldBytes)) - 1u);
  return length > max ? max : length;
}
