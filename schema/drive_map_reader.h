// Reading a drive map out of a controller structure: the one reader that
// every drive map of a controller answer goes through.
//
// A structure holds each of its drive maps in up to three places: a legacy
// map for 32 drives, a short map (16 bytes for 128 physical drives, 4
// bytes for 32 logical drives) and, on controllers with more drives, an
// extended map whose position a small offset member of the structure
// holds. A DriveMapLayout names the three places; the controller's drive
// limit chooses between the short and the extended one (the legacy map is
// never read):
//
//   limit <= short length * 8   the short map;
//   otherwise                   (limit + 7) / 8 bytes at the position the
//                               offset member holds.
//
// The position and the length come from the controller and are never
// trusted: a read answers false, leaving the map empty, when the offset
// member or the map it locates lies beyond the bytes the command actually
// received. The map views of the structures, which also write, are in
// operations/framework/drive_map_reader.h.

#ifndef QMVLK_SCHEMA_DRIVE_MAP_READER_H_
#define QMVLK_SCHEMA_DRIVE_MAP_READER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "schema/drive_map.h"

namespace Schema {

// The places of one structure-bound map, as the `DriveMapTemplateBase`
// family of maps over a controller structure knows them.
struct DriveMapLayout {
  std::uint32_t legacyOffset;
  std::uint32_t legacyLength;
  std::uint32_t shortOffset;
  std::uint32_t shortLength;
  std::uint32_t extendedOffsetMember;
  std::uint32_t extendedMemberWidth;  // 1, 2 or 4 bytes

  // Whether a controller with limit drives uses the extended map.
  bool UsesExtended(std::uint32_t limit) const {
    return limit > shortLength * 8;
  }
  // The bytes the map has for a controller with limit drives.
  std::size_t ByteCountFor(std::uint32_t limit) const {
    return UsesExtended(limit) ? (limit + 7u) / 8u : shortLength;
  }
};

// The position of the map for limit drives, checked against the bytes
// received: false when the offset member or the map would reach past them.
bool LocateDriveMap(const DriveMapLayout& layout, const std::uint8_t* structure,
                    std::size_t bytesReceived, std::uint32_t limit,
                    std::size_t& position);

// Reads the map for limit drives into map, resized to the map's byte
// count. False, with map all clear, when the structure is too short for it.
bool ReadDriveMapFromStructure(const DriveMapLayout& layout,
                               const std::uint8_t* structure,
                               std::size_t bytesReceived, std::uint32_t limit,
                               DriveMap& map);

// A table of one entry per drive beside a drive map (entry n: the drive
// that spare n stands in for). Here the layout's lengths count entries:
// with limit at most the short length, that many 8-bit entries at the short
// place; above it, limit 16-bit entries at the position the offset member
// holds. Entries are widened to 16 bits. False, with entries empty, when
// the table does not lie inside the bytes received.
bool ReadDriveTableFromStructure(const DriveMapLayout& layout,
                                 const std::uint8_t* structure,
                                 std::size_t bytesReceived, std::uint32_t limit,
                                 std::vector<std::uint16_t>& entries);

// A table of one 16-bit entry per drive in every form (a drive's remap
// count, the drive it is paired with). The layout's lengths count entries:
// with limit at most 128, the short length of entries at the short place;
// above it, limit entries at the position the offset member holds. False,
// with entries empty, when the table does not lie inside the bytes
// received.
bool ReadDriveWordTableFromStructure(const DriveMapLayout& layout,
                                     const std::uint8_t* structure,
                                     std::size_t bytesReceived, std::uint32_t limit,
                                     std::vector<std::uint16_t>& entries);

}  // namespace Schema

#endif  // QMVLK_SCHEMA_DRIVE_MAP_READER_H_
