// The details page of a physical drive: "L0" with its name, location,
// size, icon and overlays; from level 3 its details (status or erase
// progress, role and arrays, identity, paths and link speeds, temperature,
// SSD wear, partitions), its carrier authentication under a controller that
// checks carriers, the devices above it, and its reduced view.
//
// Only reads the tree and the current master device; sends nothing. With
// no master device there is no encryption row, no authentication section
// and no controller entry in the device path.

#ifndef QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_RECORD_H_
#define QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_RECORD_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// An empty page below level 0, the summary alone at levels 0 to 2.
VLKSAL::DevicePropertySections GetPhysicalDriveDetails(const Common::shared_ptr<Core::Device>& drive, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_RECORD_H_
