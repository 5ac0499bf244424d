// Interface::StorageMod::RemoteVolume: the attributes of a volume of an external
// controller as the local controller reports it.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_REMOTE_VOLUME_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_REMOTE_VOLUME_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace RemoteVolume {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_REMOTE_VOLUME)
QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)
QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
QMVLK_NAME_CONSTANT(ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER)

// The link to the external controller of the same remote enclosure.
QMVLK_NAME_CONSTANT(OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER)

}  // namespace RemoteVolume
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_REMOTE_VOLUME_H_
