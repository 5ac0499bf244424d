#include "operations/framework/erase_state.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

void Fail(Core::OperationReturn& result, const char* status) {
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_STATUS, status));
}

}  // namespace

bool ChangeDriveEraseWord(BMICDevice& device, EraseTarget target, std::uint16_t word, Core::OperationReturn& result) {
  if (!result.IsSuccess()) return false;
  SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
  if (!ExecuteAndRecordCommand(sense, device, result)) return false;
  Common::copy_ptr<_ERASE_STATE> state = sense.GetBuffer();
  PhysicalDriveEraseWords physical(device.GetMaxPhysicalDrivesSupported());
  LogicalDriveEraseWords logical(device.GetMaxLogicalDrivesSupported());
  physical.ReachStatedArray(state.bytes(), state.size());
  logical.ReachStatedArray(state.bytes(), state.size());
  if (!physical.Load(state.bytes(), state.size()) || !logical.Load(state.bytes(), state.size())) {
    Fail(result, Ret::ATTR_VALUE_STATUS_FAILURE);
    return false;
  }
  // A drive the record keeps no word for: the record sent back unchanged
  // would report a change that never happened (an erase going on under a
  // success).
  if (!(target.logicalDrive ? logical.Has(target.number) : physical.Has(target.number))) {
    Fail(result, Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    return false;
  }
  // Both arrays go as 0 but for the target. Kept for the logical words
  // too: sent back as sensed, the word of a logical drive under erase
  // (0x3242, erasing, 50%) is a request the controller refuses, so no drive
  // could start an erase while a logical drive is erased.
  physical.Clear();
  logical.Clear();
  if (target.logicalDrive)
    logical.Set(target.number, word);
  else
    physical.Set(target.number, word);
  physical.WriteToStructure(state.bytes(), state.size());
  logical.WriteToStructure(state.bytes(), state.size());

  SetControllerCommand<EraseDriveTrait> erase;
  erase.SetBuffer(state);
  return ExecuteAndRecordCommand(erase, device, result);
}

}  // namespace Operations
