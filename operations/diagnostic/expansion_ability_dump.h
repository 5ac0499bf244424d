// The SENSE_EXPANSION_ABILITY record of a controller, under parent: the
// walk of the structure, a bit record for each of the five support flags
// (bits 0 to 4, set or clear), and for each configured logical drive a
// drive record naming its transformation capability status, under the
// base array for drives 0 to 31 and, above 32 logical drives, under the
// extended array's own member record. The extended array is read only
// where the structure places it inside its stated length and inside the
// bytes the controller sent. A failed sense leaves its command-status
// record instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_EXPANSION_ABILITY_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_EXPANSION_ABILITY_DUMP_H_

#include "command/protocol_devices.h"
#include "common/compound_list.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// logicalDrives: the numbers of the configured logical drives, as text.
void DumpSenseExpansionAbility(BMICDevice& device, RecordNode parent, const Common::CompoundList& logicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_EXPANSION_ABILITY_DUMP_H_
