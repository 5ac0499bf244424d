#include "operations/encryption/write_set_encryption_roles.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_roles.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbReason = Interface::NIMBMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

using Config::RoleCapability;

std::string NameOf(const RoleCapability& capability) {
  return std::string(Config::kUserCapsNamePrefix).append(capability.name);
}
// ATTR_VALUE_ENCRYPTION_USER_CAPS_ X _TRUE or _FALSE, each a text equal to
// its name: ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_TRUE,
// ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE,
// ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_TRUE,
// ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_FALSE and so on.
std::string ValueOf(const RoleCapability& capability, bool on) {
  return std::string(Config::kUserCapsValuePrefix).append(capability.name).append(on ? "_TRUE" : "_FALSE");
}

// The checks both operations share; they differ in the comment on a
// disabled controller and in the capability the login must hold.
Core::FilterReturn RoleServicesChecks(const Common::shared_ptr<Core::Device>& device, const char* disabledComment,
                                      std::uint32_t capability) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
  if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(device);
  if (!result.IsAvailable()) return result;
  if (!device->IsTrue(AC::ATTR_NAME_ENCRYPTION_ENABLED)) {
    result.SetUnavailableReason(NimbReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    if (disabledComment != nullptr) result.SetComment(disabledComment);
    return result;
  }
  if (!device->IsTrue(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET) &&
      !device->IsTrue(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET)) {
    return result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
  }
  Encryption encryption(device);
  if (!encryption.IsLoggedIn())
    return result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
  if (!encryption.IsLoginValid())
    return result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
  return FilterEncryptionCheckPrivilege().Apply(device, capability);
}

class WriteSetEncryptionManageUserFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    return RoleServicesChecks(device, "Encryption is not enabled on the controller",
                              Config::kCapabilityCanDelegateService);
  }
};

class WriteSetEncryptionResetRolesFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    return RoleServicesChecks(device, nullptr, Config::kCapabilityCanRestoreDefaults);
  }
};

}  // namespace

// ---- Manage user ------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionManageUser::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, result);
    return result;
  }
  // A value shorter than four characters has no last four to read: it is
  // refused before anything is read or sent.
  for (const RoleCapability& capability : Config::kRoleCapabilities) {
    const std::string name = NameOf(capability);
    if (HasArgument(name) && GetArgument(name).size() < 4) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, name.c_str(), result);
      return result;
    }
  }
  Encryption encryption(&controller);
  // A role page that could not be read is that read's failure, with nothing
  // sent, not the two empty records of role 65535 and mask 0 the page's
  // accessors report: on those, CAN_SET_MODE FALSE for "user" would send
  // nothing and report success with the capability still held (a failure
  // told as success).
  std::vector<Encryption::RoleRecord> records;
  Core::OperationReturn read(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!encryption.ReadRoleRecords(records, read)) return read;
  // The last record with the text decides, as the controller lists it. A
  // text that names no record is role number 65535 with a present mask of
  // 0: a request, sent only when a capability is set TRUE, names that role
  // and the controller's answer decides.
  const std::string role = GetArgument(Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER);
  std::uint16_t roleNumber = 0xFFFF;
  // The present mask is the matched record's own, not the one at the
  // position of its role value: with a role of value 2 listed at position
  // 3, the mask of the role at position 2 would be written over its own.
  std::uint32_t present = 0;
  for (const Encryption::RoleRecord& record : records) {
    if (record.type != role) continue;
    roleNumber = static_cast<std::uint16_t>(record.value);
    present = record.capabilities;
  }
  std::uint32_t mask = present;
  for (const RoleCapability& capability : Config::kRoleCapabilities) {
    const std::string name = NameOf(capability);
    if (!HasArgument(name)) continue;
    // Set when the text ends in "TRUE" (ValueOf(capability, true) does),
    // cleared for any other.
    const std::string value = GetArgument(name);
    mask = value.compare(value.size() - 4, 4, "TRUE") == 0 ? (mask | capability.bit) : (mask & ~capability.bit);
  }
  if (mask != present) encryption.SetRoleServices(mask, roleNumber, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionManageUser::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> user =
      EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, false);
  Encryption encryption(device);
  // A role page that could not be read offers no role: its accessors' two
  // empty records would show every capability FALSE as the roles' state,
  // a read that failed told as a state.
  std::vector<Encryption::RoleRecord> records;
  Core::OperationReturn read(Ret::ATTR_VALUE_STATUS_SUCCESS);
  encryption.ReadRoleRecords(records, read);
  for (std::size_t i = 0; i < records.size(); ++i) {
    Common::shared_ptr<Core::Capability> instance(
        new Core::CapabilityInstance(Core::AttributeValue(records[i].type), i == 0, i == 0));
    for (const RoleCapability& capability : Config::kRoleCapabilities) {
      if (!capability.offered) continue;
      const std::string name = NameOf(capability);
      const bool on = (records[i].capabilities & capability.bit) != 0;
      Common::shared_ptr<Core::Capability> states = EncryptionDetail::StringClass(name.c_str(), false);
      EncryptionDetail::AddInstance(*states, ValueOf(capability, true), on, on);
      EncryptionDetail::AddInstance(*states, ValueOf(capability, false), !on, !on);
      instance->AddChild(states);
    }
    user->AddChild(instance);
  }
  root->AddChild(user);
  return root;
}

std::string WriteSetEncryptionManageUser::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionManageUser::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionManageUserFilter());
}

// ---- Reset roles --------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionResetRoles::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption(&controller).ResetRoleServices(result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionResetRoles::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteSetEncryptionResetRoles::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionResetRoles::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionResetRolesFilter());
}

}  // namespace Operations
