// Interface::StorageMod::Port: the mode a controller port runs in.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Port {

QMVLK_NAME_CONSTANT(ATTR_NAME_PORT_MODE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_PORT_MODE_HBA)
QMVLK_NAME_CONSTANT(ATTR_VALUE_PORT_MODE_MIXED)

}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_
