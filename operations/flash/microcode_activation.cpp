#include "operations/flash/microcode_activation.h"

#include <vector>

#include "command/scsi_inquiry_commands.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

MicrocodeActivation ReadMicrocodeActivation(SCSIDevice& device) {
  std::vector<std::uint8_t> page(VPDPage86::kLength, 0);
  VPDPage86 extended(page.data());
  Core::OperationReturn read(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  if (!ExecuteAndRecordScsiCommand(extended, device, read)) {
    namespace Ret = Interface::NIMBMod::OperationReturn;
    const bool illegal = read.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY) == "5";
    const std::string asc = read.GetValueFor(Ret::ATTR_NAME_SCSI_ASC);
    return illegal && (asc == "44" || asc == "38") ? MicrocodeActivation::kImageRefused
                                                   : MicrocodeActivation::kUnreadable;
  }
  switch ((page[4] >> 6) & 3) {
    case 1: return MicrocodeActivation::kAtLastWriteBuffer;
    case 2: return MicrocodeActivation::kAfterResetOrPowerOn;
    default: return MicrocodeActivation::kNotSaid;
  }
}

}  // namespace Operations
