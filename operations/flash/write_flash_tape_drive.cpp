#include "operations/flash/write_flash_tape_drive.h"

#include <cstdint>

#include "command/firmware_download_commands.h"
#include "common/debug_log.h"
#include "core/attributes/flashmod_tape_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FTD = Interface::FlashMod::TapeDrive;

constexpr std::uint8_t kDefaultMode = 7;
constexpr std::uint32_t kDefaultChunk = 32768;
constexpr std::uint8_t kDeferredDownload = 14;
constexpr std::uint8_t kActivate = 15;
constexpr std::uint8_t kDownloadThenActivate = 239;

class WriteFlashTapeDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    return FilterControllerStatus().Apply(device);
  }
};

bool IsWhole(std::uint8_t mode) { return mode == 4 || mode == 5; }
bool IsChunked(std::uint8_t mode) {
  return mode == 6 || mode == 7 || mode == kDeferredDownload || mode == kDownloadThenActivate;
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
  return Common::shared_ptr<Core::Filter>(new WriteFlashTapeDriveFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_BUFFER_SIZE, Cap::ATTR_NAME_MINIMUM_VALUE, "1", "", false));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Cap::ATTR_NAME_MAXIMUM_VALUE, "255",
                                       std::to_string(kDefaultMode), true));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Cap::ATTR_NAME_MAXIMUM_VALUE,
                                       "4294967295", std::to_string(kDefaultChunk), true));
  root->AddChild(NumericFlashParameter(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Cap::ATTR_NAME_MAXIMUM_VALUE, "255", "0",
                                       true));
  return root;
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A missing image is told first, whatever the mode says.
  if (!HasArgument(FTD::ATTR_NAME_BUFFER_ADDRESS))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FTD::ATTR_NAME_BUFFER_ADDRESS, result);
  if (!HasArgument(FTD::ATTR_NAME_BUFFER_SIZE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FTD::ATTR_NAME_BUFFER_SIZE, result);
  if (!result.IsSuccess()) return result;
  // The mode and the buffer ID as given: a value past 8 bits is refused,
  // never cut to its low byte; 15 alone has nothing to activate.
  std::uint8_t mode = kDefaultMode;
  if (HasArgument(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE) &&
      !ReadNumberArgument(*this, FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode, result))
    return result;
  if (mode == kActivate) {
    SetArgumentInvalid(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, result);
    return result;
  }
  std::uint8_t bufferId = 0;
  if (HasArgument(FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID) &&
      !ReadNumberArgument(*this, FTD::ATTR_NAME_SCSI_WRITE_BUFFER_ID, bufferId, result))
    return result;
  // An empty image is refused: a download of nothing is no success.
  FirmwareImage image;
  if (!TakeMemoryImage(*this, UINT32_MAX, image, result)) return result;
  const bool accepted = IsWhole(mode) || IsChunked(mode);
  const auto size = static_cast<std::uint32_t>(image.Size());
  std::uint32_t chunk = size;
  if (IsChunked(mode)) {
    chunk = kDefaultChunk;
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
  } else if (mode == kDownloadThenActivate) {
    FlashPhysicalDriveFirmware download(kDeferredDownload, image.Data(), size, chunk, bufferId);
    Send(drive, download, result);
    if (result.IsSuccess()) {
      Common::DebugLog::PrintfMask(kFlashLogMask, "Activating firmware SCSI WRITE BUFFER");
      FlashPhysicalDriveFirmware activate(kActivate, nullptr, 0, 0, bufferId);
      Send(drive, activate, result);
    }
  } else {
    FlashPhysicalDriveFirmware command(mode, image.Data(), size, chunk, bufferId);
    Send(drive, command, result);
  }
  Common::DebugLog::PrintfMask(kFlashLogMask, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  const std::string uniqueId = drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty())
    PublishAttribute(result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
  return result;
}

}  // namespace Operations
