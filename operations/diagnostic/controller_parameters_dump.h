// The CONTROLLER_PARAMETERS record of a controller, under parent: the
// walk of the structure, the option-ROM password's member without its
// value (its bytes never enter the tree), then the meanings of nine
// members:
//
//   "bControllerConfigurationFlags"  bit records for bits 2 and 3, set or
//                                    clear;
//   "bElevatorState", "bForcedTransferMode", "bForcedTransferWidth",
//   "bRebuildPriority", "bExpandPriority", "bDevicePathSelectionMethod"
//                                    their display values, the transfer
//                                    settings informational when forced;
//   "bAutomaticDriveSlamming"        a bit record for bit 0 (a warning
//                                    when set);
//   "bDriveConfigurationFlags"       bit records for bits 0 to 5 (bits 1,
//                                    4 and 5 only when set).
//
// Elevator sort and the two priorities depend on how many logical drives
// are configured, which IDENTIFY CONTROLLER, sent first, tells; a failed
// identify reads as none and is not recorded. A failed sense leaves its
// command-status record instead, and nothing else.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_PARAMETERS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_PARAMETERS_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"
#include "schema/array_controller.h"

namespace Operations {

// Sends IDENTIFY for the configured logical-drive count, then dumps the
// parameters. controller: read for its rapid-rebuild support only; device:
// where both commands go.
void DumpControllerParameters(Schema::ArrayController& controller, BMICDevice& device, RecordNode parent);
// The same with the rapid-rebuild support given.
void DumpControllerParameters(bool rapidRebuild, BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_PARAMETERS_DUMP_H_
