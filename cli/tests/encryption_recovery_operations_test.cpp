// The password-recovery operations on the simulated controllers of
// encryption-lab.json after the tool's own start-up: which texts are
// refused before anything is sent, what one stored question and answer and
// one recovery send, and what the controller keeps (the topology copy
// written back). The application layer starts once per process, so the
// steps run in order in one test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_recovery.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/write_set_encryption_recovery.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Recovery = Interface::ConfigMod::EncryptionRecovery;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using Arguments = std::vector<std::pair<const char*, std::string>>;

constexpr char kQuestion[] = "Name of the first data centre?";
constexpr char kAnswer[] = "Blue-Harbour-1977";

class EncryptionRecoveryOperationsTest : public SimulatedAppTest {
 protected:
  EncryptionRecoveryOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  void TearDown() override {
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  Handle Slot1() {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVXLAB000001"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  nlohmann::json Engine() const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][0]["information"]["encryption"];
  }

  template <typename Operation>
  Core::OperationReturn Perform(const Handle& controller, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments) {
      Core::SetExplicitArgument(*operation, name, value);
    }
    return controller->Perform(operation);
  }
};

bool FailsWith(const Core::OperationReturn& result, const char* reason) {
  return !result.IsSuccess() && result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, reason);
}

TEST_F(EncryptionRecoveryOperationsTest, RecoveryTextsAreCheckedBeforeTheControllerSeesThem) {
  Sim::Counters& counters = m_port->GetCounters();
  const Handle slot1 = Slot1();
  ASSERT_TRUE(slot1);
  EXPECT_EQ("", RunCommand("controller slot=1 login user=crypto password=Crypto#Lab1"));
  ASSERT_EQ(0, CError::GetErrorCode());

  // Storing: blank-only and out-of-limit texts fail unsent.
  const struct {
    std::string question, answer;
  } refusedParams[] = {
      {std::string(15, 'q'), kAnswer},           {std::string(257, 'q'), kAnswer},
      {std::string(20, ' '), kAnswer},           {kQuestion, std::string(15, 'a')},
      {kQuestion, std::string(65, 'a')},         {kQuestion, std::string(20, ' ')},
  };
  for (const auto& c : refusedParams) {
    counters.Reset();
    const Core::OperationReturn result = Perform<Operations::WriteSetEncryptionRecoveryParams>(
        slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, c.question},
                {Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, c.answer}});
    EXPECT_TRUE(FailsWith(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT))
        << c.question.size() << "/" << c.answer.size();
    EXPECT_EQ(0u, counters.EncryptionCommands(21, true)) << c.question.size() << "/" << c.answer.size();
  }
  // Both limits reached exactly, blanks kept as received.
  counters.Reset();
  const std::string padded = "Ten letter" + std::string(6, ' ');
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionRecoveryParams>(
                  slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, padded},
                          {Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, std::string(64, 'a')}})
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(21, true));
  EXPECT_EQ(padded, Engine()["recoveryQuestion"]);
  ASSERT_TRUE(Perform<Operations::WriteSetEncryptionRecoveryParams>(
                  slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, kQuestion},
                          {Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, kAnswer}})
                  .IsSuccess());
  EXPECT_EQ(kQuestion, Engine()["recoveryQuestion"]);
  EXPECT_TRUE(Engine()["recoveryAnswer"].is_object());
  EXPECT_EQ("", RunCommand("controller slot=1 logout"));

  // Recovering: an answer over its 64 bytes or a new password over its 16
  // is refused unsent and costs nothing (cut, the answer's first 64 bytes
  // would open the account, the password set would not be the one given).
  const struct {
    std::string answer, password;
  } refusedRecovery[] = {
      {std::string(65, 'a'), "New#Crypto1"},
      {kAnswer, "New#Crypto1New#Cryp"},
  };
  for (const auto& c : refusedRecovery) {
    counters.Reset();
    const Core::OperationReturn result = Perform<Operations::WriteSetEncryptionRecoverPassword>(
        slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, c.answer}, {Config::ATTR_NAME_NEW_PASSWORD, c.password}});
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE)) << c.password;
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                         Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT))
        << c.password;
    EXPECT_EQ(0u, counters.EncryptionCommands(22, true)) << c.password;
    EXPECT_EQ(5, Engine()["cryptoAttempts"]) << c.password;
  }
  // A wrong answer, a short one too (the controller judges it), is one
  // request and one attempt; nobody is logged in.
  int attempts = 5;
  for (const std::string& wrong : {std::string("Red-Harbour-1977"), std::string(15, 'a')}) {
    counters.Reset();
    EXPECT_FALSE(Perform<Operations::WriteSetEncryptionRecoverPassword>(
                     slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, wrong},
                             {Config::ATTR_NAME_NEW_PASSWORD, "New#Crypto1"}})
                     .IsSuccess());
    EXPECT_EQ(1u, counters.EncryptionCommands(22, true)) << wrong;
    EXPECT_EQ(0u, counters.EncryptionCommands(20, true)) << wrong;
    EXPECT_EQ(--attempts, Engine()["cryptoAttempts"]) << wrong;
    EXPECT_FALSE(Encryption(slot1).IsLoggedIn()) << wrong;
  }
  // The right one: the check, then the login with the new password. The
  // new password is not held to the rule here: the controller judges it.
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionRecoverPassword>(
                  slot1, {{Recovery::ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, kAnswer},
                          {Config::ATTR_NAME_NEW_PASSWORD, "newcrypto#1"}})
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(22, true));
  EXPECT_EQ(1u, counters.EncryptionCommands(20, true));
  EXPECT_TRUE(Encryption(slot1).IsLoggedIn());
}

}  // namespace
