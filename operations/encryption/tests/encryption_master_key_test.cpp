// The master key operations (key name, local key cache, foreign key
// import) and the firmware lock and volume unlock, against the simulated
// controllers of encryption-lab.json: what each saves in the engine, the
// commands it sends, and the refusals that send nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_firmware_lock.h"
#include "operations/encryption/write_set_encryption_foreign_key_import.h"
#include "operations/encryption/write_set_encryption_local_kek_cache.h"
#include "operations/encryption/write_set_encryption_master_key.h"
#include "operations/encryption/write_set_encryption_mode.h"
#include "operations/encryption/write_set_encryption_mode_switches.h"
#include "operations/encryption/write_set_encryption_set_server_name.h"
#include "sim/hex_text.h"
#include "sim/sha256.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

using Arguments = EncryptionLabLogFixture::Arguments;

constexpr char kCrypto1[] = "Crypto#Lab1";
constexpr char kCrypto2[] = "Crypto#Lab2";
constexpr char kBootPassword4[] = "Boot#Lab4Pass";
constexpr char kKekName[] = "ATTR_NAME_KEK_NAME";
constexpr char kCacheEnable[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE";
constexpr char kCacheOn[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE";
constexpr char kCacheOff[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE";
constexpr char kAttempts[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS";
constexpr char kInterval[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL";
constexpr char kLockAction[] = "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION";
constexpr char kBootPassword[] = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD";

class EncryptionMasterKeyTest : public EncryptionLabLogFixture {
 protected:
  // A fresh copy of the lab.
  void Restart() {
    TearDown();
    std::filesystem::remove(TopologyPath());
    SetUp();
  }
  static std::string StatusOf(const Core::OperationReturn& result) { return result.GetValueFor("ATTR_NAME_STATUS"); }
  // True when the saved seal of key in the engine of slot is secret's.
  bool SealHolds(std::size_t slot, const char* key, const std::string& secret) const {
    const nlohmann::json sealed = SavedEngine(slot)[key];
    if (!sealed.is_object()) return false;
    std::vector<std::uint8_t> input;
    const std::string salt = sealed["salt"].get<std::string>();
    for (std::size_t i = 0; i + 1 < salt.size(); i += 2)
      input.push_back(static_cast<std::uint8_t>(std::stoul(salt.substr(i, 2), nullptr, 16)));
    input.insert(input.end(), secret.begin(), secret.end());
    return Sim::HexText(Sim::Sha256(input.data(), input.size())) == sealed["sha256"].get<std::string>();
  }
};

TEST_F(EncryptionMasterKeyTest, ALocalKeyNameBecomesTheControllersKey) {
  LogIn(1, kCrypto1);
  Operations::WriteSetEncryptionModeKeyName operation;
  ASSERT_TRUE(Visit(operation, 1, {{kKekName, "LabKey-0002"}}).IsSuccess());
  EXPECT_EQ(std::vector<int>{19}, EncryptionWrites());
  EXPECT_EQ(0, EncryptionSenses(7));
  EXPECT_TRUE(SealHolds(1, "localKey", "LabKey-0002"));
}

// The mode is read first, whatever the argument; a name longer than the
// key field is refused unsent, an empty one goes to the controller, which
// refuses it.
TEST_F(EncryptionMasterKeyTest, KeyNamesThatCannotReachTheControllerWholeAreRefusedUnsent) {
  struct Case {
    const char* what;
    Arguments arguments;
    const char* status;
    std::vector<int> writes;
  } cases[] = {
      // The local key field holds 32 bytes: a longer name is never cut.
      {"a 40-byte local name", {{kKekName, std::string(40, 'K')}}, "ATTR_VALUE_STATUS_FAILURE", {}},
      {"an empty name", {{kKekName, ""}}, "ATTR_VALUE_STATUS_FAILURE", {19}},
      {"no name", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", {}},
  };
  LogIn(1, kCrypto1);
  const std::string before = SavedText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogIn(1, "");
    Operations::WriteSetEncryptionModeKeyName operation;
    EXPECT_EQ(c.status, StatusOf(Visit(operation, 1, c.arguments)));
    EXPECT_EQ(1, IdentifyReads());
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(before, SavedText());
  }
}

// Under a remote key manager that is not ready, a name is refused for the
// key manager, as long as it is: its width is judged only where the
// key-name command would take it.
TEST_F(EncryptionMasterKeyTest, ANotReadyKeyManagerIsReportedBeforeTheNamesWidth) {
  m_controllers.at(1)->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS",
                                                    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID"));
  m_controllers.at(1)->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS",
                                                    "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED"));
  Operations::WriteSetEncryptionModeKeyName keyName;
  Operations::WriteSetEncryptionModeEnable enable;
  const std::pair<Core::DeviceOperation*, Arguments> runs[] = {
      {&keyName, {{kKekName, std::string(65, 'R')}}},
      {&enable, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}, {kKekName, std::string(65, 'R')}}},
  };
  LogIn(2, kCrypto2);
  const std::string before = SavedText();
  for (const auto& [operation, arguments] : runs) {
    SCOPED_TRACE(operation->name());
    LogIn(2, "");
    EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED",
              Visit(*operation, 2, arguments).GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
    EXPECT_TRUE(EncryptionWrites().empty());
    EXPECT_EQ(before, SavedText());
  }
}

TEST_F(EncryptionMasterKeyTest, AnUnreadableKeyModeSendsNoKeyName) {
  LogIn(1, kCrypto1);
  FaultIdentifyReads();
  const std::string before = SavedText();
  Operations::WriteSetEncryptionModeKeyName keyName;
  Operations::WriteSetEncryptionKEK kek;
  for (Core::DeviceOperation* operation : std::vector<Core::DeviceOperation*>{&keyName, &kek}) {
    SCOPED_TRACE(operation->name());
    EXPECT_FALSE(Visit(*operation, 1, {{kKekName, "LabKey-0002"}}).IsSuccess());
    EXPECT_TRUE(EncryptionWrites().empty());
    EXPECT_EQ(before, SavedText());
  }
}

// Local 10 to 64 characters, remote 1 to 64; a local name over its
// 32-byte field is refused when it is to be sent (above), never cut.
TEST_F(EncryptionMasterKeyTest, TheKeyNameLimitsAreTenLocalOneRemoteToSixtyFour) {
  struct Case {
    std::size_t slot;
    const char* minimum;
    const char* maximum;
  } cases[] = {{1, "10", "64"}, {2, "1", "64"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Operations::WriteSetEncryptionModeKeyName operation;
    const Common::shared_ptr<Core::Capability> tree = operation.pCapabilities(m_controllers.at(c.slot - 1));
    ASSERT_TRUE(tree);
    const Common::shared_ptr<Core::Capability> key = *tree->Begin();
    EXPECT_EQ(kKekName, key->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    EXPECT_EQ(c.minimum, key->GetValueFor("ATTR_NAME_MINIMUM_VALUE"));
    EXPECT_EQ(c.maximum, key->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"));
  }
}

// The set-up, the enable and key manager switches and the foreign key
// import list a master key name of up to 64 characters, local or remote; a
// local name longer than its 32-byte field is refused when it is to be
// sent, never cut.
TEST_F(EncryptionMasterKeyTest, TheOtherKeyNameClassesListUpToSixtyFourCharacters) {
  using Limits = std::vector<std::pair<std::string, std::string>>;
  const std::function<void(const Common::shared_ptr<Core::Capability>&, Limits&)> collect =
      [&collect](const Common::shared_ptr<Core::Capability>& node, Limits& found) {
        if (node->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") == kKekName)
          found.push_back({node->GetValueFor("ATTR_NAME_MINIMUM_VALUE"), node->GetValueFor("ATTR_NAME_MAXIMUM_VALUE")});
        for (auto child = node->Begin(); child != node->End(); ++child) collect(*child, found);
      };
  // Slot 3 as a local controller without its local key: the enable switch offers a name.
  m_controllers.at(2)->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                                    "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"));
  m_controllers.at(2)->SetAttribute(
      Core::Attribute("ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_FALSE"));
  const struct {
    const char* what;
    std::unique_ptr<Core::DeviceOperation> operation;
    std::size_t slot;
    Limits limits;
  } cases[] = {
      {"set-up", std::make_unique<Operations::WriteSetEncryptionMode>(), 3, {{"10", "64"}, {"1", "64"}}},
      {"key manager", std::make_unique<Operations::WriteSetEncryptionModeKeyManager>(), 1, {{"10", "64"}, {"1", "64"}}},
      {"enable", std::make_unique<Operations::WriteSetEncryptionModeEnable>(), 3, {{"8", "64"}}},
      {"foreign key import", std::make_unique<Operations::WriteSetEncryptionForeignLocalKeyImport>(), 1, {{"8", "64"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Limits found;
    collect(c.operation->pCapabilities(m_controllers.at(c.slot - 1)), found);
    EXPECT_EQ(c.limits, found);
  }
}

TEST_F(EncryptionMasterKeyTest, TheKekOperationNeedsAValidLogin) {
  LogIn(1, "");
  Operations::WriteSetEncryptionKEK operation;
  const Core::OperationReturn result = Visit(operation, 1, {{kKekName, "LabKey-0002"}});
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT",
            result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
  EXPECT_TRUE(EncryptionWrites().empty());
}

TEST_F(EncryptionMasterKeyTest, TheKeyCacheSendsTheGivenSettingsAndKeepsTheOthers) {
  // Slot 2 reports the cache enabled (flags 1) with 3 retries every 30.
  struct Case {
    const char* what;
    Arguments arguments;
    std::uint32_t flags;
    int attempts, interval;
  } cases[] = {
      {"on, 5 retries every 60", {{kCacheEnable, kCacheOn}, {kAttempts, "5"}, {kInterval, "60"}}, 1, 5, 60},
      {"on alone", {{kCacheEnable, kCacheOn}}, 1, 3, 30},
      {"off", {{kCacheEnable, kCacheOff}}, 0, 3, 30},
      {"the count alone", {{kAttempts, "10"}}, 1, 10, 30},
      {"digits up to the first other character", {{kAttempts, "5abc"}, {kInterval, " +7"}}, 1, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LogIn(2, kCrypto2);
    Operations::WriteSetEncryptionLocalKEKCache operation;
    ASSERT_TRUE(Visit(operation, 2, c.arguments).IsSuccess());
    EXPECT_EQ(std::vector<int>{14}, EncryptionWrites());
    const nlohmann::json engine = SavedEngine(2);
    EXPECT_EQ(c.flags, static_cast<std::uint32_t>(SavedWord(engine["kekCacheFlags"])));
    EXPECT_EQ(c.attempts, engine["kekCacheRetryAttempts"].get<int>());
    EXPECT_EQ(c.interval, engine["kekCacheRetryInterval"].get<int>());
  }
}

TEST_F(EncryptionMasterKeyTest, KeyCacheSettingsOutsideTheControllersLimitsAreTheControllersToRefuse) {
  // Slot 2 takes 1 to 10 retries and intervals of 1 to 60: a number out of
  // them is sent and refused, text without a digit too, as 0; a number no
  // 16-bit field holds is refused unsent.
  const struct {
    Arguments arguments;
    const char* status;
    std::vector<int> writes;
  } cases[] = {
      {{{kCacheEnable, kCacheOn}, {kAttempts, "abc"}}, "ATTR_VALUE_STATUS_FAILURE", {14}},
      {{{kCacheEnable, kCacheOn}, {kAttempts, ""}}, "ATTR_VALUE_STATUS_FAILURE", {14}},
      {{{kCacheEnable, kCacheOn}, {kAttempts, "11"}}, "ATTR_VALUE_STATUS_FAILURE", {14}},
      {{{kCacheEnable, kCacheOn}, {kAttempts, "-1"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}},
      {{{kCacheEnable, kCacheOn}, {kInterval, "0"}}, "ATTR_VALUE_STATUS_FAILURE", {14}},
      {{{kCacheEnable, kCacheOn}, {kInterval, "65597"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}},
      {{{kCacheEnable, "on"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}},
  };
  LogIn(2, kCrypto2);
  const std::string before = SavedText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back().first + "=" + c.arguments.back().second);
    LogIn(2, "");
    Operations::WriteSetEncryptionLocalKEKCache operation;
    EXPECT_EQ(c.status, StatusOf(Visit(operation, 2, c.arguments)));
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(before, SavedText());
  }
}

TEST_F(EncryptionMasterKeyTest, AKnownForeignKeyReleasesTheWaitingDrive) {
  LogIn(1, kCrypto1);
  Operations::WriteSetEncryptionForeignLocalKeyImport operation;
  ASSERT_TRUE(Visit(operation, 1, {{kKekName, "Foreign-Key-01"}}).IsSuccess());
  EXPECT_EQ(std::vector<int>{23}, EncryptionWrites());
  const nlohmann::json saved = nlohmann::json::parse(SavedText());
  EXPECT_EQ(1, saved["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["encryptionFlags"].get<int>());
}

TEST_F(EncryptionMasterKeyTest, ForeignKeyNamesTheControllerCannotUseChangeNothing) {
  struct Case {
    const char* what;
    std::string name;
    const char* status;
    std::vector<int> writes;
  } cases[] = {
      {"an unknown name", "Foreign-Key-99", "ATTR_VALUE_STATUS_FAILURE", {23}},
      {"an empty name", "", "ATTR_VALUE_STATUS_FAILURE", {23}},
      // Refused by the request unsent, never cut to its 32-byte field.
      {"a 33-byte name", std::string(33, 'F'), "ATTR_VALUE_STATUS_FAILURE", {}},
  };
  LogIn(1, kCrypto1);
  const std::string before = SavedText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogIn(1, "");
    Operations::WriteSetEncryptionForeignLocalKeyImport operation;
    EXPECT_EQ(c.status, StatusOf(Visit(operation, 1, {{kKekName, c.name}})));
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(before, SavedText());
  }
  // Without a login the name is never looked at: the login is what fails.
  Encryption::ForgetAllLogins();
  Operations::WriteSetEncryptionForeignLocalKeyImport operation;
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT",
            Visit(operation, 1, {{kKekName, std::string(33, 'F')}}).GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
  EXPECT_TRUE(EncryptionWrites().empty());
}

TEST_F(EncryptionMasterKeyTest, TheFirmwareLockTakesOnlyItsTwoActions) {
  struct Case {
    const char* action;
    const char* status;
    std::vector<int> writes;
    bool locked;
  } cases[] = {
      {"ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK", "ATTR_VALUE_STATUS_SUCCESS", {17}, true},
      {"ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK", "ATTR_VALUE_STATUS_SUCCESS", {17}, false},
      // Any other text was once read as an unlock: it leaves the lock as
      // it is.
      {"ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCKED", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}, false},
      {"", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}, false},
  };
  LogIn(1, kCrypto1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    LogIn(1, "");
    Operations::WriteSetEncryptionFirmwareLock operation;
    EXPECT_EQ(c.status, StatusOf(Visit(operation, 1, {{kLockAction, c.action}})));
    EXPECT_EQ(c.writes, EncryptionWrites());
    EXPECT_EQ(c.locked, SavedEngine(1).value("firmwareLocked", false));
  }
}

TEST_F(EncryptionMasterKeyTest, TheRightBootPasswordUnlocksTheVolumes) {
  // No login: the boot password is its own credential.
  LogIn(4, "");
  Operations::WriteSetEncryptionUnlockVolumes operation;
  ASSERT_TRUE(Visit(operation, 4, {{kBootPassword, kBootPassword4}}).IsSuccess());
  EXPECT_EQ(std::vector<int>{26}, EncryptionWrites());
  EXPECT_EQ(std::vector<std::size_t>{4096}, EncryptionWriteLengths());
  const nlohmann::json saved = nlohmann::json::parse(SavedText());
  const nlohmann::json& slot4 = saved["controllers"][3]["information"];
  EXPECT_EQ(0u, static_cast<std::uint32_t>(SavedWord(slot4["encryption"]["bootPasswordStatus"])) & 0x2u);
  EXPECT_EQ(0u, static_cast<std::uint32_t>(SavedWord(slot4["identify"]["encryptionStatus"])) & (1u << 18));
}

// A wrong boot password costs an attempt, a short or empty one too (the
// controller judges it); one longer than the 32-byte field is refused
// unsent, for cut it would unlock on its first 32 bytes.
TEST_F(EncryptionMasterKeyTest, OnlyABootPasswordOverItsFieldIsRefusedUnsent) {
  struct Case {
    const char* what;
    std::string password;
    const char* status;
    std::vector<int> writes;
    std::uint32_t attempts;
  } cases[] = {
      {"a wrong one", "Wrong#Lab4Pass", "ATTR_VALUE_STATUS_FAILURE", {26}, 2},
      {"7 bytes", "Boot#La", "ATTR_VALUE_STATUS_FAILURE", {26}, 2},
      {"33 bytes, the right one first", std::string(kBootPassword4) + std::string(20, 'x'),
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}, 3},
      {"empty", "", "ATTR_VALUE_STATUS_FAILURE", {26}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LogIn(4, "");
    Operations::WriteSetEncryptionUnlockVolumes operation;
    EXPECT_EQ(c.status, StatusOf(Visit(operation, 4, {{kBootPassword, c.password}})));
    EXPECT_EQ(c.writes, EncryptionWrites());
    const nlohmann::json engine = SavedEngine(4);
    const std::uint32_t word = engine["bootPasswordStatus"].is_string()
                                   ? static_cast<std::uint32_t>(std::stoul(engine["bootPasswordStatus"].get<std::string>(), nullptr, 16))
                                   : static_cast<std::uint32_t>(SavedWord(engine["bootPasswordStatus"]));
    EXPECT_EQ(c.attempts, (word >> 12) & 0xFu);
    EXPECT_EQ(0x2u, word & 0x2u);
  }
}

TEST_F(EncryptionMasterKeyTest, TheServerNameIsKeptAsTextAndReadBack) {
  LogIn(2, "");
  Operations::WriteSetEncryptionSetServerName operation;
  ASSERT_TRUE(Visit(operation, 2, {{"ATTR_NAME_ENCRYPTION_SERVER_NAME", "keys.lab.example"}}).IsSuccess());
  EXPECT_EQ(std::vector<int>{11}, EncryptionWrites());
  EXPECT_EQ("keys.lab.example", SavedEngine(2)["serverName"].get<std::string>());
  const std::string page = Slot(2).GetServerName();
  EXPECT_EQ("keys.lab.example", page.substr(0, page.find('\0')));
}

}  // namespace
