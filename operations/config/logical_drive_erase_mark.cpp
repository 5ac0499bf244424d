#include "operations/config/logical_drive_erase_mark.h"

#include "operations/framework/drive_map_reader.h"
#include "schema/drive_map.h"

namespace Operations {

// An empty spare map written through the record's own map view
// (PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_CONFIG, 52u, 4u, 114u,
// 16u, 252u, 2u>, DriveMapTemplateBase::WriteToStructure). Up to 128
// drives only the 2-byte offset at 252 goes, not 16 bytes from there: the
// 14 after it hold the drive order list's offset (254) and the record's
// length (256), and zeroed, a RAID 50 drive's record sent back would lose
// its drive order.
void ClearSpareAssignmentMaps(std::uint8_t* record, std::size_t size, std::uint32_t maxDrives) {
  const PhysicalDriveMap none(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxDrives)));
  LogicalDriveSpareDriveMapView::Write(none, maxDrives, record, size);
}

}  // namespace Operations
