// The encryption account commands: "login", "logout", "setpasswd",
// "setctrlpasswd" and "removectrlpasswd", the implicit login the other
// encryption handlers make with "user=" and "password=", the password
// dialogue and the master key block.
//
// A password the user gave or typed lives in as few places as the command
// allows: it is taken out of the parameter list with its copy there
// overwritten, handed to the operation as its argument, and overwritten
// wherever the command kept it when the command ends (WipeCommandSecrets).
// No message ever repeats it.
#include <unistd.h>

#include <cctype>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/targets/read_failure_report.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "cli/words/secret_parameters.h"
#include "cli/words/text_helpers.h"
#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/capability_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/framework/change_record.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Serves two cases: a password of the wrong length in GetPassword, and any change the controller
// refuses in SetPasswd.
constexpr char kPasswordRules[] =
    "Passwords for all roles are 8 to 16 character fields and must contain a combination of alphanumeric characters "
    "including at least:\n\tone upper-case  character,\n\tone lower-case character,\n\tone numeric character,\n\tand "
    "one non-alphanumeric character (such as \"#\" or \"$\").\n";
constexpr char kMismatch[] = "Passwords do not match. Please try again.";
constexpr char kExpressMode[] =
    "This operation is not valid because the controller is in Express Local Encryption mode.";
constexpr char kRemoveWarning[] =
    "Removing the controller password will disable encryption because the controller is currently locked by the "
    "password. You will have to re-enable the encryption later. Continue? (y/n)";

// Both limits are inclusive and count bytes, not characters: 8 and 16 pass, 7 and 17 do not.
constexpr std::size_t kMinimumAccountPassword = 8;
constexpr std::size_t kMaximumAccountPassword = 16;
constexpr int kMismatchAttempts = 3;

using DeviceHandle = Common::shared_ptr<Core::Device>;

using EncryptionFrame::TakeSecret;

using EncryptionFrame::IsExpressMode;

// The class of attributeName in the operation's capability tree for the
// controller; empty when there is none.
Common::shared_ptr<Core::Capability> FindParameterClass(const DeviceHandle& controller,
                                                        const Common::shared_ptr<Core::DeviceOperation>& operation,
                                                        const std::string& attributeName) {
  // The tree is asked for this controller, so roles and limits are those published for it. Callers
  // must expect an empty handle, both for a missing tree and for a missing attribute.
  const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(controller);
  if (!root) return Common::shared_ptr<Core::Capability>();
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  return finder.FindFirst();
}

// The line after a failed login: the lock-out, or the attempts left.
std::string AttemptsLine(const DeviceHandle& controller, const std::string& account) {
  // Any account other than "user" reads the crypto counters. Login has refused other names by the
  // time it calls this, and has reread the controller so that the counters include the attempt
  // just made.
  const bool user = account == "user";
  const char* attempts = user ? AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER
                              : AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO;
  const bool lockedOut = (account == "crypto" || user) && controller->HasAttributeAndIs(attempts, "0");
  if (!lockedOut) return "You have " + controller->GetValueFor(attempts) + " login attempt(s) remaining";
  std::string line = "Your account has been locked out due to too many failed login attempts. ";
  const char* seconds = user ? AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER
                             : AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO;
  const std::string text = controller->GetValueFor(seconds);
  if (controller->HasAttribute(seconds) && !text.empty()) {
    // Seconds are rounded up to whole minutes, so that the user is not told to return too early:
    // 61 gives 1 + 1 = 2, and 120 gives 2. Without a published time the sentence is left out.
    const std::uint32_t value = ParseNumber(text);
    line += "Please wait " + std::to_string(value / 60 + (value % 60 != 0 ? 1 : 0)) + " minute(s) to try again.";
  }
  return line;
}

// A login refused for the password itself (wrong, too short or long, or
// the role locked out), as opposed to a verify command that failed.
bool RefusedForThePassword(const Core::OperationReturn& result) {
  // An invalid argument counts only if the argument named is the current password; the same status
  // for another argument, such as the role, is a failed command.
  return result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                  Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD) ||
         result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                  Config::ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED) ||
         (result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID) &&
          result.HasAttributeAndIs(Ret::ATTR_NAME_ARGUMENT_NAME, Config::ATTR_NAME_CURRENT_PASSWORD));
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------

bool StorageCLI::GetPassword(std::string& password, bool newPassword, bool check) {
  // Fills or checks password in place. newPassword selects the double prompt for an empty
  // password; check turns on the length and character rules and their messages. With check off, a
  // given password of any length is accepted here and left to the controller to judge. The lambda
  // captures by reference because the text may change at a prompt after it is defined.
  const auto inLimits = [&password] {
    return password.size() >= kMinimumAccountPassword && password.size() <= kMaximumAccountPassword;
  };
  bool failed = false;
  if (!password.empty() && !inLimits()) {
    if (!check) return true;
    CError::PrintError(m_printer, kPasswordRules, "", 1);
    failed = true;
  } else if (password.empty()) {
    if (!newPassword) {
      password = PromptPassword("Enter Password: ");
    } else {
      bool matched = false;
      // Three rounds at most. Each mismatch prints the message, and the third is followed by the
      // same message as an error with code 1.
      for (int attempt = 0; attempt < kMismatchAttempts && !matched; ++attempt) {
        std::string first = PromptPassword("Enter New Password: ");
        std::string second = PromptPassword("Re-enter New Password: ");
        matched = first == second;
        if (matched) {
          // Swapping moves the accepted text out of first without making another copy; first is
          // left with the empty string password held, and is cleared with second below.
          password.swap(first);
        } else {
          m_printer.PrintLine(kMismatch);
          m_printer.FlushPaged();
        }
        Common::SecureClear(first);
        Common::SecureClear(second);
      }
      if (!matched) {
        CError::PrintError(m_printer, kMismatch, "", 1);
        failed = true;
      }
    }
    // A typed password has not been measured yet; the length test at the top covered only one
    // given as a parameter.
    if (!failed && !inLimits()) {
      if (!check) return true;
      CError::PrintError(m_printer, kPasswordRules, "", 1);
      failed = true;
    }
  }
  // Without check the character rules do not apply, and the only failure left is a new password
  // that was never typed the same way twice.
  if (!check) return !failed;
  if (failed) return false;
  bool upper = false, lower = false, digit = false, other = false;
  for (const char c : password) {
    // The character classification functions are undefined for negative values other than EOF, and
    // char may be signed, so each byte is widened through unsigned char and those from 128 up are
    // kept away from isupper and islower.
    const int b = static_cast<unsigned char>(c);
    if (b < 128 && std::isupper(b) != 0) upper = true;
    if (b < 128 && std::islower(b) != 0) lower = true;
    if (c >= '0' && c <= '9') digit = true;
    if (b >= 128 || std::isalnum(b) == 0) other = true;
  }
  const char* message = nullptr;
  // Only the first missing kind is told: "abcdefg1" lacks both an upper-case and a special
  // character but gets the upper-case message. "Abcdef1#" passes all four tests.
  if (!upper) {
    message = "The password must include at least one upper-case character.";
  } else if (!lower) {
    message = "The password must include at least one lower-case character.";
  } else if (!digit) {
    message = "The password must include at least one numeric character.";
  } else if (!other) {
    message = "The password must include at least one non-alphanumeric character (such as # or $).";
  } else if (ContainsNonAsciiChar(password)) {
    // Needed although four kinds were found, because bytes from 128 up count as non-alphanumeric:
    // "Abcdef1é" gets through the tests above and is refused here.
    message = "Invalid parameters. password  must only contain ASCII characters.";
  }
  if (message == nullptr) return true;
  CError::PrintError(m_printer, message, "", 1);
  return false;
}

void StorageCLI::PrintMasterKeyInfo(const Common::shared_ptr<Core::Device>& target, const std::string& masterKey) {
  const DeviceHandle controller = GetControllerOfDevice(target);
  // "Unknown" remains if gethostname writes nothing. One byte is held back and the last byte set
  // to zero because a name that is cut short may come without a terminator.
  char host[128] = "Unknown";
  (void)::gethostname(host, sizeof(host) - 1);
  host[sizeof(host) - 1] = '\0';
  std::string text = "Master Key Info:\n" + MapString("ATTR_NAME_HOST_NAME") + ": " + host;
  // With no controller the name stays empty and the serial number line is dropped, but the key is
  // still printed.
  text.append("\nController Name: ").append(controller ? GetDeviceTypeText(controller, 0) : std::string());
  if (controller && controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER))
    text.append("\nController Serial Number: ").append(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER));
  text.append("\nMaster Key: ").append(masterKey);
  m_printer.PrintLine(text);
}

void StorageCLI::WipeCommandSecrets() {
  // Parameters are cleared by name, while the command text and the three word lists are cleared
  // whole, since they can hold the same secrets inside raw words. Nothing may need the command's
  // words after this call.
  StorageUTILS& utils = *m_pUtils;
  for (auto& parameter : utils.m_parameters)
    if (IsSecretParameterName(parameter.first)) Common::SecureClear(parameter.second);
  Common::SecureClear(utils.m_commandText);
  for (auto* words : {&m_words, &m_targetWords, &m_commandWords})
    for (std::string& word : *words) Common::SecureClear(word);
}

StorageCLI::AccountHandler StorageCLI::AccountHandlerOf(const std::string& word) {
  // Words are matched exactly, from the top. An unknown word gives nullptr, so the caller must
  // test the result before calling through it. A new account command needs a row here.
  static const struct {
    const char* word;
    AccountHandler handler;
  } kAccountHandlers[] = {{"login", &StorageCLI::LoginCommand},
                          {"logout", &StorageCLI::Logout},
                          {"setpasswd", &StorageCLI::SetPasswdCommand},
                          {"setctrlpasswd", &StorageCLI::SetCtrlPasswd},
                          {"removectrlpasswd", &StorageCLI::RemoveCtrlPasswd},
                          {"enableencryption", &StorageCLI::EnableEncryption},
                          {"expresslocalencryption", &StorageCLI::ExpressLocalEncryption},
                          {"setrecoveryparams", &StorageCLI::SetRecoveryParams},
                          {"recoverpassword", &StorageCLI::RecoverPassword},
                          {"clearencryptionconfig", &StorageCLI::ClearEncryptionConfig},
                          {"setmasterkey", &StorageCLI::SetMasterKey},
                          {"setmasterkeycache", &StorageCLI::SetMasterKeyCache},
                          {"import", &StorageCLI::Import}};
  for (const auto& row : kAccountHandlers)
    if (word == row.word) return row.handler;
  return nullptr;
}

// ---- Login and logout -------------------------------------------------------

bool StorageCLI::Login(bool implicit, bool* handled) {
  // The return value and *handled answer different questions: *handled becomes true when the
  // matter has been dealt with and the command should stop. It is not set to false here, so
  // callers must initialise it. False with *handled untouched can mean that an implicit login had
  // nothing to work with, which is not an error in itself.
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle controller = GetControllerOfDevice(m_encryptionTarget);
  bool error = false;
  // Does not return yet, so that "user" and "password" are still taken out of the parameter list
  // and the password's copy there is overwritten.
  if (!controller ||
      !controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
    CError::PrintError(m_printer, EncryptionFrame::kNotSupported, "", 1);
    error = true;
    *handled = true;
  }
  const std::string account = TakeParameterValue(utils.m_parameters, "user", "");
  std::string password = TakeSecret(utils.m_parameters, "password");
  // The password leaves this routine only as the operation's argument.
  const EncryptionFrame::SecretWipe wipe(password);

  // Only "login" itself reports leftovers. In an implicit login the list still holds the calling
  // command's own parameters, such as "suser" or "spassword".
  if (!implicit && utils.ReportUnusedParameters(true)) error = true;
  if (error) return false;
  if (implicit) {
    // With a login in force and no credentials given, that login is kept. If either is given, the
    // old login is ended first, except in express mode, and a new one is made. Without a login in
    // force both are needed; if one is missing, nothing is printed and the caller decides.
    if (IsEncryptionLoginInForce(controller) || IsExpressMode(controller)) {
      if (account.empty() && password.empty()) return true;
      if (!IsExpressMode(controller)) Logout();
    } else if (account.empty() || password.empty()) {
      return false;
    }
  }
  // IsFalse: the value ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE.
  if (account == "user" && controller->IsFalse(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET) &&
      !IsExpressMode(controller)) {
    *handled = true;
    CError::PrintError(m_printer,
                       "The \"user\" account password has not been set. Login to the crypto account to initially set "
                       "the \"user\" account password using the \"setpasswd\" command.",
                       "", 1);
    return false;
  }
  // An empty account can get here: with a login in force and only "password=" given, the login is
  // ended above and the missing name is refused here.
  if (account != "crypto" && account != "user" && account != "?") {
    *handled = true;
    CError::PrintError(m_printer, "Invalid parameters. user - " + account + " Encryption has been logged out.", "", 1);
    return false;
  }
  // The result can be ignored: with both flags false this call returns true in every case. An
  // existing password is not held to the rules for new ones; it is only asked for when empty.
  GetPassword(password, false, false);
  // An implicit login leaves out the HBA mode test; SetPasswd, SetCtrlPasswd and RemoveCtrlPasswd
  // make it themselves afterwards.
  if (!EncryptionFrame::IsController(m_printer, controller) ||
      (!implicit && !EncryptionFrame::IsNotInHbaMode(m_printer, controller))) {
    *handled = true;
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, controller, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGIN);
  if (!operation) {
    *handled = true;
    return false;
  }
  // The true returned here stands for an answered question, not for a login. *handled is what
  // tells the caller so.
  if (account == "?") {
    const auto roles = FindParameterClass(controller, operation, Config::ATTR_NAME_ENCRYPTION_MYROLE);
    m_printer.PrintLine(
        CMFacade::FormatParameterOptions(roles, Config::ATTR_NAME_ENCRYPTION_MYROLE, controller, "", "", false));
    *handled = true;
    return true;
  }
  SetExplicitArgument(operation, Config::ATTR_NAME_ENCRYPTION_MYROLE,
                      CMFacade::TranslateParameterValue(Config::ATTR_NAME_ENCRYPTION_MYROLE, account));
  SetExplicitArgument(operation, Config::ATTR_NAME_CURRENT_PASSWORD, password);
  const Core::OperationReturn result = controller->Perform(operation);
  bool passwordRefused = !result.IsSuccess() && RefusedForThePassword(result);
  if (!result.IsSuccess()) {
    *handled = true;
    // Must come before the attempts are read below, or the count would be the one from before this
    // failure.
    EncryptionFrame::Reread(controller);
    // The attempts left tell a refused password; where the controller's
    // encryption status could not be read, a refused verify is not known
    // to be a wrong password: it is told as the failed command and read.
    const char* attempts = account == "user" ? AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER
                                             : AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO;
    if (passwordRefused && controller->GetValueFor(attempts).empty()) passwordRefused = false;
    // Told as a wrong password, a verify command the controller aborted
    // (a right password) would send the user to retype it, spending an
    // attempt: it is told as the failed command.
    if (passwordRefused) {
      CError::PrintError(m_printer, MapString(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD), "", 1);
      m_printer.PrintLine(AttemptsLine(controller, account));
    } else {
      CMFacade(m_printer).CheckOperationReturn(result);
      ReportReadFailures(m_printer, controller, false);
    }
    return false;
  }
  // Callers ask the controller object about its login directly afterwards, as SetPasswd does, so
  // it has to reflect the new state.
  EncryptionFrame::Reread(controller);
  return true;
}

bool StorageCLI::ImplicitLoginFor(const Common::shared_ptr<Core::Device>& target, bool* handled) {
  // Login takes its controller from m_encryptionTarget, so the member is lent for the call. It is
  // emptied afterwards, not restored: a target set before is lost.
  m_encryptionTarget = target;
  const bool loggedIn = Login(true, handled);
  m_encryptionTarget.reset();
  return loggedIn;
}

void StorageCLI::LoginCommand() {
  // Both results are dropped because Login prints its own refusals.
  bool handled = false;
  Login(false, &handled);
}

void StorageCLI::Logout() {
  // Serves the "logout" command and also Login, when new credentials replace a login in force. It
  // reports its own failures and returns nothing, so Login carries on to the new login whatever
  // the outcome.
  const DeviceHandle controller = GetControllerOfDevice(m_encryptionTarget);
  if (!EncryptionFrame::IsController(m_printer, controller) || !EncryptionFrame::SupportsEncryption(m_printer, controller) ||
      !EncryptionFrame::IsNotInHbaMode(m_printer, controller)) {
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, controller, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT);
  if (!operation) return;
  CMFacade(m_printer).CheckOperationReturn(controller->Perform(operation));
  // Done after a failed logout too, so that later questions about the login are answered from the
  // controller's present state.
  EncryptionFrame::Reread(controller);
}

// ---- Account passwords -------------------------------------------------------

bool StorageCLI::SetPasswd(bool skipLeftOverReport) {
  // "user" and "password" log in; "suser" and "spassword" name the account to change and its new
  // password. Returns true only when the change was performed with success, so listing the options
  // for "?" also gives false.
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  const std::string account = TakeParameterValue(utils.m_parameters, "suser", "");
  std::string password = TakeSecret(utils.m_parameters, "spassword");
  const EncryptionFrame::SecretWipe wipe(password);
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  // "forced" was taken above and its value dropped so that it does not count as a leftover. A
  // caller that passes skipLeftOverReport has to deal with unknown parameters itself.
  bool stop = !skipLeftOverReport && utils.ReportUnusedParameters(true);
  if (!stop) {
    if (handled) {
      stop = true;
    } else if (account != "crypto" && account != "user" && account != "?") {
      CError::PrintError(m_printer, "Invalid parameters. user - " + account, "", 1);
      stop = true;
    }
  }
  if (!stop && (!EncryptionFrame::IsController(m_printer, target) ||
                !EncryptionFrame::SupportsEncryption(m_printer, target) ||
                !EncryptionFrame::IsNotInHbaMode(m_printer, target))) {
    stop = true;
  }
  // Tested even when stop is set, hence the test of target for null: a refusal by IsController
  // above has not returned yet.
  if (target && IsExpressMode(target)) {
    CError::PrintError(m_printer, kExpressMode, "", 1);
    return false;
  }
  if (stop) return false;
  // Login's return value was not looked at, so this is where a command without credentials and
  // without an earlier login is refused.
  if (!IsEncryptionLoginInForce(target)) {
    CError::PrintError(m_printer, MapString(Interface::ConfigMod::UnavailableOperationReason::
                                                ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN),
                       "", 1);
    return false;
  }
  // The role logged in decides what may be changed: the user account can set its own password
  // only, the crypto account both. The list for "?" and the refusal below follow the same rule.
  const bool userLoggedIn = IsEncryptionLoginAs(target, Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER);
  if (account == "?") {
    m_printer.PrintLine(std::string("Available options are:") + (userLoggedIn ? "\n   user" : "\n   crypto\n   user"));
    return false;
  }
  if (userLoggedIn && account == "crypto") {
    CError::PrintError(m_printer, "The user account cannot set the crypto password.", "", 1);
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS);
  // The operation is tested first, so nobody is made to type a password twice for a change that is
  // not available.
  if (!operation || !GetPassword(password, true, true)) return false;
  SetExplicitArgument(operation, Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE,
                      CMFacade::TranslateParameterValue(Config::ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE,
                                                        account == "user" ? Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER
                                                                          : Config::ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO));
  SetExplicitArgument(operation, Config::ATTR_NAME_NEW_PASSWORD, password);
  // Held in a named object so that it lasts over Perform and Reread to the end of the function; an
  // unnamed temporary would be gone before Perform runs.
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  const Core::OperationReturn result = target->Perform(operation);
  // A refused change is told as the password rules, whatever the
  // controller's reason.
  if (!result.IsSuccess()) CError::PrintError(m_printer, kPasswordRules, "", 1);
  EncryptionFrame::Reread(target);
  return result.IsSuccess();
}

void StorageCLI::SetPasswdCommand() { SetPasswd(false); }

// ---- The boot-time controller password -----------------------------------------

void StorageCLI::SetCtrlPasswd() {
  // Sets the boot password from "spassword" alone: there is no prompt as in SetPasswd, and
  // GetPassword's character rules are not applied, only the published limits and the ASCII test.
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  std::string password = TakeSecret(utils.m_parameters, "spassword");
  const EncryptionFrame::SecretWipe wipe(password);
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  // Stops if Login has already told a refusal. A login that was simply not made leaves handled
  // false and does not end the command here.
  if (!EncryptionFrame::IsController(m_printer, target) || handled) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  // While a boot password is suspended no new one is set; the message is looked up under the
  // attribute's own name.
  if (target->IsTrue(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD)) {
    CError::PrintError(m_printer, MapString(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD), "", 1);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD);
  if (!operation) return;
  // The limits come from the operation's own description for this controller, not from the 8 to 16
  // used for accounts. The required and length tests are made only if such a description exists.
  const auto limits = FindParameterClass(target, operation, Config::ATTR_NAME_NEW_PASSWORD);
  if (limits) {
    // Tested ahead of the length so that a missing password is told as missing and not as too
    // short.
    if (password.empty()) {
      CError::PrintError(m_printer, "Invalid parameters. \"spassword\"  is required.", "", 1);
      return;
    }
    const std::string refusal = EncryptionFrame::LengthRefusal(limits, password, "spassword");
    if (!refusal.empty()) {
      CError::PrintError(m_printer, refusal, "", 1);
      return;
    }
  }
  if (ContainsNonAsciiChar(password)) {
    CError::PrintError(m_printer, "Invalid parameters. spassword  must only contain ASCII characters.", "", 1);
    return;
  }
  SetExplicitArgument(operation, Config::ATTR_NAME_NEW_PASSWORD, password);
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  CMFacade(m_printer).CheckOperationReturn(target->Perform(operation));
  EncryptionFrame::Reread(target);
}

// Needs no password of its own beyond the optional login, but may cost the user encrypted access,
// which is why it can ask before it acts.
void StorageCLI::RemoveCtrlPasswd() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  if (!EncryptionFrame::IsController(m_printer, target) || !EncryptionFrame::SupportsEncryption(m_printer, target) ||
      !EncryptionFrame::IsNotInHbaMode(m_printer, target)) {
    return;
  }
  // The question is put only when the controller reports locked volumes missing the boot password.
  // Since forced is already tested here, the call below passes false. A refusal to continue
  // returns before the operation is even looked up.
  if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD,
                                AC::ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE) &&
      !forced) {
    bool declined = false;
    if (!ConfirmUnlessForced(declined, false, kRemoveWarning)) return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE);
  if (!operation) return;
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  CMFacade(m_printer).CheckOperationReturn(target->Perform(operation));
  // Rereads whether or not the removal succeeded, so the controller object does not keep the old
  // password state.
  EncryptionFrame::Reread(target);
}
