// Interface::ConfigMod::Array: moving an array onto other drives and
// replacing an array by another one (its logical drives carried over).

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_MOVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_MOVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_MOVE_ARRAY)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_REPLACE_ARRAY)
// Where a replacement takes the array's logical drives.
QMVLK_NAME_CONSTANT(ATTR_NAME_REPLACE_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY)
// Failure reasons of a move (values of ATTR_NAME_OPERATION_FAILURE_REASON).
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH)

}  // namespace Array

namespace UnavailableOperationReason {

// No drive the array could move onto; no array or drive set that could
// take the array's logical drives.
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_VALID_REPLACEMENT_ARRAY_NOT_AVAILABLE)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_MOVE_H_
