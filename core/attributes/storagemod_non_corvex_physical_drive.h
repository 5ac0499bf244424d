// Interface::StorageMod::NonCorvexPhysicalDrive: the attributes of a drive that the
// operating system sees through a plain host bus adapter.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_NON_CORVEX_PHYSICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_NON_CORVEX_PHYSICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace NonCorvexPhysicalDrive {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE)

// What storage volumes are matched by.
QMVLK_NAME_CONSTANT(ATTR_NAME_DRIVE_MODEL)
QMVLK_NAME_CONSTANT(ATTR_NAME_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_WWID)

}  // namespace NonCorvexPhysicalDrive
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_NON_CORVEX_PHYSICAL_DRIVE_H_
