// The configuration module's names for growing a logical drive into its
// array's free space: the operation and the reasons it is not offered.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_EXTEND_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_EXTEND_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace LogicalDrive {
QMVLK_NAME_CONSTANT(OPERATION_WRITE_EXTEND_LOGICAL_DRIVE)
}  // namespace LogicalDrive
namespace UnavailableOperationReason {
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_ERASING)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE)
}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_EXTEND_H_
