// Interface::ConfigMod::ArrayController: returning a controller's
// encryption configuration to its factory state, one controller or a
// chosen set of them from the module root, and what these operations
// report.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_FACTORY_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_FACTORY_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

// Operations.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER)

// The controller refused the master key the request carried.
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK)

}  // namespace ArrayController

namespace UnavailableOperationReason {
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE)
}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_FACTORY_H_
