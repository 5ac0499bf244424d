#include "operations/framework/maintenance_flags.h"

#include <algorithm>

namespace Operations {

using namespace MaintenanceLayout;

namespace {

constexpr std::uint16_t kStandardLimit = 128;

}  // namespace

// A transport that reports no maximum (0) gets the 128 entries of the
// standard area: with none, a blink of drive 3 would write the duration,
// light no LED and end in success.
MaintenanceFlagArray::MaintenanceFlagArray(std::uint16_t maxPhysicalDrives)
    : m_extended(maxPhysicalDrives > kStandardLimit),
      m_flags(maxPhysicalDrives == 0 ? kStandardLimit
                                     : (m_extended ? maxPhysicalDrives
                                                   : std::min<std::size_t>(maxPhysicalDrives, kStandardFlagsLength)),
              0) {}

std::optional<std::optional<std::size_t>> MaintenanceFlagArray::Locate(const std::uint8_t* structure,
                                                                       std::size_t size) const {
  if (structure == nullptr || size < kFixedLength) return std::nullopt;
  const std::size_t offset =
      static_cast<std::size_t>(structure[kExtendedFlagsOffset] | (structure[kExtendedFlagsOffset + 1] << 8));
  if (offset == 0) {
    if (m_extended) return std::nullopt;
    return std::optional<std::size_t>();
  }
  if (offset < kFixedLength || offset + m_flags.size() > size) return std::nullopt;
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
  if (maxPhysicalDrives > kStandardLimit) {
    // Counted past the bytes received, an extended area the record places
    // beyond them would read memory that is not the answer's.
    MaintenanceFlagArray flags(maxPhysicalDrives);
    return flags.Load(structure, size) ? flags.CountSet() : 0;
  }
  if (structure == nullptr) return 0;
  const std::size_t end = std::min<std::size_t>(kStandardFlags + maxPhysicalDrives, size);
  unsigned marked = 0;
  for (std::size_t at = kStandardFlags; at < end; ++at) marked += structure[at] != 0 ? 1 : 0;
  return marked;
}

}  // namespace Operations
