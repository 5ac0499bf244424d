// Interface::ConfigMod::ArrayController: configuration writes on a
// controller that the application layer performs itself (the encryption
// logout when it leaves a controller, declared with the other account
// operations), and the controller settings of the configuration module that
// the controller information read reports.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_H_

#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

// The controller parameter writes.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_SPARE_MODE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CLEAR_CONFIGURATION)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CREATE_ARRAY)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CREATE_ARRAY_AND_RAID0)
QMVLK_NAME_CONSTANT(ATTR_NAME_CLEAR_CONFIGURATION_FORCED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES)
// CLEAR CONTROLLER CONFIGURATION sent as it is; refused for a drive an
// array still counts on.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC)

// The recovery question stored on the controller's encryption engine.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION)

}  // namespace ArrayController
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_H_
