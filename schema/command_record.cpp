#include "schema/command_record.h"

#include <cstring>
#include <string>

#include "common/convertible.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace Schema {

namespace {

namespace Result = Interface::NIMBMod::OperationReturn;

// Every value is recorded, an empty one too. Only a status description can
// be empty (a row registered with an empty text); left out, the result
// would keep ATTR_VALUE_STATUS_SUCCESS after the failed send that row
// describes, and the failure would read as success.
void Publish(Core::OperationReturn& result, const char* name,
             const std::string& text) {
  result.SetAttribute(Core::Attribute(name, text));
}

std::string Decimal(unsigned value) { return Common::ToString(value); }

}  // namespace

bool ExecuteAndRecord(BmicCommand& command, BMICDevice& device,
                      Core::OperationReturn& result) {
  // An earlier failure sends nothing, writes nothing and answers true: the
  // result keeps that failure, and a row of commands sent without a test
  // in between stops at its first failure. A caller that may hand in a
  // failed result tests result.IsSuccess() before it reads the buffer.
  if (!result.IsSuccess()) return true;
  if (command.Execute(&device)) return true;
  return RecordFailure(command, result);
}

bool RecordFailure(const SCSIStatus& command, Core::OperationReturn& result) {
  const bool lowLevel = command.GetLowLevelStatus() != 0;
  if (lowLevel) {
    Publish(result, Result::ATTR_NAME_LOW_LEVEL_STATUS,
            Common::ToString(static_cast<int>(command.GetLowLevelStatus())));
  } else {
    Publish(result, Result::ATTR_NAME_SCSI_COMMAND_STATUS,
            Decimal(command.GetCommandStatus()));
    Publish(result, Result::ATTR_NAME_SCSI_STATUS,
            Decimal(command.GetSCSIStatus()));
    Publish(result, Result::ATTR_NAME_SCSI_SENSE_KEY,
            Decimal(command.GetSenseKey()));
    Publish(result, Result::ATTR_NAME_SCSI_ASC, Decimal(command.GetASC()));
    Publish(result, Result::ATTR_NAME_SCSI_ASCQ, Decimal(command.GetASCQ()));
  }

  // A failed send whose statuses are all 0 is described by the command
  // layer itself (undelivered, or an answer the command refused), so the
  // all-zero success row never turns it into success here: described by
  // that row, a send the transport refused without reporting any status
  // would answer true, and its caller would read the buffer nothing filled
  // as the controller's answer.
  const char* status = Result::ATTR_VALUE_STATUS_FAILURE;
  if (command.HasStatusDescription()) {
    const char* described = command.GetStatusDescription();
    if (described != nullptr) status = described;
  }
  Publish(result, Result::ATTR_NAME_STATUS, status);
  return std::strcmp(status, Result::ATTR_VALUE_STATUS_SUCCESS) == 0;
}

}  // namespace Schema
