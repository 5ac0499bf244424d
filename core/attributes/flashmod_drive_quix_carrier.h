// Interface::FlashMod::DriveQuixCarrier: the flash of a drive carrier.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_DRIVE_QUIX_CARRIER_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_DRIVE_QUIX_CARRIER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace DriveQuixCarrier {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_ADDRESS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_SIZE)
QMVLK_NAME_CONSTANT(ATTR_NAME_FIRMWARE_FILE_NAME)

}  // namespace DriveQuixCarrier
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_DRIVE_QUIX_CARRIER_H_
