#include "operations/encryption/write_set_encryption_local_kek_cache.h"

#include <algorithm>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"

namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::AddInstance;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::StringClass;

constexpr std::uint32_t kControlCacheEnabled = 0x1;

char const* const kOperationName = Config::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE;
char const* const kEnable = Config::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE;
char const* const kEnableTrue = Config::ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE;
constexpr char kEnableFalse[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE";
constexpr char kCacheEnabledTrue[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED_TRUE";
const char* const kAttempts = AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS;
const char* const kInterval = AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL;
const char* const kNotApplicable = NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;

class WriteSetEncryptionLocalKEKCacheFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (!result.IsAvailable()) return result;
    result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (!result.IsAvailable()) return result;
    if (!Encryption(device).IsLocalKEKCacheSupported())
      return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "Controller reports no support");
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                   AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE))
      return Unavailable(kNotApplicable, "Encryption not in remote mode");
    if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE))
      return Unavailable(kNotApplicable, "Encryption not enabled");
    // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEK_CACHE
    result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanSetLocalKekCache);
    if (!result.IsAvailable()) return result;
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

// A retry setting's class: its limits and its present value, held inside
// them, as current and as the default value.
Common::shared_ptr<Core::Capability> RetryClass(const char* name, std::uint16_t minimum, std::uint16_t maximum,
                                                std::uint16_t present) {
  Common::shared_ptr<Core::Capability> retry = StringClass(name, true);
  retry->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, std::to_string(maximum)));
  retry->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, std::to_string(minimum)));
  const std::uint16_t shown = std::max(std::min(present, maximum), minimum);
  Common::shared_ptr<Core::Capability> instance(
      new Core::CapabilityInstance(Core::AttributeValue(std::to_string(shown)), false, true));
  instance->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, std::to_string(shown)));
  retry->AddChild(instance);
  return retry;
}

// The text as a retry setting, read as a decimal number: leading blanks
// skipped, an optional sign, the digits up to the first other character
// ("5abc" is 5); text without a digit, the empty text included, is 0. A
// number no 16-bit field holds is refused: read into the field it would be
// sent as another ("65597" as 61, "-1" as 65535).
bool ReadRetrySetting(const std::string& text, std::uint16_t& value) {
  if (!Common::string_utils_internal::ScanDecimal(text).hasDigits) {
    value = 0;
    return true;
  }
  return Common::TryStringToNumber(text, value);
}

}  // namespace

Core::OperationReturn WriteSetEncryptionLocalKEKCache::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  Encryption::LocalKekCacheAttributes cache;
  encryption.SenseLocalKEKCacheAttributes(cache, result);
  if (!cache.supported) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
  std::uint32_t control = cache.flags;
  std::uint16_t attempts = cache.currentAttempts;
  std::uint16_t interval = cache.currentInterval;
  if (HasArgument(kEnable)) {
    const std::string text = GetArgument(kEnable);
    if (text == kEnableTrue) {
      control |= kControlCacheEnabled;
    } else if (text == kEnableFalse) {
      control = 0;
    } else {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kEnable, result);
      return result;
    }
  }
  const struct {
    const char* name;
    std::uint16_t* value;
  } settings[] = {{kAttempts, &attempts}, {kInterval, &interval}};
  for (const auto& setting : settings) {
    if (!HasArgument(setting.name)) continue;
    if (!ReadRetrySetting(GetArgument(setting.name), *setting.value)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, setting.name, result);
      return result;
    }
  }
  if (!encryption.IsLoginValid())
    return FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  encryption.SetLocalKEKCache(control, attempts, interval, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionLocalKEKCache::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Encryption::LocalKekCacheAttributes cache;
  Core::OperationReturn scratch;
  Encryption(device).SenseLocalKEKCacheAttributes(cache, scratch);
  if (!cache.supported) return root;
  const bool enabled = device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, kCacheEnabledTrue);
  Common::shared_ptr<Core::Capability> enable = StringClass(kEnable, false);
  Common::shared_ptr<Core::Capability> on(
      new Core::CapabilityInstance(Core::AttributeValue(kEnableTrue), true, enabled));
  if (cache.attemptsPresent)
    on->AddChild(RetryClass(kAttempts, cache.minimumAttempts, cache.maximumAttempts, cache.currentAttempts));
  if (cache.intervalPresent)
    on->AddChild(RetryClass(kInterval, cache.minimumInterval, cache.maximumInterval, cache.currentInterval));
  enable->AddChild(on);
  AddInstance(*enable, kEnableFalse, false, !enabled);
  root->AddChild(enable);
  return root;
}

std::string WriteSetEncryptionLocalKEKCache::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionLocalKEKCache::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLocalKEKCacheFilter());
}

}  // namespace Operations
