#include "operations/flash/write_flash_physical_drive.h"

#include <cstdint>

#include "command/firmware_download_commands.h"
#include "common/debug_log.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/change_record.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr std::uint32_t kAtaBlock = 512;
constexpr std::uint32_t kAtaMaxBlocks = 0xFFFF;

bool IsSata(const Core::Device& drive) {
  return drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA) ||
         drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD);
}

// kRefused: a mode the method has not.
enum class Form { kRefused, kWhole, kChunked, kChunkedThenActivate };

// The form of a mode of the method; false for a mode the method has not.
bool FormOf(bool ata, std::uint32_t mode, Form& form) {
  if (mode == kDownloadThenActivateMode) {
    form = Form::kChunkedThenActivate;
    return true;
  }
  if (mode == (ata ? 7u : 5u)) {
    form = Form::kWhole;
    return true;
  }
  if (mode == (ata ? 3u : 7u) || mode == kDeferredDownloadMode) {
    form = Form::kChunked;
    return true;
  }
  return false;
}

// Whether the CDB fields carry a command of length bytes (ATA: whole
// blocks, counted in 16 bits).
bool LengthFits(bool ata, std::uint32_t length) {
  return ata ? length % kAtaBlock == 0 && length / kAtaBlock <= kAtaMaxBlocks : length <= kWriteBufferFieldMax;
}

// Whether they carry the image: its whole length in one command, or the
// offset of every chunk (below its size).
bool ImageFits(bool ata, Form form, std::uint32_t size) {
  if (size == 0) return true;  // whole: a command of length 0; in chunks: none
  if (!ata) return WriteBufferImageFits(form == Form::kWhole, size);
  if (form == Form::kWhole) return LengthFits(ata, size);
  return size % kAtaBlock == 0 && (size - 1) / kAtaBlock <= kAtaMaxBlocks;
}

// Sends one download of mode over the image (whole or chunked).
void Send(Schema::PhysicalDrive& drive, bool ata, std::uint32_t mode, const std::uint8_t* image, std::uint32_t size,
          std::uint32_t chunk, Core::OperationReturn& result) {
  if (ata) {
    FlashATAPhysicalDriveFirmware command(mode, image, size, chunk);
    ExecuteAndRecordScsiCommand(command, drive, result);
  } else {
    FlashPhysicalDriveFirmware command(mode, image, size, chunk, 0);
    ExecuteAndRecordScsiCommand(command, drive, result);
  }
}

}  // namespace

std::string WriteFlashPhysicalDrive::nameImpl() const { return FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE; }

Common::shared_ptr<Core::Filter> WriteFlashPhysicalDrive::pFilterImpl() const {
  // WriteFlashPhysicalDriveFilter
  return Common::shared_ptr<Core::Filter>(new ControllerStatusFlashFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_SIZE, Cap::ATTR_NAME_MINIMUM_VALUE, "1", "", false));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Cap::ATTR_NAME_MAXIMUM_VALUE, "255",
                                       std::to_string(kSaveDownloadMode), true));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Cap::ATTR_NAME_MAXIMUM_VALUE,
                                       "4294967295", std::to_string(kDefaultDownloadChunk), true));
  if (device && IsSata(*device)) {
    Common::shared_ptr<Core::Capability> subcommand =
        FlashParameter(FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                       Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    subcommand->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue("255")));
    AddFlashInstance(*subcommand, "3", true, false);
    root->AddChild(subcommand);
  }
  return root;
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const bool ata = HasArgument(FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND);
  const char* modeArgument =
      ata ? FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND : FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE;
  // The mode is the value's low 8 bits: 263 is mode 7.
  std::uint32_t given = kSaveDownloadMode;
  Core::OperationReturn modeRefusal(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const bool modeRead = !HasArgument(modeArgument) || ReadNumberArgument(*this, modeArgument, given, modeRefusal);
  const auto mode = static_cast<std::uint8_t>(given & 0xFF);
  // 15 alone demands no image, and has no step: it is refused as it is.
  if (modeRead && mode == kActivateDeferredMode) {
    SetArgumentInvalid(modeArgument, result);
    return result;
  }
  // A missing image is told before any other mode is weighed.
  if (!ImageArgumentsGiven(*this, result)) return result;
  if (!modeRead) return modeRefusal;
  Form form = Form::kRefused;
  const bool accepted = FormOf(ata, mode, form);
  // A length of 0: the whole modes send one command without data, the
  // chunked ones send nothing and succeed.
  FirmwareImage image;
  if (!TakeMemoryImage(*this, UINT32_MAX, image, result, true)) return result;
  const auto size = static_cast<std::uint32_t>(image.Size());
  std::uint32_t chunk = kDefaultDownloadChunk;
  if (accepted) {
    // The whole image goes in one command: the transfer size given is
    // ignored, never read. Where the image goes in chunks it is digits
    // only, never read as far as they go: ATTR_NAME_SCSI_WRITE_
    // TRANSFER_SIZE=4k would download the image in chunks of 4 bytes.
    if (form != Form::kWhole) {
      if (HasArgument(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) &&
          !ReadNumberArgument(*this, FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, chunk, result))
        return result;
      // A chunk of 0 would never advance; one the fields cannot carry, or
      // an image they cannot, would be sent with its offsets or lengths cut.
      if (chunk == 0 || !LengthFits(ata, chunk)) {
        SetArgumentInvalid(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
        return result;
      }
    }
    if (!ImageFits(ata, form, size)) {
      SetArgumentInvalid(FPD::ATTR_NAME_BUFFER_SIZE, result);
      return result;
    }
  }
  const char* method = ata ? "ATA DOWNLOAD UCODE" : "SCSI WRITE BUFFER";
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started %s - mode:0x%02X", method, mode);
  // The drive's flash is its change once the drive took it whole: a signal
  // before is told as leaving it as it was, one after as its change.
  const std::string flashed = drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  ChangeRecord flash;
  flash.Plan(flashed);
  switch (form) {
    case Form::kRefused:
      // The flash of this drive fails; nothing is sent.
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
      break;
    case Form::kWhole:
      Send(drive, ata, mode, image.Data(), size, size, result);
      break;
    case Form::kChunked:
      if (size != 0) Send(drive, ata, mode, image.Data(), size, chunk, result);
      break;
    case Form::kChunkedThenActivate:
      if (size != 0) Send(drive, ata, kDeferredDownloadMode, image.Data(), size, chunk, result);
      if (result.IsSuccess()) {
        Common::DebugLog::PrintfMask(kFlashLogMask, "Activating firmware %s", method);
        Send(drive, ata, kActivateDeferredMode, nullptr, 0, 0, result);
        if (!result.IsSuccess()) MarkActivationRefused(result);
      }
      break;
  }
  Common::DebugLog::PrintfMask(kFlashLogMask, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  if (result.IsSuccess()) flash.Changed(flashed);
  PublishUniqueIdOf(drive, result);
  return result;
}

}  // namespace Operations
