#include "operations/encryption/encryption_filters.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;


}  // namespace

Core::FilterReturn FilterEncryptionCheckControllerOneButtonMode::Apply(Common::shared_ptr<Core::Device> device) {
  if (device && device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
                                          AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE)) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE,
                       "The controller has been set up in One Button encryption mode",
                       "Disable One Button Encryption by performing a factory reset");
  }
  return Core::FilterReturn();
}

Core::FilterReturn FilterEncryptionStatus::Apply(Common::shared_ptr<Core::Device> device) {
  if (!device || !device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED,
                       "Encryption is not supported on this controller", nullptr);
  }
  if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED)) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED,
                       "The Encryption Selftest failed on the controller - ID Controller (dwEncryptionStatus & BIT3)",
                       "Replace the controller");
  }
  return Core::FilterReturn();
}

Core::FilterReturn FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result = FilterEncryptionStatus().Apply(device);
  if (!result.IsAvailable()) return result;
  if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                 AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET,
                       "There is no password set for the crypto officer on this controller",
                       "Initialize the controller encryption setup");
  }
  Encryption encryption(device);
  if (!encryption.IsLoggedIn()) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN,
                       "There is no encryption user logged in on this controller", "Log in to the controller");
  }
  if (!encryption.IsLoginValid()) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT,
                       "There is an encryption user logged in on this controller but the login has timed out",
                       "Log in to the controller");
  }
  return result;
}

Core::FilterReturn FilterEncryptionCheckPrivilege::Apply(Common::shared_ptr<Core::Device>) {
  return Core::FilterReturn();
}

Core::FilterReturn FilterEncryptionCheckPrivilege::Apply(Common::shared_ptr<Core::Device> device, std::uint32_t mask) {
  Encryption encryption(device);
  if (!encryption.HasRoleCapability(mask)) {
    return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE,
                       "The logged in user does not have the ability to run the requested operation - "
                       "ENCRYPTION_ROLE_ATTRIBUTES",
                       "Logout and then log back in as the CRYPTO user");
  }
  return Core::FilterReturn();
}

Core::FilterReturn ApplyCryptoOfficerFilters(const Common::shared_ptr<Core::Device>& device, std::uint32_t capability) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
  if (!result.IsAvailable()) return result;
  result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
  if (!result.IsAvailable()) return result;
  return FilterEncryptionCheckPrivilege().Apply(device, capability);
}

Core::FilterReturn Unavailable(const char* reason, const char* comment, const char* advice) {
  Core::FilterReturn result;
  result.SetUnavailableReason(reason);
  if (comment != nullptr) result.SetComment(comment);
  if (advice != nullptr) result.SetFixAdvice(advice);
  return result;
}

}  // namespace Operations
