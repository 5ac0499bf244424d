// The SUBSYSTEM_PARAMETERS record of a controller, under parent: the walk
// of the structure (its port, cable and connector tables as nested
// records), with the HBA firmware and HBA-mode option-ROM revisions as
// display values of their member records: each the text of its 16-byte
// field up to the first NUL, all 16 bytes when the field has none. A
// failed sense leaves its command-status record instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_SUBSYSTEM_PARAMETERS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_SUBSYSTEM_PARAMETERS_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpSubsystemParameters(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_SUBSYSTEM_PARAMETERS_DUMP_H_
