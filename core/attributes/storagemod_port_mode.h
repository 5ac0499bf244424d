// Interface::StorageMod::Port: the mode a controller port runs in.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_port.h"

namespace Interface {
namespace StorageMod {
namespace Port {


}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_MODE_H_
