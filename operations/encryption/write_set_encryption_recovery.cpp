/*
 * Stores the recovery question and answer of a controller's crypto officer, and later uses the
 * answer to put a new password in force. The two operations have opposite login needs: setting the
 * parameters requires a valid login, while recovery is refused during one. Recovery also depends
 * on the first operation having been done, which its filter reads from the device. Both visits
 * gather missing arguments before returning, pass the work to Encryption, and wipe their copies of
 * the secrets at the end.
 */
#include "operations/encryption/write_set_encryption_recovery.h"

#include "common/interruption.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_recovery.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/change_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Recovery = Interface::ConfigMod::EncryptionRecovery;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::FailureWithReason;

// Both ends are inclusive and the count is in bytes, not characters: with limits 4 and 8, a text
// of 4 or 8 bytes passes and one of 3 or 9 fails.
bool Within(const std::string& text, std::size_t minimum, std::size_t maximum) {
  return text.size() >= minimum && text.size() <= maximum;
}

// One-button mode is tested first, then the login, then the privilege to set recovery parameters.
// A check runs if the one before it passed, so the reason reported is that of the first failure.
class WriteSetEncryptionRecoveryParamsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (result.IsAvailable())
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetRecoveryParams);
    return result;
  }
};

// Recovery needs something to recover and a way to prove the right to it: a crypto-officer
// password and recovery parameters must both be set. If neither is, the missing password is the
// reason reported, because the second test is then skipped.
class WriteSetEncryptionRecoverPasswordFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(device);
    if (result.IsAvailable() && !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    if (result.IsAvailable() && !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET);
    Encryption encryption(device);
    // Used-up attempts outweigh whatever was found before.
    if (encryption.AreUnlockAttemptsExhausted(Encryption::kRoleCrypto))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED);
    // A login that is still valid makes recovery needless and blocks it. One that has expired does
    // not, so an officer who can no longer log in again may still recover.
    if (result.IsAvailable() && encryption.IsLoggedIn() && encryption.IsLoginValid())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGGED_IN);
    return result;
  }
};

// Shared by both operations' capability trees, so that a text argument is described the same way
// in each. The limits become int because the visits' constants are compared as sizes while the
// capability is given ints.
Common::shared_ptr<Core::Capability> TextClass(const char* name, std::size_t minimum, std::size_t maximum) {
  Common::shared_ptr<Core::Capability> text = EncryptionDetail::StringClass(name, true);
  EncryptionDetail::SetLengthLimits(*text, static_cast<int>(minimum), static_cast<int>(maximum));
  EncryptionDetail::AddInstance(*text, std::string(), false, false);
  return text;
}

}  // namespace

// ---- Recovery parameters --------------------------------------------------

Core::OperationReturn WriteSetEncryptionRecoveryParams::visit(Schema::ArrayController& controller) {
  // The result starts as success and is spoiled by either missing argument, so both are looked at
  // before the single return below.
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, result);
  if (!HasArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, result);
  if (!result.IsSuccess()) return result;

  const std::string question = GetArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
  std::string answer = GetArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
  // The trimmed copy serves the blank test alone. It is a second copy of the secret answer, so it
  // is wiped at once, before any return.
  std::string trimmedAnswer = Common::Trim(answer);
  const bool blank = Common::Trim(question).empty() || trimmedAnswer.empty();
  Common::SecureClear(trimmedAnswer);
  // Lengths are measured on the texts as given, spaces included, and the untrimmed texts are what
  // is sent. An answer made up entirely of spaces fails as blank even when its length is within
  // the limits.
  if (blank || !Within(question, kMinimumQuestionLength, kMaximumQuestionLength) ||
      !Within(answer, kMinimumAnswerLength, kMaximumAnswerLength)) {
    Common::SecureClear(answer);
    return FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
  }
  // The login is tested again at run time because it may have expired since the filter passed. In
  // that case SetRecoveryParams is not called and the result carries the timeout reason.
  Encryption encryption(&controller);
  if (!encryption.IsLoginValid()) {
    result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  } else {
    encryption.SetRecoveryParams(question, answer, result);
  }
  // Both branches come through here, so the answer is wiped whether it was sent or not.
  Common::SecureClear(answer);
  return result;
}

// The limits come from the same constants visit checks against, so what is offered and what is
// accepted stay in step.
Common::shared_ptr<Core::Capability> WriteSetEncryptionRecoveryParams::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(TextClass(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, kMinimumQuestionLength,
                           kMaximumQuestionLength));
  root->AddChild(TextClass(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, kMinimumAnswerLength, kMaximumAnswerLength));
  return root;
}

std::string WriteSetEncryptionRecoveryParams::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRecoveryParams::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRecoveryParamsFilter());
}

// ---- Recover password -----------------------------------------------------

Core::OperationReturn WriteSetEncryptionRecoverPassword::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_NEW_PASSWORD))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_NEW_PASSWORD, result);
  if (!HasArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, result);
  if (!result.IsSuccess()) return result;

  // Neither string is const, because both are secrets that are overwritten at the end of the run.
  std::string password = GetArgument(Config::ATTR_NAME_NEW_PASSWORD);
  std::string answer = GetArgument(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER);
  // The texts go as given, short or breaking the rule: the controller
  // judges them. One longer than its field is refused unsent by the
  // recovery request itself (Encryption::RecoverPassword).
  {
    Encryption encryption(&controller);
    // The old password cannot be written back: the new one, once taken, is
    // named to an interruption. The request and the login with the new
    // password run whole, and a signal that came before is taken first.
    Common::Interruption::CheckPoint();
    // Declared before the hold and so destroyed after it: the record still exists when the hold is
    // released at the end of this block.
    ChangeRecord change;
    const Common::Interruption::Hold hold;
    // Two outcomes come back: result tells whether the controller took the new password, checked
    // whether the login with it worked. A refused request records nothing. An accepted one is
    // recorded first, and if checked is false the result is then turned into a failure, which
    // needs the record already made to name the change.
    const bool checked = encryption.RecoverPassword(password, answer, result);
    if (result.IsSuccess())
      change.ChangedSetting(controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                            ChangeRecord::kWhatCryptoPassword);
    // A refused check of the new password is a failure that leaves the
    // new password in force: the result names it. Told as plain success
    // (fault "abortedFunctions":[20]), the crypto officer would stand
    // logged out with no word that the login failed.
    if (result.IsSuccess() && !checked) change.Fail(result);
  }
  // Placed after the block, so the wipe happens once the hold has ended and covers success and
  // failure alike.
  Common::SecureClear(password);
  Common::SecureClear(answer);
  return result;
}

// The answer limits are borrowed from the operation that stored the answer, so a text that could
// be set can also be entered here. They describe the arguments to a caller; visit itself does not
// enforce them.
Common::shared_ptr<Core::Capability> WriteSetEncryptionRecoverPassword::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(TextClass(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER,
                           WriteSetEncryptionRecoveryParams::kMinimumAnswerLength,
                           WriteSetEncryptionRecoveryParams::kMaximumAnswerLength));
  root->AddChild(TextClass(Config::ATTR_NAME_NEW_PASSWORD, kMinimumPasswordLength, kMaximumPasswordLength));
  return root;
}

std::string WriteSetEncryptionRecoverPassword::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRecoverPassword::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRecoverPasswordFilter());
}

}  // namespace Operations
