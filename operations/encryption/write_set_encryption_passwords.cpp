/*
 * Changes an encryption account password through a single SetPassword call on the controller. The
 * login cache, reached through Encryption, steers all three parts: the filter picks its privilege
 * checks by the cached roles, the capability tree offers a role choice unless a user credential is
 * cached, and visit derives the acting role from the same test. A change to that test in one place
 * has to be made in the others, or the tree will offer what visit handles differently.
 */
#include "operations/encryption/write_set_encryption_passwords.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Later checks run while the result is still available, so the first refusal keeps its reason. A
// passing privilege check replaces the earlier result, which loses nothing because that one was
// available too.
class WriteSetEncryptionPasswordsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(device);
    Encryption encryption(device);
    if (!result.IsAvailable()) return result;
    // With nobody logged in, the state of the crypto-officer password decides. If it is not set,
    // this is the first password and the right to set one is checked; if it is set, a login is
    // demanded first.
    if (!encryption.IsLoggedIn()) {
      if (device->IsFalse(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)) {
        result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetPassword);
      } else if (device->IsTrue(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN);
      }
    }
    // The right needed depends on whose credential is cached: the crypto officer's and the user's
    // password changes are separate capabilities, and if both credentials are cached both checks
    // must pass.
    if (result.IsAvailable() && encryption.HasCachedPassword(Encryption::kRoleCrypto))
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanChangeCryptoPassword);
    if (result.IsAvailable() && encryption.HasCachedPassword(Encryption::kRoleUser))
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanChangeUserPassword);
    // A login can be present and yet no longer valid. That case gets the timeout reason, distinct
    // from the needs-login reason above.
    if (result.IsAvailable() && encryption.IsLoggedIn() && !encryption.IsLoginValid())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionPasswords::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_NEW_PASSWORD)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_NEW_PASSWORD, result);
    return result;
  }
  // Held in a non-const string so that it can be wiped; the returns from here on clear it first,
  // and a new early return must do the same.
  std::string password = GetArgument(Config::ATTR_NAME_NEW_PASSWORD);
  if (!Encryption::IsValidPassword(password)) {
    Common::SecureClear(password);
    return EncryptionDetail::FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
  }
  Encryption encryption(&controller);
  std::uint32_t actingRole = Encryption::kRoleUser;
  // Without a cached user credential the crypto officer acts and may change either role, so the
  // target must be named. A logged-in user may leave it out.
  if (!encryption.HasCachedPassword(Encryption::kRoleUser)) {
    actingRole = Encryption::kRoleCrypto;
    if (!HasArgument(Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE)) {
      Common::SecureClear(password);
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, result);
      return result;
    }
  }
  // Defaults to the acting role. For example, a cached user with no role argument gives acting
  // role user and target user, while a crypto officer naming the user gives two different roles.
  std::uint32_t roleToChange = actingRole;
  if (HasArgument(Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE)) {
    const std::string role = GetArgument(Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE);
    if (role == Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER) {
      roleToChange = Encryption::kRoleUser;
    } else if (role == Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO) {
      roleToChange = Encryption::kRoleCrypto;
    } else {
      Common::SecureClear(password);
      return EncryptionDetail::FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
    }
  }
  // The fourth argument is true when a role changes its own password, since the cached credential
  // is then out of date; changing the user's password as crypto officer passes false.
  encryption.SetPassword(actingRole, roleToChange, password, actingRole == roleToChange, result);
  Common::SecureClear(password);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionPasswords::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Encryption encryption(device);
  Common::shared_ptr<Core::Capability> password = EncryptionDetail::StringClass(Config::ATTR_NAME_NEW_PASSWORD, true);
  EncryptionDetail::SetLengthLimits(*password, 8, 16);
  EncryptionDetail::AddInstance(*password, std::string(), false, false);
  // A logged-in user is offered the password alone, matching visit, which needs no role argument
  // in that case.
  if (encryption.HasCachedPassword(Encryption::kRoleUser)) {
    root->AddChild(password);
    return root;
  }
  Common::shared_ptr<Core::Capability> role =
      EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, false);
  EncryptionDetail::AddInstance(*role, Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO, true,
                                encryption.HasCachedPassword(Encryption::kRoleCrypto));
  // The user role is offered once the crypto-officer password exists and somebody is logged in;
  // before that the crypto officer is the sole choice.
  if (device && device->IsTrue(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET) && encryption.IsLoggedIn())
    EncryptionDetail::AddInstance(*role, Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER, false, false);
  root->AddChild(role);
  root->AddChild(password);
  return root;
}

std::string WriteSetEncryptionPasswords::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionPasswords::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionPasswordsFilter());
}

}  // namespace Operations
