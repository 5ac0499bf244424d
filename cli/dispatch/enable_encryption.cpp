// "enableencryption": the first, manual set-up of a controller's
// encryption through its set-up operation. Every refusal comes before the
// operation runs, so a refused command leaves the controller untouched.
// The password given or typed is overwritten when the handler ends and is
// never printed.
#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "cli/words/text_helpers.h"
#include "cli/facade/value_helpers.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/capability_finder.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;

// The leading newline lets the same text follow an "Invalid parameters. ..." message and also
// stand alone as the answer to encryption=?.
constexpr char kOnOff[] = "\nAvailable options are:\n   on\n   off";
constexpr char kRemoteKeyFailed[] =
    "The operation failed. Sentro was unable to retrieve the Array Controller Master Key from the Remote Key Manager. "
    "Please check your Sentro and remote key manager settings.";
constexpr char kTurnOffWarning[] =
    "Turning off encryption will cause all physical drives that are currently encrypted to be inaccessible to the "
    "operating system. Continue? (y/n) ";

// The match is exact, so "ON" and an empty string both fail. Callers that accept an empty value
// have to test for it first.
bool IsOnOff(const std::string& value) { return value == "on" || value == "off"; }

using Capability = Common::shared_ptr<Core::Capability>;

// The children of parent whose own value (of name) is value.
std::vector<Capability> FindByNameAndValue(const Capability& parent, const std::string& attributeName,
                                           const std::string& value) {
  // Works in two steps: finds the first capability under parent that describes attributeName, then
  // keeps those of its children that carry the wanted value. A null parent or an undescribed
  // attribute gives an empty list, which callers read as "nothing published", not as an error.
  std::vector<Capability> found;
  if (!parent) return found;
  Core::CapabilityFinder finder(parent);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  const Capability parameter = finder.FindFirst();
  if (!parameter) return found;
  for (auto it = parameter->Begin(); it != parameter->End(); ++it) {
    if ((*it)->GetValueFor(attributeName) == value) found.push_back(*it);
  }
  return found;
}

// Returns the first match, or an empty handle when parent is null or has no such parameter, so
// results can be chained without a test in between.
Capability FindParameter(const Capability& parent, const std::string& attributeName) {
  if (!parent) return Capability();
  Core::CapabilityFinder finder(parent);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  return finder.FindFirst();
}

// Prints the length refusal of text against the limits of parameter;
// true when it is within them (or no limits are published).
bool WithinLimits(CLIPrinter& printer, const Capability& parameter, const std::string& text, const char* word) {
  // An empty refusal means the text is acceptable; anything else is printed as it stands with
  // error code 1, so a caller only has to return.
  const std::string refusal = EncryptionFrame::LengthRefusal(parameter, text, word);
  if (refusal.empty()) return true;
  CError::PrintError(printer, refusal, "", 1);
  return false;
}

}  // namespace

// Takes its parameters first, then collects refusals in stop, then asks for the password and the
// confirmation, checks lengths against the operation's capability tree, and only then sets
// arguments and performs. A new check belongs before Perform, and after the IsController test if
// it reads target.
void StorageCLI::EnableEncryption() {
  StorageUTILS& utils = *m_pUtils;
  const Common::shared_ptr<Core::Device> target = m_encryptionTarget;
  const std::string encryption = TakeParameterValue(utils.m_parameters, "encryption", "");
  std::string mixed = TakeParameterValue(utils.m_parameters, "mixedvolumes", "");
  std::string password = EncryptionFrame::TakeSecret(utils.m_parameters, "password");
  // Declared directly after the password is taken, so that each return below, early or late, runs
  // its clean-up. It also has to cover the text that GetPassword may later put into the same
  // string.
  const EncryptionFrame::SecretWipe wipe(password);
  // Leaving the parameter out means "on". An empty mode is still let through below: it skips the
  // mode and master key checks, and no standalone argument is set for it.
  const std::string localMode = TakeParameterValue(utils.m_parameters, "localkeymanagermode", "on");
  std::string masterKey = EncryptionFrame::TakeSecret(utils.m_parameters, "masterkey");
  const EncryptionFrame::SecretWipe keyWipe(masterKey);
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");

  bool stop = false;
  utils.CheckUnusedParameters(stop, true);
  if (!stop && !EncryptionFrame::IsController(m_printer, target)) stop = true;
  // These tests hang on stop because IsController must have accepted target before anything is
  // read from it.
  if (!stop && (!EncryptionFrame::SupportsEncryption(m_printer, target) ||
                !EncryptionFrame::IsNotInHbaMode(m_printer, target)))
    stop = true;
  if (!stop && target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                         AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
    CError::PrintError(m_printer, EncryptionFrame::kAlreadyInitialized, "", 1);
    stop = true;
  }
  // The list of options is given only once the controller has passed the tests above; on an
  // unsuitable controller the same question gets the refusal instead.
  if (!stop && encryption == "?") {
    m_printer.PrintLine(kOnOff);
    return;
  }
  if (!stop && !IsOnOff(encryption)) {
    CError::PrintError(m_printer, std::string("Invalid parameters. encryption") + kOnOff, "", 1);
    stop = true;
  }
  // Must run before mixed gets its default, since a non-empty value is how a given parameter is
  // recognised. With encryption=off, even mixedvolumes=off is refused.
  if (!stop && encryption == "off" && !mixed.empty()) {
    CError::PrintError(m_printer, "Invalid parameters. mixedvolumes\n", "", 1);
    stop = true;
  }
  if (mixed.empty()) mixed = "off";
  if (!IsOnOff(mixed)) {
    CError::PrintError(m_printer, std::string("Invalid parameters. mixedvolumes") + kOnOff, "", 1);
    stop = true;
  }
  if (!stop && !localMode.empty() && !IsOnOff(localMode)) {
    CError::PrintError(m_printer, std::string("Invalid parameters. localkeymanagermode") + kOnOff, "", 1);
    stop = true;
  }
  // As the mode defaults to "on", a plain encryption=on without a master key ends here. The key is
  // required for mode "off" as well.
  if (!stop && encryption == "on" && !localMode.empty() && masterKey.empty()) {
    CError::PrintError(m_printer, "Invalid parameters. masterkey", "", 1);
    stop = true;
  }
  if (stop) return;
  // The value TRUE has already been refused above, so a false firstSetUp means the attribute is
  // absent or holds something other than FALSE. In that case a given password is refused, and
  // without one the set-up goes on with no password argument.
  const bool firstSetUp = target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                                    AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE);
  if (firstSetUp) {
    // Asks twice for a new password if none was given and enforces the account rules, printing its
    // own refusal.
    if (!GetPassword(password, true, true)) return;
  } else if (!password.empty()) {
    CError::PrintError(m_printer, "Password already set. Use the setpasswd command to change the existing password.",
                       "", 1);
    return;
  }
  bool declined = false;
  // The question comes last in the condition, so it is put only when drives would be affected: a
  // count of "3" asks, while "0" or a missing count goes straight on.
  if (encryption == "off" && target->HasAttribute(AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT) &&
      Common::StringToNumber(target->GetValueFor(AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT)) != 0 &&
      !ConfirmUnlessForced(declined, forced, kTurnOffWarning))
    return;
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE);
  if (!operation) return;

  const Capability root = operation->pCapabilities(target);
  const std::vector<Capability> manuals =
      FindByNameAndValue(root, AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE, AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL);
  // The last manual entry is used if there are several. Without one the handle stays empty, and
  // the length checks below, which depend on it, are passed over.
  const Capability manual = manuals.empty() ? Capability() : manuals.back();
  if (manual && !WithinLimits(m_printer, FindParameter(manual, Config::ATTR_NAME_NEW_PASSWORD), password, "password")) return;
  // TranslateParameterValue of "localkeymanagermode" for the standalone mode.
  const char* standaloneValue = localMode == "off" ? AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE
                                                   : AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
  // The limits of the master key hang below the entry of the chosen key manager mode, so that
  // entry is looked up first and the key is measured against each match.
  if (encryption == "on" && !masterKey.empty() && manual) {
    for (const auto& mode : FindByNameAndValue(manual, AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standaloneValue)) {
      if (!WithinLimits(m_printer, FindParameter(mode, Config::ATTR_NAME_KEK_NAME), masterKey, "masterkey")) return;
    }
    if (ContainsNonAsciiChar(masterKey)) {
      CError::PrintError(m_printer, "Invalid parameters. masterkey  must only contain ASCII characters.", "", 1);
      return;
    }
  }

  if (!localMode.empty()) SetExplicitArgument(operation, AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standaloneValue);
  SetExplicitArgument(operation, AC::ATTR_NAME_ENCRYPTION_ENABLED,
                      encryption == "on" ? AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE : AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE);
  SetExplicitArgument(operation, AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                      mixed == "on" ? AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE
                                    : AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE);
  // Which key counts as already set depends on the mode: the local one for "on", the remote one
  // otherwise.
  const bool keySet = localMode == "on" ? target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET,
                                                                     AC::ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE)
                                        : target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET,
                                                                     AC::ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE);
  // A key is handed over only where the controller reports none for this mode. With mode "on" and
  // the local key reported as set, the argument is left out.
  if (!masterKey.empty() && (localMode == "on" || localMode == "off") && !keySet)
    SetExplicitArgument(operation, Config::ATTR_NAME_KEK_NAME, masterKey);
  if (firstSetUp) SetExplicitArgument(operation, Interface::ConfigMod::ArrayController::ATTR_NAME_NEW_PASSWORD, password);

  const Core::OperationReturn result = target->Perform(operation);
  if (!result.IsSuccess()) {
    // With remote key management every failure is told as the remote key
    // manager's, and only so.
    if (localMode == "off")
      CError::PrintError(m_printer, kRemoteKeyFailed, "", 1);
    else
      CMFacade(m_printer).CheckOperationReturn(result);
    // Told only as a failure, a set-up the controller refused midway whose
    // return to factory state it refused too (a key request, then the
    // reset refused) would hide a half set-up controller.
    if (result.HasAttribute(Config::ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED)) CError::PrintError(m_printer, EncryptionFrame::kRollbackFailed, "", 1);
    // A failed set-up must not end with error code 0. A code set by the reports above is kept; 0
    // becomes 1.
    if (CError::GetErrorCode() == 0) CError::SetErrorCode(1);
    return;
  }
  // Local mode only: the key is shown so that the user can record it, which has to happen before
  // keyWipe overwrites it on return.
  if (!masterKey.empty() && localMode == "on") {
    m_printer.Print(WrapText(EncryptionFrame::kRecordMasterKeyNotice, "", 79));
    PrintMasterKeyInfo(target, masterKey);
  }
}
