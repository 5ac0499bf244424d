#include "operations/encryption/write_set_encryption_boot_password.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
const char* const kNotApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;

// Request state codes.
constexpr int kRemove = 0;
constexpr int kSuspend = 1;
constexpr int kResume = 2;

// The start the three filters share.
Core::FilterReturn LoggedInChecks(const Common::shared_ptr<Core::Device>& device) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
  if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
  return result;
}

// The start of the state and remove filters: a boot password must be set.
Core::FilterReturn BootPasswordSetChecks(const Common::shared_ptr<Core::Device>& device) {
  Core::FilterReturn result = LoggedInChecks(device);
  if (result.IsAvailable() && !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET))
    result.SetUnavailableReason(kNotApplicable);
  return result;
}

Core::OperationReturn TimedOut() {
  return EncryptionDetail::FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
}

class WriteSetEncryptionBootPasswordFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = LoggedInChecks(device);
    if (result.IsAvailable() && !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_ENABLED))
      result.SetUnavailableReason(kNotApplicable);
    // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD
    if (result.IsAvailable())
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetBootPassword);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(device);
    if (device->IsTrue(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD);
    return result;
  }
};

}  // namespace

// ---- Set --------------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionBootPassword::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_NEW_PASSWORD)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_NEW_PASSWORD, result);
    return result;
  }
  std::string password = GetArgument(Config::ATTR_NAME_NEW_PASSWORD);
  Encryption encryption(&controller);
  if (!encryption.IsLoginValid()) {
    result = TimedOut();
  } else {
    encryption.SetBootPassword(password, result);
  }
  Common::SecureClear(password);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionBootPassword::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> password = EncryptionDetail::StringClass(Config::ATTR_NAME_NEW_PASSWORD, true);
  EncryptionDetail::SetLengthLimits(*password, kMinimumLength, kMaximumLength);
  EncryptionDetail::AddInstance(*password, std::string(), false, false);
  root->AddChild(password);
  return root;
}

std::string WriteSetEncryptionBootPassword::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionBootPassword::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionBootPasswordFilter());
}

// ---- Suspend and resume -----------------------------------------------------

Core::OperationReturn WriteSetEncryptionEnableBootPassword::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, result);
    return result;
  }
  Encryption encryption(&controller);
  const std::string action = GetArgument(Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION);
  // Only the suspend text suspends; any other text, the resume among them,
  // resumes. Either is sent whatever the present state.
  const int state = action == Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND ? kSuspend : kResume;
  if (!encryption.IsLoginValid()) return TimedOut();
  encryption.SetBootPasswordState(state, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionEnableBootPassword::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> action =
      EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, false);
  const bool suspended = device && device->IsTrue(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD);
  EncryptionDetail::AddInstance(*action,
                                suspended ? Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME
                                          : Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND,
                                true, false);
  root->AddChild(action);
  return root;
}

std::string WriteSetEncryptionEnableBootPassword::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionEnableBootPassword::pFilterImpl() const {
  class WriteSetEncryptionEnableBootPasswordFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn result = BootPasswordSetChecks(device);
      if (!result.IsAvailable()) return result;
      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SUSPEND_RESUME_BOOT_PASSWORD
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSuspendResumeBootPassword);
      if (!result.IsAvailable()) return result;
      return FilterEncryptionCheckControllerLockout().Apply(device);
    }
  };
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEnableBootPasswordFilter());
}

// ---- Remove -----------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionRemoveBootPassword::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  if (!encryption.IsLoginValid()) return TimedOut();
  encryption.SetBootPasswordState(kRemove, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRemoveBootPassword::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteSetEncryptionRemoveBootPassword::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRemoveBootPassword::pFilterImpl() const {
  // The state operation's filter name, on a class of its own: no lock-out
  // step, a locked controller may have its boot password removed.
  class WriteSetEncryptionEnableBootPasswordFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn result = BootPasswordSetChecks(device);
      if (device->IsTrue(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD))
        result.SetUnavailableReason(kNotApplicable);
      if (!result.IsAvailable()) return result;
      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_REMOVE_BOOT_PASSWORD
      return FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanRemoveBootPassword);
    }
  };
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEnableBootPasswordFilter());
}

}  // namespace Operations
