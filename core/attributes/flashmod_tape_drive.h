// Interface::FlashMod::TapeDrive: the tape drive's firmware flash.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_TAPE_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_TAPE_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace TapeDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_TAPE_DRIVE)

}  // namespace TapeDrive
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_TAPE_DRIVE_H_
