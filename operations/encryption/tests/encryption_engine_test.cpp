// Encryption against the simulated encryption engine of encryption-lab.json:
// what each request changes in the topology file written back, that the
// engine keeps its secrets as salted digests only, and the role and key
// pages it answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "command/encryption_commands.h"
#include "core/attributes/nimbmod_device.h"
#include "core/tests/test_schema.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/execute_and_record.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "schema/array_controller.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

// The lab's test secrets; the topology holds only their digests.
constexpr char kCryptoPassword[] = "Crypto#Lab1";
constexpr char kUserPassword[] = "User#Lab22";
constexpr char kNewPassword[] = "Crypto#New1";

class EncryptionEngineTest : public EncryptionLabFixture {};

TEST_F(EncryptionEngineTest, AWrongPasswordCostsOneSavedAttempt) {
  std::string wrong = "Wrong#Lab1";
  EXPECT_FALSE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, wrong));
  EXPECT_EQ(4, SavedEngine(1)["cryptoAttempts"]);
  EXPECT_EQ(5, SavedEngine(1)["userAttempts"]);
  std::string right = kCryptoPassword;
  EXPECT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, right));
  std::string user = kUserPassword;
  EXPECT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleUser, user));
}

TEST_F(EncryptionEngineTest, TheLastAttemptLocksTheRoleOut) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::string wrong = "Wrong#Lab1";
    EXPECT_FALSE(Slot(1).VerifyPassword(Encryption::kRoleUser, wrong));
  }
  EXPECT_EQ(0, SavedEngine(1)["userAttempts"]);
  EXPECT_LT(0, SavedEngine(1)["userLockoutSeconds"]);
  // Refused now even with the right password, and nothing more changes.
  const std::string before = SavedText();
  std::string right = kUserPassword;
  EXPECT_FALSE(Slot(1).VerifyPassword(Encryption::kRoleUser, right));
  EXPECT_EQ(before, SavedText());
  std::string crypto = kCryptoPassword;
  EXPECT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, crypto));
}

TEST_F(EncryptionEngineTest, AfterAPasswordChangeOnlyTheNewOneVerifies) {
  std::string login = kCryptoPassword;
  ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, login));
  Core::OperationReturn result;
  std::string fresh = kNewPassword;
  Slot(1).SetPassword(0, 0, fresh, false, result);
  ASSERT_TRUE(result.IsSuccess());
  std::string old = kCryptoPassword;
  EXPECT_FALSE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, old));
  std::string now = kNewPassword;
  EXPECT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, now));
  // Without the credential the engine refuses, and nothing changes.
  Slot(1).Logout();
  const std::string before = SavedText();
  Core::OperationReturn refused;
  std::string other = "Other#Lab1";
  Slot(1).SetPassword(0, 0, other, false, refused);
  EXPECT_FALSE(refused.IsSuccess());
  EXPECT_EQ(before, SavedText());
  // No secret is ever written, only salted digests.
  const std::string saved = SavedText();
  for (const char* secret : {kCryptoPassword, kUserPassword, kNewPassword, "Wrong#Lab1", "Other#Lab1"})
    EXPECT_EQ(std::string::npos, saved.find(secret)) << secret;
}

TEST_F(EncryptionEngineTest, AModeSetChangesTheSavedAndIdentifiedStatus) {
  ASSERT_TRUE(Slot(1).IsMixedVolumesEnabled());
  std::string login = kCryptoPassword;
  ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, login));
  Core::OperationReturn result;
  Slot(1).SetMode(false, false, true, true, result);
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_EQ(false, SavedEngine(1)["mixedVolumes"]);
  EXPECT_FALSE(Slot(1).IsMixedVolumesEnabled());
  EXPECT_TRUE(Slot(1).IsStandaloneMode());
  EXPECT_TRUE(Slot(1).IsEncryptionEnabled());
}

TEST_F(EncryptionEngineTest, RescanRunsOnlyUnderARemoteKeyManager) {
  Core::OperationReturn local;
  Slot(1).RescanKeys(local);
  EXPECT_FALSE(local.IsSuccess());
  EXPECT_FALSE(SavedEngine(1).contains("keyRescans"));
  Core::OperationReturn remote;
  Slot(2).RescanKeys(remote);
  EXPECT_TRUE(remote.IsSuccess());
  EXPECT_EQ(1, SavedEngine(2)["keyRescans"]);
}

TEST_F(EncryptionEngineTest, RolePageListsTheLabRolesAndTheKeyPageIsZero) {
  EXPECT_EQ(3u, Slot(1).GetNumberOfRoles());
  EXPECT_EQ("user", Slot(1).GetRoleType(1));
  EXPECT_EQ(1, Slot(1).GetRoleValue(1));
  EXPECT_EQ(0x7FFFFFu, Slot(1).GetRoleCapabilities(0));
  SenseEncryptionGetKey key;
  Core::OperationReturn result;
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(key, *m_controllers[0], result));
  for (std::uint32_t i = 0; i < key.GetBufferSize(); ++i) ASSERT_EQ(0, key.GetBytes()[i]) << i;
}

TEST_F(EncryptionEngineTest, TheRecoveryAnswerReplacesTheCryptoPassword) {
  constexpr char kAnswer[] = "Blue-Harbour-1977";
  std::string login = kCryptoPassword;
  ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, login));
  Core::OperationReturn stored;
  Slot(1).SetRecoveryParams("Name of the first data centre?", kAnswer, stored);
  ASSERT_TRUE(stored.IsSuccess());
  Slot(1).Logout();
  // A wrong answer costs one crypto-officer attempt and sets nothing.
  Core::OperationReturn wrong;
  std::string fresh = kNewPassword;
  Slot(1).RecoverPassword(fresh, "Red-Harbour-19777", wrong);
  EXPECT_FALSE(wrong.IsSuccess());
  EXPECT_EQ(4, SavedEngine(1)["cryptoAttempts"]);
  EXPECT_FALSE(Slot(1).IsLoggedIn());
  // The right one sets the new password, which alone verifies from then on.
  Core::OperationReturn right;
  fresh = kNewPassword;
  Slot(1).RecoverPassword(fresh, kAnswer, right);
  ASSERT_TRUE(right.IsSuccess());
  EXPECT_TRUE(Slot(1).IsLoggedIn());
  Slot(1).Logout();
  std::string old = kCryptoPassword;
  EXPECT_FALSE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, old));
  std::string now = kNewPassword;
  EXPECT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, now));
  const std::string saved = SavedText();
  for (const char* secret : {kAnswer, kNewPassword}) EXPECT_EQ(std::string::npos, saved.find(secret)) << secret;
}

TEST_F(EncryptionEngineTest, WithNoAttemptLeftEvenTheRightAnswerIsRefused) {
  constexpr char kAnswer[] = "Blue-Harbour-1977";
  std::string login = kCryptoPassword;
  ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, login));
  Core::OperationReturn stored;
  Slot(1).SetRecoveryParams("Name of the first data centre?", kAnswer, stored);
  ASSERT_TRUE(stored.IsSuccess());
  Slot(1).Logout();
  for (int attempt = 0; attempt < 5; ++attempt) {
    Core::OperationReturn wrong;
    std::string fresh = kNewPassword;
    Slot(1).RecoverPassword(fresh, "Red-Harbour-19777", wrong);
    EXPECT_FALSE(wrong.IsSuccess());
  }
  EXPECT_EQ(0, SavedEngine(1)["cryptoAttempts"]);
  EXPECT_LT(0, SavedEngine(1)["cryptoLockoutSeconds"]);
  const std::string before = SavedText();
  Core::OperationReturn refused;
  std::string fresh = kNewPassword;
  Slot(1).RecoverPassword(fresh, kAnswer, refused);
  EXPECT_FALSE(refused.IsSuccess());
  EXPECT_EQ(before, SavedText());
}

TEST_F(EncryptionEngineTest, RoleServicesChangeOneMaskAndTheResetRestoresThem) {
  std::string login = kCryptoPassword;
  ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, login));
  const std::uint32_t user = Slot(1).GetRoleCapabilities(1);
  const std::uint32_t crypto = Slot(1).GetRoleCapabilities(0);
  Core::OperationReturn changed;
  Slot(1).SetRoleServices(user | 0x800u, Encryption::kRoleUser, changed);
  ASSERT_TRUE(changed.IsSuccess());
  EXPECT_EQ(user | 0x800u, Slot(1).GetRoleCapabilities(1));
  EXPECT_EQ(crypto, Slot(1).GetRoleCapabilities(0));
  EXPECT_EQ(user | 0x800u, SavedWord(SavedEngine(1)["roles"][1]["capabilities"]));
  // A role value that names no record is refused.
  const std::string before = SavedText();
  Core::OperationReturn unknown;
  Slot(1).SetRoleServices(0, 7, unknown);
  EXPECT_FALSE(unknown.IsSuccess());
  EXPECT_EQ(before, SavedText());
  Core::OperationReturn reset;
  Slot(1).ResetRoleServices(reset);
  ASSERT_TRUE(reset.IsSuccess());
  EXPECT_EQ(user, Slot(1).GetRoleCapabilities(1));
  EXPECT_FALSE(SavedEngine(1).contains("topologyRoles"));
  // Without the credential neither is carried out.
  Slot(1).Logout();
  Core::OperationReturn anonymous;
  Slot(1).SetRoleServices(0, Encryption::kRoleUser, anonymous);
  EXPECT_FALSE(anonymous.IsSuccess());
  EXPECT_EQ(user, Slot(1).GetRoleCapabilities(1));
}

}  // namespace
