#include "operations/framework/execute_and_record.h"

#include "schema/command_record.h"

namespace Operations {

bool ExecuteAndRecordBmicCommand(BmicCommand& command, BMICDevice& device,
                                 Core::OperationReturn& result) {
  return Schema::ExecuteAndRecord(command, device, result);
}

}  // namespace Operations
