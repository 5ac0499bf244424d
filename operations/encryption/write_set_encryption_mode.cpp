#include "operations/encryption/write_set_encryption_mode.h"

#include <optional>

#include "common/interruption.h"
#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/global_capability_mask.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_auto_setup.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using EncryptionDetail::AddInstance;
using EncryptionDetail::DriveFacts;
using EncryptionDetail::ReadDriveFacts;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::KeyNameFits;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StandaloneModeClass;
using EncryptionDetail::StringClass;

class WriteSetEncryptionModeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (!result.IsAvailable()) return result;
    result = FilterEncryptionStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                  AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
      Encryption encryption(device);
      if (!encryption.IsLoggedIn()) {
        Core::FilterReturn refused;
        refused.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN);
        return refused;
      }
      if (!encryption.IsLoginValid()) {
        Core::FilterReturn refused;
        refused.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
        return refused;
      }
      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_MODE
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetMode);
      if (!result.IsAvailable()) return result;
    }
    if (ReadDriveFacts(device).transforming) {
      Core::FilterReturn refused;
      refused.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
      return refused;
    }
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

// A two-valued argument: absent, its TRUE text, its FALSE text, or
// anything else (counted as false, as the mode command takes it).
enum class Choice { kAbsent, kTrue, kFalse, kInvalid };

}  // namespace

Core::OperationReturn WriteSetEncryptionMode::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);

  const auto choice = [this](const char* name, const char* trueText, const char* falseText) {
    if (!HasArgument(name)) return Choice::kAbsent;
    const std::string text = GetArgument(name);
    if (text == trueText) return Choice::kTrue;
    if (text == falseText) return Choice::kFalse;
    return Choice::kInvalid;
  };
  if (HasArgumentAndIs(AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE, AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO)) {
    const bool encodeGiven = HasArgument(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA);
    return RunAutomaticSetup(controller, encodeGiven,
                             encodeGiven ? GetArgument(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA) : std::string());
  }
  const Choice enable = choice(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE,
                               AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE);
  const Choice local = choice(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                              AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,
                              AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE);
  const Choice mixed = choice(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                              AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE,
                              AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE);
  bool standalone = true, enabled = false, mixedVolumes = false;
  // A failed read stops here: the readers' stand-ins (local, off, not
  // mixed) would switch an enabled controller off in the mode command.
  if (!encryption.ReadModeSettings(standalone, enabled, mixedVolumes, result)) return result;

  const bool firstSetUp = controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                                       AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE);
  const bool localKeySet =
      controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, AC::ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE);
  const bool remoteKeySet =
      controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, AC::ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE);
  const bool keyNameGiven = HasArgument(Config::ATTR_NAME_KEK_NAME);
  const bool encryptedDrive = ReadDriveFacts(controller.GetSelf()).encrypted;
  std::string keyName = keyNameGiven ? GetArgument(Config::ATTR_NAME_KEK_NAME) : std::string();

  // A first set-up, for an interruption: from its first send on, the
  // controller is returned to its factory state, as a refusal midway
  // returns it. A signal that came before is taken before that send.
  std::optional<ChangeRecord> change;
  if (firstSetUp) change.emplace();
  // The controller writes taken before the set-up's first send.
  const unsigned writesBefore = Common::Interruption::WritesTaken();
  const auto recordFirstSetUp = [&] {
    if (!change) return;
    Common::Interruption::CheckPoint();
    change->Changed(controller.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), [&encryption] {
      Core::OperationReturn back(Ret::ATTR_VALUE_STATUS_SUCCESS);
      encryption.ReturnToFactory(std::string(), back);
      encryption.Logout();
      return back.IsSuccess();
    });
  };
  bool sentSomething = false;
  if (HasArgument(Config::ATTR_NAME_NEW_PASSWORD)) {
    std::string password = GetArgument(Config::ATTR_NAME_NEW_PASSWORD);
    if (Encryption::IsValidPassword(password)) {
      recordFirstSetUp();
      encryption.SetPassword(Encryption::kRoleCrypto, Encryption::kRoleCrypto, password, true, result);
      sentSomething = true;
    } else {
      result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    }
    Common::SecureClear(password);
  } else if (!enabled && firstSetUp) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_NEW_PASSWORD, result);
  }

  if (result.IsSuccess() && encryptedDrive && !Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport) {
    if (enable == Choice::kFalse) {
      result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE);
    } else if (enable == Choice::kInvalid) {
      // An enabled text that is neither value passes the test above and
      // then counts as off in the mode command: "yes" would switch
      // encryption off over the encrypted logical drive, outside offline
      // support. Refused where the off value is.
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_ENCRYPTION_ENABLED, result);
    }
  }
  if (result.IsSuccess() && enable == Choice::kTrue) {
    const bool required = (!localKeySet && local == Choice::kTrue) || (!remoteKeySet && local == Choice::kFalse);
    if (required && !keyNameGiven) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_KEK_NAME, result);
    } else if (required && keyName.empty()) {
      result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
    } else if (local == Choice::kInvalid && !remoteKeySet && keyName.empty()) {
      // A standalone text that is neither value asks for no key name and
      // then counts as remote in the mode command: "remote" would switch a
      // controller without a remote key to remote key management with no
      // key name, where the remote value asks for one. Refused there.
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, result);
    }
  }
  if (local != Choice::kAbsent) standalone = local == Choice::kTrue;
  if (result.IsSuccess() && !keyName.empty()) {
    if (!standalone) encryption.CheckKeyManagerStatus(result);
    // A key name over its field fails here, where the key-name command
    // would cut it (KeyNameFits says why it is not cut).
    if (result.IsSuccess() && !KeyNameFits(keyName, standalone))
      result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
    if (result.IsSuccess()) {
      if (!sentSomething) recordFirstSetUp();
      encryption.SetKEK(keyName, standalone, result);
      sentSomething = true;
    }
  }
  Common::SecureClear(keyName);
  if (mixed != Choice::kAbsent) mixedVolumes = mixed == Choice::kTrue;
  if (enable != Choice::kAbsent) enabled = enable == Choice::kTrue;
  if (result.IsSuccess()) {
    if (!sentSomething) recordFirstSetUp();
    encryption.SetMode(false, mixedVolumes, standalone, enabled, result);
    sentSomething = true;
  }

  // The set-up is whole and stays, or its refusal undoes it below, whole.
  if (change) change->Settle();
  if (change && sentSomething && result.IsSuccess())
    change->ChangedSetting(controller.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kWhatEncryptionSetUp);
  if (firstSetUp && !result.IsSuccess()) {
    // A failed first set-up returns the controller to its factory state,
    // also when the controller took none of its writes.
    const Common::Interruption::Hold hold;
    const bool tookSome = Common::Interruption::WritesTaken() != writesBefore;
    Core::OperationReturn rollback(Ret::ATTR_VALUE_STATUS_SUCCESS);
    encryption.ReturnToFactory(std::string(), rollback);
    // A refused return is said where the controller took part of the
    // set-up: it keeps that part (the password it took before its key-name
    // command was refused), which a bare failure would hide. Where it took
    // nothing, there is nothing left to tell.
    if (!rollback.IsSuccess() && tookSome) {
      result.SetAttribute(Core::Attribute(Config::ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED,
                                          Config::ATTR_VALUE_ENCRYPTION_ROLLBACK_FAILED_TRUE));
    }
    encryption.Logout();
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionMode::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Encryption encryption(device);
  const bool standalone = encryption.IsStandaloneMode();
  const bool enabled = encryption.IsEncryptionEnabled();
  const bool mixedVolumes = encryption.IsMixedVolumesEnabled();
  const bool passwordSet = device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                                     AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE);
  const bool bootPasswordSet =
      device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, AC::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE);
  const DriveFacts facts = ReadDriveFacts(device);

  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> type = StringClass(AC::ATTR_NAME_ENCRYPTION_SETUP_TYPE, false);
  Common::shared_ptr<Core::Capability> manual(
      new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL), true, false));
  if (!passwordSet) {
    Common::shared_ptr<Core::Capability> password = StringClass(Config::ATTR_NAME_NEW_PASSWORD, true);
    SetLengthLimits(*password, 8, 16);
    AddInstance(*password, std::string(), false, false);
    manual->AddChild(password);
  }
  Common::shared_ptr<Core::Capability> mixed = StringClass(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, false);
  AddInstance(*mixed, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, false, mixedVolumes);
  AddInstance(*mixed, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE, true, !mixedVolumes);
  manual->AddChild(mixed);
  if (!enabled || (!bootPasswordSet &&
                   (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport || !facts.encrypted))) {
    Common::shared_ptr<Core::Capability> enable = StringClass(AC::ATTR_NAME_ENCRYPTION_ENABLED, false);
    AddInstance(*enable, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE, true, enabled);
    AddInstance(*enable, AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE, false, !enabled);
    manual->AddChild(enable);
  }
  if (!facts.withoutKey) {
    // An empty name is each mode's default.
    manual->AddChild(StandaloneModeClass(standalone, true));
  }
  Common::shared_ptr<Core::Capability> automatic(
      new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO), false, false));
  if (!FindEncodableLogicalDrives(device).empty()) {
    Common::shared_ptr<Core::Capability> encode = StringClass(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA, false);
    AddInstance(*encode, Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE, true, false);
    AddInstance(*encode, Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE, false, false);
    automatic->AddChild(encode);
  }
  type->AddChild(automatic);
  type->AddChild(manual);
  root->AddChild(type);
  return root;
}

std::string WriteSetEncryptionMode::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_MODE; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeFilter());
}

}  // namespace Operations
