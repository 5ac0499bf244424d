#include "operations/framework/maintenance_flags.h"

#include <algorithm>

namespace Operations {

using namespace MaintenanceLayout;

namespace {

constexpr std::uint16_t kStandardLimit = 128;

}  // namespace

MaintenanceFlagArray::MaintenanceFlagArray(std::uint16_t maxPhysicalDrives)
    : m_extended(maxPhysicalDrives > kStandardLimit),
      m_flags(m_extended ? maxPhysicalDrives : std::min<std::size_t>(maxPhysicalDrives, kStandardFlagsLength), 0) {}

// Refused, as nothing may be read or written outside the bytes received
// or over the record's own fields: an extended area that starts among the
// fields before the reserved bytes (at 264, the flags of a 128-drive
// controller would overwrite the offset word and both lengths), one that
// ends past the bytes received (at 512 in a 512-byte answer, the write
// would run past the buffer), and, above 128 drives, none at all (the
// entries would be the duration's own bytes). An area in the reserved
// bytes is written.
std::optional<std::optional<std::size_t>> MaintenanceFlagArray::Locate(const std::uint8_t* structure,
                                                                       std::size_t size) const {
  if (structure == nullptr || size < kFixedLength) return std::nullopt;
  const std::size_t offset =
      static_cast<std::size_t>(structure[kExtendedFlagsOffset] | (structure[kExtendedFlagsOffset + 1] << 8));
  if (offset == 0) {
    if (m_extended) return std::nullopt;
    return std::optional<std::size_t>();
  }
  if (offset < kReserved || offset + m_flags.size() > size) return std::nullopt;
  return std::optional<std::size_t>(offset);
}

bool MaintenanceFlagArray::Load(const std::uint8_t* structure, std::size_t size) {
  Clear();
  const auto place = Locate(structure, size);
  if (!place) return false;
  const std::size_t at = m_extended ? **place : kStandardFlags;
  std::copy_n(structure + at, m_flags.size(), m_flags.begin());
  return true;
}

bool MaintenanceFlagArray::WriteToStructure(std::uint8_t* structure, std::size_t size) const {
  const auto place = Locate(structure, size);
  if (!place) return false;
  if (m_extended) std::fill_n(structure + kStandardFlags, kStandardFlagsLength, 0);
  if (*place) std::copy(m_flags.begin(), m_flags.end(), structure + **place);
  if (!m_extended) std::copy(m_flags.begin(), m_flags.end(), structure + kStandardFlags);
  return true;
}

bool MaintenanceFlagArray::Set(std::uint32_t index, std::uint8_t flags) {
  if (index >= m_flags.size()) return false;
  m_flags[index] = flags;
  return true;
}

void MaintenanceFlagArray::Clear() { std::fill(m_flags.begin(), m_flags.end(), 0); }

unsigned MaintenanceFlagArray::CountSet() const {
  return static_cast<unsigned>(std::count_if(m_flags.begin(), m_flags.end(), [](std::uint8_t f) { return f != 0; }));
}

unsigned CountMarkedDrives(const std::uint8_t* structure, std::size_t size, std::uint16_t maxPhysicalDrives) {
  if (structure == nullptr) return 0;
  std::size_t begin = kStandardFlags;
  std::size_t end = std::min<std::size_t>(kStandardFlags + maxPhysicalDrives, size);
  if (maxPhysicalDrives > kStandardLimit) {
    // Above 128 drives the entries are maxPhysicalDrives bytes at the
    // offset the record holds, wherever it points inside the bytes
    // received. Two records count none: an offset of 0 (read there, the
    // duration's own bytes would count as blinking drives: a record with
    // duration 601 and no drive blinking would report 2), and an area
    // that ends past the bytes received (counted there, the read would
    // take memory that is not the answer's: offset 512 in a 512-byte answer).
    if (size < kExtendedFlagsOffset + 2) return 0;
    begin = static_cast<std::size_t>(structure[kExtendedFlagsOffset] | (structure[kExtendedFlagsOffset + 1] << 8));
    if (begin == 0 || begin + maxPhysicalDrives > size) return 0;
    end = begin + maxPhysicalDrives;
  }
  unsigned marked = 0;
  for (std::size_t at = begin; at < end; ++at) marked += structure[at] != 0 ? 1 : 0;
  return marked;
}

}  // namespace Operations
