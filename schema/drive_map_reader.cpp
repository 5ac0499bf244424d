#include "schema/drive_map_reader.h"

#include <cstring>

namespace Schema {

namespace {

// The little-endian value of the offset member; false when the member
// itself lies beyond the bytes received or has an unknown width.
bool ReadOffsetMember(const DriveMapLayout& layout,
                      const std::uint8_t* structure, std::size_t bytesReceived,
                      std::size_t& position) {
  const std::size_t width =
      layout.extendedMemberWidth == 8 ? 4 : layout.extendedMemberWidth;
  if (width != 1 && width != 2 && width != 4) return false;
  if (layout.extendedOffsetMember > bytesReceived ||
      bytesReceived - layout.extendedOffsetMember < width) {
    return false;
  }
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(
                 structure[layout.extendedOffsetMember + i])
             << (8 * i);
  }
  position = value;
  return true;
}

bool Fits(std::size_t position, std::size_t length, std::size_t bytesReceived) {
  return position <= bytesReceived && bytesReceived - position >= length;
}

void ReadWords(const std::uint8_t* at, std::size_t count, std::vector<std::uint16_t>& entries) {
  entries.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    entries[i] = static_cast<std::uint16_t>(at[2 * i] | (at[2 * i + 1] << 8));
}

}  // namespace

bool LocateDriveMap(const DriveMapLayout& layout, const std::uint8_t* structure,
                    std::size_t bytesReceived, std::uint32_t limit,
                    std::size_t& position) {
  if (structure == nullptr) return false;
  position = layout.shortOffset;
  if (layout.UsesExtended(limit) &&
      !ReadOffsetMember(layout, structure, bytesReceived, position)) {
    return false;
  }
  return Fits(position, layout.ByteCountFor(limit), bytesReceived);
}

bool ReadDriveMapFromStructure(const DriveMapLayout& layout,
                               const std::uint8_t* structure,
                               std::size_t bytesReceived, std::uint32_t limit,
                               DriveMap& map) {
  const std::size_t size = layout.ByteCountFor(limit);
  std::size_t position = 0;
  if (!LocateDriveMap(layout, structure, bytesReceived, limit, position)) {
    map = DriveMap(size);
    return false;
  }
  map = DriveMap(structure + position, size);
  return true;
}

bool ReadDriveTableFromStructure(const DriveMapLayout& layout,
                                 const std::uint8_t* structure,
                                 std::size_t bytesReceived, std::uint32_t limit,
                                 std::vector<std::uint16_t>& entries) {
  entries.clear();
  if (structure == nullptr) return false;
  if (limit <= layout.shortLength) {
    if (!Fits(layout.shortOffset, layout.shortLength, bytesReceived)) return false;
    entries.assign(structure + layout.shortOffset,
                   structure + layout.shortOffset + layout.shortLength);
    return true;
  }
  std::size_t position = 0;
  if (!ReadOffsetMember(layout, structure, bytesReceived, position) ||
      !Fits(position, static_cast<std::size_t>(limit) * 2, bytesReceived)) {
    return false;
  }
  ReadWords(structure + position, limit, entries);
  return true;
}

bool ReadDriveWordTableFromStructure(const DriveMapLayout& layout,
                                     const std::uint8_t* structure,
                                     std::size_t bytesReceived, std::uint32_t limit,
                                     std::vector<std::uint16_t>& entries) {
  constexpr std::uint32_t kFixedFormDrives = 128;
  entries.clear();
  if (structure == nullptr) return false;
  std::size_t position = layout.shortOffset;
  std::size_t count = layout.shortLength;
  if (limit > kFixedFormDrives) {
    if (!ReadOffsetMember(layout, structure, bytesReceived, position)) return false;
    count = limit;
  }
  if (!Fits(position, count * 2, bytesReceived)) return false;
  ReadWords(structure + position, count, entries);
  return true;
}

}  // namespace Schema
