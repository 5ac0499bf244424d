// "modify encryption=...": the encryption state of a controller with its
// EULA, master key name, key management mode and mixed volumes, and the
// procedures every encryption keyword shares.
//
// Every check is made before anything is sent. The operations then run in
// one order (master key name or key management mode, encryption state,
// mixed volumes), each only after the one before it succeeded; when a step
// fails, its error names the steps already applied and the one not made:
// the controller keeps them, and a master key it took cannot be read back
// to be written again.

#include <functional>
#include <utility>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/modify_encryption.h"

#include "cli/dispatch/encryption_login_port.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/interruption.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/device_finder.h"
#include "core/operation_return.h"
#include "operations/framework/change_record.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Cap = Interface::NIMBMod::Capability;

// Runs "modify encryption=..." and holds the helpers that the keywords in the other source files
// call too. Setup takes its parameters out of m_utils.m_parameters, lets the checks gather
// refusals in m_error, asks its questions and returns before the first operation if m_error is
// set. After that, step carries out each change through Run and notes it in a ChangeRecord, while
// applied collects the wording that FailureAfter needs. Run, Report and CheckLength print their
// own errors and set m_error, so callers test that flag or the returned bool and print nothing
// more.
char const* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
char const* const kLogicalDriveType = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

char const* const kSupported = AC::ATTR_NAME_ENCRYPTION_SUPPORTED;
char const* const kSupportedTrue = AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE;
char const* const kOneButton = AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE;
char const* const kOneButtonTrue = AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE;
char const* const kOfficerSet = AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET;
char const* const kOfficerSetFalse = AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE;
char const* const kDriveCount = AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT;
// The value of "localkeymanagermode" is translated to a value of this attribute. It is also the
// argument of the key manager operation and the key by which Setup finds the matching branch of
// that operation's capability tree.
char const* const kStandalone = AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED;
char const* const kStandaloneTrue = AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
char const* const kEnabled = AC::ATTR_NAME_ENCRYPTION_ENABLED;
char const* const kEnabledTrue = AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;
char const* const kEnabledFalse = AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE;
char const* const kMixed = AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED;
char const* const kMixedTrue = AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE;
char const* const kMixedFalse = AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE;
// Carries the master key as an argument of both the key name operation and the key manager
// operation.
char const* const kKekName = Config::ATTR_NAME_KEK_NAME;
char const* const kVolatile = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
char const* const kVolatileTrue = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE;
char const* const kVolatileBackup = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP;
char const* const kVolatileBackupTrue = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE;

char const* const kKeyNameOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME;
char const* const kKeyManagerOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER;
char const* const kEnableOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE;
char const* const kMixedOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS;

// Starts with a newline so that it can be appended straight to a refusal: "Invalid parameters.
// encryption" is followed by the list of options on the lines below.
const char kOnOff[] = "\nAvailable options are:\n   on\n   off";

// The match is exact, so an empty string is neither. Optional parameters must therefore be tested
// for empty before this is asked, or leaving one out would be refused.
bool IsOnOff(const std::string& value) { return value == "on" || value == "off"; }

// Searches depth-first and returns the first match: each child is compared before its own subtree
// is entered. The node passed in is not compared itself, and it must not be empty because it is
// dereferenced at once. An empty pointer means that no node below it matches.
Common::shared_ptr<Core::Capability> FindNode(const Common::shared_ptr<Core::Capability>& node,
                                              const std::string& attributeName) {
  for (Core::Capability::Iterator it = node->Begin(); it != node->End(); ++it) {
    if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == attributeName) return *it;
    Common::shared_ptr<Core::Capability> below = FindNode(*it, attributeName);
    if (below) return below;
  }
  return Common::shared_ptr<Core::Capability>();
}

// Some logical drive of the controller keeps volatile data keys that are
// backed up to the remote key manager.
bool HasBackedUpVolatileKeys(const Common::shared_ptr<Core::Device>& controller) {
  // Only the existence of a match matters to the caller, so the search stops at the first one and
  // the drive itself is dropped.
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, kLogicalDriveType));
  finder.AddCriterion(Core::Attribute(kVolatile, kVolatileTrue));
  finder.AddCriterion(Core::Attribute(kVolatileBackup, kVolatileBackupTrue));
  return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::kDepthFirst));
}

}  // namespace

// Keeps references to the command's objects, which must outlive this one. GetUtils() is
// dereferenced here, so the utilities must exist before a keyword object is built.
EncryptionKeywords::EncryptionKeywords(StorageCLI& cli, CLIPrinter& printer, bool forced)
    : m_cli(cli), m_utils(*cli.GetUtils()), m_printer(printer), m_forced(forced) {}

// ---- Shared procedures ----------------------------------------------------

bool EncryptionKeywords::ImplicitLogin() {
  // The flag is cleared first because the port reports through it by reference, and a value from
  // an earlier call must not survive. It is separate from the returned result: Setup looks only at
  // the flag, while FirmwareLock needs both.
  m_loginFailed = false;
  return GetEncryptionLoginPort().Login(m_cli, true, m_loginFailed);
}

// Calling front() on an empty selection would be undefined, so an empty pointer stands for
// "nothing selected". Callers must rule that out before they dereference the result.
Common::shared_ptr<Core::Device> EncryptionKeywords::First() const {
  if (m_utils.m_selectedDevices.empty()) return Common::shared_ptr<Core::Device>();
  return m_utils.m_selectedDevices.front().first;
}

// With nothing selected the empty pointer is passed on, and GetControllerOfDevice is not called.
Common::shared_ptr<Core::Device> EncryptionKeywords::Controller() const {
  const Common::shared_ptr<Core::Device> first = First();
  return first ? GetControllerOfDevice(first) : first;
}

// An empty controller and a controller without the attribute both count as not being in this mode.
bool EncryptionKeywords::IsExpressLocalEncryption(const Common::shared_ptr<Core::Device>& controller) const {
  return controller && controller->HasAttributeAndIs(kOneButton, kOneButtonTrue);
}

// Prints and sets the flag but does not end the calling method. The next check has to test
// m_error, otherwise a second message follows the first.
void EncryptionKeywords::Report(const std::string& message) {
  CError::PrintError(m_printer, message, "", 1);
  m_error = true;
}

// Looks the operation up, sets the arguments, performs it and turns a failure into one printed
// error. Callers use the returned bool to stop a sequence and must not report the failure again.
bool EncryptionKeywords::Run(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
                             const Arguments& arguments, const std::string& failureMessage) {
  const Common::shared_ptr<Core::DeviceOperation> operation =
      device ? device->GetOperation(operationName) : Common::shared_ptr<Core::DeviceOperation>();
  // Two cases end here: a device that lacks the operation, and no device at all, for which there
  // is nothing to name in the message.
  if (!operation) {
    if (device) CError::PrintOperationNotSupported(m_printer, device, operationName);
    else CError::PrintError(m_printer, "Invalid target.", "", 1);
    m_error = true;
    return false;
  }
  for (const auto& argument : arguments)
    SetExplicitArgument(operation, argument.first, argument.second);
  const Core::OperationReturn result = device->Perform(operation);
  // Cleared before the result is examined, so that success and failure alike leave no master key
  // behind as an argument of the operation object.
  operation->ClearArguments();
  if (result.IsSuccess()) return true;
  // An empty failureMessage selects the facade's own text for this result. FailureAfter relies on
  // this when it returns an empty string.
  if (failureMessage.empty()) {
    CMFacade(m_printer).CheckOperationReturn(result);
  } else {
    CError::PrintError(m_printer, failureMessage, "", 1);
  }
  m_error = true;
  return false;
}

// Gives the node whose limits a value is checked against before sending. The root of the tree is
// only the starting point and is not compared with attributeName.
Common::shared_ptr<Core::Capability> EncryptionKeywords::FindParameter(
    const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
    const std::string& attributeName) const {
  const Common::shared_ptr<Core::DeviceOperation> operation =
      device ? device->GetOperation(operationName) : Common::shared_ptr<Core::DeviceOperation>();
  if (!operation) return Common::shared_ptr<Core::Capability>();
  const Common::shared_ptr<Core::Capability> root = operation->GetCapabilities(device);
  if (!root) return root;
  return FindNode(root, attributeName);
}

bool EncryptionKeywords::CheckLength(const std::string& text, const Common::shared_ptr<Core::Capability>& node,
                                     const std::string& word) {
  // LengthRefusal answers with the text to print, and an empty text means that the length is
  // accepted.
  const std::string refusal = EncryptionFrame::LengthRefusal(node, text, word);
  if (refusal.empty()) return true;
  Report(refusal);
  return false;
}

void EncryptionKeywords::ShowMasterKeyWarning(const Common::shared_ptr<Core::Device>& controller,
                                              const std::string& masterKey) {
  // The notice comes first and is wrapped to 79 columns; the record with the key follows through
  // the login port.
  m_printer.Print(WrapText(EncryptionFrame::kRecordMasterKeyNotice, "", 79));
  GetEncryptionLoginPort().PrintMasterKeyInfo(m_cli, controller, masterKey);
}

// A step that fails after an earlier one took says what stays in force:
// the failure alone would hide a half-done change (a master key set,
// encryption not turned on).
std::string EncryptionKeywords::FailureAfter(const std::vector<std::string>& applied, const std::string& notMade) {
  // Nothing was applied, so there is nothing to list. The empty string makes Run fall back to the
  // facade's failure text.
  if (applied.empty()) return "";
  std::string text = std::string(CMFacade::kCommandFailedMessage) +
                     "\nThese changes were applied before the failure and stay in force: ";
  // Entries are joined by "; " and closed by a full stop. With "the master key was set" and
  // "encryption was turned on" applied, the list reads "the master key was set; encryption was
  // turned on. Mixed volumes were not turned on."
  for (std::size_t i = 0; i < applied.size(); ++i) text.append(i == 0 ? "" : "; ").append(applied[i]);
  return text.append(". ").append(notMade);
}

// ---- "encryption" ----------------------------------------------------------

void EncryptionKeywords::Setup() {
  // The result is not used here. A failed login is picked up from m_loginFailed further down,
  // after the parameters and the target have been checked.
  ImplicitLogin();
  // Each known word is taken out of the parameter list, so whatever remains is a left-over for
  // CheckUnusedParameters. A new parameter of this keyword has to be taken before that call, or it
  // would be refused as unused.
  const std::string encryption = TakeParameterValue(m_utils.m_parameters, "encryption", "");
  const std::string mixedVolumes = TakeParameterValue(m_utils.m_parameters, "mixedvolumes", "");
  const std::string keyManagerMode = TakeParameterValue(m_utils.m_parameters, "localkeymanagermode", "");
  const std::string eula = TakeParameterValue(m_utils.m_parameters, "eula", "");
  std::string masterKey = EncryptionFrame::TakeSecret(m_utils.m_parameters, "masterkey");
  // Declared after masterKey so that it is destroyed first, on every return path, while the string
  // it was built on still exists.
  const EncryptionFrame::SecretWipe keyWipe(masterKey);
  const Common::shared_ptr<Core::Device> controller = First();

  // First() may have returned an empty pointer. Every use of controller below is behind !m_error
  // or after the final return, so the target check has to stay ahead of them.
  m_utils.CheckUnusedParameters(m_error, true);
  m_utils.RequireTargetType(m_error, kControllerType, "The specified target must be a controller.");
  // Sets the flag without printing a message here. It runs only when no earlier refusal was made.
  if (!m_error) m_error = m_loginFailed;
  if (!m_error && !controller->HasAttributeAndIs(kSupported, kSupportedTrue)) Report("Encryption not supported.");
  // This mode refuses the keyword whatever the values are. The flag is set before the parameters
  // are looked at, so the command stops even when none of the four tested values was given.
  if (!m_error && IsExpressLocalEncryption(controller)) {
    m_error = true;
    if (!masterKey.empty() || !mixedVolumes.empty() || !encryption.empty() || !keyManagerMode.empty())
      Report("This operation is not supported with the current configuration. Use the \"show\" command on devices "
             "to show additional details about the configuration.\nReason: " +
             MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE));
  }
  // Tested without regard to m_error, so a wrong value is named even after another refusal.
  // "encryption=?" also ends here and gets the options as part of the error.
  if (!IsOnOff(encryption)) {
    Report(std::string("Invalid parameters. encryption") + kOnOff);
  } else if (!m_error) {
    // The EULA word belongs to turning encryption on only: "on" needs exactly "yes", while "off"
    // together with any eula value is refused below.
    if (encryption == "on" && eula != "yes")
      Report(
          "Invalid parameters. eula\nAvailable options are:\n   yes\n\nYou must accept the EULA using the "
          "\"eula=yes\" option when turning encryption on. Use the \"controller slot=X show eula\" command to view "
          "the EULA.");
    // Applies to "on" and "off" alike. A controller that does not publish the attribute passes,
    // because the test asks for the attribute to be present and false.
    if (!m_error && controller->HasAttributeAndIs(kOfficerSet, kOfficerSetFalse))
      Report("Encryption must be enabled using the \"enableencryption\" command.");
  }
  if (!m_error) {
    if (encryption == "off" && !eula.empty()) {
      Report("Invalid parameters. eula\n");
    } else if (!mixedVolumes.empty() && !IsOnOff(mixedVolumes)) {
      // A question is answered with the plain options rather than an error, but the flag is still
      // set so that nothing is sent.
      if (mixedVolumes == "?") {
        m_printer.PrintLine(kOnOff);
        m_error = true;
      } else {
        Report(std::string("Invalid parameters. mixedvolumes") + kOnOff);
      }
    }
  }
  if (!m_error && !keyManagerMode.empty() && !IsOnOff(keyManagerMode))
    Report(std::string("Invalid parameters. localkeymanagermode") + kOnOff);
  if (!m_error) {
    // Turning encryption on with a key management mode needs a master key for either mode. The
    // ASCII test follows in the else branch, so only one of the two messages can appear.
    if (encryption == "on" && !keyManagerMode.empty() && masterKey.empty())
      Report("Invalid parameters. masterkey");
    else if (ContainsNonAsciiChar(masterKey))
      Report("Invalid parameters. masterkey  must only contain ASCII characters.");
  }

  // Asked only when there is something to lose: with a drive count of 4 the question appears, with
  // 0 it is skipped. The forced flag has already been tested here, so false is passed on.
  if (!m_error && !m_forced && encryption == "off" &&
      Common::StringToNumber<unsigned long long>(controller->GetValueFor(kDriveCount)) != 0) {
    ConfirmUnlessForced(m_error, false,
                        "Turning off encryption will cause all physical drives that are currently encrypted to be "
                        "inaccessible to the operating system. Continue? (y/n) ");
  }

  // Every limit the operations publish is checked before anything is sent.
  const bool setKeyName = encryption == "on" && !masterKey.empty() && keyManagerMode.empty();
  if (!m_error && setKeyName) {
    if (!controller->HasOperation(kKeyNameOperation)) {
      CError::PrintOperationNotSupported(m_printer, controller, kKeyNameOperation);
      m_error = true;
    } else {
      const Common::shared_ptr<Core::Capability> node = FindParameter(controller, kKeyNameOperation, kKekName);
      // Encryption turned on without the master key that was asked for
      // would leave its data under a key nobody recorded.
      if (!node)
        Report("The master key cannot be set on this controller: its key name operation takes no master key. "
               "Nothing was changed.");
      else if (node->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE))
        CheckLength(masterKey, node, "masterkey");
    }
  }
  // Computed even when no mode was given, but used only where keyManagerMode is not empty.
  const std::string standaloneValue = CMFacade::TranslateParameterValue(kStandalone, keyManagerMode);
  if (!m_error && !keyManagerMode.empty()) {
    if (!controller->HasOperation(kKeyManagerOperation)) {
      CError::PrintOperationNotSupported(m_printer, controller, kKeyManagerOperation);
      m_error = true;
    } else {
      const Common::shared_ptr<Core::Capability> modes = FindParameter(controller, kKeyManagerOperation, kStandalone);
      if (modes) {
        // The tree has one branch for each mode, and each branch may limit the key differently.
        // Only the branch whose value equals the chosen mode is examined, and the loops end at the
        // first refusal because they test m_error.
        for (Core::Capability::Iterator value = modes->Begin(); value != modes->End() && !m_error; ++value) {
          if ((*value)->GetValueFor(kStandalone) != standaloneValue) continue;
          for (Core::Capability::Iterator node = (*value)->Begin(); node != (*value)->End() && !m_error; ++node)
            if ((*node)->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE)) CheckLength(masterKey, *node, "masterkey");
        }
      }
    }
  }

  if (!m_error && !keyManagerMode.empty() && HasBackedUpVolatileKeys(controller)) {
    ConfirmUnlessForced(
        m_error, false,
        "At least one of your logical drives are using volatile data keys and the keys are backed up to the remote "
        "key manager currently. After you switch to the local key management mode, those data keys will no longer "
        "be backed up. When losing the power, the keys will be destroyed and the data in the logical drive will "
        "become inaccessible. Continue? (y/n)");
  }
  // The last exit before anything is sent. Every new check or question belongs above this line to
  // keep a refused command free of side effects.
  if (m_error) return;

  // What the controller took, for an interruption: each step runs whole
  // and is recorded as it is answered, and a signal that came before a
  // step is taken first. A master key cannot be read back to be written
  // again; the encryption state and mixed volumes are written back.
  Operations::ChangeRecord change;
  const std::string id = controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  // Runs one change as a unit. The checkpoint comes before the hold, so a pending signal is taken
  // while nothing of this step has been sent; the hold then covers both the run and its entry in
  // the record. A failed run is not recorded. An empty undo marks a change that cannot be written
  // back.
  const auto step = [&](const std::function<bool()>& run, const char* what, Operations::ChangeRecord::Undo undo) {
    Common::Interruption::CheckPoint();
    const Common::Interruption::Hold hold;
    if (!run()) return false;
    change.ChangedSetting(id, what, std::move(undo));
    return true;
  };
  // Writes value of name back through the operation, printing nothing.
  const auto writeBack = [controller](const char* operationName, const char* name, const std::string& value) {
    // Captures the controller pointer and the value by copy, so the closure does not depend on the
    // locals of Setup that supplied them.
    return [controller, operationName, name, value] {
      const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(operationName);
      if (!operation) return false;
      // Cleared before as well as after, so the write-back carries this one argument and nothing
      // from an earlier run.
      operation->ClearArguments();
      SetExplicitArgument(operation, name, value);
      const bool done = controller->Perform(operation).IsSuccess();
      operation->ClearArguments();
      return done;
    };
  };

  std::vector<std::string> applied;
  if (setKeyName) {
    // Captures by reference, which is sound because step calls it at once and does not keep it.
    // Only the undo function is stored.
    const auto name = [&] { return Run(controller, kKeyNameOperation, {{kKekName, masterKey}}); };
    if (!step(name, Operations::ChangeRecord::kWhatMasterKey, nullptr)) return;
    applied.push_back("the master key was set");
    if (controller->HasAttributeAndIs(kStandalone, kStandaloneTrue)) ShowMasterKeyWarning(controller, masterKey);
    // Reread before the enabled and mixed volumes tests below, which decide from the controller's
    // attributes whether a step is still needed.
    EncryptionFrame::Reread(controller);
  } else if (!keyManagerMode.empty()) {
    // No FailureAfter here: this is the first change of its path, so nothing can have been applied
    // yet. The empty text for "on" selects the facade's message.
    const std::string failure =
        keyManagerMode == "off"
            ? "The operation failed. Sentro was unable to retrieve the Array Controller Master Key from the Remote Key "
              "Manager. Please check your Sentro and remote key manager settings."
            : "";
    const auto choose = [&] {
      return Run(controller, kKeyManagerOperation, {{kStandalone, standaloneValue}, {kKekName, masterKey}}, failure);
    };
    if (!step(choose, Operations::ChangeRecord::kWhatKeyManagement, nullptr)) return;
    applied.push_back(keyManagerMode == "on" ? "local key management mode was turned on, with the master key"
                                             : "the remote key manager was chosen");
    // Shown for local key management only; with "off" the key is looked after by the remote key
    // manager.
    if (keyManagerMode == "on") ShowMasterKeyWarning(controller, masterKey);
    EncryptionFrame::Reread(controller);
  }

  // Sent only when the controller is in the opposite state. With "encryption=on" on a controller
  // that already has it enabled, the step is skipped without a message, applied is left as it was
  // and mixed volumes are still handled.
  if ((encryption == "on" && controller->HasAttributeAndIs(kEnabled, kEnabledFalse)) ||
      (encryption == "off" && controller->HasAttributeAndIs(kEnabled, kEnabledTrue))) {
    // Built before the run because Run needs the text in advance. It must be built from applied as
    // it stands now, without this step.
    const std::string failure =
        FailureAfter(applied, encryption == "on" ? "Encryption was not turned on." : "Encryption was not turned off.");
    const auto enable = [&] {
      return Run(controller, kEnableOperation, {{kEnabled, CMFacade::TranslateParameterValue(kEnabled, encryption)}},
                 failure);
    };
    const char* const what =
        encryption == "on" ? Operations::ChangeRecord::kWhatEncryptionOn : Operations::ChangeRecord::kWhatEncryptionOff;
    // The condition above proved that the controller was in the opposite state, so the value to
    // restore can be derived from the request: "on" is undone by writing "off".
    const std::string earlier = CMFacade::TranslateParameterValue(kEnabled, encryption == "on" ? "off" : "on");
    if (!step(enable, what, writeBack(kEnableOperation, kEnabled, earlier))) return;
    applied.push_back(encryption == "on" ? "encryption was turned on" : "encryption was turned off");
  }
  // An empty mixedVolumes matches neither half, so leaving the parameter out changes nothing. The
  // last step adds nothing to applied, since no later error would read it.
  if ((mixedVolumes == "off" && controller->HasAttributeAndIs(kMixed, kMixedTrue)) ||
      (mixedVolumes == "on" && controller->HasAttributeAndIs(kMixed, kMixedFalse))) {
    const std::string failure = FailureAfter(
        applied, mixedVolumes == "on" ? "Mixed volumes were not turned on." : "Mixed volumes were not turned off.");
    const auto mix = [&] {
      return Run(controller, kMixedOperation, {{kMixed, CMFacade::TranslateParameterValue(kMixed, mixedVolumes)}},
                 failure);
    };
    const std::string earlier = CMFacade::TranslateParameterValue(kMixed, mixedVolumes == "on" ? "off" : "on");
    if (!step(mix, Operations::ChangeRecord::kWhatMixedVolumes, writeBack(kMixedOperation, kMixed, earlier))) return;
  }
}
