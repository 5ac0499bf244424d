// "setmasterkey", "setmasterkeycache" and "import" as a user meets them:
// the built tool on a copy of encryption-lab.json, the encryption commands
// each run sent and the engine it saved. A local key name is answered with
// the notice to record it; a remote one waits for the key manager, at most
// 480 polls; the key cache takes only the settings given, within the
// controller's limits; a foreign key releases the drive that waited for it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kLogin1[] = " user=crypto password=Crypto#Lab1";
constexpr char kLogin2[] = " user=crypto password=Crypto#Lab2";

class EncryptionMasterKeyProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  std::vector<int> Writes() { return EncryptionWrites(ReadFile(m_dir.file("commands.log"))); }
  // The retrieval-state reads (encryption sense page 7) that follow the
  // last run's master key write, up to the first other command.
  int RetrievalPolls() {
    int polls = -1;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      const bool encryption = cdb.size() >= 14 && cdb.compare(12, 2, "1E") == 0;
      if (encryption && cdb.compare(0, 2, "27") == 0 &&
          (cdb.compare(10, 2, "0A") == 0 || cdb.compare(10, 2, "13") == 0)) {
        polls = 0;
      } else if (polls >= 0 && encryption && cdb.compare(0, 2, "26") == 0 && cdb.compare(10, 2, "07") == 0) {
        ++polls;
      } else if (polls >= 0) {
        break;
      }
    }
    return polls;
  }
};

TEST_F(EncryptionMasterKeyProcessTest, ALocalKeyNameIsSetAndShownToBeRecorded) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 setmasterkey masterkey=LabKey-0002") + kLogin1, output)) << output;
  EXPECT_EQ((std::vector<int>{20, 19}), Writes());
  EXPECT_EQ(0, RetrievalPolls());
  EXPECT_TRUE(Has(output, "IMPORTANT!!! Please record the Master Key.")) << output;
  // The block's five lines, in order.
  char host[128] = "Unknown";
  ASSERT_EQ(0, ::gethostname(host, sizeof host - 1));
  const std::string serial = m_parsed["controllers"][0]["serialNumber"];
  EXPECT_NE(std::string::npos,
            output.find(std::string("Master Key Info:\nHost Name: ") + host +
                        "\nController Name: Corvex C400i in Slot 1\nController Serial Number: " + serial +
                        "\nMaster Key: LabKey-0002\n"))
      << output;
  EXPECT_NE(m_parsed["controllers"][0]["information"]["encryption"]["localKey"], Engine(Saved(), 1)["localKey"]);
}

TEST_F(EncryptionMasterKeyProcessTest, KeyNamesOutsideThePublishedLimitsAreRefusedUnsent) {
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {"LabKey-01", "Invalid parameters. \"masterkey\" - The value entered contains less than the minimum number of "
                    "chars: 10"},
      {std::string(65, 'K'), "Invalid parameters. \"masterkey\" - The value entered contains more than the maximum "
                             "number of chars: 64"},
      // Offered, but over the local key's 32 bytes: refused unsent, never cut.
      {std::string(33, 'K'), "Error: This command did not complete properly."},
      {"", "Invalid parameters. masterkey"},
  };
  const std::string before = ReadFile(m_topology);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    const std::string key = c.name.empty() ? "" : " masterkey=" + c.name;
    EXPECT_EQ(1, Run("ctrl slot=1 setmasterkey" + key + kLogin1, output));
    EXPECT_TRUE(Has(output, c.message)) << output;
    // The range refusals print their message alone, with no "Error:".
    const std::string message = c.message;
    if (message.rfind("Invalid parameters. retry", 0) == 0 && message.find("\nAvailable") != std::string::npos) {
      EXPECT_FALSE(Has(output, "Error:")) << output;
    }
    EXPECT_EQ(std::vector<int>{20}, Writes());
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, AWrongTargetOrALeftOverParameterSendsNoKey) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=1 setmasterkey masterkey=LabKey-0002 forced", "Error: \"forced\"  See help for usage."},
      {"ctrl slot=1 array A setmasterkey masterkey=LabKey-0002", "Error: The specified target must be a controller."},
  };
  const std::string before = ReadFile(m_topology);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(1, Run(std::string(c.command) + kLogin1, output));
    EXPECT_TRUE(Has(output, c.message)) << output;
    // The key is masked where the command line is echoed.
    EXPECT_FALSE(Has(output, "LabKey-0002")) << output;
    for (int function : Writes()) EXPECT_NE(19, function);
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, ARemoteKeyNameWaitsForTheKeyManager) {
  // "keyManager": what slot 2's key manager answers a new key name.
  const struct {
    const char* what;
    nlohmann::json manager;
    int status;
    int polls;
  } cases[] = {
      {"retrieved at once", "retrieved", 0, 1},
      {"not found", 4, 1, 1},
      // A communication failure that never ends: 480 polls, 120 s.
      {"no connection", 5, 1, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Engine(m_parsed, 2)["keyManager"] = c.manager;
    Save();
    std::string output;
    EXPECT_EQ(c.status, Run(std::string("ctrl slot=2 setmasterkey masterkey=rk-2") + kLogin2, output)) << output;
    EXPECT_EQ((std::vector<int>{20, 10}), Writes());
    EXPECT_EQ(c.polls, RetrievalPolls());
    EXPECT_FALSE(Has(output, "Master Key Info:")) << output;
    if (c.status == 0) {
      EXPECT_TRUE(output.empty()) << output;
    } else {
      EXPECT_TRUE(Has(output, "Error:")) << output;
    }
  }
}

TEST_F(EncryptionMasterKeyProcessTest, TheKeyCacheTakesTheGivenSettings) {
  // Slot 2: the cache on (flags 1), 3 retries every 30, limits 1-10, 1-60.
  const struct {
    const char* parameters;
    int attempts, interval;
    std::uint32_t flags;
  } cases[] = {
      {"masterkeycache=on retrycnt=5 retryinterval=60", 5, 60, 1},
      {"masterkeycache=on", 3, 30, 1},
      {"masterkeycache=off", 3, 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    SetUp();
    std::string output;
    ASSERT_EQ(0, Run(std::string("ctrl slot=2 setmasterkeycache ") + c.parameters + kLogin2, output)) << output;
    EXPECT_EQ((std::vector<int>{20, 14}), Writes());
    const nlohmann::json engine = Engine(Saved(), 2);
    EXPECT_EQ(c.attempts, engine["kekCacheRetryAttempts"].get<int>());
    EXPECT_EQ(c.interval, engine["kekCacheRetryInterval"].get<int>());
    EXPECT_EQ(c.flags, static_cast<std::uint32_t>(SavedWord(engine["kekCacheFlags"])));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, RefusedCacheSettingsSendNothing) {
  const struct {
    const char* parameters;
    int status;
    const char* message;
  } cases[] = {
      // A number out of range, or no number: the message as one line.
      {"masterkeycache=on retrycnt=11", 1,
       "Invalid parameters. retrycnt\nAvailable options are:\n   min: 1\n   max: 10\n"},
      {"masterkeycache=on retrycnt=5abc", 1, "Invalid parameters. retrycnt\nAvailable options are:"},
      // Past 32 bits, not read as the small number 1 its low bits make.
      {"masterkeycache=on retrycnt=4294967297", 1, "Invalid parameters. retrycnt\nAvailable options are:"},
      {"masterkeycache=on retryinterval=61", 1, "Invalid parameters. retryinterval\nAvailable options are:"},
      {"masterkeycache=on retrycnt=?", 0, "retrycnt\nAvailable options are:\n   min: 1"},
      {"masterkeycache=off retrycnt=3", 1, "Error: Invalid parameters. retrycnt "},
      {"masterkeycache=off retrycnt=3 retryinterval=5", 1, "Invalid parameters. retrycnt , retryinterval "},
      {"masterkeycache=maybe", 1, "Invalid parameters. masterkeycache\nAvailable options are:\n   on\n   off"},
      {"masterkeycache=?", 0, "Available options are:\n   on\n   off"},
  };
  const std::string before = ReadFile(m_topology);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::string output;
    EXPECT_EQ(c.status, Run(std::string("ctrl slot=2 setmasterkeycache ") + c.parameters + kLogin2, output));
    EXPECT_TRUE(Has(output, c.message)) << output;
    // The range refusals print their message alone, with no "Error:".
    const std::string message = c.message;
    if (message.rfind("Invalid parameters. retry", 0) == 0 && message.find("\nAvailable") != std::string::npos) {
      EXPECT_FALSE(Has(output, "Error:")) << output;
    }
    EXPECT_EQ(std::vector<int>{20}, Writes());
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, NoRetriesAreAskedForEvenWhenForced) {
  // A controller that allows no retries at all. No retries turn key
  // manager authentication off: "forced" does not answer that question,
  // so the command line, which asks nothing, does not run it.
  Engine(m_parsed, 2)["kekCacheMinRetryAttempts"] = 0;
  Save();
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run(std::string("ctrl slot=2 setmasterkeycache masterkeycache=on retrycnt=0 forced") + kLogin2, output));
  EXPECT_TRUE(Has(output, "Warning: The command was not executed.")) << output;
  EXPECT_EQ(std::vector<int>{20}, Writes());
  EXPECT_EQ(before, ReadFile(m_topology));
  // The question is asked of the text "0" alone.
  ASSERT_EQ(0, Run(std::string("ctrl slot=2 setmasterkeycache masterkeycache=on retrycnt=00") + kLogin2, output))
      << output;
  EXPECT_EQ((std::vector<int>{20, 14}), Writes());
  EXPECT_EQ(0, Engine(Saved(), 2)["kekCacheRetryAttempts"].get<int>());
}

TEST_F(EncryptionMasterKeyProcessTest, AForeignKeyReleasesTheDriveWaitingForIt) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 import masterkey=Foreign-Key-01") + kLogin1, output)) << output;
  EXPECT_EQ((std::vector<int>{20, 23}), Writes());
  EXPECT_EQ(1, Saved()["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["encryptionFlags"].get<int>());
  // Nothing waits any more: a second import is not offered.
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 import masterkey=Foreign-Key-01") + kLogin1, output));
  EXPECT_EQ(std::vector<int>{20}, Writes());
}

// An unknown or empty foreign key is sent; the controller refuses it and
// nothing changes.
TEST_F(EncryptionMasterKeyProcessTest, AnUnknownOrEmptyForeignKeyChangesNothing) {
  const std::string before = ReadFile(m_topology);
  const struct {
    const char* name;
    std::vector<int> writes;
  } cases[] = {{" masterkey=Foreign-Key-99", {20, 23}}, {"", {20, 23}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=1 import") + c.name + kLogin1, output));
    EXPECT_TRUE(Has(output, "Error:")) << output;
    EXPECT_EQ(c.writes, Writes());
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, ImportIsOfferedOnlyForDrivesWaitingWithStoredKeys) {
  const struct {
    const char* what;
    int slot;
    const char* login;
    int volatileKeyFlags;  // of slot 1's waiting drive
    const char* reason;
  } cases[] = {
      {"the waiting drive uses volatile keys", 1, kLogin1, 1, "Reason: Only volatile key volumes require keys."},
      {"a remote key manager", 2, kLogin2, 0, "Reason: Encryption mode is not local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    m_parsed["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["volatileKeyFlags"] = c.volatileKeyFlags;
    Save();
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=" + std::to_string(c.slot) + " import masterkey=Foreign-Key-01" + c.login, output));
    EXPECT_TRUE(Has(output, c.reason)) << output;
    EXPECT_EQ(std::vector<int>{20}, Writes());
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(EncryptionMasterKeyProcessTest, ModifyLocksTheFirmwareAndUnlocksTheVolumes) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 modify fwlock=on forced") + kLogin1, output)) << output;
  EXPECT_EQ((std::vector<int>{20, 17}), Writes());
  EXPECT_TRUE(Engine(Saved(), 1)["firmwareLocked"].get<bool>());

  // Slot 4 is locked for want of its boot password; no login is needed.
  EXPECT_EQ(1, Run("ctrl slot=4 modify unlockvolumes ctrlpassword=Wrong#Lab4Pass", output));
  EXPECT_EQ(std::vector<int>{26}, Writes());
  ASSERT_EQ(0, Run("ctrl slot=4 modify unlockvolumes ctrlpassword=Boot#Lab4Pass", output)) << output;
  EXPECT_EQ(std::vector<int>{26}, Writes());
  const nlohmann::json saved = Saved()["controllers"][3]["information"];
  EXPECT_EQ(0u, static_cast<std::uint32_t>(SavedWord(saved["encryption"]["bootPasswordStatus"])) & 0x2u);
  EXPECT_EQ(0u, static_cast<std::uint32_t>(SavedWord(saved["identify"]["encryptionStatus"])) & (1u << 18));
  EXPECT_FALSE(Has(ReadFile(m_topology), "Boot#Lab4Pass"));
}

}  // namespace
