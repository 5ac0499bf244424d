/*
 * Reserves room for an extended drive bitmap, growing the structure if needed, and writes the
 * map's offset into its 16-bit field.
 */
#include "sim/drive_maps.h"

namespace Sim::DriveMaps {

std::size_t PlaceExtended(std::vector<std::uint8_t>& data, Placement& placement, std::size_t offset,
                          std::size_t mapBytes) {
  placement.extended = offset;
  if (data.size() < offset + mapBytes) data.resize(offset + mapBytes, 0);
  Bytes::Put16(data.data(), placement.extendedOffsetField, static_cast<std::uint16_t>(offset));
  return offset + mapBytes;
}

}  // namespace Sim::DriveMaps
