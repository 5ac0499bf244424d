// The MODE_SENSE_10 record of a physical drive: one MODE SENSE(10) of
// every page with its current values, recorded as the header with its
// block descriptors ("bHeader") and one instance record per page in
// ascending page code (a page returned twice keeps its later copy). A
// failed command leaves only its command-status record.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_MODE_SENSE_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_MODE_SENSE_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpModeSense10(SCSIDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_MODE_SENSE_DUMP_H_
