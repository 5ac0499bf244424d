// Little-endian reads and writes at explicit byte offsets. The simulator
// builds and decodes every driver and controller structure with these, so
// that its picture of a layout is written out offset by offset and never
// borrowed from the tool's own structure definitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Sim::Bytes {

inline void Put8(void* base, std::size_t offset, std::uint8_t value) {
  std::memcpy(static_cast<std::uint8_t*>(base) + offset, &value, 1);
}

inline void Put16(void* base, std::size_t offset, std::uint16_t value) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  std::memcpy(static_cast<std::uint8_t*>(base) + offset, b, 2);
}

inline void Put32(void* base, std::size_t offset, std::uint32_t value) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(value >> (8 * i));
  std::memcpy(static_cast<std::uint8_t*>(base) + offset, b, 4);
}

inline void Put64(void* base, std::size_t offset, std::uint64_t value) {
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(value >> (8 * i));
  std::memcpy(static_cast<std::uint8_t*>(base) + offset, b, 8);
}

inline std::uint8_t Get8(const void* base, std::size_t offset) {
  std::uint8_t value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(base) + offset, 1);
  return value;
}

inline std::uint16_t Get16(const void* base, std::size_t offset) {
  std::uint8_t b[2];
  std::memcpy(b, static_cast<const std::uint8_t*>(base) + offset, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t Get32(const void* base, std::size_t offset) {
  std::uint8_t b[4];
  std::memcpy(b, static_cast<const std::uint8_t*>(base) + offset, 4);
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | b[i];
  return value;
}

inline std::uint64_t Get64(const void* base, std::size_t offset) {
  std::uint8_t b[8];
  std::memcpy(b, static_cast<const std::uint8_t*>(base) + offset, 8);
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | b[i];
  return value;
}

// Big-endian forms, for the CDB fields.
inline std::uint16_t GetBig16(const void* base, std::size_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(base) + offset;
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t GetBig32(const void* base, std::size_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(base) + offset;
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Big-endian field of any width up to eight bytes (CDB LBAs and counts,
// reply lengths).
inline void PutBig(void* base, std::size_t offset, std::uint64_t value, int bytes) {
  auto* p = static_cast<std::uint8_t*>(base) + offset;
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

inline std::uint64_t GetBig(const void* base, std::size_t offset, int bytes) {
  const auto* p = static_cast<const std::uint8_t*>(base) + offset;
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// Writes text into a fixed-width field, cut to the width and padded with
// the fill byte (blank for SCSI texts, NUL for controller texts).
inline void PutText(void* base, std::size_t offset, std::size_t width, const std::string& text, char fill) {
  auto* p = static_cast<std::uint8_t*>(base) + offset;
  std::memset(p, static_cast<unsigned char>(fill), width);
  std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace Sim::Bytes
