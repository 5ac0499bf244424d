// The one shape of a controller-structure dump: one sense command sent
// through the controller with its retries; on success a structure record
// named after the structure, appended to the controller's record before
// it has children, and the walk of the buffer into member records; on
// failure the command-status record in its place and nothing else. The
// hand-coded dumps (cache configuration status, controller parameters)
// then annotate the members they decode; MNP_STATUS has nothing to add.
//
//   SenseControllerCommand<SenseMNPStatusTrait> command;
//   RecordNode structure = SenseStructureRecord(command, device, "MNP_STATUS", parent);
//   if (!structure) return;  // the command-status record is written
//   ... annotate, reading command.GetBytes() ...

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DUMP_FRAME_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DUMP_FRAME_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// The structure record named structureName, appended to parent, with its
// member records walked from bytes; valueWithheld as DumpStructureMembers
// takes it.
RecordNode AppendStructureWithMembers(const char* structureName, const void* bytes, const RecordNode& parent,
                                 const char* valueWithheld = nullptr);

// Sends command through device. Success: the structure record of its
// buffer, as the command holds it after the send (a longer structure the
// controller reported included). Failure: the command-status record under
// parent, and an empty node.
template <typename Command>
RecordNode SenseStructureRecord(Command& command, BMICDevice& device, const char* structureName,
                                const RecordNode& parent, const char* valueWithheld = nullptr) {
  if (!command.Execute(&device)) {
    DumpCommandStatus(command, structureName, parent);
    return RecordNode();
  }
  return AppendStructureWithMembers(structureName, command.GetBytes(), parent, valueWithheld);
}

// MNP_STATUS: the frame alone; the dump interprets none of its members.
void DumpMNPStatus(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DUMP_FRAME_H_
