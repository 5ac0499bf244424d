#include "operations/flash/flash_image_limit.h"

#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_drive_quix_carrier.h"
#include "core/attributes/flashmod_fbwc.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/flashmod_storage_enclosure.h"
#include "operations/flash/component_flash.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/write_flash_array_controller_firmware.h"
#include "operations/flash/write_flash_sep_firmware.h"

namespace Operations {

std::uint64_t MaximumImageSizeOf(const std::string& operationName) {
  namespace FM = Interface::FlashMod;
  if (operationName == FM::ArrayController::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE)
    return kMaximumControllerImageSize;
  if (operationName == FM::SEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE) return kMaximumSEPImageSize;
  if (operationName == FM::FBWC::OPERATION_WRITE_FLASH_FBWC ||
      operationName == FM::DriveQuixCarrier::OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER ||
      operationName == FM::StorageEnclosure::OPERATION_WRITE_FLASH_BACKPLANE_PIC)
    return kMaximumComponentImageSize;
  return MaximumWriteBufferImageSize(false);
}

}  // namespace Operations
