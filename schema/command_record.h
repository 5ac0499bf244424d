// ExecuteAndRecord: sends a controller command and writes a failure into
// the caller's result. The one implementation of the rule: the device
// classes' own helpers (the drive identify, for one) call it, and the
// operations reach it as Operations::ExecuteAndRecordCommand. Its SCSI
// counterpart (Operations::ExecuteAndRecordScsiCommand) sends a CDB once
// and records its failure with the same RecordFailure below.
//
// The command is sent with the transport's retry rule (BmicCommand::Execute).
//   - a result that has already failed sends nothing and stays as it is
//     (true: nothing new failed; the result still says what did);
//   - a command that succeeds leaves the result untouched (true);
//   - a command that never reached the controller records
//     ATTR_NAME_LOW_LEVEL_STATUS; one that did records its command status,
//     SCSI status, sense key, ASC and ASCQ;
//   - ATTR_NAME_STATUS then takes the status-description text of the
//     outcome (ATTR_VALUE_STATUS_FAILURE when no row describes it), and
//     the call is true exactly when that text is the success value: a row
//     may map a known harmless outcome to ATTR_VALUE_STATUS_SUCCESS, and
//     the operation goes on with the fields written all the same.

#ifndef QMVLK_SCHEMA_COMMAND_RECORD_H_
#define QMVLK_SCHEMA_COMMAND_RECORD_H_

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "command/scsi_status.h"
#include "core/operation_return.h"

namespace Schema {

// Writes the failure of a send that returned false, as described above,
// and answers whether the outcome's status text is the success value.
bool RecordFailure(const SCSIStatus& outcome, Core::OperationReturn& result);

bool ExecuteAndRecord(BmicCommand& command, BMICDevice& device,
                      Core::OperationReturn& result);

}  // namespace Schema

#endif  // QMVLK_SCHEMA_COMMAND_RECORD_H_
