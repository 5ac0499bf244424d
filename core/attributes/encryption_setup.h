// The names and values of a controller's encryption set-up: the set-up
// operation, its arguments (set-up type, encode of plaintext volumes,
// master key name, new password) and the failure reasons it publishes.

#ifndef QMVLK_CORE_ATTRIBUTES_ENCRYPTION_SETUP_H_
#define QMVLK_CORE_ATTRIBUTES_ENCRYPTION_SETUP_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_SETUP_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE)

}  // namespace ArrayController
}  // namespace StorageMod

namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE)
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_ENCODE_DATA)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE)
QMVLK_NAME_CONSTANT(ATTR_NAME_KEK_NAME)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE)
// Set on a failed first set-up whose return to factory state failed too:
// the controller is left half set up.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_ROLLBACK_FAILED_TRUE)
// Set on a failed automatic set-up that the controller took part of and
// that was returned to factory state; without it (and without a failed
// return or a kept set-up) the controller took none of it.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_RETURNED_TO_FACTORY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_RETURNED_TO_FACTORY_TRUE)
// Set on a failed manual set-up whose crypto-officer password request the
// controller refused: nothing after it was sent but the return to factory
// state.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_PASSWORD_REQUEST_FAILED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_PASSWORD_REQUEST_FAILED_TRUE)
// Set on a failed automatic set-up that was kept because the controller
// had accepted an encode request before the failure: returning it to
// factory state would have destroyed the keys of the drives being encoded.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_SETUP_KEPT)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_SETUP_KEPT_TRUE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER)
// The switches of a controller's encryption once it is set up.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME)

}  // namespace ArrayController

namespace UnavailableOperationReason {

// The one-button set-up of a controller whose crypto-officer password is set.
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_ENCRYPTION_SETUP_H_
