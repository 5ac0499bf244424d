#include "operations/flash/write_flash_tape_drive.h"

#include <cstdint>

#include "command/firmware_download_commands.h"
#include "common/debug_log.h"
#include "core/attributes/flashmod_tape_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FTD = Interface::FlashMod::TapeDrive;

bool IsWhole(std::uint8_t mode) { return mode == 4 || mode == 5; }
bool IsChunked(std::uint8_t mode) {
  return mode == 6 || mode == 7 || mode == kDeferredDownloadMode || mode == kDownloadThenActivateMode;
}

// Sends one command and writes its status fields to the debug log.
void Send(Schema::TapeDrive& drive, FlashPhysicalDriveFirmware& command, Core::OperationReturn& result) {
  ExecuteAndRecordScsiCommand(command, drive, result);
  Common::DebugLog::PrintfMask(kFlashLogMask,
                               "\nLowLevelStatus...%d\nCommandStatus....0x%X\nScsiStatus.......0x%02X\n"
                               "SenseKey.........0x%02X\nASC..............0x%02X\nASCQ.............0x%02X\n",
                               static_cast<int>(command.GetLowLevelStatus()),
                               static_cast<unsigned>(command.GetCommandStatus()),
                               static_cast<unsigned>(command.GetSCSIStatus()), static_cast<unsigned>(command.GetSenseKey()),
                               static_cast<unsigned>(command.GetASC()), static_cast<unsigned>(command.GetASCQ()));
}

}  // namespace

std::string WriteFlashTapeDrive::nameImpl() const { return FTD::OPERATION_WRITE_FLASH_TAPE_DRIVE; }

Common::shared_ptr<Core::Filter> WriteFlashTapeDrive::pFilterImpl() const {
  // WriteFlashTapeDriveFilter
  return Common::shared_ptr<Core::Filter>(new ControllerStatusFlashFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_BUFFER_SIZE, Cap::ATTR_NAME_MINIMUM_VALUE, "1", "", false));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Cap::ATTR_NAME_MAXIMUM_VALUE, "255",
                                       std::to_string(kSaveDownloadMode), true));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Cap::ATTR_NAME_MAXIMUM_VALUE,
                                       "4294967295", std::to_string(kDefaultDownloadChunk), true));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Cap::ATTR_NAME_MAXIMUM_VALUE, "255", "0",
                                       true));
  return root;
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A missing image is told first, whatever the mode says.
  if (!ImageArgumentsGiven(*this, result)) return result;
  // The mode and the buffer ID as given: a value past 8 bits is refused,
  // never cut to its low byte; 15 alone has nothing to activate.
  std::uint8_t mode = kSaveDownloadMode;
  if (HasArgument(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE) &&
      !ReadNumberArgument(*this, FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode, result))
    return result;
  if (mode == kActivateDeferredMode) {
    SetArgumentInvalid(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, result);
    return result;
  }
  std::uint8_t bufferId = 0;
  if (HasArgument(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID) &&
      !ReadNumberArgument(*this, FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, bufferId, result))
    return result;
  // A length of 0 (or one that is no number) is refused: the capability
  // tree offers image lengths from 1.
  FirmwareImage image;
  if (!TakeMemoryImage(*this, UINT32_MAX, image, result)) return result;
  const bool accepted = IsWhole(mode) || IsChunked(mode);
  const auto size = static_cast<std::uint32_t>(image.Size());
  std::uint32_t chunk = size;
  if (IsChunked(mode)) {
    chunk = kDefaultDownloadChunk;
    if (HasArgument(FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) &&
        !ReadNumberArgument(*this, FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, chunk, result))
      return result;
    // A chunk of 0 would never advance; one past the CDB's field would be
    // sent with its length cut.
    if (chunk == 0 || chunk > kWriteBufferFieldMax) {
      SetArgumentInvalid(FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
      return result;
    }
  }
  if (accepted && !WriteBufferImageFits(IsWhole(mode), size)) {
    SetArgumentInvalid(FTD::ATTR_NAME_BUFFER_SIZE, result);
    return result;
  }
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started SCSI WRITE BUFFER - mode:0x%02X id:0x%02X", mode, bufferId);
  if (!accepted) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  } else if (mode == kDownloadThenActivateMode) {
    FlashPhysicalDriveFirmware download(kDeferredDownloadMode, image.Data(), size, chunk, bufferId);
    Send(drive, download, result);
    if (result.IsSuccess()) {
      Common::DebugLog::PrintfMask(kFlashLogMask, "Activating firmware SCSI WRITE BUFFER");
      FlashPhysicalDriveFirmware activate(kActivateDeferredMode, nullptr, 0, 0, bufferId);
      Send(drive, activate, result);
    }
  } else {
    FlashPhysicalDriveFirmware command(mode, image.Data(), size, chunk, bufferId);
    Send(drive, command, result);
  }
  Common::DebugLog::PrintfMask(kFlashLogMask, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  PublishUniqueIdOf(drive, result);
  return result;
}

}  // namespace Operations
