// Interface::StorageMod::TapeDrive: the attributes of a tape drive.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace TapeDrive {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_TAPE_DRIVE)
QMVLK_NAME_CONSTANT(ATTR_NAME_DEVICE_NUMBER)

}  // namespace TapeDrive
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_DRIVE_H_
