// Interface::StorageMod::PhysicalDrive: the status values the logical-drive
// read gives the drives being rebuilt into a logical drive.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_REBUILD_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_REBUILD_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_REBUILDING)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_REBUILD_WAIT)

}  // namespace PhysicalDrive
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_REBUILD_H_
