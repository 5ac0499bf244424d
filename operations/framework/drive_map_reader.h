// The drive-map views of the controller structures that discovery and the
// configuration operations share: each names where one map of one
// structure lies (schema/drive_map_reader.h), reads it through the one
// bounds-checked reader and writes it to the same place
// (WriteDriveMapToStructure).
//
//   PhysicalDriveMap data;
//   if (!LogicalDriveDataDriveMapView::Read(config.GetBytes(),
//                                           config.GetBufferSize(),
//                                           maxPhysicalDrives, data)) ...

#ifndef QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_
#define QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "command/structures/identify_controller.h"
#include "command/structures/logical_drive_config.h"
#include "command/structures/logical_drive_status.h"
#include "command/structures/other_structures.h"
#include "command/structures/sense_bus_parameters.h"
#include "operations/framework/drive_map_placement.h"
#include "schema/drive_map.h"
#include "schema/drive_map_reader.h"

namespace Operations {

using Schema::DriveMapLayout;
using Schema::LocateDriveMap;
using Schema::ReadDriveMapFromStructure;
using Schema::ReadDriveTableFromStructure;

// Where a write for a controller of limit drives puts the map.
DriveMapPlacement PlacementFor(const DriveMapLayout& layout, std::uint32_t limit);

// A drive-map view of structure S: the three places as template arguments
// (legacy offset and length, short offset and length, offset member and its
// width). S stands for the structure's buffer holder, Common::copy_ptr<S>:
// LogicalDriveFailedDriveMapView is `PhysicalDriveDriveMapTemplate3<
// Common::copy_ptr<_LOGICAL_DRIVE_STATUS>, 1u, 4u, 539u, 16u, 1004u, 2u>`.
// A write leaves only the form in use: the legacy map goes as 0, and so
// does the big map when the extended one is written, or the extended-map
// offset member (its own bytes only: the bytes after it hold the drive
// order list's offset and the record's length, whose loss would re-lay a
// RAID 50/60 over its data) when the big map is written.
// Of the `DriveMapTemplateBase` family: Read is its `ReadFromStructure`,
// Write its `WriteToStructure`, whose clearing of the forms not in use is
// the family's `ClearOtherPieces` step.
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2, std::uint32_t O3, std::uint32_t L3>
struct PhysicalDriveDriveMapTemplate3 {
  typedef S Structure;
  static constexpr DriveMapLayout kLayout = {O1, L1, O2, L2, O3, L3};
  static_assert(O1 + L1 <= sizeof(S) && O2 + L2 <= sizeof(S) && O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxPhysicalDrives, DriveMap& map) {
    return ReadDriveMapFromStructure(kLayout, structure, bytesReceived,
                                     maxPhysicalDrives, map);
  }
  static bool Write(const DriveMap& map, std::uint32_t maxPhysicalDrives,
                    std::uint8_t* structure, std::size_t structureSize) {
    if (structure == nullptr || structureSize < O1 + L1 || structureSize < O2 + L2 || structureSize < O3 + L3)
      return false;
    // Cleared on a copy: a map that does not fit leaves the structure as
    // it was.
    std::vector<std::uint8_t> copy(structure, structure + structureSize);
    std::fill_n(copy.begin() + O1, L1, std::uint8_t{0});
    if (kLayout.UsesExtended(maxPhysicalDrives)) {
      std::fill_n(copy.begin() + O2, L2, std::uint8_t{0});
    } else if (O1 != O2) {
      std::fill_n(copy.begin() + O3, L3, std::uint8_t{0});
    }
    if (!WriteDriveMapToStructure(map, PlacementFor(kLayout, maxPhysicalDrives),
                                  copy.data(), copy.size()))
      return false;
    std::copy(copy.begin(), copy.end(), structure);
    return true;
  }
};

// The same for a logical-drive map: short form up to 32 logical drives.
// A write leaves only one form in force: with the extended form the short
// map goes as 0 (ClearOtherPieces); with the short form an extended-map
// offset that lies inside the structure goes as 0. Where the array
// accelerator's description leaves the short map as sensed, the map view's
// own write description, which specifies this write, holds.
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
    if (structure == nullptr || structureSize < O3 + L3) return false;
    // Cleared on a copy: a map that does not fit leaves the structure as
    // it was.
    std::vector<std::uint8_t> copy(structure, structure + structureSize);
    if (kLayout.UsesExtended(maxLogicalDrives)) {
      std::fill_n(copy.begin() + O2, L2, std::uint8_t{0});
    } else {
      std::uint32_t offset = 0;
      for (std::uint32_t i = 0; i < L3; ++i) offset |= static_cast<std::uint32_t>(copy[O3 + i]) << (8 * i);
      if (offset != 0 && offset < structureSize) std::fill_n(copy.begin() + O3, L3, std::uint8_t{0});
    }
    if (!WriteDriveMapToStructure(map, PlacementFor(kLayout, maxLogicalDrives),
                                  copy.data(), copy.size()))
      return false;
    std::copy(copy.begin(), copy.end(), structure);
    return true;
  }
};

// An entry-per-drive table of structure S, its lengths in bytes, which
// are its entries in the byte forms (the extended form holds words).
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

// A table of one 16-bit entry per drive of structure S in three forms, its
// lengths in bytes (two per entry): the legacy one (never read), the fixed
// one up to 128 drives and the extended one at the offset member's
// position. The layout counts entries.
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2, std::uint32_t O3, std::uint32_t L3>
struct PhysicalDriveWordArrayTemplate3 {
  static constexpr DriveMapLayout kLayout = {O1, L1 / 2, O2, L2 / 2, O3, L3};
  static_assert(L1 % 2 == 0 && L2 % 2 == 0);
  static_assert(O2 + L2 <= sizeof(S) && O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxPhysicalDrives,
                   std::vector<std::uint16_t>& entries) {
    return Schema::ReadDriveWordTableFromStructure(kLayout, structure, bytesReceived,
                                                   maxPhysicalDrives, entries);
  }
};

// The same in two forms: the fixed one (L1 bytes at O1) and the
// extended one.
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2>
struct PhysicalDriveWordArrayTemplate2
    : PhysicalDriveWordArrayTemplate3<S, O1, L1, O1, L1, O2, L2> {};

// A drive bitmap of structure S in two forms: the fixed one of L1 bytes
// at O1 and the extended one.
template <typename S, std::uint32_t O1, std::uint32_t L1, std::uint32_t O2,
          std::uint32_t L2>
struct PhysicalDriveDriveMapTemplate2
    : PhysicalDriveDriveMapTemplate3<S, O1, L1, O1, L1, O2, L2> {};

// A drive bitmap of structure S that exists only in the extended form: its
// position in the field of L3 bytes at O3. A controller of 128 drives or
// fewer has no such map (Read answers false, the map empty).
template <typename S, std::uint32_t O3, std::uint32_t L3>
struct PhysicalDriveDriveMapTemplate1 {
  typedef S Structure;
  static constexpr DriveMapLayout kLayout = {O3, 0u, O3, 16u, O3, L3};
  static_assert(O3 + L3 <= sizeof(S));

  static bool Read(const std::uint8_t* structure, std::size_t bytesReceived,
                   std::uint32_t maxPhysicalDrives, DriveMap& map) {
    if (!kLayout.UsesExtended(maxPhysicalDrives)) {
      map = DriveMap();
      return false;
    }
    return ReadDriveMapFromStructure(kLayout, structure, bytesReceived,
                                     maxPhysicalDrives, map);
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
typedef PhysicalDriveDriveMapTemplate3<_LOGICAL_DRIVE_STATUS, 531u, 4u, 971u, 16u, 1010u, 2u>
    LogicalDriveReplacedMarkedOKMapView;
typedef PhysicalDriveWordArrayTemplate3<_LOGICAL_DRIVE_STATUS, 426u, 64u, 555u, 256u, 1014u, 2u>
    LogicalDriveRemapCountTableView;
typedef PhysicalDriveDriveMapTemplate2<_LOGICAL_DRIVE_STATUS, 1028u, 16u, 1024u, 2u>
    LogicalDriveRedundantPathFailureMapView;
typedef PhysicalDriveWordArrayTemplate2<_MIRROR_DRIVE_PAIR_INFO, 0u, 512u, 512u, 2u>
    MirrorPairedDriveTableView;
typedef PhysicalDriveDriveMapTemplate3<_SENSE_BUS_PARAMETERS, 200u, 4u, 232u, 16u, 407u, 2u>
    BusMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 18u, 4u, 54u, 16u, 162u, 2u>
    DrivePresentMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 22u, 4u, 70u, 16u, 164u, 2u>
    ExternalDriveMapView;
typedef PhysicalDriveDriveMapTemplate3<_IDENTIFY_CONTROLLER, 31u, 4u, 86u, 16u, 166u, 2u>
    NonDiskMapView;
typedef PhysicalDriveDriveMapTemplate1<_IDENTIFY_CONTROLLER, 238u, 2u>
    ZonedInDriveMapView;
// The logical drives the array accelerator is off for: 4 bytes at 0, or
// where the offset at byte 9 says beyond 32 logical drives. Beyond 32 the
// 4 bytes at 0 go as 0, not as sensed: the drive map's own write rule,
// which specifies the template, holds over the accelerator's wish to keep
// dwCacheDisabledMap.
typedef LogicalDriveDriveMapTemplate2<_CACHE_CONFIG_STATUS, 0u, 4u, 9u, 2u> CacheDisabledMapView;

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_DRIVE_MAP_READER_H_
