// Interface::StorageMod::ArrayController: the controller's name (the value
// that the allowed-controller-discovery mask lists) and the controller
// form of the command-cache settings write with its arguments.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_MAINTENANCE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_MAINTENANCE_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_array_controller.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {


QMVLK_NAME_CONSTANT(OPERATION_WRITE_CACHE_SETTINGS)
QMVLK_NAME_CONSTANT(ATTR_NAME_DEVICE_CACHE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_DEVICE_CACHE_ENABLED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_DEVICE_CACHE_DISABLED)
QMVLK_NAME_CONSTANT(ATTR_NAME_CLEAR_DEVICE_CACHE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_MAINTENANCE_H_
