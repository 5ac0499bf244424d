// Interface::ConfigMod::TapeDrive: the writes that switch a tape drive's
// KTVM (disaster-recovery) mode.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_TAPE_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_TAPE_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace TapeDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_DISABLE_KTVM_MODE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_ENABLE_KTVM_MODE)

}  // namespace TapeDrive
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_TAPE_DRIVE_H_
