// Interface::StorageMod::FailedArrayController: the type of a controller that
// was found but does not report itself ready.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_FAILED_ARRAY_CONTROLLER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_FAILED_ARRAY_CONTROLLER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace FailedArrayController {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)

// The lock-up code that the adapter status carries.
QMVLK_NAME_CONSTANT(ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE)

}  // namespace FailedArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_FAILED_ARRAY_CONTROLLER_H_
