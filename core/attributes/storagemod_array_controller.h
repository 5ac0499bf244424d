// Interface::StorageMod::ArrayController: the type of a controller of the
// Corvex family and the state it reports when it is not working.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
QMVLK_NAME_CONSTANT(ATTR_NAME_STATUS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_NOT_OK)
QMVLK_NAME_CONSTANT(ATTR_NAME_CONTROLLER_STATE)
QMVLK_NAME_CONSTANT(ATTR_NAME_RAPID_REBUILD_SUPPORTED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_H_
