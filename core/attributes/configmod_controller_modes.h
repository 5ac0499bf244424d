// The configuration module's names for the controller and port mode
// switches, the power mode, fault injection, clearing the configuration
// data kept on drives and the raw controller command: the operations,
// their arguments and values, and the reasons they give for refusing.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CONTROLLER_MODES_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CONTROLLER_MODES_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

// The whole controller between RAID and HBA mode.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_HBA_MODE)
QMVLK_NAME_CONSTANT(ATTR_NAME_HBA_MODE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_HBA_MODE_ENABLE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_HBA_MODE_DISABLE)

QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_POWER_MODE)

QMVLK_NAME_CONSTANT(OPERATION_WRITE_INJECT_FAULT)
QMVLK_NAME_CONSTANT(ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR)
QMVLK_NAME_CONSTANT(ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS)
QMVLK_NAME_CONSTANT(ATTR_NAME_INJECT_FAULT_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP)
QMVLK_NAME_CONSTANT(ATTR_VALUE_INJECT_FAULT_TYPE_LOCKUP)

QMVLK_NAME_CONSTANT(OPERATION_WRITE_CLEAR_RIS)

}  // namespace ArrayController

namespace Port {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_PORT_MODE)

}  // namespace Port

namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED)
// No drive (or not this drive) carries configuration data that hides it.
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod

namespace StorageMod {

namespace Port {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN)

}  // namespace Port
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_CONTROLLER_MODES_H_
