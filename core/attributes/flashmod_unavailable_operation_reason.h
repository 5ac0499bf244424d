// Interface::FlashMod::UnavailableOperationReason: why a flash operation is not offered
// or did not run.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_UNAVAILABLE_OPERATION_REASON_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_UNAVAILABLE_OPERATION_REASON_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR)

}  // namespace UnavailableOperationReason
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_UNAVAILABLE_OPERATION_REASON_H_
