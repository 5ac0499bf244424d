// Interface::StorageMod::Port: the attributes of a controller port.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Port {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_PORT)
QMVLK_NAME_CONSTANT(ASSOCIATION_PORT_DEVICE)

}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_H_
