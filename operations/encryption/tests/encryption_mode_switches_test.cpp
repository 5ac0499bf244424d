// The mode switches of a set-up controller (encryption on or off, mixed
// volumes, key management) against the simulated controllers of
// encryption-lab.json: what each writes to the saved engine, the IDENTIFY
// reads and mode writes it sends, and the refusals that send nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_mode_switches.h"
#include "sim/command_log.h"

namespace {

using Arguments = EncryptionLabLogFixture::Arguments;

class EncryptionModeSwitchesTest : public EncryptionLabLogFixture {};

constexpr char kCrypto1[] = "Crypto#Lab1";
constexpr char kCrypto2[] = "Crypto#Lab2";

TEST_F(EncryptionModeSwitchesTest, EachSwitchChangesOnlyItsOwnBit) {
  // Slot 1 starts enabled, local, mixed; slot 2 enabled, remote, not mixed.
  struct Case {
    const char* what;
    std::size_t slot;
    const char* password;
    std::unique_ptr<Core::DeviceOperation> (*make)();
    Arguments arguments;
    bool enabled, local, mixed;
    std::vector<int> writes;
  };
  const auto enable = [] { return std::unique_ptr<Core::DeviceOperation>(new Operations::WriteSetEncryptionModeEnable()); };
  const auto mixed = [] { return std::unique_ptr<Core::DeviceOperation>(new Operations::WriteSetEncryptionModeMixedVols()); };
  const auto manager = [] { return std::unique_ptr<Core::DeviceOperation>(new Operations::WriteSetEncryptionModeKeyManager()); };
  const Case cases[] = {
      {"encryption off", 1, kCrypto1, enable, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
       false, true, true, {13}},
      {"mixed volumes off", 1, kCrypto1, mixed,
       {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"}},
       true, true, false, {13}},
      {"mixed volumes on", 2, kCrypto2, mixed,
       {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"}},
       true, false, true, {13}},
      {"local key management with its key", 2, kCrypto2, manager,
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_KEK_NAME", "LabKey-0009"}},
       true, true, false, {19, 13}},
      // A text other than the TRUE value counts as false.
      {"an empty mixed text turns mixed volumes off", 1, kCrypto1, mixed,
       {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", ""}}, true, true, false, {13}},
      {"enable text \"on\" switches encryption off", 1, kCrypto1, enable, {{"ATTR_NAME_ENCRYPTION_ENABLED", "on"}},
       false, true, true, {13}},
      {"key manager text \"local\" asks for remote management", 1, kCrypto1, manager,
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "local"}, {"ATTR_NAME_KEK_NAME", "rk-1"}}, true, false, true,
       {10, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy of the lab for each case.
    TearDown();
    std::filesystem::remove(TopologyPath());
    SetUp();
    LogIn(c.slot, c.password);
    std::unique_ptr<Core::DeviceOperation> operation = c.make();
    const Core::OperationReturn result = Visit(*operation, c.slot, c.arguments);
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    const nlohmann::json engine = SavedEngine(c.slot);
    EXPECT_EQ(c.enabled, engine["enabled"].get<bool>());
    EXPECT_EQ(c.local, engine["localKeyManager"].get<bool>());
    EXPECT_EQ(c.mixed, engine["mixedVolumes"].get<bool>());
    EXPECT_EQ(c.writes, EncryptionWrites());
  }
}

TEST_F(EncryptionModeSwitchesTest, EnableReadsTheModeTwiceBeforeItsOneWrite) {
  LogIn(1, kCrypto1);
  Operations::WriteSetEncryptionModeEnable operation;
  ASSERT_TRUE(Visit(operation, 1, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}).IsSuccess());
  EXPECT_EQ(2, IdentifyReads());
  EXPECT_EQ(std::vector<int>{13}, EncryptionWrites());
}

// Each switch reads the two settings it keeps before it looks at its
// argument; a missing argument then sends no write. A key name too long
// for its field is refused where the key-name command would go, so the
// mode is read once more after it, as after an empty key name, which goes
// to the controller and is refused there.
TEST_F(EncryptionModeSwitchesTest, RefusalsSendNoWrite) {
  struct Case {
    const char* what;
    std::unique_ptr<Core::DeviceOperation> operation;
    Arguments arguments;
    const char* status;
    std::vector<int> writes;
    int reads;
  };
  Case cases[] = {
      {"no enable argument", std::make_unique<Operations::WriteSetEncryptionModeEnable>(), {},
       "ATTR_VALUE_STATUS_ARGUMENT_MISSING", {}, 2},
      {"remote mode without a key name on a controller without one",
       std::make_unique<Operations::WriteSetEncryptionModeKeyManager>(),
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"}},
       "ATTR_VALUE_STATUS_ARGUMENT_MISSING", {}, 2},
      {"a 33-byte local key name", std::make_unique<Operations::WriteSetEncryptionModeKeyManager>(),
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_KEK_NAME", std::string(33, 'K')}},
       "ATTR_VALUE_STATUS_FAILURE", {}, 3},
      {"an empty key name while switching on", std::make_unique<Operations::WriteSetEncryptionModeEnable>(),
       {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}, {"ATTR_NAME_KEK_NAME", ""}},
       "ATTR_VALUE_STATUS_FAILURE", {19}, 2},
      {"an empty local key name", std::make_unique<Operations::WriteSetEncryptionModeKeyManager>(),
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_KEK_NAME", ""}},
       "ATTR_VALUE_STATUS_FAILURE", {19}, 3},
  };
  LogIn(1, kCrypto1);
  const std::string before = SavedText();
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogIn(1, "");
    const Core::OperationReturn result = Visit(*c.operation, 1, c.arguments);
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(before, SavedText());
    EXPECT_EQ(c.reads, IdentifyReads());
    EXPECT_EQ(c.writes, EncryptionWrites());
  }
}

TEST_F(EncryptionModeSwitchesTest, AFailedModeReadSendsNoModeWrite) {
  LogIn(1, kCrypto1);
  FaultIdentifyReads();
  const std::string before = SavedText();
  Operations::WriteSetEncryptionModeEnable enable;
  Operations::WriteSetEncryptionModeMixedVols mixed;
  Operations::WriteSetEncryptionModeKeyManager manager;
  const std::pair<Core::DeviceOperation*, Arguments> runs[] = {
      {&enable, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}},
      {&mixed, {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"}}},
      {&manager, {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
                  {"ATTR_NAME_KEK_NAME", "rk-1"}}},
  };
  for (const auto& [operation, arguments] : runs) {
    SCOPED_TRACE(operation->name());
    EXPECT_FALSE(Visit(*operation, 1, arguments).IsSuccess());
    EXPECT_EQ(before, SavedText());
    EXPECT_TRUE(EncryptionWrites().empty());
  }
}

// The key manager switch reads the mode again after the key name. A read
// that fails there counts as local: a request for remote mode still sends
// the mode command, a request for local mode sends none; either way the
// failed read fails the run: slot 2, remote, asked for local mode would
// end in success with its mode left remote.
TEST_F(EncryptionModeSwitchesTest, AFailedReadAfterTheKeyNameCountsAsLocalAndFailsTheRun) {
  const struct {
    const char* what;
    std::size_t slot;
    const char* password;
    Arguments arguments;
    bool success;
    std::vector<int> writes;
    bool localKeyManager;
  } cases[] = {
      {"local asked of remote slot 2", 2, kCrypto2,
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_KEK_NAME", "LabKey-0009"}},
       false, {19}, false},
      {"remote asked of local slot 1", 1, kCrypto1,
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
        {"ATTR_NAME_KEK_NAME", "rk-1"}},
       false, {10, 13}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    std::filesystem::remove(TopologyPath());
    SetUp();
    LogIn(c.slot, c.password);
    nlohmann::json topology = nlohmann::json::parse(SavedText());
    topology["controllers"][c.slot - 1]["faults"] =
        nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
    std::filesystem::remove(TopologyPath());
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    Operations::WriteSetEncryptionModeKeyManager operation;
    const Core::OperationReturn result = Visit(operation, c.slot, c.arguments);
    EXPECT_EQ(c.success, result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(c.localKeyManager, SavedEngine(c.slot)["localKeyManager"].get<bool>());
  }
}

}  // namespace
