/*
 * Answers whether an encryption login is in force by comparing one attribute of the controller
 * with a role value; both role checks go through IsEncryptionLoginAs.
 */
#include "operations/encryption/encryption_login_status.h"

#include "core/attributes/configmod_array_controller_encryption.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;

}  // namespace

bool IsEncryptionLoginAs(const Common::shared_ptr<Core::Device>& controller, const char* role) {
  // The null test comes first, so an empty pointer reads as no login instead of being
  // dereferenced.
  return controller && controller->HasAttributeAndIs(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS, role);
}

bool IsEncryptionLoginInForce(const Common::shared_ptr<Core::Device>& controller) {
  return IsCryptoLoginInForce(controller) ||
         IsEncryptionLoginAs(controller, Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER);
}

bool IsCryptoLoginInForce(const Common::shared_ptr<Core::Device>& controller) {
  return IsEncryptionLoginAs(controller, Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO);
}
