#include "operations/encryption/write_set_encryption_firmware_lock.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"

namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace V = Interface::ConfigMod::VolumeEncryption;

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::AddInstance;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StringClass;

constexpr int kBootPasswordMinimum = 8;

char const* const kLockOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK;
char const* const kUnlockOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES;
char const* const kLockAction = Config::ATTR_NAME_ENCRYPTION_FWLOCK_ACTION;
constexpr char kLock[] = "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK";
constexpr char kUnlock[] = "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK";
char const* const kBootPassword = Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD;
char const* const kFirmwareLockedTrue = AC::ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE;
const char* const kUserPasswordSetTrue = V::ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE;
const char* const kNotApplicable = NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
const char* const kNoPasswordSet = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET;
const char* const kNotLoggedIn = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN;
const char* const kLoginTimeout = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT;
constexpr char kVolumesNotLocked[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED";
constexpr char kUnlockAttemptsExceeded[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED";

// Not a one-button set-up, encryption supported, passed and on.
Core::FilterReturn ApplyEncryptionOn(const Common::shared_ptr<Core::Device>& device, const char* offComment) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
  if (!result.IsAvailable()) return result;
  result = FilterEncryptionStatus().Apply(device);
  if (!result.IsAvailable()) return result;
  if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
    return Unavailable(kNotApplicable, offComment);
  return result;
}

class WriteSetEncryptionFirmwareLockFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplyEncryptionOn(device, "Encryption is not enabled");
    if (!result.IsAvailable()) return result;
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                   AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE) &&
        !device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, kUserPasswordSetTrue))
      return Unavailable(kNoPasswordSet);
    Encryption encryption(device);
    if (!encryption.IsLoggedIn()) return Unavailable(kNotLoggedIn);
    if (!encryption.IsLoginValid()) return Unavailable(kLoginTimeout);
    // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK
    return FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetFwlock);
  }
};

class WriteSetEncryptionUnlockVolumeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplyEncryptionOn(device, nullptr);
    if (!result.IsAvailable()) return result;
    result = FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    if (!result.IsAvailable()) return result;
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                   AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE))
      return Unavailable(kVolumesNotLocked);
    if (Encryption(device).AreBootPasswordUnlockAttemptsExhausted()) return Unavailable(kUnlockAttemptsExceeded);
    return result;
  }
};

}  // namespace

// ---- firmware lock ----

Core::OperationReturn WriteSetEncryptionFirmwareLock::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kLockAction)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kLockAction, result);
    return result;
  }
  const std::string action = GetArgument(kLockAction);
  // A text other than the two actions is refused: read as an unlock, a
  // mistyped "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCKED" would take the
  // firmware's protection against updates off and report success (input
  // handled unsafely).
  if (action != kLock && action != kUnlock) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kLockAction, result);
    return result;
  }
  Encryption(&controller).LockFirmware(action == kLock, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionFirmwareLock::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  const bool locked = device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, kFirmwareLockedTrue);
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> action = StringClass(kLockAction, false);
  AddInstance(*action, kLock, false, locked);
  AddInstance(*action, kUnlock, false, !locked);
  root->AddChild(action);
  return root;
}

std::string WriteSetEncryptionFirmwareLock::nameImpl() const { return kLockOperation; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionFirmwareLock::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionFirmwareLockFilter());
}

// ---- volume unlock ----

Core::OperationReturn WriteSetEncryptionUnlockVolumes::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kBootPassword)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kBootPassword, result);
    return result;
  }
  std::string password = GetArgument(kBootPassword);
  // A password longer than its 32-byte field is refused unsent: cut, a
  // longer wrong password would unlock on its first 32 bytes. A short one is
  // the controller's to refuse.
  if (password.size() > Encryption::kBootPasswordWidth) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kBootPassword, result);
  } else {
    Encryption(&controller).UnlockVolumes(password, result);
  }
  Common::SecureClear(password);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionUnlockVolumes::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> password = StringClass(kBootPassword, true);
  SetLengthLimits(*password, kBootPasswordMinimum, static_cast<int>(Encryption::kBootPasswordWidth));
  AddInstance(*password, std::string(), false, false);
  root->AddChild(password);
  return root;
}

std::string WriteSetEncryptionUnlockVolumes::nameImpl() const { return kUnlockOperation; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionUnlockVolumes::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionUnlockVolumeFilter());
}

}  // namespace Operations
