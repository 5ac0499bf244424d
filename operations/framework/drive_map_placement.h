// Storing a drive map into a controller structure.
//
// Controller structures hold a drive bitmap either at a fixed member
// (a 4-byte map for 32 drives, a 16-byte map for 128) or, on controllers
// with more drives, at a position that a small offset field of the
// structure holds. A placement says which: the member offset, and an
// indirection width of 0 (the bitmap is at the member) or 1, 2, 4 or 8
// (the member holds the bitmap's position, read as 1, 2 or 4 little-endian
// bytes; 8 reads 4). A scalar placement stores the bitmap as one integer of
// its byte size (1, 2, 4 or 8 bytes); a scalar map of any other size is
// stored nowhere. Choosing the short or the extended placement for a
// controller is the caller's business.
//
// The position of an extended map comes from the structure itself, that
// is from the controller; it is never trusted: a bitmap that would reach
// past the end of the structure buffer is not written.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_PLACEMENT_H_
#define QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_PLACEMENT_H_

#include <cstddef>
#include <cstdint>

#include "schema/drive_map.h"

namespace Operations {

// What a structure-bound map of the `DriveMapTemplateBase` family adds to
// a DriveMap: its member offset and indirection width.
struct DriveMapPlacement {
  std::uint32_t memberOffset = 0;
  std::uint8_t indirectionWidth = 0;
  bool scalar = false;
};

// Copies map's bitmap to destination, which must have room for the map's
// byte count: one value of that width when scalar (nothing for a width
// other than 1, 2, 4 or 8), else byte by byte. This is `DriveMap::CopyValue`;
// the 8-byte value goes as one copy of its bytes (`CopyUnaligned64`), which
// stores the same bytes at any alignment.
void CopyDriveMapValue(const DriveMap& map, bool scalar,
                       std::uint8_t* destination);

// Stores map into the structure buffer of structureSize bytes at its
// placement (`DriveMapTemplateBase::WriteToStructure`). False, with the buffer unchanged, when the position field or
// the bitmap would lie outside the buffer.
bool WriteDriveMapToStructure(const DriveMap& map,
                              const DriveMapPlacement& placement,
                              std::uint8_t* structure,
                              std::size_t structureSize);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_PLACEMENT_H_
