// Interface::ConfigMod::Array spare management: the operation that sets the
// spare drives of an array, its failure reasons and the reasons it is not
// offered.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_SPARE_DRIVE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL)
// A named drive is a data drive of an array, or no physical drive at all.
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_ASSIGNABLE_AS_SPARE)

}  // namespace Array

namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ONE_PHYSICAL_DRIVE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_DRIVE_H_
