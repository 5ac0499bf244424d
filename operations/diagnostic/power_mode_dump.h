// The GET_POWER_MODE record of a controller: GET POWER MODE (0xEE, block
// 1), its walk, and one bit record per power mode that the operational
// word ("Pending Power Mode") and the configured word ("Current Power
// Mode") report. A failed command leaves only its command-status record.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_POWER_MODE_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_POWER_MODE_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// Also named `DumpPowerMode`.
void DumpGetPowerMode(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_POWER_MODE_DUMP_H_
