// "modify encryption=on masterkey=..." where the key name operation
// publishes no master key parameter. The real operation always publishes
// one, so no topology reaches this case: a stand-in for the operation
// (cli/tests/encryption_stand_ins.h) with an empty tree, and one for the
// login, run in the test's process on a copy of encryption-lab.json after
// the tool's own start-up. Every other encryption keyword is driven through
// the built tool in modify_encryption_keywords_process_test.cpp.
#include <gtest/gtest.h>

#include <memory>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_stand_ins.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption.h"

namespace {

using qmvlk_test::Questions;
using qmvlk_test::Root;
using qmvlk_test::StandInLogin;
using qmvlk_test::StandInOperation;

const char kKeyName[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME";

class ModifyEncryptionTest : public SimulatedAppTest {
 protected:
  ModifyEncryptionTest() : SimulatedAppTest("encryption-lab.json") {}

  void SetUp() override {
    m_keyName = Common::shared_ptr<Core::DeviceOperation>(new StandInOperation(
        kKeyName, [](const Common::shared_ptr<Core::Device>&) { return Root({}); }, m_runs));
    DeviceOperationRegistry<Schema::ArrayController>::sm_operations.push_back(m_keyName);
    SimulatedAppTest::SetUp();
    InstallEncryptionLoginPort(&m_login);
    VLKSCL_PRIVATE::SetInteractionHandler(&Questions::Handle);
    Questions::asked.clear();
    Questions::answer = true;
  }

  void TearDown() override {
    // The device tree outlives the test: the stand-in's login goes with it.
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DeviceFinder::DeviceList controllers;
    finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
    for (const auto& controller : controllers) controller->RemoveAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    InstallEncryptionLoginPort(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
    auto& operations = DeviceOperationRegistry<Schema::ArrayController>::sm_operations;
    for (auto it = operations.begin(); it != operations.end(); ++it) {
      if (it->get() == m_keyName.get()) {
        operations.erase(it);
        break;
      }
    }
  }

  std::vector<qmvlk_test::Run> m_runs;
  StandInLogin m_login;
  Common::shared_ptr<Core::DeviceOperation> m_keyName;
};

TEST_F(ModifyEncryptionTest, AKeyNameOperationWithoutAMasterKeyParameterIsRefusedAndNothingIsEnabled) {
  m_login.m_mode = StandInLogin::kSucceed;
  const std::string before = qmvlk_test::ReadFile(TopologyPath());
  const std::string output = RunCommand("controller slot=7 modify encryption=on eula=yes masterkey=abcdefghij");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "The master key cannot be set on this controller")) << output;
  EXPECT_FALSE(qmvlk_test::ShowsUnwrapped(output, "abcdefghij")) << output;
  EXPECT_TRUE(m_runs.empty());
  EXPECT_TRUE(Questions::asked.empty());
  // Encryption stays off: the controller saved nothing.
  EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
}

}  // namespace
