// Interface::StorageMod::StorageEnclosure: the attributes of a drive enclosure.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_ENCLOSURE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_ENCLOSURE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace StorageEnclosure {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)
QMVLK_NAME_CONSTANT(ATTR_NAME_BOX)
QMVLK_NAME_CONSTANT(ATTR_NAME_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT)
QMVLK_NAME_CONSTANT(OPERATION_DISCOVER_SEPS)

// Drive-cage discovery.
QMVLK_NAME_CONSTANT(OPERATION_DISCOVER_DRIVE_CAGES)

}  // namespace StorageEnclosure
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_ENCLOSURE_H_
