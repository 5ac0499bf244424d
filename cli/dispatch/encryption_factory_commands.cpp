// "clearencryptionconfig": a controller's encryption back to its factory
// state, every secret, key and password on it cleared. Encrypted logical
// drives stop it unless the tool runs offline and the master key is given,
// which then travels to the controller as the proof it checks.
#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/session/executor_state.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/framework/change_record.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;

constexpr char kEncryptedDrives[] =
    "All encrypted logical drives must be deleted from this controller before attempting to clear the encryption "
    "configuration.";
constexpr char kMasterKeyRequired[] = "The masterkey must be provided using the \"masterkey=\" parameter.";
constexpr char kClearWarning[] =
    "Clearing the encryption configuration will clear all secrets, keys and passwords from the controller, including "
    "the crypto user password, and places it in a factory-new state. All data on any attached encrypted logical "
    "drives will be inaccessible until a crypto officer turns on the encryption again. Continue? (y/n)";
constexpr char kRemoteKeyWarning[] =
    "The remote master key in the key manager is different from the one currently being used by the controller or is "
    "missing from the key manager. Data loss could happen should the current keys being wrapped by the master keys "
    "are moved to another controller or performing a clear encryption configuration. Continue? (y/n)";
constexpr char kNeverSetUp[] = "Encryption must be enabled using the \"enableencryption\" command.";

}  // namespace

void StorageCLI::ClearEncryptionConfig() {
  StorageUTILS& utils = *m_pUtils;
  const Common::shared_ptr<Core::Device> target = m_encryptionTarget;
  std::string masterKey = EncryptionFrame::TakeSecret(utils.m_parameters, "masterkey");
  const EncryptionFrame::SecretWipe wipe(masterKey);
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  const bool leftOver = utils.ReportUnusedParameters(true);
  if (!EncryptionFrame::IsController(m_printer, target) || leftOver) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  const bool offline = VLKSCL_PRIVATE::_gIsOfflineCLI;
  if (target->HasAttribute(AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT) &&
      ParseNumber(target->GetValueFor(AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT)) != 0) {
    if (!offline) {
      CError::PrintError(m_printer, kEncryptedDrives, "", 1);
      return;
    }
    if (masterKey.empty()) {
      CError::PrintError(m_printer, kMasterKeyRequired, "", 1);
      return;
    }
  }
  bool declined = false;
  if (!ConfirmUnlessForced(declined, forced, kClearWarning)) return;
  if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_KEK_MODE, AC::ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE) &&
      !ConfirmUnlessForced(declined, forced, kRemoteKeyWarning))
    return;
  if (!target->HasOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE)) {
    if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                  AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
      CError::PrintOperationNotSupported(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE);
    } else {
      CError::PrintError(m_printer, kNeverSetUp, "", 1);
    }
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      target->GetOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE);
  if (!operation) return;
  if (offline && !masterKey.empty()) {
    SetExplicitArgument(operation, Config::ATTR_NAME_KEK_NAME, masterKey);
  }
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  CMFacade(m_printer).CheckOperationReturn(target->Perform(operation));
  EncryptionFrame::Reread(target);
}
