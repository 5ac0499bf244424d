// Interface::StorageMod::ArrayController: the controller state that the
// availability filters of configuration operations read (health, locks,
// modes, cache, transformation memory, split mirrors, creation limits,
// SSD caching). The controller information read publishes it.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_STATUS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_STATUS_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_NAME_HBA_MODE_ENABLED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_HBA_MODE_ENABLED_TRUE)
QMVLK_NAME_CONSTANT(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)
QMVLK_NAME_CONSTANT(ATTR_NAME_CONTROLLER_MODE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CONTROLLER_MODE_HBA)

// Decimal counts.
QMVLK_NAME_CONSTANT(ATTR_NAME_LOGICAL_DRIVE_COUNT)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_STATUS_H_
