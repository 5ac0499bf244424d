// ExecuteAndRecordCommand: how operations send a controller (BMIC) command
// and, when it fails, record what went wrong in their result.
//
//   SenseControllerCommand<IdentifyControllerTrait> identify;
//   if (!Operations::ExecuteAndRecordCommand(identify, controller, result))
//     return result;
//   ... read identify.GetData() ...
//
// The rule (what is sent, what is written into the result, when the call
// answers true) lives with its one implementation, Schema::ExecuteAndRecord
// in schema/command_record.h, which the device classes below the operations
// call too.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_
#define QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "core/operation_return.h"
#include "schema/command_record.h"

namespace Operations {

// Any controller command class, and any device class that is (or forwards
// as) a BMICDevice.
template <typename CommandT, typename DeviceT>
bool ExecuteAndRecordCommand(CommandT& command, DeviceT& device,
                             Core::OperationReturn& result) {
  BmicCommand& base = command;
  BMICDevice& transport = device;
  return Schema::ExecuteAndRecord(base, transport, result);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_EXECUTE_AND_RECORD_H_
