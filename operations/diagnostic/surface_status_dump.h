// The SURFACE_STATUS record of a controller, under parent: the walk of
// the structure, then each entry of its per-drive arrays tied to the drive
// it belongs to (an "ATTR_NAME_INDEX" record naming the drive, for the
// drives that exist below the controller), the current volume tied to its
// logical drive on controllers that keep extended drive maps, and, above
// 32 logical or 128 physical drives, a member record of its own for each
// extended array, with its drive records. An extended array that does not
// lie inside the bytes the controller sent is left out with its drive
// records. A failed sense leaves its command-status record instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_SURFACE_STATUS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_SURFACE_STATUS_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpSurfaceStatus(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_SURFACE_STATUS_DUMP_H_
