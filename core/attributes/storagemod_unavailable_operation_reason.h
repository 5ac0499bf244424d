// Interface::StorageMod::UnavailableOperationReason: the reasons, beyond
// the general ones of Interface::NIMBMod, for which an operation of the
// storage module is not available on a device.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace UnavailableOperationReason {

// The controller has no logical drive.
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED)

}  // namespace UnavailableOperationReason
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_H_
