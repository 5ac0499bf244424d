// The sense-modify-set cycle through which every controller setting write
// changes the controller parameter block: the block is sensed, the write
// changes its own fields in place, and the whole block goes back.
//
// Also the two small setting commands of 512 bytes that stand beside the
// block (SET MNP DELAY, SET SURFACE ANALYSIS DELAY). Every send goes
// through ExecuteAndRecordCommand, so nothing is sent once result has
// failed.

#ifndef QMVLK_OPERATIONS_CONFIG_CONTROLLER_PARAMETER_BLOCK_H_
#define QMVLK_OPERATIONS_CONFIG_CONTROLLER_PARAMETER_BLOCK_H_

#include <cstdint>
#include <string>

#include "command/controller_traits.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"
#include "schema/array_controller.h"

namespace Operations {

using ControllerParameterBlock = Common::copy_ptr<_CONTROLLER_PARAMETERS>;

// Senses the block into block (of the length the controller transferred);
// false, with the failure in result, when it could not be read.
bool SenseControllerParameterBlock(Schema::ArrayController& controller, Core::OperationReturn& result,
                                   ControllerParameterBlock& block);
// Writes a copy of the whole block back.
bool SetControllerParameterBlock(Schema::ArrayController& controller, const ControllerParameterBlock& block,
                                 Core::OperationReturn& result);

// SET MNP DELAY (0x62): the delay in minutes at bytes 0-1, zeros after.
bool SetMnpDelay(Schema::ArrayController& controller, std::uint16_t minutes, Core::OperationReturn& result);
// SET SURFACE ANALYSIS DELAY (0x60): the delay in tenths of a second at
// bytes 0-1, the parallel scan count (0: not set) at byte 2, zeros after.
bool SetSurfaceAnalysisDelay(Schema::ArrayController& controller, std::uint16_t tenths, std::uint8_t parallelCount,
                             Core::OperationReturn& result);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_CONTROLLER_PARAMETER_BLOCK_H_
