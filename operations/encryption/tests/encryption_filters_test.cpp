// The shared encryption filters and the key rescan's availability, on a
// controller whose encryption attributes each case sets by hand: the first
// failing check decides, with its reason, comment and fix advice.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/mod_root.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/write_set_encryption_login.h"
#include "operations/encryption/write_set_encryption_rescan_keys.h"
#include "schema/array_controller.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
using Attributes = std::map<std::string, std::string>;

// The baseline every case starts from: support, a passed self-test, a crypto officer password,
// encryption on and, through standalone mode FALSE, a remote key manager. It satisfies each check
// except the login itself, so a case lists only the attributes that differ. One-button mode, the
// user password and the login status are not in it.
const Attributes kUsable = {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                            {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED"},
                            {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                             "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
                            {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                            {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                             "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"}};

class EncryptionFiltersTest : public ::testing::Test {
 protected:
  // Login state is kept outside the fixture object, so it is dropped before and after each test;
  // otherwise a login from one test could satisfy a check in the next.
  void SetUp() override {
    Encryption::ForgetAllLogins();
    root = (new Schema::ModRoot())->GetSelf();
    controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
  }
  void TearDown() override { Encryption::ForgetAllLogins(); }

  // kUsable with the changes; an empty value removes the attribute.
  void Set(const Attributes& changes) {
    // Starting from a copy of kUsable rewrites every baseline attribute on each call, so a case
    // that removed ATTR_NAME_ENCRYPTION_SUPPORTED does not affect the next one. An attribute
    // outside kUsable stays on the controller until it is removed by name, which is why the loops
    // below remove such attributes themselves.
    Attributes attributes = kUsable;
    for (const auto& [name, value] : changes) attributes[name] = value;
    for (const auto& [name, value] : attributes) {
      // Removing first makes the empty value work: nothing is set afterwards, so the attribute is
      // absent rather than present with empty text.
      controller->RemoveAttribute(name);
      if (!value.empty()) controller->SetAttribute(Core::Attribute(name, value));
    }
  }

  // Declared before root and controller, so it is constructed first and destroyed last, and
  // outlives both of them.
  qmvlk_test::FakeControllerScope scope;
  Common::shared_ptr<Core::Device> root;
  Common::shared_ptr<Schema::ArrayController> controller;
};

// The order of the checks is pinned by cases with two faults. The first lacks support and has a
// failed self-test, and must report the missing support, without advice; the third is logged in
// but has no password, and must report the password. The last two cases fix the time limit: 1199
// seconds still passes, 1200 is already too old.
TEST_F(EncryptionFiltersTest, LoggedInFilterReportsTheFirstMissingCondition) {
  const struct {
    const char* name;
    Attributes changes;
    bool loggedIn;
    std::uint64_t age;  // seconds since the login
    std::string reason;
    bool advice;
  } cases[] = {
      {"not supported, self-test failed",
       {{"ATTR_NAME_ENCRYPTION_SUPPORTED", ""},
        {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"}},
       true, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED, false},
      {"self-test failed", {{"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"}},
       false, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED, true},
      {"no password, though logged in", {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", ""}}, true, 0,
       Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET, true},
      {"nobody logged in", {}, false, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN, true},
      {"login 1200 seconds old", {}, true, 1200, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT, true},
      {"login 1199 seconds old", {}, true, 1199, "", false},
  };
  for (const auto& c : cases) {
    Encryption::ForgetAllLogins();
    // The filter itself writes this status when a login has lapsed, and Set does not reset it, so
    // it is cleared here to keep one case from leaking into another.
    controller->RemoveAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    Set(c.changes);
    if (c.loggedIn) {
      std::string password = "Crypto#Pw1";
      ASSERT_TRUE(Encryption(controller.get()).VerifyPassword(Encryption::kRoleCrypto, password)) << c.name;
      // Runs after the login so that the time counts towards its age. 1200 seconds become
      // 1,200,000,000 microseconds, held in 64 bits.
      scope.controller->SleepMicroseconds(c.age * 1000000);
    }
    const Core::FilterReturn result =
        Operations::FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    EXPECT_EQ(c.reason.empty(), result.IsAvailable()) << c.name;
    // For the available case the expected text is empty, so this comparison also shows that no
    // reason is given.
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.name;
    EXPECT_EQ(c.advice, result.HasAttribute(Core::FilterReturn::kFixAdviceName)) << c.name;
    // Refusing a lapsed login has a side effect: the filter marks the controller as timed out.
    if (c.age == 1200) {
      EXPECT_EQ(Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT,
                controller->GetValueFor(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
    }
  }
}

// No case logs in, so the available one shows that the rescan filter needs no login. The cases
// with two faults give the order: support, then one-button mode, then encryption enabled, then the
// key manager. A missing standalone attribute is refused like a local key manager; only an
// explicit FALSE passes.
TEST_F(EncryptionFiltersTest, KeyRescanNeedsEncryptionOnUnderARemoteKeyManager) {
  const struct {
    const char* name;
    Attributes changes;
    std::string reason;
  } cases[] = {
      {"remote key manager", {}, ""},
      {"local key manager",
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}},
       Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE},
      {"key manager unknown", {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", ""}},
       Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE},
      {"encryption off, local",
       {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}},
       Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
      {"one-button mode, encryption off",
       {{"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
       Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE},
      {"not supported, one-button mode",
       {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}},
       Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    // Not part of kUsable, so Set would leave it from the one-button cases and change the reason
    // of any case after them.
    controller->RemoveAttribute("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE");
    Set(c.changes);
    const Core::FilterReturn result = Operations::WriteSetEncryptionRescanKeys().pFilter()->Apply(controller);
    EXPECT_EQ(c.reason.empty(), result.IsAvailable()) << c.name;
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.name;
  }
  // The privilege filter's own Apply looks at nothing.
  Set({{"ATTR_NAME_ENCRYPTION_SUPPORTED", ""}});
  // The controller now lacks support, which the rescan filter above refuses, yet this filter still
  // reports available.
  EXPECT_TRUE(Operations::FilterEncryptionCheckPrivilege().Apply(controller).IsAvailable());
}

// Logging out: offered only while a login is cached and valid (a lapsed one
// is marked timed out); one password of either role is enough. The visit
// itself asks only for a cached credential, so a lapsed login is cleared.
TEST_F(EncryptionFiltersTest, LogoutIsOfferedForAValidLoginAndClearsAnyCachedOne) {
  // A lapsed login gives NOT_LOGGED_IN here, not the LOGIN_TIMEOUT of the first test. With neither
  // password set the missing password is reported, although nobody is logged in either, so that
  // check comes first.
  const struct {
    const char* name;
    Attributes changes;
    bool loggedIn;
    std::uint64_t age;
    std::string reason;
  } cases[] = {
      {"valid login", {}, true, 0, ""},
      {"only the user password set",
       {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"}},
       true, 0, ""},
      {"neither password set",
       {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE"}},
       false, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET},
      {"nobody logged in", {}, false, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN},
      {"login 1200 seconds old", {}, true, 1200, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN},
  };
  for (const auto& c : cases) {
    Encryption::ForgetAllLogins();
    controller->RemoveAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    // Like the login status, this is outside kUsable and would otherwise carry over from the case
    // that sets only the user password.
    controller->RemoveAttribute("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET");
    Set(c.changes);
    if (c.loggedIn) {
      std::string password = "Crypto#Pw1";
      ASSERT_TRUE(Encryption(controller.get()).VerifyPassword(Encryption::kRoleCrypto, password)) << c.name;
      scope.controller->SleepMicroseconds(c.age * 1000000);
    }
    Operations::WriteSetEncryptionLogout logout;
    // The filter has to run before the visit, because the visit clears the login and the status
    // that the filter is judged on.
    const Core::FilterReturn offered = logout.pFilter()->Apply(controller);
    EXPECT_EQ(c.reason.empty(), offered.IsAvailable()) << c.name;
    EXPECT_EQ(c.reason, offered.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.name;
    // Compares two truth values: the timed-out mark must be there at 1200 seconds and must be
    // absent in every other case.
    EXPECT_EQ(c.age == 1200, controller->GetValueFor(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS) ==
                                 Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT)
        << c.name;

    // Visited even where the filter refused. Success follows loggedIn, not reason: the login of
    // 1200 seconds is not offered a logout, but the visit still succeeds.
    const Core::OperationReturn result = logout.visit(*controller);
    EXPECT_EQ(c.loggedIn, result.IsSuccess()) << c.name;
    if (!c.loggedIn) {
      // The visit gives this reason even with neither password set, where the filter named the
      // missing password instead.
      EXPECT_EQ(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN,
                result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON))
          << c.name;
    }
    // A new Encryption object on the same controller sees the logout, since the login does not
    // live in the object. The status check after it covers the timed-out mark the filter may just
    // have written.
    EXPECT_FALSE(Encryption(controller.get()).IsLoggedIn()) << c.name;
    EXPECT_FALSE(controller->HasAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS)) << c.name;
  }
}

}  // namespace
