// Interface::FlashMod::StorageEnclosure: the flash of a backplane PIC.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_STORAGE_ENCLOSURE_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_STORAGE_ENCLOSURE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace StorageEnclosure {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_BACKPLANE_PIC)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_ADDRESS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_SIZE)

}  // namespace StorageEnclosure
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_STORAGE_ENCLOSURE_H_
