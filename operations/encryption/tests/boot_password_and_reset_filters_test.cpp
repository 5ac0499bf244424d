// The availability of the boot password state and removal operations and
// of the role reset, on slot 1 of encryption-lab.json (whose crypto officer
// holds every capability), with the controller's encryption attributes set
// by hand for each case: which state refuses which operation, and with
// what reason and comment.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_boot_password.h"
#include "operations/encryption/write_set_encryption_roles.h"

namespace {

using Attributes = std::map<std::string, std::string>;
const char* const kNotApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;

// Encryption on, a crypto officer password and a boot password set, not
// suspended, the controller not locked.
const Attributes kUsable = {
    {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
    {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED"},
    {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
    {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE"},
    {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
    {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
    {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_FALSE"},
    {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"}};

class BootPasswordAndResetFiltersTest : public EncryptionLabLogFixture {};

TEST_F(BootPasswordAndResetFiltersTest, EachStateRefusesWithItsReason) {
  enum class Op { kState, kRemove, kReset };
  const struct {
    const char* name;
    Op op;
    Attributes changes;  // an empty value removes the attribute
    bool loggedIn;
    std::string reason;  // empty: available
    std::string comment;
  } cases[] = {
      {"state", Op::kState, {}, true, "", ""},
      {"state, no boot password", Op::kState, {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", ""}}, true, kNotApplicable, ""},
      {"state, locked", Op::kState, {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
       true, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED",
       "The controller is locked (boot password missing) - ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & "
       "BIT1)"},
      {"state, locked and suspended", Op::kState,
       {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"}},
       true, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED",
       "The controller is locked (boot password missing) - ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & "
       "BIT1)"},
      {"state, encryption off", Op::kState, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}, true,
       "", ""},
      {"remove", Op::kRemove, {}, true, "", ""},
      {"remove, locked", Op::kRemove,
       {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}}, true, "", ""},
      {"remove, encryption off", Op::kRemove, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
       true, "", ""},
      {"remove, no boot password", Op::kRemove, {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", ""}}, true, kNotApplicable,
       ""},
      {"remove, suspended", Op::kRemove,
       {{"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"}},
       true, kNotApplicable, ""},
      // The suspended state's reason replaces the earlier one; the earlier
      // comment stays.
      {"remove, suspended, not supported", Op::kRemove,
       {{"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"},
        {"ATTR_NAME_ENCRYPTION_SUPPORTED", ""}},
       true, kNotApplicable, "Encryption is not supported on this controller"},
      {"reset", Op::kReset, {}, true, "", ""},
      {"reset, encryption off", Op::kReset, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}, true,
       kNotApplicable, ""},
      {"reset, only the user password", Op::kReset,
       {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", ""},
        {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"}},
       true, "", ""},
      {"reset, no password", Op::kReset, {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", ""}}, true,
       "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET", ""},
      {"reset, nobody logged in", Op::kReset, {}, false, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN", ""},
  };
  const Common::shared_ptr<Core::Device> controller = m_controllers.at(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Encryption::ForgetAllLogins();
    if (c.loggedIn) LogIn(1, "Crypto#Lab1");
    Attributes attributes = kUsable;
    for (const auto& [name, value] : c.changes) attributes[name] = value;
    for (const auto& [name, value] : attributes) {
      controller->RemoveAttribute(name);
      if (!value.empty()) controller->SetAttribute(Core::Attribute(name, value));
    }
    std::unique_ptr<Core::DeviceOperation> operation;
    switch (c.op) {
      case Op::kState: operation.reset(new Operations::WriteSetEncryptionEnableBootPassword()); break;
      case Op::kRemove: operation.reset(new Operations::WriteSetEncryptionRemoveBootPassword()); break;
      case Op::kReset: operation.reset(new Operations::WriteSetEncryptionResetRoles()); break;
    }
    const Core::FilterReturn result = operation->pFilter()->Apply(controller);
    EXPECT_EQ(c.reason.empty(), result.IsAvailable());
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(c.comment, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
  }
}

}  // namespace
