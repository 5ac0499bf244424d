// "modify unlockvolumes ctrlpassword=...", "ctrlpasswdstate", "fwlock" and
// "keymanagerauthentication": the controller password, the firmware lock
// and the skipping of the controller password under key manager
// authentication.
//
// An unlock attempt is counted by the controller, so "unlockvolumes" sends
// nothing after a left-over parameter or a password whose length the
// operation refuses: a password known to be wrong never uses up an attempt.

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/modify_encryption.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption_login_status.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

// Carries out four keywords on the selected controller, each starting with the implicit login of
// EncryptionKeywords. UnlockVolumes performs its operation directly, because a failure has to be
// followed by a fresh count of attempts. ControllerPasswordState and FirmwareLock leave parsing
// and sending to PerformSingleParameterOperation, the latter after its own state checks and a
// question. KeyManagerAuthentication parses its value itself and sends it through Run. Refusals
// are gathered in m_error, which the later steps test before they go on.
char const* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char kControllerMessage[] = "The specified target must be a controller.";
char const* const kSupported = AC::ATTR_NAME_ENCRYPTION_SUPPORTED;
char const* const kSupportedTrue = AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE;
char const* const kEnabled = AC::ATTR_NAME_ENCRYPTION_ENABLED;
char const* const kEnabledTrue = AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;
char const* const kFirmwareLocked = AC::ATTR_NAME_ENCRYPTION_FW_LOCKED;
char const* const kFirmwareLockedTrue = AC::ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE;
char const* const kFirmwareLockedFalse = AC::ATTR_VALUE_ENCRYPTION_FW_LOCKED_FALSE;
char const* const kUnlockAttempts = AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS;
char const* const kBootPassword = Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD;
char const* const kBootPasswordAction = Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION;
char const* const kFirmwareLockAction = Config::ATTR_NAME_ENCRYPTION_FWLOCK_ACTION;
char const* const kSkipPassword = Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD;

char const* const kUnlockOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES;
char const* const kPasswordStateOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE;
char const* const kFirmwareLockOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK;
char const* const kSkipPasswordOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP;

const char kCryptoLoginNeeded[] = "This option/operation requires the crypto user to login.";
const char kNotEnabled[] = "Encryption must be enabled using the \"enableencryption\" command.";

}  // namespace

// The refusals are ordered so that each one returns before the operation is performed. The login
// result is not examined, so a failed login does not by itself stop the unlock.
void EncryptionKeywords::UnlockVolumes() {
  ImplicitLogin();
  TakeFlagParameter(m_utils.m_parameters, "unlockvolumes");
  std::string password = EncryptionFrame::TakeSecret(m_utils.m_parameters, "ctrlpassword");
  // Declared after password and therefore destroyed before it, on each of the early returns too.
  const EncryptionFrame::SecretWipe wipe(password);
  const Common::shared_ptr<Core::Device> controller = First();
  // Has to come before the first use of controller, which is empty when nothing is selected.
  if (!CMFacade(m_printer).IsDeviceOfType(controller, kControllerType)) {
    Report(kControllerMessage);
    return;
  }
  if (!controller->HasOperation(kUnlockOperation)) {
    CError::PrintOperationNotSupported(m_printer, controller, kUnlockOperation);
    m_error = true;
    return;
  }
  // A misspelt "ctrlpassword" would send an empty password and use up an
  // attempt; the echo of a left-over masks every value, the password's too.
  m_utils.CheckUnusedParameters(m_error, true);
  if (m_error) return;
  // If the operation publishes no node for the password, there is no limit to check against and
  // the password is sent as given.
  const Common::shared_ptr<Core::Capability> node = FindParameter(controller, kUnlockOperation, kBootPassword);
  if (node && !CheckLength(password, node, "ctrlpassword")) return;
  // Used without a test for empty; the HasOperation check above is what allows that.
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(kUnlockOperation);
  SetExplicitArgument(operation, kBootPassword, password);
  const Core::OperationReturn result = controller->Perform(operation);
  // Cleared before the result is looked at, so the password does not stay in the operation after a
  // failure either.
  operation->ClearArguments();
  if (result.IsSuccess()) return;
  // The count printed below is read from the controller's attributes, so they are reread first. If
  // 3 attempts were left before and the controller now counts 2, the message has to say 2.
  EncryptionFrame::Reread(controller);
  Report("Unlocking of the volumes failed. Please verify that the correct controller password is being used.");
  m_printer.PrintLine("You have " + controller->GetValueFor(kUnlockAttempts) + " unlock attempt(s) remaining");
}

// Only adds the login in front of the shared procedure, which receives the parameter word, the
// attribute, the operation and the required target type. m_error is not touched here.
void EncryptionKeywords::ControllerPasswordState() {
  ImplicitLogin();
  m_utils.PerformSingleParameterOperation("ctrlpasswdstate", kBootPasswordAction, kPasswordStateOperation,
                                          kControllerType, kControllerMessage);
}

void EncryptionKeywords::FirmwareLock() {
  // This error is provisional: the Express Local Encryption case below lifts it again to reach its
  // own message.
  if (!ImplicitLogin()) m_error = true;
  // The value is only looked at, not taken, because PerformSingleParameterOperation needs the
  // parameter still in the list at the end.
  const std::string value = m_utils.m_parameters.empty() ? "" : m_utils.m_parameters.front().second;
  const Common::shared_ptr<Core::Device> first = First();
  // The login and the mode are judged on the controller, while the lock state further down is read
  // from the selected device itself.
  const Common::shared_ptr<Core::Device> controller = Controller();
  if (!controller) {
    Report(kControllerMessage);
    return;
  }
  const bool expressLocal = IsExpressLocalEncryption(controller);
  // Without a login and outside Express Local Encryption the command ends here. The reason is
  // printed only if the login did not already count as failed; m_error is set in both cases.
  if (!IsEncryptionLoginInForce(controller) && !expressLocal) {
    if (!m_loginFailed) Report(MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN));
    // Example: in Express Local Encryption mode ImplicitLogin returns false without a failed
    // login. m_error is then true, the second half lets the branch run, and the refusal is
    // printed. After a failed login the error stands instead.
    m_error = true;
  } else if (!m_error || (expressLocal && !m_loginFailed)) {
    // In Express Local Encryption mode no login is needed to reach the
    // refusal below, which must not end the command silently.
    m_error = false;
    // Not an else chain: a controller in Express Local Encryption mode without encryption enabled
    // gets both messages.
    if (!controller->HasAttributeAndIs(kEnabled, kEnabledTrue)) Report("Encryption not enabled.");
    if (expressLocal)
      Report("This operation is not valid because the controller is in Express Local Encryption mode.");
    // A request for the present state is answered with a plain line, and the flag keeps the
    // question and the operation from following.
    if (!m_error && value == "on" && first->HasAttributeAndIs(kFirmwareLocked, kFirmwareLockedTrue)) {
      m_printer.PrintLine("The firmware is already locked.");
      m_error = true;
    }
  }
  if (!m_error && value == "off" && first->HasAttributeAndIs(kFirmwareLocked, kFirmwareLockedFalse)) {
    m_printer.PrintLine("The firmware is already unlocked.");
    m_error = true;
  }
  // Values other than "on" and "off", such as "?", skip the question and go straight to the shared
  // procedure.
  if (!m_error && !m_forced && (value == "on" || value == "off")) {
    ConfirmUnlessForced(m_error, false,
                                value == "on"
                                    ? "This operation will prevent the controller's firmware from being updated. "
                                      "Continue? (y/n)"
                                    : "This operation will make it possible for the controller firmware to be "
                                      "updated. Continue? (y/n)");
  }
  if (m_error) return;
  m_utils.PerformSingleParameterOperation("fwlock", kFirmwareLockAction, kFirmwareLockOperation, kControllerType,
                                          kControllerMessage);
}

void EncryptionKeywords::KeyManagerAuthentication() {
  ImplicitLogin();
  const std::string value = TakeParameterValue(m_utils.m_parameters, "keymanagerauthentication", "off");
  // Assigns the flag instead of adding to it, which loses nothing because ImplicitLogin does not
  // set m_error. It must remain the first check.
  m_error = m_utils.ReportUnusedParameters(true);
  const Common::shared_ptr<Core::Device> controller = Controller();
  // The tests below dereference controller only while m_error is false, so the target check has to
  // come before them.
  m_utils.RequireTargetType(m_error, kControllerType, kControllerMessage);
  if (!m_error && !controller->HasAttributeAndIs(kSupported, kSupportedTrue))
    Report("This controller does not support encryption.");
  if (!m_error && !controller->HasAttributeAndIs(kEnabled, kEnabledTrue)) Report(kNotEnabled);
  // This asks for the crypto user in particular; the outcome of the implicit login is not tested
  // separately.
  if (!m_error && !IsCryptoLoginInForce(controller)) Report(kCryptoLoginNeeded);
  if (m_error) return;
  // Reached only after the login and state checks, so even "?" needs a crypto login. The options
  // come from the operation's capability tree, which is why the operation must be offered before
  // they can be listed.
  if (value != "on" && value != "off") {
    if (!controller->HasOperation(kSkipPasswordOperation)) {
      CError::PrintOperationNotSupported(m_printer, controller, kSkipPasswordOperation);
      m_error = true;
      return;
    }
    const std::string options = CMFacade::FormatParameterOptions(
        FindParameter(controller, kSkipPasswordOperation, kSkipPassword), kSkipPassword, controller, "", "", false);
    // "?" prints the options without setting the error flag, while a wrong value prints the same
    // options as part of an error.
    if (value == "?")
      m_printer.PrintLine(options);
    else
      Report("Invalid parameters. keymanagerauthentication\n" + options);
    return;
  }
  // The result can be ignored: Run reports an operation that is not offered as well as a failed
  // one, and sets m_error itself.
  Run(First(), kSkipPasswordOperation, {{kSkipPassword, CMFacade::TranslateParameterValue(kSkipPassword, value)}});
}
