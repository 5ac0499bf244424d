// Interface::StorageMod::MirrorGroup: the attributes of one copy of a
// mirrored logical drive, and the association that links it to its drives.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_MIRROR_GROUP_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_MIRROR_GROUP_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace MirrorGroup {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_MIRROR_GROUP)
QMVLK_NAME_CONSTANT(ATTR_NAME_MIRROR_GROUP_NUMBER)
QMVLK_NAME_CONSTANT(ASSOCIATION_DATA_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE)

}  // namespace MirrorGroup
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_MIRROR_GROUP_H_
