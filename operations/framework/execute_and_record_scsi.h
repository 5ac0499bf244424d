// ExecuteAndRecordScsiCommand: how operations send a CDB-based SCSI command
// to a device and, when it fails, record what went wrong in their result.
//
//   SCSISanitize exit(nullptr, 0, SCSISanitize::kExitFailureMode, false);
//   if (!Operations::ExecuteAndRecordScsiCommand(exit, drive, result))
//     return result;
//
// The command is sent once (ScsiCommand::Send; SCSI commands never retry)
// through the device's SCSIDevice:
//   - a result that has already failed sends nothing, stays as it is
//     (its failure is the one the operation reports) and answers true;
//   - a command that succeeds leaves the result untouched (true);
//   - a failure records the low-level status, or the command status, SCSI
//     status, sense key, ASC and ASCQ, then ATTR_NAME_STATUS with the
//     outcome's status-description text, and answers true exactly when
//     that text is the success value (Schema::RecordFailure, shared with
//     the controller command's rule).

#ifndef QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_SCSI_H_
#define QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_SCSI_H_

#include "command/protocol_devices.h"
#include "command/scsi_command.h"
#include "core/operation_return.h"
#include "schema/command_record.h"

namespace Operations {

// The transport form: the command goes to this SCSIDevice.
inline bool ExecuteAndRecordScsiCommand(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result) {
  if (!result.IsSuccess()) return true;
  if (command.Send(device)) return true;
  return Schema::RecordFailure(command, result);
}

// The device form: any device class that carries the SCSI transport (a
// physical drive, an enclosure processor, a tape drive).
template <typename CommandT, typename DeviceT>
bool ExecuteAndRecordScsiCommand(CommandT& command, DeviceT& device, Core::OperationReturn& result) {
  ScsiCommand& base = command;
  SCSIDevice& transport = device;
  return ExecuteAndRecordScsiCommand(base, transport, result);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_SCSI_H_
