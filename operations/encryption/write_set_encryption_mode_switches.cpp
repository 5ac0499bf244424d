/*
 * Changes one part of a controller's encryption mode at a time: on or off, mixed volumes, or local
 * or remote key management. The mode command carries all three settings together, so each visit
 * first reads the two it is not asked to change, then takes the requested one from its argument
 * and sends the full set through Encryption::SetMode. Two of the operations may send a master key
 * name before the mode. Each filter begins with the same crypto-officer check and ends with the
 * lockout check, and the capability methods publish the choices along with the present state.
 */
#include "operations/encryption/write_set_encryption_mode_switches.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/global_capability_mask.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::AddInstance;
using EncryptionDetail::DriveFacts;
using EncryptionDetail::ReadDriveFacts;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::KeyNameFits;
using EncryptionDetail::kKeyNameListedMaximum;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StandaloneModeClass;
using EncryptionDetail::StringClass;

char const* const kEnableName = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE;
char const* const kMixedName = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS;
char const* const kKeyManagerName = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER;
constexpr char kRemoteKeySetFalse[] = "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE";
constexpr char kLocalKeySetFalse[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_FALSE";
const char* const kHasEncryptedVolumes = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE;
constexpr char kBootPasswordSet[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_BOOT_PASSWORD_SET";
constexpr char kKeysNotReady[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_NOT_READY";
constexpr char kKeysMissing[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_MISSING";

// The checks every mode switch starts with: the crypto officer's, with a
// role that may set the mode.
Core::FilterReturn ApplySetUpAndLogin(const Common::shared_ptr<Core::Device>& device) {
  // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_MODE
  return ApplyCryptoOfficerFilters(device, Config::kCapabilityCanSetMode);
}

// Decides whether encryption may be switched on or off. The checks run in a fixed order and the
// first that fails supplies the reason. A controller with both encrypted volumes and a boot
// password, for instance, reports the volumes if encryption is on and offline support is off.
class WriteSetEncryptionModeEnableFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplySetUpAndLogin(device);
    if (!result.IsAvailable()) return result;
    const DriveFacts facts = ReadDriveFacts(device);
    const bool enabledNow =
        device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    // Encrypted volumes block the switch only while encryption is on, since the switch then
    // offered is the one to off. With m_EnableOfflineSupport set they do not block it.
    if (facts.encrypted && enabledNow && !Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport)
      return Unavailable(kHasEncryptedVolumes);
    if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET,
                                  AC::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE))
      return Unavailable(kBootPasswordSet);
    if (facts.transforming) return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    // Matters only while encryption is off, when the switch would turn it on. A controller that
    // lacks the attribute passes, because the test needs the FALSE text to be present.
    if (!enabledNow && device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED,
                                                 AC::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE))
      return Unavailable(kKeysNotReady);
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

// Needs no drive facts: neither encrypted nor transforming drives hold back a change of the
// mixed-volumes setting, only the role check and the lockout do.
class WriteSetEncryptionModeMixedVolsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplySetUpAndLogin(device);
    if (!result.IsAvailable()) return result;
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

// Unlike the on/off filter, this one tests the drives whether or not encryption is enabled. A
// transforming array is reported ahead of missing keys when both apply.
class WriteSetEncryptionModeKeyManagerFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplySetUpAndLogin(device);
    if (!result.IsAvailable()) return result;
    const DriveFacts facts = ReadDriveFacts(device);
    if (facts.transforming) return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    // A drive whose key is absent blocks the change of key management, whichever direction is
    // wanted.
    if (facts.withoutKey) return Unavailable(kKeysMissing);
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

// The argument name as a two-valued setting: true exactly for its TRUE
// text, false for any other; its absence is put on the result, which then
// is returned as it is.
bool ReadChoice(const Core::DeviceOperation& operation, const char* name, const char* trueText, bool& value,
                Core::OperationReturn& result) {
  if (!operation.HasArgument(name)) {
    // The value is left as the caller set it, so it may be used only after a true return. A FALSE
    // text still returns true: the return says that the argument was there, not what it held.
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
    return false;
  }
  value = operation.GetArgument(name) == trueText;
  return true;
}

// Builds the class for a key name typed by the user. The limits published here describe the input;
// the length is judged again by KeyNameFits when the operation runs.
Common::shared_ptr<Core::Capability> KeyNameClass(int minimum, int maximum) {
  Common::shared_ptr<Core::Capability> key = StringClass(Config::ATTR_NAME_KEK_NAME, true);
  SetLengthLimits(*key, minimum, maximum);
  AddInstance(*key, std::string(), false, false);
  return key;
}

}  // namespace

// ---- encryption on or off ----

Core::OperationReturn WriteSetEncryptionModeEnable::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  // Starting values only. Both are replaced by the reads below before a command uses them, and
  // since the reads are joined by a short circuit, the second is not tried when the first fails.
  bool standalone = true, mixed = false;
  // A failed read stops here: a mode built from guessed settings (local,
  // not mixed) would switch a remote or mixed controller to local and
  // unmixed, unasked.
  if (!encryption.ReadStandaloneMode(result, standalone) || !encryption.ReadMixedVolumesEnabled(result, mixed))
    return result;
  bool enable = false;
  if (!ReadChoice(*this, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE, enable, result))
    return result;
  // A key name counts only when encryption is being switched on. Given along with the FALSE text,
  // it is ignored and no key command goes out.
  std::string keyName = enable && HasArgument(Config::ATTR_NAME_KEK_NAME) ? GetArgument(Config::ATTR_NAME_KEK_NAME)
                                                                          : std::string();
  // Kept apart from the string because a name can be given and yet be empty. Testing
  // keyName.empty() would treat that case as no name at all.
  const bool keyNameGiven = enable && HasArgument(Config::ATTR_NAME_KEK_NAME);
  // The key manager is asked only when switching on under remote management, so switching off does
  // not depend on its answer. A failure here also holds back the key name and the mode below.
  if (enable && !standalone) encryption.CheckKeyManagerStatus(result);
  if (result.IsSuccess() && keyNameGiven) {
    // Replaces the result with a failure, which makes the IsSuccess test before SetMode skip the
    // mode command. Encryption is then not switched on with the old key name in place of the
    // refused one.
    if (!KeyNameFits(keyName, standalone)) result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
    else encryption.SetKEK(keyName, standalone, result);
  }
  // No path returns between reading the name and this line, so it is wiped after success, refusal
  // and failure alike. A return added in between would have to wipe it too.
  Common::SecureClear(keyName);
  // Only the last setting is new. Switching on a remote, mixed controller sends mixed true,
  // standalone false and enable true, so the first two stay as they were read.
  if (result.IsSuccess()) encryption.SetMode(false, mixed, standalone, enable, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeEnable::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  const bool enabled =
      device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
  // Both attributes must be present with these texts. A controller that does not report its remote
  // key state is not counted as lacking a key.
  const bool remoteWithoutKey =
      device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE) &&
      device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, kRemoteKeySetFalse);
  // Not the negation of a remote test: if the mode attribute is absent, neither this nor
  // remoteWithoutKey is true, and no key name is offered.
  const bool local = device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                               AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
  const bool localWithoutKey = local && device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, kLocalKeySetFalse);

  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> state = StringClass(AC::ATTR_NAME_ENCRYPTION_ENABLED, false);
  // Built directly rather than through AddInstance, because the key name class must hang below
  // this very instance: a name goes with switching on, never with switching off.
  Common::shared_ptr<Core::Capability> on(
      new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE), true, enabled));
  // The two cases differ. Under local management a missing key asks for a name even if encryption
  // is already on; under remote management only while it is off. A controller that is off, local
  // and has its key gets no name class.
  if ((!enabled && remoteWithoutKey) || localWithoutKey) on->AddChild(KeyNameClass(8, kKeyNameListedMaximum));
  state->AddChild(on);
  // The present state is marked on one of the two instances: enabled on the TRUE one above, its
  // negation here. TRUE remains the default in either state.
  AddInstance(*state, AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE, false, !enabled);
  root->AddChild(state);
  return root;
}

std::string WriteSetEncryptionModeEnable::nameImpl() const { return kEnableName; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeEnable::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeEnableFilter());
}

// ---- mixed volumes ----

Core::OperationReturn WriteSetEncryptionModeMixedVols::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  bool standalone = true, enabled = false;
  // A failed read stops here: a mode built from guessed settings could switch encryption off.
  if (!encryption.ReadStandaloneMode(result, standalone) || !encryption.ReadEncryptionEnabled(result, enabled))
    return result;
  bool mixed = false;
  if (!ReadChoice(*this, AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                  AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, mixed, result))
    return result;
  // For an enabled controller under remote management asked for mixed volumes, this sends mixed
  // true, standalone false, enabled true. The command is sent even if the setting already has the
  // requested value.
  encryption.SetMode(false, mixed, standalone, enabled, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeMixedVols::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  // This helper hands back a plain bool, which is enough for marking the present choice. The visit
  // method uses the Read form instead, because it must tell a failed read from an answer before
  // sending a mode.
  const bool mixed = Encryption(device).IsMixedVolumesEnabled();
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> setting = StringClass(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, false);
  AddInstance(*setting, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, false, mixed);
  // FALSE is the default whatever the controller's present setting; only the last argument follows
  // that setting.
  AddInstance(*setting, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE, true, !mixed);
  root->AddChild(setting);
  return root;
}

std::string WriteSetEncryptionModeMixedVols::nameImpl() const { return kMixedName; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeMixedVols::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeMixedVolsFilter());
}

// ---- local or remote key management ----

Core::OperationReturn WriteSetEncryptionModeKeyManager::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  bool enabled = false, mixed = false;
  // A failed read stops here: counted as off and not mixed, the mode
  // command would switch encryption off on an enabled controller.
  if (!encryption.ReadEncryptionEnabled(result, enabled) || !encryption.ReadMixedVolumesEnabled(result, mixed))
    return result;
  bool local = false;
  if (!ReadChoice(*this, AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                  AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE, local, result))
    return result;
  // Looks at the key of the management asked for, not of the one in use. Moving from local to
  // remote with only a local key set gives false here, and a key name is then required. An
  // unreported key state counts as not set.
  const bool keySet = local ? controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET,
                                                           AC::ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE)
                            : controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET,
                                                           AC::ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE);
  // A name given, even empty, is sent: the controller judges it.
  const bool keyNameGiven = HasArgument(Config::ATTR_NAME_KEK_NAME);
  // Stops before any command goes out, so the controller is not moved to a key management for
  // which it has no key name. With the key already set, a name is optional and replaces the old
  // one.
  if (!keySet && !keyNameGiven) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_KEK_NAME, result);
    return result;
  }
  if (keyNameGiven) {
    std::string keyName = GetArgument(Config::ATTR_NAME_KEK_NAME);
    // Refused in the key-name command's place: the mode is still read again below.
    if (!KeyNameFits(keyName, local)) result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
    else encryption.SetKEK(keyName, local, result);
    Common::SecureClear(keyName);
  }
  // The mode is read again after the key name, whatever its outcome; after
  // a failure nothing more is sent. A failed read counts as local, so a
  // request for remote management still gets its mode command; the read's
  // failure then ends the run unless the mode command failed too (its own
  // failure is told). Ended in success, a run whose controller did not
  // answer the read would pass for one whose mode is known to be set.
  bool standaloneNow = true;
  // Kept in a separate result so that a failed read cannot overwrite the outcome of the key name
  // command, which is looked at first.
  Core::OperationReturn read(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const bool modeRead = encryption.ReadStandaloneMode(read, standaloneNow);
  if (!result.IsSuccess()) return result;
  // The mode goes out only if it differs. A local controller asked for local with a new name gets
  // the key command alone; asked for remote, it gets the mode command too, with enabled and mixed
  // as read at the start.
  if (standaloneNow != local) encryption.SetMode(false, mixed, local, enabled, result);
  // Covers a failed read after which all that was sent succeeded. A request for local management
  // sends no mode command in that case, and the read's failure becomes the answer.
  if (!modeRead && result.IsSuccess()) return read;
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeKeyManager::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  // Only the present mode is needed to build the choice, so the plain bool form of the query
  // serves here as it does for mixed volumes.
  const bool local = Encryption(device).IsStandaloneMode();
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(StandaloneModeClass(local, false));
  return root;
}

std::string WriteSetEncryptionModeKeyManager::nameImpl() const { return kKeyManagerName; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeKeyManager::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeKeyManagerFilter());
}

}  // namespace Operations
