// "modify volatileencryptionkeys=...", "volatileencryptionkeyaction=..." and
// "instantsecureerase" on a logical drive of an encryption controller.
//
// The checks of the value, the target and the login come before the
// question, and the question before anything is sent; a drive that does
// not offer the volatile-key switch is told once the power-loss question
// is answered.

#include "cli/dispatch/modify_encryption.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/encryption/encryption_login_status.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace VE = Interface::ConfigMod::VolumeEncryption;

// The constants taken from AC and LD are read from the controller and the drive. Those from VE are
// operations and their arguments, except kKeyWait, which is also read from the drive.
char const* const kLogicalDriveType = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char kLogicalDriveMessage[] = "The specified target must be a logicaldrive.";
char const* const kSupported = AC::ATTR_NAME_ENCRYPTION_SUPPORTED;
char const* const kSupportedTrue = AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE;
char const* const kEnabled = AC::ATTR_NAME_ENCRYPTION_ENABLED;
char const* const kEnabledTrue = AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;
char const* const kDriveEncryption = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION;
char const* const kDriveEncryptionOn = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON;
char const* const kVolatile = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
char const* const kVolatileFalse = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE;
// Consulted when the drive does not offer the key action: unless it is absent or the no-op value,
// its text is printed as the reason.
char const* const kVolatileStatus = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS;
char const* const kVolatileStatusNoOp = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP;
char const* const kKeyWait = VE::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT;
char const* const kKeyWaitTrue = VE::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE;
char const* const kVolatileKey = VE::ATTR_NAME_VOLATILE_KEY;
char const* const kVolatileKeyTrue = VE::ATTR_VALUE_VOLATILE_KEY_TRUE;
char const* const kVolatileKeyAction = VE::ATTR_NAME_VOLATILE_KEY_ACTION;
char const* const kVolatileKeyActionBackup = VE::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP;

// The first two operations go out through Run with the drive and arguments. The crypto erase goes
// through m_utils.PerformOperation with an empty list.
char const* const kDriveOptionsOperation = VE::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS;
char const* const kKeyActionOperation = VE::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION;
char const* const kCryptoEraseOperation = VE::OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE;

}  // namespace

// Runs a chain of checks that share m_error, so one failure silences most of the later ones, then
// asks, then sends. m_loginFailed is a second flag that governs the login message alone. The
// checks after a Report count on it to raise m_error; where Report is not used, m_error is set by
// hand.
void EncryptionKeywords::VolatileKeys() {
  if (!ImplicitLogin()) m_error = true;
  const std::string value = TakeParameterValue(m_utils.m_parameters, "volatileencryptionkeys", "");
  const Common::shared_ptr<Core::Device> drive = First();
  const Common::shared_ptr<Core::Device> controller = Controller();

  // Guarded so that a failed login is not followed by complaints about leftover parameters;
  // without the guard the assignment would also overwrite the error already held.
  if (!m_error) m_error = m_utils.ReportUnusedParameters();
  m_utils.RequireTargetType(m_error, kLogicalDriveType, kLogicalDriveMessage);
  if (!m_error && !controller->HasAttributeAndIs(kSupported, kSupportedTrue)) {
    Report("This controller does not support encryption.");
    // Set so that the login test below stays quiet: a user whose controller cannot encrypt should
    // not be told to log in as well.
    m_loginFailed = true;
  }
  if (!m_error && !controller->HasAttributeAndIs(kEnabled, kEnabledTrue)) {
    Report("Encryption must be enabled using the \"enableencryption\" command.");
    m_loginFailed = true;
  }
  // Tested on m_loginFailed and not on m_error, so a missing crypto login is told even beside an
  // earlier error such as an unused parameter.
  if (!m_loginFailed && !IsCryptoLoginInForce(controller))
    Report("This option/operation requires the crypto user to login.");
  if (!m_error && !drive->HasAttributeAndIs(kDriveEncryption, kDriveEncryptionOn))
    Report("Not valid on plaintext volume.");
  // An empty value passes, since it asks for no change. For a word like "maybe" the options the
  // drive offers are added to the error, while "?" prints them alone.
  if (!m_error && !value.empty() && value != "on" && value != "off") {
    const std::string options = CMFacade::FormatParameterOptions(
        FindParameter(drive, kDriveOptionsOperation, kVolatileKey), kVolatileKey, drive, "", "", false);
    if (value == "?") {
      m_printer.PrintLine(options);
      // A query is no error to report, but it must still stop before the question and the change,
      // and m_error is what the gate below looks at.
      m_error = true;
    } else {
      Report("Invalid parameters. volatileencryptionkeys\n" + options);
    }
  }
  // Tested for "off" alone: "on" for a drive whose keys are volatile already is asked about and
  // sent again. A drive that does not report the attribute does not match and goes on to the
  // operation check.
  if (!m_error && value == "off" && drive->HasAttributeAndIs(kVolatile, kVolatileFalse))
    Report("Volatile encryption keys are already disabled.");
  if (m_error) return;
  // Only "on" puts data at risk on a power loss, so "off" is not asked about. m_forced is tested
  // here, which is why the call passes false for it.
  if (value == "on" && !m_forced) {
    ConfirmUnlessForced(m_error, false,
                        "Enable volatile key to the logical drive will prevent the key from being stored in "
                        "the disk. When losing the power, the key will be destroyed and the data in the "
                        "logical drive will become inaccessible. Continue? (y/n)");
    if (m_error) return;
  }
  // With no value the checks above have still run and told their errors, but nothing is sent.
  if (value.empty()) return;
  // The earlier login test is passed over when m_loginFailed was already set, so the login is
  // tested again before anything reaches Run.
  if (!IsCryptoLoginInForce(controller)) {
    if (IsExpressLocalEncryption(controller))
      Report("Turning on/off volatile encryption keys is not supported in express local encryption mode.");
    else
      Report("Turning on/off volatile encryption keys require that the crypto user be logged in. Please login and "
             "use the \"modify\" command to set the volatile encryption keys on your newly created logical drive. "
             "For example \"ld 1 modify volatileencryptionkeys=on\" or \"ld 1 modify volatileencryptionkeys=off\"");
    return;
  }
  if (!drive->HasOperation(kDriveOptionsOperation)) {
    CError::PrintOperationNotSupported(m_printer, drive, kDriveOptionsOperation);
    // The print helper is handed the printer, the drive and the operation, not this object, so the
    // failure has to be recorded by hand.
    m_error = true;
    return;
  }
  // The typed word is translated to the attribute value the operation expects. "off" sends this
  // one argument; "on" may gain a second one below.
  Arguments arguments = {{kVolatileKey, CMFacade::TranslateParameterValue(kVolatileKey, value)}};
  if (value == "on") {
    // The key is backed up as it becomes volatile whenever the operation
    // offers the backup.
    const Common::shared_ptr<Core::Capability> keys = FindParameter(drive, kDriveOptionsOperation, kVolatileKey);
    // Walks the offer downwards: the key parameter, then its instance for the true value, then
    // what hangs below that. If the parameter is not found, the empty handle is passed on and the
    // test below fails quietly.
    const Common::shared_ptr<Core::Capability> on =
        keys ? CMFacade::FindCapabilityInstanceForValue(keys, kVolatileKey, kVolatileKeyTrue) : keys;
    // The range must be tested before Begin is dereferenced, as the true value may have nothing
    // below it. The first entry alone is searched for the backup action; without it "on" is sent
    // with the key argument only.
    if (on && on->Begin() != on->End() &&
        AnyCapabilityInstanceHasAttribute(*on->Begin(), kVolatileKeyAction, kVolatileKeyActionBackup))
      arguments.push_back({kVolatileKeyAction, kVolatileKeyActionBackup});
  }
  Run(drive, kDriveOptionsOperation, arguments);
}

void EncryptionKeywords::VolatileKeyAction() {
  // The result is not used, because m_error is assigned afresh below; a missing login is told by
  // the crypto login test instead.
  ImplicitLogin();
  std::string value = TakeParameterValue(m_utils.m_parameters, "volatileencryptionkeyaction", "");
  m_error = m_utils.ReportUnusedParameters();
  m_utils.RequireTargetType(m_error, kLogicalDriveType, kLogicalDriveMessage);
  // Rewritten before translation and validation, so "default" takes the same path as "restore",
  // with no question asked.
  if (value == "default") value = "restore";
  if (m_error) return;
  const Common::shared_ptr<Core::Device> drive = First();
  const Common::shared_ptr<Core::Device> controller = Controller();
  if (!IsCryptoLoginInForce(controller)) {
    Report("Performing volatile encryption keys actions require that the crypto user be logged in.");
    return;
  }
  // Checked before the value, because the list of options is read from this operation. So even "?"
  // needs the login and a drive that offers the action.
  if (!drive->HasOperation(kKeyActionOperation)) {
    const std::string status = drive->GetValueFor(kVolatileStatus);
    // An absent or no-op status explains nothing, so the general message is used. Another status
    // is the reason itself and is printed as text.
    if (!drive->HasAttribute(kVolatileStatus) || status == kVolatileStatusNoOp) {
      CError::PrintOperationNotSupported(m_printer, drive, kKeyActionOperation);
      m_error = true;
    } else {
      Report(MapString(status));
    }
    return;
  }
  // An empty action goes to the operation, which answers it.
  const std::string action = CMFacade::TranslateParameterValue(kVolatileKeyAction, value);
  if (!value.empty() && value != "backup" && value != "restore" && value != "remove") {
    const std::string options = CMFacade::FormatParameterOptions(
        FindParameter(drive, kKeyActionOperation, kVolatileKeyAction), kVolatileKeyAction,
        Common::shared_ptr<Core::Device>(), "", "", false);
    if (value == "?")
      m_printer.PrintLine(options);
    else
      Report("Invalid parameters. volatileencryptionkeyaction\n" + options);
    return;
  }
  // A drive that waits for its key has it only in the backup: removed, the
  // key and the drive's data are gone for good (a lost key's drive, such
  // as a volatile-key drive after a power loss: encryption-lab's slot 2
  // "ld 4 modify volatileencryptionkeyaction=remove"), so that removal
  // asks first. A key the controller holds stays there: its backup goes
  // unasked.
  if (value == "remove" && drive->HasAttributeAndIs(kKeyWait, kKeyWaitTrue)) {
    // Unlike in VolatileKeys, m_forced is handed to the helper, so "forced" skips the question
    // here. A refusal comes back in m_error.
    ConfirmUnlessForced(m_error, m_forced,
                        "The volatile key of " + GetLogicalDriveDisplayName(drive, 0) +
                            " is lost from the controller: its backup on the remote key manager is its only copy. "
                            "Removing the backup destroys the key, and the data in the logical drive will become "
                            "inaccessible. Continue? (y/n)");
    if (m_error) return;
  }
  Run(drive, kKeyActionOperation, {{kVolatileKeyAction, action}});
}

void EncryptionKeywords::InstantSecureErase() {
  ImplicitLogin();
  // A false result means the keyword came with a value, so a form such as "instantsecureerase=on"
  // is refused and does not count as consent.
  if (!TakeFlagParameter(m_utils.m_parameters, "instantsecureerase"))
    Report("Invalid parameters. instantsecureerase does not take any values.\n");
  m_utils.RequireTargetType(m_error, kLogicalDriveType, kLogicalDriveMessage);
  const Common::shared_ptr<Core::Device> controller = Controller();
  if (!m_error) {
    if (!m_loginFailed && IsExpressLocalEncryption(controller))
      Report("Performing instant secure erase is not supported in express local encryption mode.");
    // This asks for an encryption login, not for the crypto user as the two methods above do.
    // m_error is set by hand because the message is left out when the failed login is already
    // known.
    if (!m_error && !IsEncryptionLoginInForce(controller)) {
      m_error = true;
      if (!m_loginFailed) Report(MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN));
    }
  }
  if (m_loginFailed || m_error) return;
  // A left-over parameter is told, and the question still asked: nothing
  // is erased whatever the answer.
  m_utils.CheckUnusedParameters(m_error);
  if (!m_forced &&
      !ConfirmOne("Instant Secure Erase will cause the logical drive to lose all its data. Continue? (y/n)"))
    return;
  // Stops a command with a left-over parameter even after a yes or with "forced", which skips the
  // question but not this test.
  if (m_error) return;
  // No drive is passed, unlike with Run: the operation goes through m_utils, which holds the
  // selected devices.
  m_utils.PerformOperation(kCryptoEraseOperation, CMFacade::ParameterList());
}
