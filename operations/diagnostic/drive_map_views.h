// The drive-map views of the structure dumps: one datum per physical or
// logical drive out of a structure a dump received, in the form the
// controller's maximum drive count chooses (the fixed form of 128
// physical or 32 logical entries, else the extended form at the position a
// position field holds). Bitmaps go through the bounds-checked drive-map
// reader (operations/framework/drive_map_reader.h); arrays of entries
// through ReadDriveArrayView, which checks the same way: a position field
// or a datum that does not lie inside the bytes received gives an empty
// view, so a dump writes no record for it.
//
// FilterExtendedDrivemapController: available on a device with a
// controller at or below it that keeps extended drive maps.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_MAP_VIEWS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_MAP_VIEWS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/filter.h"
#include "operations/framework/drive_map_reader.h"

namespace Operations {

// The bitmaps of SENSE_BUS_PARAMETERS: installed drives and drives on the
// bus (BusMapView).
typedef PhysicalDriveDriveMapTemplate3<_SENSE_BUS_PARAMETERS, 37u, 4u, 216u, 16u, 405u, 2u> InstalledDriveMapView;

// An array of one entry per drive. One layout serves each of the array
// views `LogicalDriveByteArrayTemplate2`, `PhysicalDriveByteArrayTemplate2`,
// `LogicalDriveByteWordArrayTemplate2`, `LogicalDriveWordArrayTemplate2`,
// `LogicalDriveDWordArrayTemplate2`, `LogicalDriveDWordQWordArrayTemplate2`
// and `PhysicalDriveDWordDWordQWordArrayTemplate3` (of `DriveMapTemplateBase`);
// ReadDriveArrayView is their constructor and `Load`, and its empty view
// their `ClearStructure`.
struct DriveArrayLayout {
  std::uint32_t fixedOffset;
  std::uint32_t fixedLength;  // bytes of the fixed form
  std::uint32_t positionOffset;
  std::uint32_t positionWidth;  // 1, 2, 4 or 8 (of which 4 are read)
  std::uint32_t fixedEntryWidth;
  std::uint32_t extendedEntryWidth;
  bool physical;  // entries per physical drive (else per logical drive)
  // The fixed form holds one entry per drive of the controller, at most as
  // many as it has room for.
  bool fixedHoldsLimit = false;

  // Whether the controller has more drives than the fixed forms hold: above
  // 128 physical or 32 logical drives. The dumps read a view only then.
  bool ExceedsFixedForms(std::uint32_t limit) const { return limit > (physical ? 128u : 32u); }
  bool UsesExtended(std::uint32_t limit) const { return ExceedsFixedForms(limit); }
};

struct DriveArrayView {
  std::vector<std::uint8_t> bytes;  // empty when the datum is not there
  std::uint32_t entryWidth = 0;
  std::uint32_t EntryCount() const { return entryWidth == 0 ? 0 : static_cast<std::uint32_t>(bytes.size() / entryWidth); }
};

// Reads the view for a controller of limit drives; false, with the view
// empty, when it does not lie inside the bytes received.
bool ReadDriveArrayView(const DriveArrayLayout& layout, const std::uint8_t* structure, std::size_t bytesReceived,
                        std::uint32_t limit, DriveArrayView& view);

// The array views of the dumped structures.
extern const DriveArrayLayout kExpansionAbilityLogicalDrives;     // SENSE_EXPANSION_ABILITY (8, 32), (40, 2)
extern const DriveArrayLayout kMaintenancePhysicalDrives;         // MAINTENANCE_OPERATION (8, 256), (264, 2)
extern const DriveArrayLayout kSurfaceStatusByteWord;             // SURFACE_STATUS (1230, 32), (1394, 4)
extern const DriveArrayLayout kSurfaceStatusDWord270;             // (270, 128), (1398, 4)
extern const DriveArrayLayout kSurfaceStatusDWord398;             // (398, 128), (1402, 4)
extern const DriveArrayLayout kSurfaceStatusWord526;              // (526, 64), (1406, 4)
extern const DriveArrayLayout kSurfaceStatusDWord590;             // (590, 128), (1410, 4)
extern const DriveArrayLayout kSurfaceStatusDWordQWord;           // (1262, 128), (1414, 4)
extern const DriveArrayLayout kSurfaceStatusPhysicalDWordQWord;   // (718, 512), (1418, 4)
// ERASE_STATE's word arrays, `PhysicalDriveWordArrayTemplate1` (position at
// 0) and `LogicalDriveWordArrayTemplate1` (position at 4): no fixed form,
// so a controller of at most 128 physical or 32 logical drives has an
// empty view; else one word per drive, wherever in the bytes received.
extern const DriveArrayLayout kEraseStatePhysicalWords;           // (0, 0), (0, 4)
extern const DriveArrayLayout kEraseStateLogicalWords;            // (0, 0), (4, 4)

class FilterExtendedDrivemapController : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_MAP_VIEWS_H_
