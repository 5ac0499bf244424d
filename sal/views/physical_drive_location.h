// Where a physical drive sits, as the graphical client shows and groups
// it: its bay text, its port/box/bay template, the device that holds it
// (enclosure or controller) and the port device it hangs off.
//
// All four only read the tree; a missing attribute gives the empty or
// "STR_UNKNOWN" result, never an error.

#ifndef QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_LOCATION_H_
#define QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_LOCATION_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// "STR_BAY_NUMBER|bay", or "" without a bay attribute.
std::string GetPhysicalDriveBayText(const Common::shared_ptr<Core::Device>& drive);

// "STR_PORT_BOX_BAY|port|box|bay", the no-box forms, or "" without a box
// attribute or a usable port.
std::string GetPhysicalDriveLocationText(const Common::shared_ptr<Core::Device>& drive);

// The unique id of the device that holds the drive: its parent, or the
// parent's parent when the parent is a drive cage; the drive's own id when
// it has no parent. Also named `VLKSAL_PRIVATE::GetDriveCageId`.
std::string GetDriveHolderId(const Common::shared_ptr<Core::Device>& device);

// The unique id of the first drive cage among the device's ancestors,
// walking up the parents; "" when none is a drive cage. The unassigned-drive
// filter groups by it, so that the drives outside any cage share the empty
// id (its `VLKSAL_PRIVATE::GetDriveCageId`).
std::string GetFirstDriveCageId(const Common::shared_ptr<Core::Device>& device);

// The unique id of the drive's port: the port association's first member,
// else the first port at or below the current master device whose name is
// the drive's port exactly; "STR_UNKNOWN" when neither finds one.
// Also named `VLKSAL_PRIVATE::GetDrivePortId`.
std::string GetPhysicalDrivePortId(const Common::shared_ptr<Core::Device>& drive);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_LOCATION_H_
