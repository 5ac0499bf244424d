#include "operations/encryption/write_set_encryption_controller_password_skip.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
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

constexpr std::uint32_t kSkipBit = 0x2;

class WriteSetEncryptionControllerPasswordSkipFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionStatus().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    Encryption encryption(device);
    const auto refuse = [&result](const char* reason, const char* comment) {
      result.SetUnavailableReason(reason);
      result.SetComment(comment);
    };
    if (result.IsAvailable() && device->IsFalse(AC::ATTR_NAME_ENCRYPTION_ENABLED))
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
             "Encryption has not been enabled on this controller");
    if (result.IsAvailable() && !device->IsFalse(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE,
             "This operation is only valid in remote key manager mode");
    if (result.IsAvailable() && !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED))
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "The boot time array controller password is not set");
    if (result.IsAvailable() && !encryption.IsLocalKEKCacheSupported())
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
             "This controller reports it does not support a local key cache - ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES. "
             "A local key cache is required for this operation");
    if (result.IsAvailable() && device->IsFalse(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED))
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_DISABLED,
             "The local key cache must be enabled for this operation");
    if (result.IsAvailable() && device->IsFalse(AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED))
      refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
             "The controller reports it does not support this operation - pIDControllerBuffer->pbFeaturesSupported[8] "
             "& BIT6");
    if (result.IsAvailable()) {
      Encryption::LocalKekCacheAttributes cache;
      Core::OperationReturn read(Ret::ATTR_VALUE_STATUS_SUCCESS);
      encryption.SenseLocalKEKCacheAttributes(cache, read);
      if (cache.currentAttempts == 0) {
        refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO,
               "The local key cache retries must be set to a value greater than 0");
      } else if (!cache.persistenceSupported) {
        refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "The local key cache does not support persistence");
      }
    }
    if (result.IsAvailable())
      result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetLocalKekCache);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(device);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionControllerPasswordSkip::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  Encryption::LocalKekCacheAttributes cache;
  encryption.SenseLocalKEKCacheAttributes(cache, result);
  if (!(cache.supported && cache.persistenceSupported) || !result.IsSuccess())
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
  std::uint32_t control = cache.flags;
  const std::string value = GetArgument(Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD);
  if (HasArgument(Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD) &&
      value == Config::ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE) {
    control |= kSkipBit;
  } else if (HasArgument(Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD) &&
             value == Config::ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE) {
    control &= ~kSkipBit;
  } else {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD,
                    result);
    return result;
  }
  if (!encryption.IsLoginValid())
    return EncryptionDetail::FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  encryption.SetLocalKEKCache(control, cache.currentAttempts, cache.currentInterval, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionControllerPasswordSkip::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  const bool enabled = device && device->IsTrue(AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED);
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> skip =
      EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, false);
  EncryptionDetail::AddInstance(*skip, Config::ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE, false, enabled);
  EncryptionDetail::AddInstance(*skip, Config::ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE, true, !enabled);
  root->AddChild(skip);
  return root;
}

std::string WriteSetEncryptionControllerPasswordSkip::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionControllerPasswordSkip::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionControllerPasswordSkipFilter());
}

}  // namespace Operations
