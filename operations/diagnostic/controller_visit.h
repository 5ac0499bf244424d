// The diagnostic data of an array controller, under its device record:
//
//   IDENTIFY_CONTROLLER      the identity (0x11) walked and annotated
//                            (identify_controller_annotations.h), or its
//                            command-status record when the read fails;
//   the structure dumps      CACHE_CONFIG_STATUS, CONTROLLER_PARAMETERS,
//                            MAINTENANCE_OPERATION, MNP_STATUS (not on a
//                            ZAMFIR controller), SUBSYSTEM_PARAMETERS,
//                            SURFACE_STATUS, SENSE_EXPANSION_ABILITY,
//                            ERASE_STATE (drive and logical-drive erase
//                            both supported), VPD_PAGE_80, VPD_PAGE_83;
//   the local NVRAM          of the controller's generation
//                            (local_nvram_dump.h; the board id is 0 when
//                            the identity was not read);
//   GET_POWER_MODE           when the controller supports power modes.
//
// Every step runs whatever the ones before it gave: a failed read shows
// only as its command-status record. The identity is read once: the
// controller parameters take its configured logical-drive count (none
// when it failed).

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_VISIT_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_VISIT_H_

#include "operations/diagnostic/record_nodes.h"
#include "schema/array_controller.h"

namespace Operations {

void DumpControllerDiagnostics(Schema::ArrayController& controller, const RecordNode& root);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_VISIT_H_
