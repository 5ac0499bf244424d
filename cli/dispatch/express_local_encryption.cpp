// "expresslocalencryption": the one-step encryption set-up of a controller
// that was never set up, through the set-up operation's automatic type. The
// operation generates the crypto-officer password, the recovery answer and
// the master key itself, so the command asks for no secret and shows none;
// it may encrypt the plaintext logical drives in the same run, the only
// moment that choice is offered. Every refusal comes before the operation
// runs, so a refused command leaves the controller untouched; a failure of
// the operation that left nothing changed is told as the one-button
// set-up not possible, one that left the controller changed says what it
// left: the set-up kept with the drives being encrypted and those that
// stay plaintext, or a set-up that could not be returned.
#include <string>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/capability_finder.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;

constexpr char kExpressWarning[] =
    "Express Local Encryption setup lets you enable encryption using Local Key Management Mode. If you choose this "
    "setup, you will not have a crypto officer password nor make changes to encryption configurations unless you "
    "Clear Encryption Configuration and start over. Furthermore, you will not be able to recover the data if you move "
    "your drives to a different controller. Continue? (y/n)";
constexpr char kEncodeQuestion[] =
    "When enabling express local encryption, this is the only opportunity to encrypt existing plaintext logical "
    "volumes. Would you like to encrypt existing plaintext logical volumes? (y/n)";
constexpr char kSetupKeptStart[] = "Encrypting the plaintext logical drives failed midway: ";
constexpr char kSetupKeptEnd[] = "The set-up was kept so that the drives being encrypted keep their keys.";

using Capability = Common::shared_ptr<Core::Capability>;

// True when the automatic set-up of the operation's tree offers to encode
// the plaintext logical drives.
bool OffersEncode(const Capability& root) {
  if (!root) return false;
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE));
  const Capability type = finder.FindFirst();
  if (!type) return false;
  const Capability automatic = CMFacade::FindCapabilityInstanceForValue(type, AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE,
                                                                        AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO);
  if (!automatic || automatic->Begin() == automatic->End()) return false;
  return AnyCapabilityInstanceHasAttribute(*automatic->Begin(), Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA,
                                           Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE);
}

}  // namespace

void StorageCLI::ExpressLocalEncryption() {
  StorageUTILS& utils = *m_pUtils;
  const Common::shared_ptr<Core::Device> target = m_encryptionTarget;
  const std::string encryptPlaintext = TakeParameterValue(utils.m_parameters, "encryptplaintext", "");
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");

  bool stop = false;
  utils.CheckUnusedParameters(stop, true);
  // StorageUTILS::RequireTargetType's test, made on the device this run
  // acts on.
  if (stop || !EncryptionFrame::IsController(m_printer, target)) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  if (!encryptPlaintext.empty() && encryptPlaintext != "yes") {
    CError::PrintError(m_printer, "Invalid parameters. encryptplaintext\nAvailable options are:\n   yes\n", "", 1);
    return;
  }
  if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
    CError::PrintError(m_printer, EncryptionFrame::kAlreadyInitialized, "", 1);
    return;
  }
  bool declined = false;
  if (!ConfirmUnlessForced(declined, forced, kExpressWarning)) return;
  if (!target->HasOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_MODE)) {
    CError::PrintOperationNotSupported(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      target->GetOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_MODE);
  if (!operation) {
    CError::PrintOperationNotSupported(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP);
    return;
  }
  SetExplicitArgument(operation, AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE, AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO);
  if (OffersEncode(operation->pCapabilities(target))) {
    // Declining the encoding only leaves the plain text volumes as they are.
    bool plainKept = false;
    if (encryptPlaintext == "yes" || ConfirmUnlessForced(plainKept, forced, kEncodeQuestion))
      SetExplicitArgument(operation, Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA, Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE);
  }

  // The names the drives have now, for the words of a set-up kept.
  const ChangeNames names(target);
  const Core::OperationReturn result = target->Perform(operation);
  if (result.IsSuccess()) return;
  if (result.HasAttribute(Config::ATTR_NAME_ENCRYPTION_SETUP_KEPT)) {
    // Told as not supported, a set-up kept after the controller took an
    // encode (a second encode refused) would hide that encryption is on
    // and which drives are being encrypted: the words say it.
    CError::PrintError(m_printer, std::string(kSetupKeptStart) + names.Describe(result, "changed") + " " + kSetupKeptEnd,
                       "", 1);
  } else if (result.HasAttribute(Config::ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED)) {
    // Told as not supported, a set-up whose return to factory state was
    // refused (an encrypted logical drive, no key) would hide a half set-up
    // controller: the words say it.
    CError::PrintError(m_printer, EncryptionFrame::kRollbackFailed, "", 1);
  } else {
    // The controller took none of the set-up or was returned to its
    // factory state: nothing is left changed.
    CError::PrintOperationNotSupported(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP);
  }
}
