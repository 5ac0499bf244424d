// Interface::StorageMod::Port: the attributes of a controller port.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Port {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_PORT)
QMVLK_NAME_CONSTANT(ASSOCIATION_PORT_DEVICE)

// The link to the drives behind the port.
QMVLK_NAME_CONSTANT(OPERATION_ASSOCIATION_PORT_DEVICE)
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT_CONNECTION_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT_NAME)
// Set when the port's mode changes at the next reboot.
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT_MODE_CHANGED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_PORT_MODE_CHANGED_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_PORT_MODE_CHANGED_FALSE)

}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_
