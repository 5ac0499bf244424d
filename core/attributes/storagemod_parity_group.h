// Interface::StorageMod::ParityGroup: the attributes of one parity group of a
// logical drive striped over several groups (RAID 50, RAID 60).

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PARITY_GROUP_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PARITY_GROUP_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ParityGroup {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_PARITY_GROUP)
QMVLK_NAME_CONSTANT(ATTR_NAME_PARITY_GROUP_NUMBER)
QMVLK_NAME_CONSTANT(ASSOCIATION_DATA_DRIVE)

// The link to the member drives.
QMVLK_NAME_CONSTANT(OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE)

}  // namespace ParityGroup
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PARITY_GROUP_H_
