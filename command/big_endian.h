// Big-endian fields of SCSI CDBs and SCSI reply data: reads, writes, and
// the in-place conversion of a reply field to host order that the commands
// apply after a successful read. Nothing here touches bytes beyond the
// buffer size it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BigEndian {

inline std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

inline std::uint32_t Get24(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

inline std::uint32_t Get32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

inline std::uint64_t Get64(const std::uint8_t* p) {
  return (static_cast<std::uint64_t>(Get32(p)) << 32) | Get32(p + 4);
}

inline void Put16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

inline void Put24(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 16);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value);
}

inline void Put32(std::uint8_t* p, std::uint32_t value) {
  Put16(p, value >> 16);
  Put16(p + 2, value);
}

inline void Put64(std::uint8_t* p, std::uint64_t value) {
  Put32(p, static_cast<std::uint32_t>(value >> 32));
  Put32(p + 4, static_cast<std::uint32_t>(value));
}

// Rewrites the big-endian field at offset of a size-byte buffer as a host
// integer of the same width, when the field lies inside the buffer.
inline void ToHost16(void* buffer, std::size_t size, std::size_t offset) {
  if (buffer == nullptr || offset + 2 > size) return;
  auto* p = static_cast<std::uint8_t*>(buffer) + offset;
  const std::uint16_t value = Get16(p);
  std::memcpy(p, &value, sizeof value);
}

inline void ToHost32(void* buffer, std::size_t size, std::size_t offset) {
  if (buffer == nullptr || offset + 4 > size) return;
  auto* p = static_cast<std::uint8_t*>(buffer) + offset;
  const std::uint32_t value = Get32(p);
  std::memcpy(p, &value, sizeof value);
}

inline void ToHost64(void* buffer, std::size_t size, std::size_t offset) {
  if (buffer == nullptr || offset + 8 > size) return;
  auto* p = static_cast<std::uint8_t*>(buffer) + offset;
  const std::uint64_t value = Get64(p);
  std::memcpy(p, &value, sizeof value);
}

// The reverse: a host integer at offset rewritten big-endian.
inline void FromHost16(void* buffer, std::size_t size, std::size_t offset) {
  if (buffer == nullptr || offset + 2 > size) return;
  auto* p = static_cast<std::uint8_t*>(buffer) + offset;
  std::uint16_t value;
  std::memcpy(&value, p, sizeof value);
  Put16(p, value);
}

}  // namespace BigEndian
