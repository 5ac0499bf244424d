// Interface::FlashMod::NVRAM: the read and the write of a controller's NVRAM.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_NVRAM_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_NVRAM_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace NVRAM {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_NVRAM)
QMVLK_NAME_CONSTANT(OPERATION_READ_NVRAM)

}  // namespace NVRAM
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_NVRAM_H_
