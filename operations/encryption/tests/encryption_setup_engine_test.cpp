// The set-up requests of Encryption against the simulated encryption
// engine of encryption-lab.json: the master keys, the recovery question and
// answer, the firmware lock, the encoding of a plaintext logical drive and
// the return to factory state, each read back from the topology file the
// engine writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_device.h"
#include "core/operation_arguments.h"
#include "core/tests/test_schema.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "operations/encryption/write_set_encryption_mode.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

class EncryptionSetupEngineTest : public EncryptionLabFixture {
 protected:
  nlohmann::json Saved() const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in);
  }
  // The first set-up of the crypto officer, who is then logged in.
  void SetUpCryptoOfficer(std::size_t slot) {
    Core::OperationReturn result;
    std::string password = "Setup#Pass1";
    Slot(slot).SetPassword(0, 0, password, true, result);
    ASSERT_TRUE(result.IsSuccess());
    ASSERT_TRUE(Slot(slot).IsLoggedIn());
  }
};

TEST_F(EncryptionSetupEngineTest, LocalKeyRecoveryFirmwareLockAndEncodeAreKept) {
  SetUpCryptoOfficer(3);
  Core::OperationReturn result;
  Slot(3).SetLocalKEK("LabKey-0001", result);
  Slot(3).SetRecoveryParams("Which lab keeps the spare keys?", "The one with the blue door", result);
  Slot(3).LockFirmware(true, result);
  Slot(3).EncodeUnit(0, 1, true, result);
  ASSERT_TRUE(result.IsSuccess());
  nlohmann::json engine = SavedEngine(3);
  EXPECT_TRUE(engine["localKey"].is_object());
  EXPECT_TRUE(engine["recoveryAnswer"].is_object());
  EXPECT_EQ("Which lab keeps the spare keys?", engine["recoveryQuestion"]);
  EXPECT_TRUE(engine["firmwareLocked"].get<bool>());
  const nlohmann::json arrays = Saved()["controllers"][2]["arrays"];
  EXPECT_EQ(1, arrays[1]["logicalDrives"][0]["details"]["encryptionFlags"]);
  EXPECT_FALSE(arrays[0]["logicalDrives"][0].contains("details"));
  Slot(3).LockFirmware(false, result);
  EXPECT_FALSE(SavedEngine(3)["firmwareLocked"].get<bool>());
  EXPECT_EQ(std::string::npos, SavedText().find("LabKey-0001"));
  EXPECT_EQ(std::string::npos, SavedText().find("blue door"));
}

TEST_F(EncryptionSetupEngineTest, WithAnEncryptedDriveOnlyTheMasterKeyReturnsToFactory) {
  SetUpCryptoOfficer(3);
  Core::OperationReturn result;
  Slot(3).SetLocalKEK("LabKey-0001", result);
  Slot(3).EncodeUnit(0, 0, true, result);
  ASSERT_TRUE(result.IsSuccess());
  const std::string before = SavedEngine(3).dump();
  Core::OperationReturn refused;
  Slot(3).ReturnToFactory("LabKey-9999", refused);
  EXPECT_FALSE(refused.IsSuccess());
  EXPECT_EQ(before, SavedEngine(3).dump());
  Core::OperationReturn accepted;
  Slot(3).ReturnToFactory("LabKey-0001", accepted);
  EXPECT_TRUE(accepted.IsSuccess());
  const nlohmann::json engine = SavedEngine(3);
  for (const char* key : {"cryptoPassword", "localKey", "recoveryAnswer", "bootPassword"})
    EXPECT_TRUE(engine[key].is_null()) << key;
  EXPECT_FALSE(engine["enabled"].get<bool>());
}

TEST_F(EncryptionSetupEngineTest, TheRemoteKeyManagerAnswersAsTheTopologySays) {
  SetUpCryptoOfficer(5);
  Core::OperationReturn result;
  Slot(5).SetIKEK("rk-1", result);
  ASSERT_TRUE(result.IsSuccess());
  nlohmann::json engine = SavedEngine(5);
  EXPECT_TRUE(engine["remoteKey"].is_object());
  EXPECT_EQ(3, engine["ikek"]);
  EXPECT_EQ(3, engine["controllerKey"]);
}

TEST_F(EncryptionSetupEngineTest, AWrongCredentialChangesNothing) {
  // Slot 1 has a crypto-officer password and nobody is logged in here.
  const std::string before = SavedText();
  for (int step = 0; step < 4; ++step) {
    Core::OperationReturn result;
    if (step == 0) Slot(1).SetLocalKEK("Other-Key-01", result);
    if (step == 1) Slot(1).SetRecoveryParams("Which lab keeps the spare keys?", "Any answer of length", result);
    if (step == 2) Slot(1).LockFirmware(true, result);
    if (step == 3) Slot(1).EncodeUnit(0, 1, true, result);
    EXPECT_FALSE(result.IsSuccess()) << step;
  }
  EXPECT_EQ(before, SavedText());
}

}  // namespace

// The manual set-up operation on slot 3 (never set up), visited directly.
class ManualSetUpTest : public EncryptionSetupEngineTest {
 protected:
  Core::OperationReturn Visit(const std::vector<std::pair<std::string, std::string>>& arguments) {
    Schema::ArrayController& controller = *m_controllers.at(2);
    controller.SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                            "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"));
    Operations::WriteSetEncryptionMode operation;
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(operation, name, value);
    return operation.visit(controller);
  }
};

// An enabled or standalone text that is neither value counts as false, as
// the mode command takes it; it is refused only where it would slip past
// the guard its false value meets: enabled over an encrypted logical drive
// outside offline support, standalone where a remote key name is needed.
TEST_F(ManualSetUpTest, AnEnabledOrStandaloneTextThatIsNeitherValueCountsAsFalseUnlessItSlipsPastAGuard) {
  using Arguments = std::vector<std::pair<std::string, std::string>>;
  const Arguments local = {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                            "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
                           {"ATTR_NAME_KEK_NAME", "LabKey-0001"}};
  const Arguments on = {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}};
  const auto with = [](Arguments a, const Arguments& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* what;
    Arguments arguments;
    bool encryptedDrive;
    const char* status;
    const char* invalid;  // the argument named, or ""
    bool enabled, localKeyManager;  // the mode kept after a success
  } cases[] = {
      {"enabled \"yes\" counts as off", with(local, {{"ATTR_NAME_ENCRYPTION_ENABLED", "yes"}}), false,
       "ATTR_VALUE_STATUS_SUCCESS", "", false, true},
      {"enabled \"yes\" over an encrypted drive", with(local, {{"ATTR_NAME_ENCRYPTION_ENABLED", "yes"}}), true,
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_ENCRYPTION_ENABLED", false, false},
      {"standalone \"remote\" without encryption on counts as remote",
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "remote"}}, false, "ATTR_VALUE_STATUS_SUCCESS", "", false,
       false},
      {"standalone \"remote\" switching on without a remote key name",
       with(on, {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "remote"}}), false,
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", false, false},
  };
  const std::string fresh = SavedText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Slot 3 never set up again, nobody logged in.
    std::filesystem::remove(TopologyPath());
    std::ofstream(TopologyPath()) << fresh;
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    Encryption::ForgetAllLogins();
    const Common::shared_ptr<Core::Device> drive(new Schema::LogicalDrive(static_cast<unsigned short>(0), "ld0"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"));
    if (c.encryptedDrive) m_controllers.at(2)->AddChild(drive);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Visit(with({{"ATTR_NAME_NEW_PASSWORD", "Setup#Pass1"}}, c.arguments));
    if (c.encryptedDrive) m_controllers.at(2)->RemoveChild(drive);
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    const nlohmann::json engine = SavedEngine(3);
    if (*c.invalid != '\0') {
      EXPECT_EQ(c.invalid, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
      // Refused after the password, the first set-up is undone.
      EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(12, true));
      EXPECT_EQ(0u, m_port->GetCounters().EncryptionCommands(13, true));
      EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(18, true));
      EXPECT_FALSE(engine["cryptoPassword"].is_object());
    } else {
      EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(13, true));
      EXPECT_EQ(c.enabled, engine.value("enabled", true));
      EXPECT_EQ(c.localKeyManager, engine.value("localKeyManager", !c.localKeyManager));
    }
  }
}

TEST_F(ManualSetUpTest, AMixedVolumesTextOtherThanTrueCountsAsFalse) {
  const Core::OperationReturn result =
      Visit({{"ATTR_NAME_NEW_PASSWORD", "Setup#Pass1"},
             {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
             {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
             {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "on"},
             {"ATTR_NAME_KEK_NAME", "LabKey-0001"}});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
  const nlohmann::json engine = SavedEngine(3);
  EXPECT_TRUE(engine.value("enabled", false));
  EXPECT_FALSE(engine.value("mixedVolumes", true));
}

// A first set-up that fails before any command is still followed by the
// return to factory state, the one command sent.
TEST_F(ManualSetUpTest, AFirstSetUpRefusedBeforeAnyCommandReturnsToFactory) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> arguments;
    const char* status;
    const char* named;  // the argument or failure reason
  } cases[] = {
      {"a password that breaks the rule", {{"ATTR_NAME_NEW_PASSWORD", "weak"}}, "ATTR_VALUE_STATUS_FAILURE",
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
      {"no arguments, encryption off", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_NEW_PASSWORD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Visit(c.arguments);
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(c.named, result.HasAttribute("ATTR_NAME_ARGUMENT_NAME")
                           ? result.GetValueFor("ATTR_NAME_ARGUMENT_NAME")
                           : result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
    EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(18, true));  // the return to factory state
    EXPECT_EQ(0u, m_port->GetCounters().EncryptionCommands(12, true));  // no password
    EXPECT_EQ(0u, m_port->GetCounters().EncryptionCommands(13, true));  // no mode
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED"));
    EXPECT_FALSE(Slot(3).IsLoggedIn());
  }
}

// A local key name longer than its field is never cut: it fails the
// first set-up where the key-name command would go, after the password,
// and the set-up is undone.
TEST_F(ManualSetUpTest, ALocalKeyNameLongerThanItsFieldFailsTheFirstSetUpWhichIsUndone) {
  m_port->GetCounters().Reset();
  const Core::OperationReturn result =
      Visit({{"ATTR_NAME_NEW_PASSWORD", "Setup#Pass1"},
             {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
             {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
             {"ATTR_NAME_KEK_NAME", std::string(33, 'K')}});
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE", result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
  EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(12, true));  // the password
  EXPECT_EQ(0u, m_port->GetCounters().EncryptionCommands(19, true));  // no key name
  EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(18, true));  // the return to factory state
  const nlohmann::json engine = SavedEngine(3);
  EXPECT_FALSE(engine["cryptoPassword"].is_object());
  EXPECT_FALSE(engine["localKey"].is_object());
  EXPECT_FALSE(Slot(3).IsLoggedIn());
}

TEST_F(ManualSetUpTest, AFailedModeReadSendsNothing) {
  nlohmann::json topology = Saved();
  topology["controllers"][2]["faults"] = nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  std::filesystem::remove(TopologyPath());
  std::ofstream(TopologyPath()) << topology.dump(2);
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  const std::string before = SavedText();
  const Core::OperationReturn result =
      Visit({{"ATTR_NAME_NEW_PASSWORD", "Setup#Pass1"},
             {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"}});
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(before, SavedText());
  EXPECT_FALSE(Slot(3).IsLoggedIn());
}
