#include "schema/drive_map.h"

#include <bit>

DriveMap::DriveMap(const std::uint8_t* bytes, std::size_t byteCount)
    : m_bytes(byteCount, 0) {
  if (bytes != nullptr) m_bytes.assign(bytes, bytes + byteCount);
}

bool DriveMap::IsSet(std::uint32_t drive) const {
  if (drive >= GetCapacity()) return false;
  return (m_bytes[drive / 8] >> (drive % 8)) & 1u;
}

void DriveMap::Set(std::uint32_t drive) {
  if (drive >= GetCapacity()) return;
  m_bytes[drive / 8] = static_cast<std::uint8_t>(m_bytes[drive / 8] | (1u << (drive % 8)));
}

void DriveMap::Clear(std::uint32_t drive) {
  if (drive >= GetCapacity()) return;
  m_bytes[drive / 8] = static_cast<std::uint8_t>(m_bytes[drive / 8] & ~(1u << (drive % 8)));
}

std::uint32_t DriveMap::CountDrives() const {
  std::uint32_t count = 0;
  for (std::uint8_t byte : m_bytes) count += static_cast<std::uint32_t>(std::popcount(byte));
  return count;
}
