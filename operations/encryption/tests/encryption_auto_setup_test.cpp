// The generated secrets of the automatic set-up and the list of logical
// drives it may encode. The secrets come from the platform's random source
// (on the simulated platform a stream seeded by the topology): every
// password passes the account rule, every text has its length and only
// printable ASCII, and a random source that fails gives no text at all, so
// no set-up runs on a weak secret.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_auto_setup.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/tests/fake_port.h"

namespace {

bool Printable(const std::string& text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

class AutoSetupTest : public EncryptionLabFixture {};

TEST_F(AutoSetupTest, GeneratedTextsHaveTheirLengthsAndThePasswordPassesTheRule) {
  for (int draw = 0; draw < 200; ++draw) {
    const std::string key = Operations::GenerateMasterKeyName();
    const std::string password = Operations::GenerateCryptoPassword();
    const std::string answer = Operations::GenerateRecoveryAnswer();
    EXPECT_EQ(14u, key.size());
    EXPECT_EQ(12u, password.size());
    EXPECT_EQ(32u, answer.size());
    EXPECT_TRUE(Printable(key) && Printable(password) && Printable(answer)) << draw;
    EXPECT_TRUE(Encryption::IsValidPassword(password)) << password;
    EXPECT_EQ(std::string::npos, password.find(' '));
  }
}

TEST_F(AutoSetupTest, AFailingRandomSourceGivesNoTextAndTheSetUpSendsNothing) {
  const std::string before = SavedText();
  auto failing = std::make_shared<qmvlk_test::FakePort>();
  const auto previous = Interface::SysMod::Platform::Install(failing);
  const std::string key = Operations::GenerateMasterKeyName();
  const std::string password = Operations::GenerateCryptoPassword();
  const std::string answer = Operations::GenerateRecoveryAnswer();
  Interface::SysMod::Platform::Install(previous);
  EXPECT_TRUE(key.empty() && password.empty() && answer.empty());

  Interface::SysMod::Platform::Install(failing);
  Core::OperationReturn result;
  Encryption encryption(m_controllers.at(2).get());
  Operations::AutoSetupEncryption(encryption, *m_controllers.at(2), result);
  Interface::SysMod::Platform::Install(previous);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_TRUE(failing->ioctls.empty());
  EXPECT_EQ(before, SavedText());
}

}  // namespace
