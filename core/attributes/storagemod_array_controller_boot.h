// Interface::StorageMod::ArrayController: the names of a controller's boot
// volume choice: which slot (precedence) and where the volume lies.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_BOOT_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_BOOT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_NAME_BOOT_VOLUME_PRECEDENCE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY)

QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_LOCATION)
QMVLK_NAME_CONSTANT(ATTR_VALUE_VOLUME_LOCATION_LOCAL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_VOLUME_LOCATION_REMOTE)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_BOOT_H_
