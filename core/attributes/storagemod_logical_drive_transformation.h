// Interface::StorageMod::LogicalDrive: the name under which a logical
// drive's transformation capability status (its
// ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_ value,
// core/attributes/storagemod_logical_drive_values.h) is reported.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_LOGICAL_DRIVE_TRANSFORMATION_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_LOGICAL_DRIVE_TRANSFORMATION_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace LogicalDrive {

QMVLK_NAME_CONSTANT(ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS)

}  // namespace LogicalDrive
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_LOGICAL_DRIVE_TRANSFORMATION_H_
