#include "schema/drive_map.h"

#include <algorithm>
#include <bit>

DriveMap::DriveMap(const std::uint8_t* bytes, std::size_t byteCount)
    : m_bytes(byteCount, 0) {
  if (bytes != nullptr) m_bytes.assign(bytes, bytes + byteCount);
}

bool DriveMap::IsSet(std::uint32_t drive) const {
  if (drive >= GetCapacity()) return false;
  return (m_bytes[drive / 8] >> (drive % 8)) & 1u;
}

bool DriveMap::Set(std::uint32_t drive) {
  if (drive >= GetCapacity()) return false;
  m_bytes[drive / 8] = static_cast<std::uint8_t>(m_bytes[drive / 8] | (1u << (drive % 8)));
  return true;
}

void DriveMap::Clear(std::uint32_t drive) {
  if (drive >= GetCapacity()) return;
  m_bytes[drive / 8] = static_cast<std::uint8_t>(m_bytes[drive / 8] & ~(1u << (drive % 8)));
}

bool DriveMap::IsWithin(std::uint32_t capacity) const {
  for (std::uint32_t drive = capacity; drive < GetCapacity(); ++drive) {
    if (IsSet(drive)) return false;
  }
  return true;
}

std::uint32_t DriveMap::CountDrives() const {
  std::uint32_t count = 0;
  for (std::uint8_t byte : m_bytes) count += static_cast<std::uint32_t>(std::popcount(byte));
  return count;
}

void DriveMap::Add(const DriveMap& other) {
  const std::size_t n = std::min(m_bytes.size(), other.m_bytes.size());
  for (std::size_t i = 0; i < n; ++i) m_bytes[i] |= other.m_bytes[i];
}

void DriveMap::Remove(const DriveMap& other) {
  const std::size_t n = std::min(m_bytes.size(), other.m_bytes.size());
  for (std::size_t i = 0; i < n; ++i) m_bytes[i] &= static_cast<std::uint8_t>(~other.m_bytes[i]);
}

bool DriveMap::SharesDriveWith(const DriveMap& other) const {
  const std::size_t n = std::min(m_bytes.size(), other.m_bytes.size());
  for (std::size_t i = 0; i < n; ++i) {
    if ((m_bytes[i] & other.m_bytes[i]) != 0) return true;
  }
  return false;
}
