// Reading a drive map out of a controller structure, and the map views of
// the structures that discovery and the configuration operations share.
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
// received. Writing uses the same choice (WriteDriveMapToStructure, beside
// it in drive_map_placement.h).
//
//   PhysicalDriveMap data;
//   if (!LogicalDriveDataDriveMapView::Read(config.GetBytes(),
//                                           config.GetBufferSize(),
//                                           maxPhysicalDrives, data)) ...

#ifndef QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_
#define QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "command/structures/identify_controller.h"
#include "command/structures/logical_drive_config.h"
#include "command/structures/logical_drive_status.h"
#include "command/structures/sense_bus_parameters.h"
#include "operations/framework/drive_map_placement.h"
#include "schema/drive_map.h"

namespace Operations {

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
  // Where a write for limit drives puts the map.
  DriveMapPlacement PlacementFor(std::uint32_t limit) const;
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

// A drive-map view of structure S: the three places as template arguments
// (legacy offset and length, short offset and length, offset member and its
// width).
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2, std::uint32_t O3, std::uint32_t L3>
struct PhysicalDriveDriveMapTemplate3 {
  typedef S Structure;
  static constexpr DriveMapLayout kLayout = {O1, L1, O2, L2, O3, L3};
  static_assert(O2 + L2 <= sizeof(S) && O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxPhysicalDrives, DriveMap& map) {
    return ReadDriveMapFromStructure(kLayout, structure, bytesReceived,
                                     maxPhysicalDrives, map);
  }
  static bool Write(const DriveMap& map, std::uint32_t maxPhysicalDrives,
                    std::uint8_t* structure, std::size_t structureSize) {
    return WriteDriveMapToStructure(map, kLayout.PlacementFor(maxPhysicalDrives),
                                    structure, structureSize);
  }
};

// The same for a logical-drive map: short form up to 32 logical drives.
template <typename S, std::uint32_t O2, std::uint32_t L2, std::uint32_t O3,
          std::uint32_t L3>
struct LogicalDriveDriveMapTemplate2 {
  typedef S Structure;
  static constexpr DriveMapLayout kLayout = {O2, L2, O2, L2, O3, L3};
  static_assert(O2 + L2 <= sizeof(S) && O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxLogicalDrives, DriveMap& map) {
    return ReadDriveMapFromStructure(kLayout, structure, bytesReceived,
                                     maxLogicalDrives, map);
  }
  static bool Write(const DriveMap& map, std::uint32_t maxLogicalDrives,
                    std::uint8_t* structure, std::size_t structureSize) {
    return WriteDriveMapToStructure(map, kLayout.PlacementFor(maxLogicalDrives),
                                    structure, structureSize);
  }
};

// An entry-per-drive table of structure S, its lengths in entries.
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2, std::uint32_t O3, std::uint32_t L3>
struct PhysicalDriveByteByteWordArrayTemplate3 {
  static constexpr DriveMapLayout kLayout = {O1, L1, O2, L2, O3, L3};
  static_assert(O2 + L2 <= sizeof(S) && O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxPhysicalDrives,
                   std::vector<std::uint16_t>& entries) {
    return ReadDriveTableFromStructure(kLayout, structure, bytesReceived,
                                       maxPhysicalDrives, entries);
  }
};

// The map views of the structures that discovery reads.
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_CONFIG, 46u, 4u, 98u, 16u, 250u, 2u>
    LogicalDriveDataDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_CONFIG, 52u, 4u, 114u, 16u, 252u, 2u>
    LogicalDriveSpareDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_STATUS, 1u, 4u, 539u, 16u, 1004u, 2u>
    LogicalDriveFailedDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_STATUS, 490u, 4u, 811u, 16u, 1006u, 2u>
    LogicalDriveReplacementDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_STATUS, 494u, 4u, 827u, 16u, 1008u, 2u>
    LogicalDriveActiveSpareMapView;
typedef PhysicalDriveByteByteWordArrayTemplate3<_LOGICAL_DRIVE_STATUS, 499u, 32u, 843u, 128u, 1012u, 2u>
    LogicalDriveSpareToReplaceTableView;
typedef PhysicalDriveDriveMapTemplate3<_SENSE_BUS_PARAMETERS, 200u, 4u, 232u, 16u, 407u, 2u>
    BusMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 18u, 4u, 54u, 16u, 162u, 2u>
    DrivePresentMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 22u, 4u, 70u, 16u, 164u, 2u>
    ExternalDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 31u, 4u, 86u, 16u, 166u, 2u>
    NonDiskMapView;

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_
