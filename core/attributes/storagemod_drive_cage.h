// Interface::StorageMod::DriveCage: the attributes of a cage of drive bays.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DRIVE_CAGE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DRIVE_CAGE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace DriveCage {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_DRIVE_CAGE)
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT)

// What drive-cage discovery reads of the cage.
QMVLK_NAME_CONSTANT(ATTR_NAME_PRODUCT_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_VENDOR_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_FIRMWARE_REVISION)
QMVLK_NAME_CONSTANT(ATTR_NAME_DRIVE_BAYS)
QMVLK_NAME_CONSTANT(ATTR_NAME_STATUS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_OK)
// The zero-based bus of the cage.
QMVLK_NAME_CONSTANT(ATTR_NAME_BUS)

// The tape drives of the cage are found under this name.
QMVLK_NAME_CONSTANT(OPERATION_DISCOVER_TAPE_DRIVES)

}  // namespace DriveCage
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DRIVE_CAGE_H_
