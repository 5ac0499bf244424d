// The refusals of the login and boot-password operations that need no
// request, against the simulated controllers of encryption-lab.json: a
// text the operation refuses as too long for its field is refused only
// where the request would go out, so a role whose attempts are used up and
// a login that is no longer valid are told first, as such.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_boot_password.h"
#include "operations/encryption/write_set_encryption_login.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Arguments = EncryptionLabLogFixture::Arguments;

class LoginBoundRefusalsTest : public EncryptionLabLogFixture {};

TEST_F(LoginBoundRefusalsTest, TheStateThatStopsTheRequestIsToldBeforeAnOverlongText) {
  const struct {
    const char* name;
    bool usedUpAttempts;  // the crypto officer's attempts at 0
    std::function<Core::DeviceOperation*()> make;
    Arguments arguments;
    const char* reason;
  } cases[] = {
      {"login, 17 bytes, attempts used up", true, [] { return new Operations::WriteSetEncryptionLogin(); },
       {{Config::ATTR_NAME_ENCRYPTION_MYROLE, Config::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO},
        {Config::ATTR_NAME_CURRENT_PASSWORD, "Crypto#Lab1xxxxxZ"}},
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED},
      {"boot password, 33 bytes, not logged in", false,
       [] { return new Operations::WriteSetEncryptionBootPassword(); },
       {{Config::ATTR_NAME_NEW_PASSWORD, std::string(30, 'B') + "#1b"}},
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT},
      {"boot password state, the removal's text (read as a resume), not logged in", false,
       [] { return new Operations::WriteSetEncryptionEnableBootPassword(); },
       {{Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE"}},
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogIn(2, "");
    m_controllers.at(1)->SetAttribute(Core::Attribute(
        Interface::StorageMod::ArrayController::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
        c.usedUpAttempts ? "0" : "5"));
    std::unique_ptr<Core::DeviceOperation> operation(c.make());
    const Core::OperationReturn result = Visit(*operation, 2, c.arguments);
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE));
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_TRUE(EncryptionWrites().empty());
  }
}

// A password over its 16-byte field fails as a refused one and is never
// sent (cut, it would log in on its first 16 bytes); the role's cached
// credential and the published login go as after any refused password.
TEST_F(LoginBoundRefusalsTest, AnOverlongPasswordFailsAsARefusedOneUnsent) {
  const struct {
    const char* password;
    const char* reason;  // nullptr: logged in
    std::vector<int> writes;
  } cases[] = {
      {"Crypto#Lab1xxxxxZ", Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD, {}},
      {"Wrong#Pass1", Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD, {20}},
      {"Crypto#Lab1", nullptr, {20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    LogIn(1, "Crypto#Lab1");
    Operations::WriteSetEncryptionLogin login;
    const Core::OperationReturn result =
        Visit(login, 1,
              {{Config::ATTR_NAME_ENCRYPTION_MYROLE, Config::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO},
               {Config::ATTR_NAME_CURRENT_PASSWORD, c.password}});
    EXPECT_EQ(c.reason == nullptr, result.IsSuccess());
    EXPECT_EQ(c.reason == nullptr ? "" : c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(c.reason == nullptr, Slot(1).HasCachedPassword(Encryption::kRoleCrypto));
    EXPECT_EQ(c.reason == nullptr ? Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO : "",
              m_controllers.at(0)->GetValueFor(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
  }
}

}  // namespace
