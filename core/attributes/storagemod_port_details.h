// Interface::StorageMod::Port: what a port reports beyond its name: its
// identity and mode, and the state of a managed cable plugged into it.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_DETAILS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_DETAILS_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_port.h"

namespace Interface {
namespace StorageMod {
namespace Port {


// A managed cable.

}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PORT_DETAILS_H_
