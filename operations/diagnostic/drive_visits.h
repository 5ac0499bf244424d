// The record trees of the diagnostic read's drive visits, appended under
// a device's published root, one record per command in a fixed order; a
// failed command leaves its command-status record in its structure's
// place and the visit goes on.
//
//   DumpLogicalDriveDiagnostics   IDENTIFY_LOGICAL_DRIVE (0x10),
//       LOGICAL_DRIVE_CONFIG (0x50, annotated with the cache settings),
//       LOGICAL_DRIVE_STATUS (0x12), MIRROR_DRIVE_PAIR_INFO (0x5D) when the
//       mirror condition holds, VPD_PAGE_80 and VPD_PAGE_83: at most four
//       controller commands and two SCSI inquiries;
//   DumpPhysicalDriveDiagnostics  PHYSICAL_DRIVE_STATUS (0x15), the SSD
//       wear gauge of an SSD, SENSE_MNP_STATISTICS since the factory and
//       since the last reset (0xA0 twice), SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG
//       (0xA6), and unless the controller is of the ZAMFIR family
//       MODE_SENSE_10, VPD_PAGE_80 and VPD_PAGE_83.
//
// The mirror condition: the drive's controller is an array controller
// that can split and join mirrored arrays, and the drive's RAID level is
// 1, 1+0, 1 or 1+0 of three drives, 50 or 60. A drive with no array
// controller above it (or one found that is no array controller) has none.
//
// A statistics or error-log command that the controller answers with
// CHECK CONDITION 5/3A/00 gave its cached copy: the statistics get their
// command-status record and then the cached record, the error log the
// cached record alone.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_VISITS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_VISITS_H_

#include "command/scsi_status.h"
#include "operations/diagnostic/record_nodes.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

void DumpLogicalDriveDiagnostics(Schema::LogicalDrive& drive, const RecordNode& root);
void DumpPhysicalDriveDiagnostics(Schema::PhysicalDrive& drive, const RecordNode& root);

// Whether a failed command's completion is the cached answer.
bool IsCachedAnswer(const SCSIStatus& status);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_VISITS_H_
