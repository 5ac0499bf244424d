// The configuration module's names for changing a logical drive's
// geometry in place (migrate) and for moving it to another array: the
// operations, the move's parameter and its values, and the reason a move
// has no target.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_RESHAPE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_RESHAPE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace LogicalDrive {
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MOVE_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(ATTR_NAME_MOVE_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MOVE_TYPE_NEW_ARRAY)
}  // namespace LogicalDrive
namespace UnavailableOperationReason {
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_VALID_TARGET_ARRAY_NOT_AVAILABLE)
}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_RESHAPE_H_
