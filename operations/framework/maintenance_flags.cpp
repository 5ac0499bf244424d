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
// or over the record's own fields: an extended area that reaches into the
// duration and elapsed time before byte 8 or into the fields from 264 to
// the reserved bytes (at 264, the flags of a 128-drive controller would
// overwrite the offset word and both lengths), one that ends past the
// bytes received (at 512 in a 512-byte answer, the write would run past
// the buffer), and, above 128 drives, none at all (the entries would be
// the duration's own bytes). An area in the standard area or in the
// reserved bytes is written.
std::optional<std::optional<std::size_t>> MaintenanceFlagArray::Locate(const std::uint8_t* structure,
                                                                       std::size_t size) const {
  if (structure == nullptr || size < kFixedLength) return std::nullopt;
  const std::size_t offset =
      static_cast<std::size_t>(structure[kExtendedFlagsOffset] | (structure[kExtendedFlagsOffset + 1] << 8));
  if (offset == 0) {
    if (m_extended) return std::nullopt;
    return std::optional<std::size_t>();
  }
  const std::size_t end = offset + m_flags.size();
  if (offset < kStandardFlags || (offset < kReserved && end > kExtendedFlagsOffset) || end > size) return std::nullopt;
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
  if (maxPhysicalDrives > kStandardLimit) {
    // Above 128 drives the entries are where a load finds them, under the
    // one rule that refuses a record for writing: none counted where the
    // offset is 0 (the duration's own bytes would count as blinking
    // drives), where the area reaches into the record's own fields (offset
    // 264 with 256 drives would count the offset word and the lengths) or
    // runs past the bytes received (offset 512 in a 512-byte answer).
    MaintenanceFlagArray flags(maxPhysicalDrives);
    return flags.Load(structure, size) ? flags.CountSet() : 0;
  }
  const std::size_t end = std::min<std::size_t>(kStandardFlags + maxPhysicalDrives, size);
  unsigned marked = 0;
  for (std::size_t at = kStandardFlags; at < end; ++at) marked += structure[at] != 0 ? 1 : 0;
  return marked;
}

}  // namespace Operations
