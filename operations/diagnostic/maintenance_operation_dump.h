// The MAINTENANCE_OPERATION record of a controller, under parent: the walk
// of the structure, then a drive record for each physical drive whose
// maintenance flag byte is not zero, with a bit record per activity
// flagged (blinking, power-supply load test A or B); above 128 physical
// drives also the extended flag bytes as a member record of their own,
// with their drive records, left out when they do not lie inside the
// bytes the controller sent. A failed sense leaves its command-status
// record instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_MAINTENANCE_OPERATION_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_MAINTENANCE_OPERATION_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpMaintenanceOperation(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_MAINTENANCE_OPERATION_DUMP_H_
