// Interface::FlashMod::FBWC: the flash of a controller's cache module.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_FBWC_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_FBWC_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace FBWC {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_FBWC)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_ADDRESS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_SIZE)
QMVLK_NAME_CONSTANT(ATTR_NAME_FIRMWARE_FILE_NAME)

}  // namespace FBWC
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_FBWC_H_
