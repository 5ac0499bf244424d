#include "operations/framework/drive_map_placement.h"

#include <cstring>

namespace Operations {

namespace {

bool IsScalarWidth(std::size_t width) {
  return width == 1 || width == 2 || width == 4 || width == 8;
}

// The bytes of the position field that an indirection width reads.
std::size_t PositionFieldBytes(std::uint8_t width) {
  return width == 8 ? 4 : width;
}

}  // namespace

void CopyDriveMapValue(const DriveMap& map, bool scalar,
                       std::uint8_t* destination) {
  const std::size_t size = map.GetByteCount();
  if (destination == nullptr || size == 0) return;
  if (scalar && !IsScalarWidth(size)) return;
  // Structures are little-endian, like the bitmap's bytes: one integer of
  // the map's width and the plain bytes are the same bytes.
  std::memcpy(destination, map.GetBytes(), size);
}

bool WriteDriveMapToStructure(const DriveMap& map,
                              const DriveMapPlacement& placement,
                              std::uint8_t* structure,
                              std::size_t structureSize) {
  if (structure == nullptr) return false;
  std::size_t position = placement.memberOffset;
  if (placement.indirectionWidth != 0) {
    const std::size_t fieldBytes =
        PositionFieldBytes(placement.indirectionWidth);
    if (fieldBytes != 1 && fieldBytes != 2 && fieldBytes != 4) return false;
    if (position > structureSize || structureSize - position < fieldBytes)
      return false;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < fieldBytes; ++i) {
      value |= static_cast<std::uint32_t>(structure[position + i]) << (8 * i);
    }
    position = value;
  }
  const std::size_t size = map.GetByteCount();
  if (position > structureSize || structureSize - position < size) return false;
  CopyDriveMapValue(map, placement.scalar, structure + position);
  return true;
}

}  // namespace Operations
