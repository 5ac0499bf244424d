// The encryption login a controller publishes: the role its
// ATTR_NAME_ENCRYPTION_LOGIN_STATUS names (crypto officer or user), as the
// last read of the controller left it. The encryption commands ask these
// before they send anything that needs a login.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_LOGIN_STATUS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_LOGIN_STATUS_H_

#include "common/shared_ptr.h"
#include "core/device.h"

// The login status of controller names role (a login-status value).
bool IsEncryptionLoginAs(const Common::shared_ptr<Core::Device>& controller, const char* role);
// A crypto officer or user login is in force on controller.
bool IsEncryptionLoginInForce(const Common::shared_ptr<Core::Device>& controller);
// The login in force is the crypto officer's.
bool IsCryptoLoginInForce(const Common::shared_ptr<Core::Device>& controller);

// The controller writes taken so far (Common::Interruption::WritesTaken)
// that were logins: a login opens a session and changes nothing a user
// made, so what a command changed is told from the other writes.
unsigned EncryptionLoginWritesTaken();

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_LOGIN_STATUS_H_
