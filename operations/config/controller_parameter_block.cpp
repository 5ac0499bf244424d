#include "operations/config/controller_parameter_block.h"

#include <cstring>
#include <string>

#include "common/string_utils.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

bool SenseControllerParameterBlock(Schema::ArrayController& controller, Core::OperationReturn& result,
                                   ControllerParameterBlock& block) {
  // Sent as any sense is, through the read cache: a changing command's
  // target selection empties the controller's cache once its lock is
  // taken, and every write empties it again, so a kept answer is one this
  // command read from the controller it holds.
  SenseControllerCommand<SenseControllerParametersTrait> sense(0, 0);
  ExecuteAndRecordCommand(sense, controller, result);
  if (!result.IsSuccess()) return false;
  block = sense.GetBuffer();
  return true;
}

bool SetControllerParameterBlock(Schema::ArrayController& controller, const ControllerParameterBlock& block,
                                 Core::OperationReturn& result) {
  SetControllerCommand<SetControllerParametersTrait> set(0, 0);
  set.SetBuffer(block);
  return ExecuteAndRecordCommand(set, controller, result) && result.IsSuccess();
}

bool SetMnpDelay(Schema::ArrayController& controller, std::uint16_t minutes, Core::OperationReturn& result) {
  SetControllerCommand<SetMNPDelayTrait> set(0, 0);
  unsigned char* bytes = set.GetBytes();
  std::memset(bytes, 0, set.GetBufferSize());
  bytes[0] = static_cast<unsigned char>(minutes & 0xFF);
  bytes[1] = static_cast<unsigned char>(minutes >> 8);
  return ExecuteAndRecordCommand(set, controller, result) && result.IsSuccess();
}

bool SetSurfaceAnalysisDelay(Schema::ArrayController& controller, std::uint16_t tenths, std::uint8_t parallelCount,
                             Core::OperationReturn& result) {
  SetControllerCommand<SetSurfaceAnalysisDelayTrait> set(0, 0);
  unsigned char* bytes = set.GetBytes();
  std::memset(bytes, 0, set.GetBufferSize());
  bytes[0] = static_cast<unsigned char>(tenths & 0xFF);
  bytes[1] = static_cast<unsigned char>(tenths >> 8);
  bytes[2] = parallelCount;
  return ExecuteAndRecordCommand(set, controller, result) && result.IsSuccess();
}

}  // namespace Operations
