// The password-recovery commands: "setrecoveryparams" stores the recovery
// question and its answer on a controller, "recoverpassword" replaces the
// crypto-officer password with the answer to that question.
//
// The answer is handled as a password: taken out of the parameter list
// with its copy there overwritten, typed without echo when it was not
// given, handed to the operation as its argument and overwritten when the
// handler ends. No message repeats it.
#include <cmath>
#include <cstdlib>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/text_helpers.h"
#include "common/convertible.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_recovery.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/framework/change_record.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Recovery = Interface::ConfigMod::EncryptionRecovery;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using EncryptionFrame::TakeSecret;
using EncryptionFrame::WithinPublishedLimits;

constexpr char kExpressMode[] = "The recoverpassword command is not supported in express local encryption mode.";
constexpr char kLoggedIn[] =
    "The recover password feature is not available if logged into the system. Please logout and try again.";
constexpr char kLockedOut[] = "Your account has been locked out due to too many failed password recovery attempts. ";
constexpr char kCheckAnswer[] =
    "Please make sure you enter the correct password recovery answer (case sensitive) and the new password meets "
    "the requirements of complexity.";

// The texts' own checks, the first failing one printed; true when all pass.
bool TextsAreUsable(CLIPrinter& printer, const std::string& question, const std::string& answer) {
  const struct {
    bool failed;
    const char* word;
    const char* tail;
  } checks[] = {
      {question.empty(), "question", " is required."},
      {answer.empty(), "answer", " is required."},
      {IsAllBlanks(question), "question", " has only spaces."},
      {IsAllBlanks(answer), "answer", " has only spaces."},
      {ContainsNonAsciiChar(question), "question", " must only contain ASCII characters."},
      {ContainsNonAsciiChar(answer), "answer", " must only contain ASCII characters."},
  };
  for (const auto& check : checks) {
    if (!check.failed) continue;
    CError::PrintError(printer, std::string("Invalid parameters. ").append(check.word).append(" ").append(check.tail),
                       "", 1);
    return false;
  }
  return true;
}

// The lock-out sentence, with the minutes to wait when the controller
// tells the seconds.
std::string LockedOutText(const DeviceHandle& controller) {
  std::string text = kLockedOut;
  const std::string seconds = controller->GetValueFor(AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO);
  if (!seconds.empty()) {
    const float value = static_cast<float>(std::strtod(seconds.c_str(), nullptr));
    text.append("Please wait ")
        .append(Common::ToString(static_cast<int>(ceilf(value / 60.0))))
        .append(" minute(s) to try again.");
  }
  return text;
}

}  // namespace

void StorageCLI::SetRecoveryParams() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  const std::string question = TakeParameterValue(utils.m_parameters, "question", "");
  std::string answer = TakeSecret(utils.m_parameters, "answer");
  const EncryptionFrame::SecretWipe wipe(answer);
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  bool failed = utils.ReportUnusedParameters(true);
  if (!failed) failed = !TextsAreUsable(m_printer, question, answer);
  // The target is checked whatever came before, so that a wrong target
  // is told too.
  if (!EncryptionFrame::IsController(m_printer, target)) failed = true;
  if (failed) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS);
  if (!operation) return;
  const Common::shared_ptr<Core::Capability> tree = operation->pCapabilities(target);
  if (!WithinPublishedLimits(m_printer, tree, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, answer, "answer") ||
      !WithinPublishedLimits(m_printer, tree, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, question, "question")) {
    return;
  }
  SetExplicitArgument(operation, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, question);
  SetExplicitArgument(operation, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, answer);
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  CMFacade(m_printer).CheckOperationReturn(target->Perform(operation));
}

void StorageCLI::RecoverPassword() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  std::string answer = TakeSecret(utils.m_parameters, "answer");
  const EncryptionFrame::SecretWipe wipeAnswer(answer);
  std::string password = TakeSecret(utils.m_parameters, "password");
  const EncryptionFrame::SecretWipe wipePassword(password);
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  bool stop = utils.ReportUnusedParameters(true);
  // The login state and the attempts left, as the controller has them now.
  if (target) EncryptionFrame::Reread(target);
  if (!stop) {
    if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target)) {
      stop = true;
    } else if (target->IsTrue(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE)) {
      CError::PrintError(m_printer, kExpressMode, "", 1);
      stop = true;
    }
  }
  if (IsEncryptionLoginInForce(target)) {
    if (!stop || IsEncryptionLoginAs(target, Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER))
      CError::PrintError(m_printer, kLoggedIn, "", 1);
    stop = true;
  }
  std::string question;
  if (!stop) {
    if (!target->HasAttribute(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION)) {
      CError::PrintError(m_printer,
                         MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET), "", 1);
      stop = true;
    } else {
      question = target->GetValueFor(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
    }
  }
  if (!stop && answer.empty()) {
    // Typed like a password, not at the echoing prompt of ConfirmOrPrompt:
    // echoed, the answer that lets anyone set a new crypto officer password
    // would stand on the screen ("ctrl slot=1 recoverpassword
    // password=New#Crypto1" at a terminal).
    answer = PromptPassword(WrapText("question: " + question, "", 79) + "\n" +
                            MapString(Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER) + ": ");
    if (answer.empty()) {
      CError::PrintError(m_printer, "Invalid parameters. answer", "", 1);
      stop = true;
    }
  }
  if (!stop && !GetPassword(password, true, true)) stop = true;
  if (!EncryptionFrame::IsController(m_printer, target) || stop) return;

  if (!target->HasOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD)) {
    if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, "0") &&
        target->HasAttribute(AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO)) {
      CError::PrintError(m_printer, LockedOutText(target), "", 1);
    } else {
      CError::PrintOperationNotSupported(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD);
    }
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      target->GetOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD);
  const Common::shared_ptr<Core::Capability> tree = operation ? operation->pCapabilities(target)
                                                              : Common::shared_ptr<Core::Capability>();
  if (!tree || !Core::CapabilityFinder(tree).FindFirst()) return;
  SetExplicitArgument(operation, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, question);
  SetExplicitArgument(operation, Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, answer);
  SetExplicitArgument(operation, Config::ATTR_NAME_NEW_PASSWORD, password);
  const std::string attemptsBefore = target->GetValueFor(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO);
  const ChangeNames names(target);
  // A change under way until the controller is read again: a signal in
  // the re-read names the password the controller took.
  const Operations::ChangeRecord underWay;
  const Core::OperationReturn result = target->Perform(operation);
  EncryptionFrame::Reread(target);
  if (result.IsSuccess()) return;
  // The controller took the new password and then refused its check.
  if (result.HasAttribute(Operations::ChangeRecord::kChangedSettings)) {
    names.CheckChangeReturn(m_printer, result, "changed",
                            "The controller refused the check of the new crypto officer password:");
    return;
  }
  // Only an answer the controller checked costs an attempt: a request it
  // refused before any check is that refusal, not a wrong answer. Told as
  // "Invalid crypto recovery answer.", the right answer refused unchecked
  // (fault "abortedFunctions":[22]) would be called wrong. An answer longer
  // than any stored one is refused unsent (an invalid argument): it is
  // wrong, and told so.
  const bool checked = result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                                Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT) ||
                       !target->HasAttribute(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO) ||
                       attemptsBefore.empty() ||
                       target->GetValueFor(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO) != attemptsBefore;
  if (!checked) {
    CError::PrintError(m_printer,
                       "The controller refused the password recovery request; the crypto officer password was not "
                       "changed.",
                       "", 1);
  } else if (target->HasAttribute(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO)) {
    CError::PrintError(m_printer,
                       "Invalid crypto recovery answer.\nYou have " +
                           target->GetValueFor(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO) +
                           " recovery attempt(s) remaining",
                       "", 1);
  } else {
    CError::PrintError(m_printer, kCheckAnswer, "", 1);
  }
}
