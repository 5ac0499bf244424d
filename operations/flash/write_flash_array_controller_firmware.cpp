#include "operations/flash/write_flash_array_controller_firmware.h"

#include <algorithm>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/filter.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/change_record.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FAC = Interface::FlashMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;

constexpr unsigned kFlashTimeoutSeconds = 60;
constexpr std::uint32_t kZirlBlock = 2;

class WriteFlashArrayControllerFirmwareFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device && device->IsTrue(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED))
      result.SetUnavailableReason(
          Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED);
    return result;
  }
};

bool OffersZirl(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR) &&
         controller.IsTrue(AC::ATTR_NAME_IS_ZIRL_SUPPORTED);
}

// The block field of segment number of count: count high, number high,
// count low, number low from its most significant byte.
std::uint32_t SegmentBlock(std::uint32_t number, std::uint32_t count) {
  return ((count >> 8) & 0xFFu) << 24 | ((number >> 8) & 0xFFu) << 16 | (count & 0xFFu) << 8 | (number & 0xFFu);
}

// Sends the segments and the flash; the result holds the first failure.
// An image handed over in memory gets a 60-second flash without ZIRL and a
// debug line per segment; one read from a file keeps the transport's
// timeout and logs no segment.
void Transfer(Schema::ArrayController& controller, const FirmwareImage& image, bool zirl, bool inMemory,
              Core::OperationReturn& result) {
  const std::uint32_t size = static_cast<std::uint32_t>(image.Size());
  const std::uint32_t count = (size + kControllerSegmentLength - 1) / kControllerSegmentLength;
  std::uint32_t offset = 0;
  for (std::uint32_t number = 1; number <= count && result.IsSuccess(); ++number) {
    const std::uint32_t length = std::min(kControllerSegmentLength, size - offset);
    SetControllerCommand<CollectBufferTrait> segment(SegmentBlock(number, count), 0);
    segment.GetBuffer() = Common::copy_ptr<CollectBufferTrait::Structure>::ByteArray(length);
    std::memcpy(segment.GetBytes(), image.Data() + offset, length);
    ExecuteAndRecordCommand(segment, controller, result);
    if (inMemory)
      Common::DebugLog::PrintfMask(kFlashLogMask, "Firmware segment (%u B) %u/%u %s", length, number, count,
                                   result.IsSuccess() ? "transferred" : "failed to transfer");
    offset += length;
  }
  if (!result.IsSuccess()) return;
  NoTransferControllerCommand<FlashControllerFirmwareTrait> flash(zirl ? kZirlBlock : 0, 0);
  if (!zirl && inMemory) flash.SetTimeout(kFlashTimeoutSeconds);
  ExecuteAndRecordCommand(flash, controller, result);
  if (!result.IsSuccess()) return;
  // Taken, and not to be undone: should the command be interrupted from
  // here on, it says so.
  ChangeRecord taken;
  taken.ChangedHow(controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                   ChangeRecord::kHowFirmwareTaken);
}

}  // namespace

std::string WriteFlashArrayControllerFirmware::nameImpl() const {
  return FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
}

Common::shared_ptr<Core::Filter> WriteFlashArrayControllerFirmware::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashArrayControllerFirmwareFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashArrayControllerFirmware::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> file =
      FlashParameter(FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Cap::ATTR_VALUE_INSTANCE_TYPE_FILE, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  AddFlashInstance(*file, "", true, false);
  root->AddChild(file);
  if (device && OffersZirl(*device)) {
    Common::shared_ptr<Core::Capability> zirl =
        FlashParameter(FAC::ATTR_NAME_ZIRL, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    AddFlashInstance(*zirl, FAC::ATTR_VALUE_ZIRL_ENABLE, false, false);
    AddFlashInstance(*zirl, FAC::ATTR_VALUE_ZIRL_DISABLE, true, true);
    root->AddChild(zirl);
  }
  return root;
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  const bool inMemory = HasArgument(FAC::ATTR_NAME_BUFFER_ADDRESS) && HasArgument(FAC::ATTR_NAME_BUFFER_SIZE);
  // An image in memory of length 0 (or a length that is no number), or a
  // file that read no byte, sends nothing and succeeds; a file is
  // otherwise read by the frame's rules.
  if (inMemory) {
    if (!TakeMemoryImage(*this, kMaximumControllerImageSize, image, result, true)) return result;
  } else if (!TakeFirmwareImage(*this, kMaximumControllerImageSize, image, result, true)) {
    return result;
  }
  if (image.Size() == 0) return result;
  bool zirl = false;
  // Only a form the capability tree offered is sent: a value it did not
  // offer would otherwise flash in a form nobody chose.
  if (HasArgument(FAC::ATTR_NAME_ZIRL)) {
    zirl = HasArgumentAndIs(FAC::ATTR_NAME_ZIRL, FAC::ATTR_VALUE_ZIRL_ENABLE);
    const bool plain = HasArgumentAndIs(FAC::ATTR_NAME_ZIRL, FAC::ATTR_VALUE_ZIRL_DISABLE);
    if ((!zirl && !plain) || (zirl && !OffersZirl(controller))) {
      SetArgumentInvalid(FAC::ATTR_NAME_ZIRL, result);
      return result;
    }
  }
  FlashPause pause(controller, false);
  NoTransferControllerCommand<FreeCollectedBufferTrait> free(0, 0);
  free.Execute(&controller);
  Transfer(controller, image, zirl, inMemory, result);
  pause.Resume(result);
  return result;
}

}  // namespace Operations
