// The one-line name under which the diagnostic report shows a device
// ("Logical Drive 2", "Physical Drive (600 GB SAS HDD) 1I:1:1", "Corvex
// C400i in slot 2"). Built from the device's text attributes alone (and,
// for expanders and SEPs, from its parent's type): no controller command is
// sent, nothing is changed, and a missing attribute only changes which
// texts are used.

#ifndef QMVLK_REPORT_PRESENTER_DEVICE_REPORT_NAMES_H_
#define QMVLK_REPORT_PRESENTER_DEVICE_REPORT_NAMES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

typedef Common::shared_ptr<Core::Device> ReportDevice;

// Chooses the rule by the device's type; the empty text for a type without
// one (a storage volume, the module root, a device without a type).
std::string GetReportDeviceName(ReportDevice device);

// The builders of the types that have a rule of their own; each is given
// devices of its own type only.
// Array controller or failed array controller: base [mode] [slot [location]].
std::string GetArrayControllerReportName(ReportDevice controller);
// Physical drive (512-byte or 4Kn blocks) or tape drive.
std::string GetDriveReportName(ReportDevice drive);
std::string GetStorageEnclosureReportName(ReportDevice enclosure);
std::string GetLogicalDriveReportName(ReportDevice logicalDrive);
std::string GetArrayReportName(ReportDevice array);
std::string GetSEPReportName(ReportDevice sep);
// Unique identifier and access name; the dispatch names volumes with the
// empty text and does not call it.
std::string GetStorageVolumeReportName(ReportDevice volume);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_DEVICE_REPORT_NAMES_H_
