// Interface::ConfigMod::ArrayController: password recovery of a
// controller's encryption: storing the recovery question and answer,
// replacing the crypto-officer password with the answer, their arguments
// and the reasons these operations give (the capability bit that stands
// behind storing them is in encryption_role_capabilities.h).

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_RECOVERY_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_RECOVERY_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

// Operations.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD)

}  // namespace ArrayController

// The arguments, in a scope of their own: configmod_array_controller.h
// also names the question, and cannot be included with the account
// constants.
namespace EncryptionRecovery {
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION)
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER)
}  // namespace EncryptionRecovery

namespace UnavailableOperationReason {
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGGED_IN)
}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_RECOVERY_H_
