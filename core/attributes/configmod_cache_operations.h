// The controller cache writes: the array accelerator of each logical drive
// with the controller's cache ratio and cache flags, the cache flush with
// disable or re-enable, and the acceleration mode of an SSD array (I/O
// bypass or the controller cache).

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CACHE_OPERATIONS_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CACHE_OPERATIONS_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLUSH_DISABLE_CACHE)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_FLAG)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CACHE_FLAG_FLUSH)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CACHE_FLAG_DISABLE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_QMZEPHCACHE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE)

}  // namespace ArrayController

namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION)

}  // namespace Array

namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_BATTERY_WAS_HOT_REMOVED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ZIRUDORU_PRESENT_WITHOUT_BATTERY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod

namespace StorageMod {
namespace ArrayController {

// The read share of the cache in percent (the write share is the rest),
// and the step the offered shares go in.
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_RATIO_READ_PERCENT)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_RATIO_INCREMENT)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CACHE_OPERATIONS_H_
