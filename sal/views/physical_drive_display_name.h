// The names and size texts under which the graphical client shows a
// physical drive: a name pattern with the drive's decimal size, interface
// and location (or serial number), the erase-confirmation name with the
// estimated sanitize time, the active-spare text of a data drive and the
// size of the details page. The decimal size is the report's size text
// (common/capacity_text.h).

#ifndef QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_
#define QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_

#include <cstdint>
#include <string>

#include "common/capacity_text.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/physical_drive_location.h"

namespace VLKSAL_PRIVATE {

// The decimal size text of the names; the one copy lives in the
// foundation library, where the report reaches it too.
using Common::FormatSizeTBGB;

// "STR_PDRIVE_NAME|size|interface|[location]", or the no-location or
// serial-number form; the "_4KN" forms for a 4Kn drive. The out-texts get
// the location template, the bay text, the size ("???" without a block
// count) and the interface.
std::string GetPhysicalDriveDisplayNameAndParts(const Common::shared_ptr<Core::Device>& drive, std::string& location,
                                                std::string& bay, std::string& size, std::string& interface);
std::string GetPhysicalDriveDisplayName(const Common::shared_ptr<Core::Device>& drive);

// The name in an erase confirmation: for the block-erase and overwrite
// patterns with a positive estimate the "_WITH_SANITIZE_TIME_" form ending
// in hours and minutes, else "STR_PDRIVE_NAME|size|interface|[location]".
std::string GetPhysicalDriveSanitizeDisplayName(const Common::shared_ptr<Core::Device>& drive,
                                                const std::string& erasePattern);

// The display name and unique id of a data drive's active spare, joined by
// "|"; "" for any other drive.
std::string GetActiveSpareText(const Common::shared_ptr<Core::Device>& drive);

// The power-of-two size of the drive's blocks (0 without a block count);
// withDecimal adds the decimal size in parentheses.
std::string GetPhysicalDriveSizeText(const Common::shared_ptr<Core::Device>& drive, bool withDecimal);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_PHYSICAL_DRIVE_DISPLAY_NAME_H_
