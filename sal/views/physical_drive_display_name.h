// The display name of a physical drive as the views name it in group rows
// and paths: a name pattern with the drive's decimal size, interface and
// location (or serial number). The size is the report's decimal size text
// (report/presenter/capacity_text.h).

#ifndef QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_
#define QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// "STR_PORT_BOX_BAY|port|box|bay", the no-box forms, or "" without a box
// attribute or a usable port.
std::string GetPhysicalDriveLocationText(const Common::shared_ptr<Core::Device>& drive);

// "STR_PDRIVE_NAME|size|interface|[location]", or the no-location or
// serial-number form; the "_4KN" forms for a 4Kn drive.
std::string GetPhysicalDriveDisplayName(const Common::shared_ptr<Core::Device>& drive);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_
