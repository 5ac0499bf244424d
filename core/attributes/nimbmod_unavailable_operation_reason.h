// Interface::NIMBMod::UnavailableOperationReason: why a filter refused an
// operation. Each module adds reasons of its own in its own scope; all of
// them are values of this scope's ATTR_NAME_UNAVAILABLE_REASON.

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_UNAVAILABLE_OPERATION_REASON_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_UNAVAILABLE_OPERATION_REASON_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace NIMBMod {
namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_NAME_UNAVAILABLE_REASON)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)

}  // namespace UnavailableOperationReason
}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_UNAVAILABLE_OPERATION_REASON_H_
