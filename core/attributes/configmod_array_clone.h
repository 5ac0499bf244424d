// The configuration module's names for copying an array's layout onto
// unassigned drives: the operation (filed among the array's names though
// it runs on the controller), its two arguments and the reason it is not
// offered.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CLONE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CLONE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace Array {
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CLONE_ARRAY)
}  // namespace Array
namespace ArrayController {
QMVLK_NAME_CONSTANT(ATTR_NAME_ARRAY_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_PHYSICAL_DRIVE_ID)
}  // namespace ArrayController
namespace UnavailableOperationReason {
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS)
}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CLONE_H_
