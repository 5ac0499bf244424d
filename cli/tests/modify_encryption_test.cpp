// The encryption keywords of "modify" with stand-ins for the encryption
// operations and the login (cli/tests/encryption_stand_ins.h), in the
// test's process on a copy of encryption-lab.json after the tool's own
// start-up: what the login is asked, the questions, the refusals and the
// operations run with their arguments, in order.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_stand_ins.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption.h"

namespace {

using qmvlk_test::Arguments;
using qmvlk_test::CapabilityHandle;
using qmvlk_test::Choice;
using qmvlk_test::Questions;
using qmvlk_test::Root;
using qmvlk_test::Run;
using qmvlk_test::StandInLogin;
using qmvlk_test::StandInOperation;
using qmvlk_test::Text;
using qmvlk_test::Value;

const char kKeyName[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME";
const char kKeyManager[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER";
const char kEnable[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE";
const char kMixed[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS";
const char kUnlock[] = "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES";
const char kPasswordState[] = "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE";
const char kFirmwareLock[] = "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK";
const char kSkipPassword[] = "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP";
const char kDriveOptions[] = "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS";
const char kKeyAction[] = "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION";
const char kCryptoErase[] = "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE";

const char kKek[] = "ATTR_NAME_KEK_NAME";
const char kStandalone[] = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";

// The key name's master key limits as the real operation publishes them:
// 10 to 32 under the local key manager, 1 to 64 under a remote one.
CapabilityHandle KeyNameTree(const Common::shared_ptr<Core::Device>& controller) {
  const bool local = controller->HasAttributeAndIs(kStandalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
  return Root({Text(kKek, local ? "10" : "1", local ? "32" : "64")});
}

CapabilityHandle KeyManagerTree(const Common::shared_ptr<Core::Device>&) {
  CapabilityHandle modes = qmvlk_test::Parameter(kStandalone, true);
  CapabilityHandle local = Value("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
  CapabilityHandle remote = Value("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
  modes->AddChild(local);
  modes->AddChild(remote);
  local->AddChild(Text(kKek, "10", "32"));
  remote->AddChild(Text(kKek, "1", "64"));
  return Root({modes});
}

CapabilityHandle DriveOptionsTree(const Common::shared_ptr<Core::Device>&) {
  CapabilityHandle keys = qmvlk_test::Parameter("ATTR_NAME_VOLATILE_KEY", true);
  CapabilityHandle on = Value("ATTR_VALUE_VOLATILE_KEY_TRUE");
  keys->AddChild(on);
  keys->AddChild(Value("ATTR_VALUE_VOLATILE_KEY_FALSE"));
  on->AddChild(Choice("ATTR_NAME_VOLATILE_KEY_ACTION", {"ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"}));
  return Root({keys});
}

class ModifyEncryptionTest : public SimulatedAppTest {
 protected:
  ModifyEncryptionTest() : SimulatedAppTest("encryption-lab.json") {}

  void SetUp() override {
    auto fixed = [](CapabilityHandle tree) {
      return [tree](const Common::shared_ptr<Core::Device>&) { return tree->CopyTree(); };
    };
    Controller(kKeyName, KeyNameTree);
    Controller(kKeyManager, KeyManagerTree);
    Controller(kEnable, fixed(Root({Choice("ATTR_NAME_ENCRYPTION_ENABLED", {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE",
                                                                            "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"})})));
    Controller(kMixed, fixed(Root({Choice("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                          {"ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE",
                                           "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"})})));
    Controller(kUnlock, fixed(Root({Text("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", "8", "32")})));
    Controller(kPasswordState, fixed(Root({Choice("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                                                  {"ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE",
                                                   "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND",
                                                   "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME"})})));
    Controller(kFirmwareLock, fixed(Root({Choice("ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
                                                 {"ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK",
                                                  "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"})})));
    Controller(kSkipPassword, fixed(Root({Choice("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
                                                 {"ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE",
                                                  "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE"})})));
    LogicalDrive(kDriveOptions, DriveOptionsTree);
    LogicalDrive(kKeyAction, fixed(Root({Choice("ATTR_NAME_VOLATILE_KEY_ACTION",
                                                {"ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP",
                                                 "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE",
                                                 "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"})})));
    LogicalDrive(kCryptoErase, fixed(Root({})));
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
    for (const auto& added : m_added) {
      Remove(DeviceOperationRegistry<Schema::ArrayController>::sm_operations, added);
      Remove(DeviceOperationRegistry<Schema::LogicalDrive>::sm_operations, added);
    }
  }

  // Replaces an operation's tree for the rest of the test.
  void SetTree(const std::string& name, StandInOperation::Tree tree) {
    m_trees[name] = std::move(tree);
  }
  StandInOperation& Operation(const std::string& name) { return *m_operations.at(name); }

  std::string Run(const std::string& command) { return RunCommand(command); }
  // The names of the operations run, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const qmvlk_test::Run& run : m_runs) names.push_back(run.operation);
    return names;
  }

  std::vector<qmvlk_test::Run> m_runs;
  StandInLogin m_login;

 private:
  void Add(const std::string& name, StandInOperation::Tree tree, bool controller) {
    m_trees[name] = std::move(tree);
    Common::shared_ptr<Core::DeviceOperation> shared(new StandInOperation(
        name, [this, name](const Common::shared_ptr<Core::Device>& device) { return m_trees[name](device); }, m_runs));
    m_operations[name] = static_cast<StandInOperation*>(shared.get());
    if (controller)
      DeviceOperationRegistry<Schema::ArrayController>::sm_operations.push_back(shared);
    else
      DeviceOperationRegistry<Schema::LogicalDrive>::sm_operations.push_back(shared);
    m_added.push_back(shared.get());
  }
  void Controller(const std::string& name, StandInOperation::Tree tree) { Add(name, std::move(tree), true); }
  void LogicalDrive(const std::string& name, StandInOperation::Tree tree) { Add(name, std::move(tree), false); }
  static void Remove(Core::OperationRegistry::OperationList& list, Core::DeviceOperation* operation) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == operation) {
        list.erase(it);
        return;
      }
    }
  }

  std::map<std::string, StandInOperation::Tree> m_trees;
  std::map<std::string, StandInOperation*> m_operations;
  std::vector<Core::DeviceOperation*> m_added;
};

bool Has(const std::string& output, const std::string& text) { return qmvlk_test::ShowsUnwrapped(output, text); }

TEST_F(ModifyEncryptionTest, KeyManagerThenEnableWithTheMasterKeyRecord) {
  m_login.m_mode = StandInLogin::kSucceed;
  const std::string output =
      Run("controller slot=7 modify encryption=on eula=yes masterkey=abcdefghij localkeymanagermode=on user=crypto "
          "password=Lab#Pass1");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  // The implicit login took the account words; no leftover was reported.
  ASSERT_EQ(1u, m_login.m_calls.size());
  EXPECT_TRUE(m_login.m_calls[0].implicit);
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", m_login.m_calls[0].target);
  EXPECT_FALSE(Has(output, "See help for usage")) << output;
  ASSERT_EQ((std::vector<std::string>{kKeyManager, kEnable}), Names());
  EXPECT_EQ((Arguments{{kStandalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}, {kKek, "abcdefghij"}}),
            m_runs[0].arguments);
  EXPECT_EQ((Arguments{{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}), m_runs[1].arguments);
  EXPECT_TRUE(Has(output, "IMPORTANT!!! Please record the Master Key.")) << output;
  ASSERT_EQ(1u, m_login.m_records.size());
  EXPECT_EQ("abcdefghij", m_login.m_records[0].second);
  // The key is given to the record only, never printed by the keyword.
  EXPECT_FALSE(Has(output, "abcdefghij")) << output;
  EXPECT_TRUE(Questions::asked.empty());
}

TEST_F(ModifyEncryptionTest, RefusalsRunNothingAndAskNothing) {
  m_login.m_mode = StandInLogin::kSucceed;
  const struct {
    const char* command;
    const char* shown;
  } cases[] = {
      {"controller slot=7 modify encryption=on", "Error: Invalid parameters. eula\nAvailable options are:\n   yes"},
      {"controller slot=7 modify encryption=on eula=no", "You must accept the EULA using the \"eula=yes\" option"},
      {"controller slot=1 modify encryption=off eula=yes", "Error: Invalid parameters. eula\n"},
      {"controller slot=3 modify encryption=on eula=yes",
       "Error: Encryption must be enabled using the \"enableencryption\" command."},
      {"controller slot=6 modify encryption=on eula=yes",
       "This operation is not supported with the current configuration. Use the \"show\" command on devices to "
       "show\nadditional details about the configuration.\nReason: Controller is in Express Local Encryption."},
      {"controller slot=7 modify encryption=? eula=yes", "Error: Invalid parameters. encryption\nAvailable options are:\n   on\n   off"},
      {"controller slot=7 modify encryption=on eula=yes localkeymanagermode=on", "Error: Invalid parameters. masterkey"},
      {"controller slot=7 modify encryption=on eula=yes localkeymanagermode=? masterkey=abcdefghij",
       "Error: Invalid parameters. localkeymanagermode\nAvailable options are:"},
      // The local key manager's minimum, from the operation's tree.
      {"controller slot=7 modify encryption=on eula=yes localkeymanagermode=on masterkey=short",
       "contains less than the minimum number of chars: 10"},
      {"controller slot=1 modify encryption=on eula=yes masterkey=short",
       "contains less than the minimum number of chars: 10"},
      {"controller slot=7 logicaldrive 1 modify encryption=on eula=yes", "Error: The specified target must be a controller."},
  };
  for (const auto& c : cases) {
    m_runs.clear();
    Questions::asked.clear();
    const std::string output = Run(c.command);
    EXPECT_EQ(1, CError::GetErrorCode()) << c.command << "\n" << output;
    EXPECT_TRUE(Has(output, c.shown)) << c.command << "\n" << output;
    EXPECT_TRUE(m_runs.empty()) << c.command;
    EXPECT_TRUE(Questions::asked.empty()) << c.command;
  }
}

TEST_F(ModifyEncryptionTest, NothingToChangeRunsNothingAndBothTargetAndValueErrorsAreShown) {
  m_login.m_mode = StandInLogin::kSucceed;
  // Slot 1's encryption is on already.
  EXPECT_EQ("", Run("controller slot=1 modify encryption=on eula=yes"));
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_TRUE(m_runs.empty());

  const std::string output = Run("controller slot=1 logicaldrive 1 modify encryption=maybe");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: The specified target must be a controller.")) << output;
  EXPECT_TRUE(Has(output, "Error: Invalid parameters. encryption Available options are: on off")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, MixedVolumesQueryListsTheOptionsWithoutAnError) {
  m_login.m_mode = StandInLogin::kSucceed;
  const std::string output = Run("controller slot=7 modify encryption=on eula=yes mixedvolumes=?");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ("\nAvailable options are:\n   on\n   off\n", output);
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, TurningOffWithEncryptedDrivesAsksUnlessForced) {
  m_login.m_mode = StandInLogin::kSucceed;
  Questions::answer = false;
  std::string output = Run("controller slot=1 modify encryption=off");
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "Turning off encryption will cause all physical drives that are currently"));
  EXPECT_TRUE(m_runs.empty());

  Questions::asked.clear();
  output = Run("controller slot=1 modify encryption=off forced");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty());
  ASSERT_EQ((std::vector<std::string>{kEnable}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}), m_runs[0].arguments);
}

TEST_F(ModifyEncryptionTest, SwitchingKeyModeOverBackedUpVolatileKeysAsksEvenWhenForced) {
  m_login.m_mode = StandInLogin::kSucceed;
  Questions::answer = false;
  const std::string output = Run("controller slot=1 modify encryption=on eula=yes localkeymanagermode=on masterkey=abcdefghij forced");
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "volatile data keys and the keys are backed up to the remote key manager"));
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, AKeyNameOperationWithoutAMasterKeyParameterIsRefusedAndNothingIsEnabled) {
  m_login.m_mode = StandInLogin::kSucceed;
  SetTree(kKeyName, [](const Common::shared_ptr<Core::Device>&) { return Root({}); });
  const std::string output = Run("controller slot=7 modify encryption=on eula=yes masterkey=abcdefghij");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "The master key cannot be set on this controller")) << output;
  EXPECT_TRUE(m_runs.empty());
}

// The master key limits and the boot password states the real operations
// publish are driven through the built tool in
// modify_encryption_limits_process_test.cpp.

TEST_F(ModifyEncryptionTest, AFailedStepNamesWhatWasAppliedBeforeIt) {
  m_login.m_mode = StandInLogin::kSucceed;
  Operation(kEnable).m_fail = true;
  const std::string output = Run("controller slot=7 modify encryption=on eula=yes masterkey=abcdefghij mixedvolumes=on");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_EQ((std::vector<std::string>{kKeyName, kEnable}), Names());
  EXPECT_TRUE(Has(output, "These changes were applied before the failure and stay in force: the master key was set."))
      << output;
}

TEST_F(ModifyEncryptionTest, FailingRemoteKeyManagerSwitchNamesTheKeyManager) {
  m_login.m_mode = StandInLogin::kSucceed;
  Operation(kKeyManager).m_fail = true;
  const std::string output = Run("controller slot=7 modify encryption=on eula=yes localkeymanagermode=off masterkey=k");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Sentro was unable to retrieve the Array Controller Master Key")) << output;
  EXPECT_EQ((std::vector<std::string>{kKeyManager}), Names());
}

TEST_F(ModifyEncryptionTest, UnlockVolumesSendsNothingAfterALengthErrorOrALeftover) {
  const struct {
    const char* command;
    const char* shown;
  } cases[] = {
      {"controller slot=1 modify unlockvolumes ctrlpassword=short",
       "Invalid parameters. \"ctrlpassword\" - The value entered contains less than the minimum number of chars: 8"},
      {"controller slot=1 modify unlockvolumes",
       "Invalid parameters. \"ctrlpassword\" - The value entered contains less than the minimum number of chars: 8"},
      {"controller slot=1 modify unlockvolumes ctrlpassword=a-password-far-longer-than-thirty-two",
       "contains more than the maximum number of chars: 32"},
      {"controller slot=1 modify unlockvolumes ctrlpassword=Correct#Horse size=1", "Error: \"size\"  See help for usage."},
      {"controller slot=1 logicaldrive 1 modify unlockvolumes ctrlpassword=Correct#Horse",
       "Error: The specified target must be a controller."},
  };
  for (const auto& c : cases) {
    m_runs.clear();
    const std::string output = Run(c.command);
    EXPECT_EQ(1, CError::GetErrorCode()) << c.command << "\n" << output;
    EXPECT_TRUE(Has(output, c.shown)) << c.command << "\n" << output;
    EXPECT_TRUE(m_runs.empty()) << c.command;
    EXPECT_FALSE(Has(output, "unlock attempt(s) remaining")) << output;
    EXPECT_FALSE(Has(output, "Correct#Horse")) << output;
  }
}

TEST_F(ModifyEncryptionTest, AWrongControllerPasswordReportsTheAttemptsLeft) {
  Operation(kUnlock).m_fail = true;
  const std::string output = Run("controller slot=1 modify unlockvolumes ctrlpassword=wrongpassword");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  ASSERT_EQ((std::vector<std::string>{kUnlock}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", "wrongpassword"}}), m_runs[0].arguments);
  EXPECT_TRUE(Has(output, "Error: Unlocking of the volumes failed. Please verify that the correct controller "
                          "password is\nbeing used.")) << output;
  EXPECT_TRUE(Has(output, "You have 2 unlock attempt(s) remaining\n")) << output;
  EXPECT_FALSE(Has(output, "wrongpassword")) << output;

  Operation(kUnlock).m_fail = false;
  m_runs.clear();
  EXPECT_EQ("", Run("controller slot=1 modify unlockvolumes ctrlpassword=rightpassword"));
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_EQ(1u, m_runs.size());
}

TEST_F(ModifyEncryptionTest, FirmwareLockAndKeyManagerAuthentication) {
  m_login.m_mode = StandInLogin::kSucceed;
  std::string output = Run("controller slot=1 modify fwlock=on");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "This operation will prevent the controller's firmware from being updated."));
  ASSERT_EQ((std::vector<std::string>{kFirmwareLock}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"}}),
            m_runs[0].arguments);

  m_runs.clear();
  output = Run("controller slot=1 modify keymanagerauthentication=?");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ("\nAvailable options are:\n   true\n   false\n\n", output);
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=1 modify keymanagerauthentication=on");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ((std::vector<std::string>{kSkipPassword}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
                        "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE"}}),
            m_runs[0].arguments);
}

TEST_F(ModifyEncryptionTest, FirmwareLockNeedsALoginAndNamesExpressLocalEncryption) {
  std::string output = Run("controller slot=1 modify fwlock=on");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: Not logged in")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  output = Run("controller slot=6 modify fwlock=on");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "This operation is not valid because the controller is in Express Local Encryption mode."))
      << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, VolatileKeysOnAsksAfterItsChecksThenBacksTheKeyUp) {
  // Without a crypto login the change is refused before any question.
  std::string output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeys=on");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "This option/operation requires the crypto user to login.")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());

  m_login.m_mode = StandInLogin::kSucceed;
  output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeys=on");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "Enable volatile key to the logical drive will prevent the key from being"));
  ASSERT_EQ((std::vector<std::string>{kDriveOptions}), Names());
  EXPECT_EQ("logicaldrive 1", m_runs[0].device);
  EXPECT_EQ((Arguments{{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
                       {"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"}}),
            m_runs[0].arguments);

  // Array C's keys are volatile, not backed up: "off" runs without a
  // question and without a key action.
  m_runs.clear();
  Questions::asked.clear();
  output = Run("controller slot=1 logicaldrive 3 modify volatileencryptionkeys=off");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty());
  ASSERT_EQ((std::vector<std::string>{kDriveOptions}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_FALSE"}}), m_runs[0].arguments);

  // Slot 2's drive keeps its keys on the disks; array B's drive is
  // plaintext.
  m_runs.clear();
  output = Run("controller slot=2 logicaldrive 1 modify volatileencryptionkeys=off");
  EXPECT_TRUE(Has(output, "Error: Volatile encryption keys are already disabled.")) << output;
  output = Run("controller slot=1 logicaldrive 2 modify volatileencryptionkeys=off");
  EXPECT_TRUE(Has(output, "Error: Not valid on plaintext volume.")) << output;
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, VolatileKeysOnADriveWithoutTheOperationAsksNothing) {
  m_login.m_mode = StandInLogin::kSucceed;
  Operation(kDriveOptions).m_offered = [](const Common::shared_ptr<Core::Device>&) { return false; };
  const std::string output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeys=on");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: This operation is not supported with the current configuration.")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());
}

TEST_F(ModifyEncryptionTest, RemovingAVolatileKeyBackupAsksUnlessForcedAndAnUnknownActionIsRefused) {
  m_login.m_mode = StandInLogin::kSucceed;
  Questions::answer = false;
  std::string output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=remove");
  ASSERT_EQ(1u, Questions::asked.size()) << output;
  EXPECT_TRUE(Has(Questions::asked[0], "logicaldrive 1")) << Questions::asked[0];
  EXPECT_TRUE(m_runs.empty());

  Questions::asked.clear();
  output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=remove forced");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Questions::asked.empty());
  ASSERT_EQ((std::vector<std::string>{kKeyAction}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"}}), m_runs[0].arguments);

  m_runs.clear();
  output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=erase");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: Invalid parameters. volatileencryptionkeyaction\n")) << output;
  EXPECT_TRUE(Has(output, "Available options are:")) << output;
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=default");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ((std::vector<std::string>{kKeyAction}), Names());
  EXPECT_EQ((Arguments{{"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE"}}), m_runs[0].arguments);
}

TEST_F(ModifyEncryptionTest, AKeyActionUnderWayIsNamedWhenAnotherIsAsked) {
  m_login.m_mode = StandInLogin::kSucceed;
  // A key action is not offered while another runs.
  Operation(kKeyAction).m_offered = [](const Common::shared_ptr<Core::Device>& drive) {
    return drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS") ==
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP";
  };
  // Array C's drive is restoring its key.
  const std::string output = Run("controller slot=1 logicaldrive 3 modify volatileencryptionkeyaction=backup");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: Restore In Progress")) << output;
  EXPECT_TRUE(m_runs.empty());
  EXPECT_TRUE(Questions::asked.empty());

  EXPECT_EQ("", Run("controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=backup"));
  EXPECT_EQ((std::vector<std::string>{kKeyAction}), Names());
}

TEST_F(ModifyEncryptionTest, InstantSecureEraseNamesTheDriveAndLeftoversComeFirst) {
  m_login.m_mode = StandInLogin::kSucceed;
  std::string output = Run("controller slot=1 logicaldrive 1 modify instantsecureerase size=1");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Error: \"size\"  See help for usage.")) << output;
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=1 logicaldrive 1 modify instantsecureerase=yes");
  EXPECT_TRUE(Has(output, "Error: Invalid parameters. instantsecureerase does not take any values.")) << output;
  EXPECT_TRUE(m_runs.empty());

  output = Run("controller slot=1 logicaldrive 1 modify instantsecureerase");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, Questions::asked.size());
  EXPECT_TRUE(Has(Questions::asked[0], "Instant Secure Erase will cause logicaldrive 1 to lose all its data."))
      << Questions::asked[0];
  ASSERT_EQ((std::vector<std::string>{kCryptoErase}), Names());
  EXPECT_EQ("logicaldrive 1", m_runs[0].device);
  EXPECT_TRUE(m_runs[0].arguments.empty());
}

TEST_F(ModifyEncryptionTest, AFailedLoginEndsInstantSecureEraseWithItsOwnMessage) {
  m_login.m_mode = StandInLogin::kFail;
  const std::string output = Run("controller slot=1 logicaldrive 1 modify instantsecureerase user=crypto password=Wrong#Pass1");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Stand-in login refused.")) << output;
  EXPECT_FALSE(Has(output, "Needs login")) << output;
  EXPECT_FALSE(Has(output, "Wrong#Pass1")) << output;
  ASSERT_EQ(1u, m_login.m_calls.size());
  EXPECT_EQ((Arguments{{"instantsecureerase", ""}, {"user", "crypto"}, {"password", "Wrong#Pass1"}}),
            m_login.m_calls[0].parameters);
  EXPECT_TRUE(Questions::asked.empty());
  EXPECT_TRUE(m_runs.empty());
}

}  // namespace
