// The record trees of the diagnostic read's visits of devices that are no
// logical or physical drive of a controller, appended under the device's
// published root:
//
//   DumpExternalControllerDiagnostics  PHYSICAL_DRIVE_STATUS for the low 16
//       bits of its address number, then DEVICE_INFO from its attributes;
//   DumpHostBusAdapterDiagnostics      HOST_BUS_ADAPTER_INFO from its
//       attributes, the adapter type as a display text; no command;
//   DumpNonCorvexDriveDiagnostics      PHYSICAL_DRIVE_INFO from its
//       attributes and, for a SAS or SATA SSD or an NVMe drive, the wear
//       gauge; no command;
//   DumpSepDiagnostics                 PHYSICAL_DRIVE_STATUS for its address
//       number, then the SEP information read performed on it and, when that
//       succeeded and left an ASIC revision, HARDWARE_REVISIONS;
//   DumpStorageEnclosureDiagnostics    SENSE_BUS_PARAMETERS of each drive
//       cage in the order of its cage list, then SUBCOMPONENT_VERSIONS of the
//       first SEP below it when that SEP's trimmed product id is one of the
//       models that report them;
//   DumpTapeDriveDiagnostics           PHYSICAL_DRIVE_STATUS,
//       PASS_THROUGH_SPECIAL_INQUIRY (0x92) and, unless the controller above
//       is of the ZAMFIR family, VPD_PAGE_80 and VPD_PAGE_83.
//
// The records built from attributes hold text members (type "char []",
// the text's size in bytes, no offset), one per attribute present; a
// missing attribute leaves its member out. A failed command leaves its
// command-status record in its structure's place and the visit goes on.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DEVICE_INFO_VISITS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DEVICE_INFO_VISITS_H_

#include "operations/diagnostic/record_nodes.h"
#include "schema/external_array_controller.h"
#include "schema/host_bus_adapter.h"
#include "schema/hba_drive.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/tape_drive.h"

namespace Operations {

void DumpExternalControllerDiagnostics(Schema::ExternalArrayController& controller, const RecordNode& root);
void DumpHostBusAdapterDiagnostics(Schema::HostBusAdapter& adapter, const RecordNode& root);
void DumpNonCorvexDriveDiagnostics(Schema::NonCorvexPhysicalDrive& drive, const RecordNode& root);
void DumpSepDiagnostics(Schema::SEP& sep, const RecordNode& root);
void DumpStorageEnclosureDiagnostics(Schema::StorageEnclosure& enclosure, const RecordNode& root);
void DumpTapeDriveDiagnostics(Schema::TapeDrive& tape, const RecordNode& root);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DEVICE_INFO_VISITS_H_
