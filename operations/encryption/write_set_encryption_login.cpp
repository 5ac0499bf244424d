/*
 * Logs a caller in to a controller's encryption as one of two roles, and out again. Each operation
 * has a filter that decides whether it is offered and with which reason it is refused, a
 * capability tree that describes its arguments, and a visit that does the work. The visits do not
 * run the filters; they repeat the few tests they depend on, such as the lockout of the chosen
 * role. Login state is held by Encryption, which filters and visits each construct anew for their
 * controller.
 */
#include "operations/encryption/write_set_encryption_login.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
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
using EncryptionDetail::FailureWithReason;

// The one-button and encryption-status checks both operations start with.
Core::FilterReturn SharedChecks(const Common::shared_ptr<Core::Device>& device) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
  // Runs only when the one-button check passed, so the first refusal's reason is the one kept.
  if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(device);
  return result;
}

// Decides whether a login is offered before the role is known, so it can judge only what holds for
// both roles.
class WriteSetEncryptionLoginFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = SharedChecks(device);
    if (result.IsAvailable() && device->IsFalse(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    }
    // Built even when a check above has refused, because the lockout test below runs in every case
    // and may replace the reason.
    Encryption encryption(device);
    // Both tests are needed: a cached login that is no longer valid leaves the operation
    // available, so the caller can log in again.
    if (result.IsAvailable() && encryption.IsLoggedIn() && encryption.IsLoginValid())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ALREADY_LOGGED_IN);
    // Both roles locked out outweighs whatever was found before.
    if (encryption.AreUnlockAttemptsExhausted(Encryption::kRoleCrypto) &&
        encryption.AreUnlockAttemptsExhausted(Encryption::kRoleUser)) {
      // With one role locked out, login stays available for the other. If only the crypto
      // officer's attempts are used up, a user login can proceed, while a crypto officer login is
      // refused in visit.
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED);
    }
    return result;
  }
};

class WriteSetEncryptionLogoutFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = SharedChecks(device);
    // One password set is enough to go on, whichever role it belongs to; the login filter looks at
    // the crypto officer's alone.
    if (result.IsAvailable() &&
        device->IsFalse(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET) &&
        device->IsFalse(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    }
    if (!result.IsAvailable()) return result;
    Encryption encryption(device);
    // A login that has lost its validity counts here as not logged in.
    if (!(encryption.IsLoggedIn() && encryption.IsLoginValid())) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
      return result;
    }
    // Logging out needs no role capability.
    return FilterEncryptionCheckPrivilege().Apply(device, 0);
  }
};

}  // namespace

// ---- Login ----------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionLogin::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Both arguments are tested before returning, so SetReturnStatus is called for each one that is
  // missing.
  if (!HasArgument(Config::ATTR_NAME_ENCRYPTION_MYROLE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENCRYPTION_MYROLE, result);
  if (!HasArgument(Config::ATTR_NAME_CURRENT_PASSWORD))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_CURRENT_PASSWORD, result);
  if (!result.IsSuccess()) return result;

  // No return lies between this copy and SecureClear, so both the lockout and the verify branch
  // wipe it. A new early return in between would have to clear it first.
  std::string password = GetArgument(Config::ATTR_NAME_CURRENT_PASSWORD);
  const int role = HasArgumentAndIs(Config::ATTR_NAME_ENCRYPTION_MYROLE, Config::ATTR_VALUE_ENCRYPTION_MYROLE_USER)
                       ? Encryption::kRoleUser
                       : Encryption::kRoleCrypto;
  Encryption encryption(&controller);
  if (encryption.AreUnlockAttemptsExhausted(role)) {
    result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED);
  } else {
    // Kept apart from result so its status attributes can be examined before deciding which
    // failure the caller sees. When the verify succeeds, result keeps its initial success.
    Core::OperationReturn command(Ret::ATTR_VALUE_STATUS_SUCCESS);
    if (!encryption.VerifyPassword(role, password, command)) {
      // A refused password, or one over its 16-byte field that was never
      // sent, is INVALID_PASSWORD. A verify command that failed on its way
      // keeps its own status: told as INVALID_PASSWORD, an aborted verify
      // (fault "abortedFunctions":[20]) would tell the right password as
      // wrong.
      const bool failedOnItsWay =
          command.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS) || command.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS);
      // A command with a low-level or SCSI status that ControllerRefused does not count as a
      // refusal is returned as it is. One with such a status that is a refusal, or with neither
      // status, becomes INVALID_PASSWORD.
      result = failedOnItsWay && !EncryptionDetail::ControllerRefused(command)
                   ? command
                   : FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    }
  }
  Common::SecureClear(password);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionLogin::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> role = EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_MYROLE, false);
  EncryptionDetail::AddInstance(*role, Config::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, true, false);
  // Without a device, or with no user password set, the crypto officer is the only role listed.
  if (device && device->IsTrue(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET)) {
    EncryptionDetail::AddInstance(*role, Config::ATTR_VALUE_ENCRYPTION_MYROLE_USER, false, false);
  }
  Common::shared_ptr<Core::Capability> password =
      EncryptionDetail::StringClass(Config::ATTR_NAME_CURRENT_PASSWORD, true);
  // Publishes the range of 8 to 16 characters. The visit does not measure the password itself; it
  // hands the text to VerifyPassword.
  EncryptionDetail::SetLengthLimits(*password, kMinimumPasswordLength, kMaximumPasswordLength);
  EncryptionDetail::AddInstance(*password, std::string(), false, false);
  root->AddChild(role);
  root->AddChild(password);
  return root;
}

std::string WriteSetEncryptionLogin::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_LOGIN; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionLogin::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLoginFilter());
}

// ---- Logout ---------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionLogout::visit(Schema::ArrayController& controller) {
  Encryption encryption(&controller);
  // Tests only that a login is cached, not that it is still valid, which is looser than the
  // filter. The failure carries the same reason text the filter uses.
  if (!encryption.IsLoggedIn())
    return FailureWithReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
  encryption.Logout();
  // Logout's outcome is not examined, so once a cached login was found the operation reports
  // success.
  return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionLogout::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  // A root without children, since logging out takes no arguments.
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteSetEncryptionLogout::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionLogout::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLogoutFilter());
}

}  // namespace Operations
