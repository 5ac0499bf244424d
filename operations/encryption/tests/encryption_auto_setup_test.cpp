// The generated secrets of the automatic set-up, and the one-button set-up
// operation on the simulated controllers. The secrets come from the platform's random source
// (on the simulated platform a stream seeded by the topology): every
// password passes the account rule, every text has its length and only
// printable ASCII, and a random source that fails gives no text at all, so
// no set-up runs on a weak secret.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "core/operation_arguments.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_auto_setup.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "operations/encryption/write_set_encryption_mode.h"
#include "operations/encryption/write_set_encryption_one_button_setup.h"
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

namespace {

class OneButtonSetUpTest : public EncryptionLabFixture {
 protected:
  Schema::ArrayController& Controller3() {
    Schema::ArrayController& controller = *m_controllers.at(2);
    controller.SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"));
    controller.SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                            "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"));
    return controller;
  }
};

TEST_F(OneButtonSetUpTest, RefusedOnceACryptoOfficerPasswordIsSet) {
  Schema::ArrayController& controller = Controller3();
  Operations::WriteSetEncryptionOneButtonSetup operation;
  EXPECT_TRUE(operation.pFilter()->Apply(controller.GetSelf()).IsAvailable());
  controller.SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                          "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"));
  const Core::FilterReturn refused = operation.pFilter()->Apply(controller.GetSelf());
  EXPECT_FALSE(refused.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED", refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  // Without logical drives below it nothing may be encoded: no choice.
  const auto tree = operation.pCapabilities(controller.GetSelf());
  EXPECT_EQ(tree->Begin(), tree->End());
}

// An encode text that is neither value fails the run after the set-up,
// which is then undone, by both operations that run the automatic set-up:
// the controller is back in its factory state and nobody is logged in.
TEST_F(OneButtonSetUpTest, AnEncodeTextThatIsNeitherValueUndoesTheSetUp) {
  Operations::WriteSetEncryptionOneButtonSetup oneButton;
  Core::SetExplicitArgument(oneButton, "ATTR_NAME_ENCRYPTION_ENCODE_DATA", "yes");
  Operations::WriteSetEncryptionMode setUp;
  Core::SetExplicitArgument(setUp, "ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO");
  Core::SetExplicitArgument(setUp, "ATTR_NAME_ENCRYPTION_ENCODE_DATA", "yes");
  for (Core::DeviceOperation* operation : {static_cast<Core::DeviceOperation*>(&oneButton),
                                           static_cast<Core::DeviceOperation*>(&setUp)}) {
    SCOPED_TRACE(operation->name());
    m_port->GetCounters().Reset();
    const Core::OperationReturn result =
        dynamic_cast<Schema::VisitorArrayController&>(*operation).visit(Controller3());
    EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_INVALID", result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ("ATTR_NAME_ENCRYPTION_ENCODE_DATA", result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
    // The return that succeeded adds nothing: the status and the argument name alone.
    EXPECT_EQ(2, std::distance(result.Begin(), result.End()));
    EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(13, true));  // the set-up's mode command
    EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(18, true));  // then the return to factory state
    const nlohmann::json engine = SavedEngine(3);
    for (const char* key : {"cryptoPassword", "recoveryAnswer", "localKey"}) EXPECT_FALSE(engine[key].is_object()) << key;
    EXPECT_FALSE(Slot(3).IsLoggedIn());
  }
}

TEST_F(OneButtonSetUpTest, TheSetUpEndsLoggedOutWithTheFixedQuestion) {
  const Core::OperationReturn result = Operations::WriteSetEncryptionOneButtonSetup().visit(Controller3());
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_FALSE(Slot(3).IsLoggedIn());
  const nlohmann::json engine = SavedEngine(3);
  EXPECT_EQ(std::string(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion),
            engine.value("recoveryQuestion", ""));
  for (const char* key : {"cryptoPassword", "recoveryAnswer", "localKey"}) EXPECT_TRUE(engine[key].is_object()) << key;
}

}  // namespace
