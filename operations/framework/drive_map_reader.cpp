#include "operations/framework/drive_map_reader.h"

namespace Operations {

DriveMapPlacement PlacementFor(const DriveMapLayout& layout, std::uint32_t limit) {
  DriveMapPlacement placement;
  if (layout.UsesExtended(limit)) {
    placement.memberOffset = layout.extendedOffsetMember;
    placement.indirectionWidth = static_cast<std::uint8_t>(layout.extendedMemberWidth);
  } else {
    placement.memberOffset = layout.shortOffset;
  }
  return placement;
}

}  // namespace Operations
