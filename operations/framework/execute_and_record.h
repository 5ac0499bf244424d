// ExecuteAndRecordCommand: how operations send a controller (BMIC) command
// and, when it fails, record what went wrong in their result.
//
//   SenseControllerCommand<IdentifyControllerTrait> identify;
//   if (!Operations::ExecuteAndRecordCommand(identify, controller, result))
//     return result;
//   ... read identify.GetData() ...
//
// The command is sent with the transport's retry rule (BmicCommand::Execute).
// On failure the result receives either ATTR_NAME_LOW_LEVEL_STATUS (the
// transport's error code, signed decimal) when the command never reached
// the controller, or ATTR_NAME_SCSI_COMMAND_STATUS, ATTR_NAME_SCSI_STATUS,
// ATTR_NAME_SCSI_SENSE_KEY, ATTR_NAME_SCSI_ASC and ATTR_NAME_SCSI_ASCQ
// (unsigned decimal, all five even when 0), and then ATTR_NAME_STATUS: the
// outcome's row in the SCSIStatus description table, else
// ATTR_VALUE_STATUS_FAILURE. A row may map a known harmless outcome to
// ATTR_VALUE_STATUS_SUCCESS; the fields are written all the same and the
// call answers true, so the operation goes on.
//
// A failed send whose every status is 0 carries no outcome that a row could
// have been meant for, so it is always recorded as ATTR_VALUE_STATUS_FAILURE.
//
// A result that has already failed is never overwritten: nothing is sent
// and the call answers false, so a caller that goes on to read the
// command's buffer never reads data that was not transferred, and the first
// failure stays in the result.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_
#define QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "core/operation_return.h"

namespace Operations {

// True: the command succeeded, or its failure was mapped to success by a
// status-description row. False: the command failed (the result says how),
// or the result had already failed and nothing was sent.
bool ExecuteAndRecordBmicCommand(BmicCommand& command, BMICDevice& device,
                                 Core::OperationReturn& result);

// The form operations call: any controller command class, and any device
// class that is (or forwards as) a BMICDevice.
template <typename CommandT, typename DeviceT>
bool ExecuteAndRecordCommand(CommandT& command, DeviceT& device,
                             Core::OperationReturn& result) {
  BmicCommand& base = command;
  BMICDevice& transport = device;
  return ExecuteAndRecordBmicCommand(base, transport, result);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_
