#include "operations/flash/write_flash_ses_firmware.h"

#include <algorithm>
#include <cstdint>

#include "command/firmware_download_commands.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_sep.h"
#include "core/filter.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/sep_flash_threadable.h"
#include "operations/flash/sep_controller_firmware_gate.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"

namespace FRet = Interface::FlashMod::OperationReturn;

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace FSEP = Interface::FlashMod::SEP;
namespace HBA = Interface::StorageMod::HostBusAdapter;

using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint32_t kDefaultChunk = 4096;
constexpr std::uint8_t kWhole = 5;
constexpr std::uint8_t kDeferredDownload = 14;
constexpr std::uint8_t kActivate = 15;
constexpr std::uint8_t kDownloadThenActivate = 239;

class WriteFlashSESFirmwareFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle parent = FindParentController(device);
    if (parent && parent->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA)) {
      // Behind a host bus adapter only the CSMI one passes the commands on.
      if (!parent->HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
        result.SetUnavailableReason(
            Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    result = FilterControllerStatus().Apply(device);
    if (result.IsAvailable() && device &&
        device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) {
      const std::string reason = SEPControllerFirmwareReason(parent);
      if (!reason.empty()) result.SetUnavailableReason(reason);
    }
    return result;
  }
};

bool IsChunked(std::uint8_t mode) { return mode == 1 || mode == 7 || mode == kDeferredDownload || mode == kDownloadThenActivate; }

bool IsKnownMode(std::uint8_t mode) { return IsChunked(mode) || mode == kWhole || mode == kActivate; }

// Sends one command to the SEP and records its failure in result.
void Send(Schema::SEP& sep, FlashSESFirmware& command, Core::OperationReturn& result) {
  ExecuteAndRecordFlashCommand(command, sep, result);
}

}  // namespace

std::string WriteFlashSESFirmware::nameImpl() const { return FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE; }

Common::shared_ptr<Core::Filter> WriteFlashSESFirmware::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashSESFirmwareFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashSESFirmware::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FSEP::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FSEP::ATTR_NAME_BUFFER_SIZE, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Cap::ATTR_NAME_MAXIMUM_VALUE, "255", "0",
                                       false));
  root->AddChild(NumericFlashParameter(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Cap::ATTR_NAME_MAXIMUM_VALUE, "255", "0",
                                       true));
  Common::shared_ptr<Core::Capability> chunk = FlashParameter(
      FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  chunk->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue("4294967295")));
  AddFlashInstance(*chunk, std::to_string(kDefaultChunk), true, false);
  root->AddChild(chunk);
  return root;
}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, result);
    if (!HasArgument(FSEP::ATTR_NAME_BUFFER_ADDRESS))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_ADDRESS, result);
    if (!HasArgument(FSEP::ATTR_NAME_BUFFER_SIZE))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_SIZE, result);
    return result;
  }
  // The mode and the buffer ID as the frame reads numbers; a value past 8
  // bits, beyond the 255 the capabilities offer, is refused, never cut to
  // its low byte: 495 would run the download and activation of 239, 271
  // the activation of 15.
  std::uint8_t mode = 0;
  if (!ReadNumberArgument(*this, FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode, result)) return result;
  std::uint8_t bufferId = 0;
  if (HasArgument(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_ID) &&
      !ReadNumberArgument(*this, FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_ID, bufferId, result))
    return result;
  FirmwareImage image;
  std::uint32_t chunk = kDefaultChunk;
  if (IsKnownMode(mode) && mode != kActivate) {
    // A length of 0 (or one that is no number) takes an empty image.
    if (!TakeMemoryImage(*this, UINT32_MAX, image, result, true)) return result;
    if (IsChunked(mode)) {
      if (HasArgument(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) &&
          !ReadNumberArgument(*this, FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, chunk, result))
        return result;
      // A chunk of 0 would never advance. A piece longer than the CDB's
      // length field would be sent cut: a chunk, or the whole image when the
      // chunk is longer, of 2^24 bytes. A longer chunk over a shorter image
      // goes out as that image in one piece.
      if (chunk == 0 || std::min(chunk, static_cast<std::uint32_t>(image.Size())) > kWriteBufferFieldMax) {
        SetArgumentInvalid(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
        return result;
      }
    }
    // An empty image has no offset or length to carry.
    if (image.Size() != 0 && !WriteBufferImageFits(mode == kWhole, static_cast<std::uint32_t>(image.Size()))) {
      SetArgumentInvalid(FSEP::ATTR_NAME_BUFFER_SIZE, result);
      return result;
    }
  } else if (mode != kActivate) {
    // Any other mode still needs its image named, as a download would.
    if (!HasArgument(FSEP::ATTR_NAME_BUFFER_ADDRESS))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_ADDRESS, result);
    if (!HasArgument(FSEP::ATTR_NAME_BUFFER_SIZE))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_SIZE, result);
    if (!result.IsSuccess()) return result;
  }
  // Where no chunk goes out (the whole image of mode 5, the activation, a
  // mode refused below) the chunk length given only shows in the debug
  // line, read as any number.
  if (!IsChunked(mode) && HasArgument(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE))
    chunk = Common::StringToNumber<std::uint32_t>(GetArgument(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE));
  const auto size = static_cast<std::uint32_t>(image.Size());
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started SCSI WRITE BUFFER - mode:0x%02X,ts:%d", mode,
                               static_cast<int>(chunk));
  if (!IsKnownMode(mode)) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  } else if (mode == kActivate) {
    FlashSESFirmware activate(kActivate, nullptr, 0, 0, 0);
    Send(sep, activate, result);
  } else if (mode == kDownloadThenActivate) {
    FlashSESFirmware download(kDeferredDownload, image.Data(), size, chunk, bufferId);
    Send(sep, download, result);
    if (result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS,
                                 Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)) {
      PublishAttribute(result, Core::Attribute(Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS,
                                               Core::AttributeValue(std::to_string(download.GetSenseInformation()))));
      Common::DebugLog::PrintfMask(kFlashLogMask, FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    }
    if (result.IsSuccess()) {
      FlashSESFirmware activate(kActivate, nullptr, 0, 0, 0);
      Send(sep, activate, result);
      // The SEP took the whole download and refused only its activation.
      if (!result.IsSuccess()) MarkActivationRefused(result);
    }
  } else {
    FlashSESFirmware command(mode, image.Data(), size, chunk, bufferId);
    Send(sep, command, result);
  }
  Common::DebugLog::PrintfMask(kFlashLogMask, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  const std::string uniqueId = sep.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty()) PublishAttribute(result, Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
  return result;
}

}  // namespace Operations
