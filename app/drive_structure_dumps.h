// The drive-side dumps by structure name, for a caller that names one
// structure of one device (qmvlk-diagnostics dump): PHYSICAL_DRIVE_STATUS
// of drives, tape drives, expanders, SEPs and external controllers (each
// by its device number), GET_POWER_MODE of controllers, VPD_PAGE_80 and
// VPD_PAGE_83 of drives, logical drives, tape drives and controllers,
// MODE_SENSE_10 and TELVAR_SSD_WEAR_GAUGE of drives.

#ifndef QMVLK_APP_DRIVE_STRUCTURE_DUMPS_H_
#define QMVLK_APP_DRIVE_STRUCTURE_DUMPS_H_

#include <string>

#include "core/device.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// False, with nothing sent or written, when the structure is none of
// these or the device has no such dump.
bool DumpDriveStructure(Core::Device& device, const std::string& structureName, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_APP_DRIVE_STRUCTURE_DUMPS_H_
