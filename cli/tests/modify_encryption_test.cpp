// The encryption keywords of "modify" in the test's process on a copy of
// encryption-lab.json after the tool's own start-up, for what the built
// tool cannot show (modify_encryption_keywords_process_test.cpp drives it
// for the rest): the questions, which a command line never asks, answered
// as a user at a terminal would; and a key name operation that publishes
// no master key parameter, which the real operation always publishes, so
// that no topology reaches it: there a stand-in for the operation
// (cli/tests/encryption_stand_ins.h) with an empty tree, and one for the
// login.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
const char kKekName[] = "ATTR_NAME_KEK_NAME";

class ModifyEncryptionTest : public SimulatedAppTest {
 protected:
  ModifyEncryptionTest() : SimulatedAppTest("encryption-lab.json") {}

  void SetUp() override {
    m_keyName = Common::shared_ptr<Core::DeviceOperation>(new StandInOperation(
        kKeyName, [this](const Common::shared_ptr<Core::Device>&) { return m_tree; }, m_runs));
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
  // What the stand-in key name operation publishes.
  qmvlk_test::CapabilityHandle m_tree = Root({});
};

// The master key's limits are those of a key name parameter that
// publishes a maximum; a minimum alone limits nothing here and the
// controller is left to judge the key.
TEST_F(ModifyEncryptionTest, TheMasterKeyIsCheckedAgainstAParameterWithAMaximum) {
  const struct {
    const char* maximum;
    bool run;
  } cases[] = {{"64", false}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maximum);
    m_login.m_mode = StandInLogin::kSucceed;
    m_runs.clear();
    CError::m_nErrorCode = 0;
    m_tree = Root({qmvlk_test::Text(kKekName, "10", c.maximum)});
    const std::string output = RunCommand("controller slot=7 modify encryption=on eula=yes masterkey=abc forced");
    const bool refused = qmvlk_test::ShowsUnwrapped(
        output, "Invalid parameters. \"masterkey\" - The value entered contains less than the minimum number of chars: 10");
    EXPECT_EQ(!c.run, refused) << output;
    ASSERT_EQ(c.run ? 1u : 0u, m_runs.size()) << output;
    if (c.run) {
      EXPECT_EQ((qmvlk_test::Arguments{{kKekName, "abc"}}), m_runs[0].arguments);
    }
  }
}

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

// The real operations and login, with the questions answered by the test.
class ModifyEncryptionQuestionsTest : public SimulatedAppTest {
 protected:
  ModifyEncryptionQuestionsTest() : SimulatedAppTest("encryption-lab.json") {}
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(qmvlk_test::ReadFile(path));
    for (auto& controller : topology["controllers"]) {
      // Slot 1's logical drive 1 without volatile keys, so that it may be
      // erased.
      if (controller["slot"] == 1) controller["arrays"][0]["logicalDrives"][0]["details"]["volatileKeyFlags"] = 0;
      // Slot 2's logical drive 2 with volatile keys backed up to the key
      // manager.
      if (controller["slot"] == 2) {
        controller["arrays"][1]["logicalDrives"][0]["details"]["volatileKeyFlags"] = 3;
        // Logical drive 4 too, its key lost from the controller (it waits
        // for the key), where a test asks for it.
        if (m_keyless) {
          nlohmann::json& keyless = controller["arrays"][2]["logicalDrives"][0];
          keyless["details"]["volatileKeyFlags"] = 3;
          keyless["details"]["encryptionFlags"] = 3;
          keyless["status"] = 20;
        }
      }
    }
    std::ofstream(path, std::ios::trunc) << topology.dump(2);
  }
  void SetUp() override {
    SimulatedAppTest::SetUp();
    // The tree of an earlier test still shows that test's login.
    DiscoverDevicesAnew();
    Encryption::ForgetAllLogins();
    VLKSCL_PRIVATE::SetInteractionHandler(&Questions::Handle);
    Questions::asked.clear();
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }
  bool m_keyless = false;
  nlohmann::json Drive(int slot, int number) {
    const nlohmann::json controller = SavedController(slot);
    for (const auto& array : controller["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive["number"] == number) return drive;
    return nlohmann::json();
  }
};

TEST_F(ModifyEncryptionQuestionsTest, ANoChangesNothingAndAYesGoesOn) {
  const std::string login1 = " user=crypto password=Crypto#Lab1";
  const std::string login2 = " user=crypto password=Crypto#Lab2";
  const struct {
    std::string command;
    const char* question;  // a part of the one question asked
  } cases[] = {
      {"controller slot=1 modify encryption=off" + login1,
       "Turning off encryption will cause all physical drives that are currently encrypted to be inaccessible to "
       "the operating system. Continue? (y/n)"},
      // Leaving volatile keys backed up to the remote key manager is asked
      // whatever "forced" says.
      {"controller slot=2 modify encryption=on eula=yes localkeymanagermode=on masterkey=abcdefghij forced" + login2,
       "At least one of your logical drives are using volatile data keys and the keys are backed up to the remote "
       "key manager currently."},
      {"controller slot=1 modify fwlock=on" + login1,
       "This operation will prevent the controller's firmware from being updated. Continue? (y/n)"},
      {"controller slot=2 logicaldrive 1 modify volatileencryptionkeys=on" + login2,
       "Enable volatile key to the logical drive will prevent the key from being stored in the disk."},
      {"controller slot=1 logicaldrive 1 modify instantsecureerase" + login1,
       "Instant Secure Erase will cause the logical drive to lose all its data. Continue? (y/n)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string before = qmvlk_test::ReadFile(TopologyPath());
    Questions::asked.clear();
    Questions::answer = false;
    const std::string output = RunCommand(c.command);
    ASSERT_EQ(1u, Questions::asked.size()) << output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(Questions::asked[0], c.question)) << Questions::asked[0];
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    EXPECT_EQ(before, qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(std::string::npos, output.find("Crypto#Lab")) << output;
  }

  // Answered yes, the change is made.
  Questions::answer = true;
  RunCommand("controller slot=1 modify fwlock=on" + login1);
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_TRUE(SavedController(1)["information"]["encryption"]["firmwareLocked"].get<bool>());
  // The backup of a key the controller holds is removed without a
  // question, whatever the answer would be.
  Questions::answer = false;
  Questions::asked.clear();
  const std::string output =
      RunCommand("controller slot=2 logicaldrive 2 modify volatileencryptionkeyaction=remove" + login2);
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty()) << output;
  EXPECT_EQ(1, Drive(2, 1)["details"].value("volatileKeyFlags", 0));
}

class ModifyEncryptionKeylessTest : public ModifyEncryptionQuestionsTest {
 protected:
  ModifyEncryptionKeylessTest() { m_keyless = true; }
};

// Logical drive 4 waits for its key: the backup on the key manager is the
// only copy, and removing it loses the drive's data. That removal asks
// first, and a no keeps the backup.
TEST_F(ModifyEncryptionKeylessTest, RemovingTheOnlyCopyOfAKeyAsksFirst) {
  const std::string command =
      "controller slot=2 logicaldrive 4 modify volatileencryptionkeyaction=remove user=crypto password=Crypto#Lab2";
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    Questions::asked.clear();
    Questions::answer = answer;
    const std::string output = RunCommand(command);
    EXPECT_EQ(0, CError::GetErrorCode()) << output;
    ASSERT_EQ(1u, Questions::asked.size()) << output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(
        Questions::asked[0],
        "The volatile key of logicaldrive 4 is lost from the controller: its backup on the remote key manager is its "
        "only copy. Removing the backup destroys the key, and the data in the logical drive will become "
        "inaccessible. Continue? (y/n)"))
        << Questions::asked[0];
    EXPECT_EQ(answer ? 1 : 3, Drive(2, 3)["details"].value("volatileKeyFlags", 0)) << output;
  }
}

}  // namespace
