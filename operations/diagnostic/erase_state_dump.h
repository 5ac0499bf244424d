// The ERASE_STATE record of a controller, under parent: the walk of the
// fixed part, then a member record for each erase-word array (physical
// drives, then logical drives; empty where the controller keeps none)
// with a drive record per non-zero word naming the drive and showing the
// word. Only the words an array holds are read, whatever drive counts the
// structure states. A failed sense leaves its command-status record
// instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_ERASE_STATE_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_ERASE_STATE_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpEraseState(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_ERASE_STATE_DUMP_H_
