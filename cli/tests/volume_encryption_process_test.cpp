// "encode" and "rekey" as a user meets them: the built tool on a copy of
// encryption-lab.json, slot 1 (array A's logicaldrive 1 and array C's
// logicaldrive 3 encrypted; array B's logicaldrives 2 and 4 plaintext),
// logged in with "user=" and "password=" on the command line. The saved
// topology shows what the controller took: the encrypted mark of each unit
// and the function 16 requests counted by key type. A refusal or a "no"
// sends no function 16 and saves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using nlohmann::json;
using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;
using qmvlk_test::ReadFile;

constexpr char kLogin[] = " user=crypto password=Crypto#Lab1";
constexpr int kRekeyFunction = 16;

class VolumeEncryptionProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  int Run(const std::string& command, std::string& output) {
    const int status = EncryptionLabProcessTest::Run(command, output);
    m_log = ReadFile(m_dir.file("commands.log"));
    return status;
  }
  int Requests() {
    int count = 0;
    for (const int function : EncryptionWrites(m_log)) count += function == kRekeyFunction ? 1 : 0;
    return count;
  }
  // The function 16 requests the controller took, by key type.
  json Rekeys() { return Engine(Saved(), 1).value("rekeys", json::object()); }
  // The encrypted mark of slot 1's logical drive of that number.
  int Encrypted(int number) {
    const json saved = Saved();
    for (const auto& array : saved["controllers"][0]["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive["number"] == number)
          return drive.value("details", json::object()).value("encryptionFlags", 0) & 1;
    return -1;
  }
  // Slot 1's encrypted logical drives without volatile keys, so that the
  // controller and its drives may be rekeyed.
  // Slot 1 with every key at hand: no volatile keys, and no drive waiting
  // for another controller's master key (either keeps a rekey from being
  // offered).
  void WithoutVolatileKeys() {
    for (auto& array : m_parsed["controllers"][0]["arrays"])
      for (auto& drive : array["logicalDrives"]) {
        if (!drive.contains("details")) continue;
        json& details = drive["details"];
        details["volatileKeyFlags"] = 0;
        if (details.contains("encryptionFlags")) details["encryptionFlags"] = details["encryptionFlags"].get<int>() & ~2;
      }
    Save();
  }
  // The reads of one kind the last run sent: cdb byte 0 0x26, the
  // command at byte 6 (and, for 0x1E, its page at byte 5).
  int Reads(const std::string& command, const std::string& page = "") {
    int count = 0;
    std::istringstream lines(m_log);
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() < 14 || cdb.compare(0, 2, "26") != 0 || cdb.compare(12, 2, command) != 0) continue;
      if (!page.empty() && cdb.compare(10, 2, page) != 0) continue;
      ++count;
    }
    return count;
  }

  std::string m_log;
};

TEST_F(VolumeEncryptionProcessTest, EncodingOneDriveKeepsItsDataAndTheNextRunShowsItEncrypted) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 ld 2 encode") + kLogin, output)) << output;
  EXPECT_EQ("", output);
  EXPECT_EQ(1, Requests());
  EXPECT_EQ(json({{"4", 1}}), Rekeys());
  EXPECT_EQ(1, Encrypted(1));
  EXPECT_EQ(0, Encrypted(3));
  // What one encode of one drive reads of the controller's encryption
  // state (page 2 of 0x1E) and of its logical drives (0x11).
  // Measured at nine each for the seven controllers of the topology with
  // slot 1 read again after its login, and five more of page 2 for the
  // availability of the master-key operations the login looks at, and
  // thirteen for the crypto erase and drive options, whose filters check
  // the role's right for each drive before its own state; more would be a
  // read added per drive or per request.
  RecordProperty("encryptionPage2Reads", Reads("1E", "02"));
  RecordProperty("logicalDriveReads", Reads("11"));
  EXPECT_LE(Reads("1E", "02"), 27);
  EXPECT_LE(Reads("11"), 9);

  ASSERT_EQ(0, Run("ctrl slot=1 ld 2 show", output)) << output;
  EXPECT_TRUE(Has(output, "Encryption: On")) << output;
}

TEST_F(VolumeEncryptionProcessTest, DiscardingTheDataNeedsForcedWithoutATerminalToAsk) {
  std::string output;
  EXPECT_EQ(1, Run(std::string("ctrl slot=1 ld 2 encode preservedata=no") + kLogin, output)) << output;
  EXPECT_TRUE(Has(output, "you must use the \"forced\" flag")) << output;
  EXPECT_EQ(0, Requests());
  EXPECT_EQ(0, Encrypted(1));

  ASSERT_EQ(0, Run(std::string("ctrl slot=1 ld 2 encode preservedata=no forced") + kLogin, output)) << output;
  EXPECT_EQ("", output);
  EXPECT_EQ(json({{"8", 1}}), Rekeys());
  EXPECT_EQ(1, Encrypted(1));
}

TEST_F(VolumeEncryptionProcessTest, AnArrayEncodesEachOfItsPlaintextDrivesAndNoOtherArraysDrive) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=1 array B encode forced") + kLogin, output)) << output;
  EXPECT_EQ(2, Requests());
  EXPECT_EQ(json({{"4", 2}}), Rekeys());
  EXPECT_EQ(1, Encrypted(1));
  EXPECT_EQ(1, Encrypted(3));
  EXPECT_EQ(1, Encrypted(0));
  EXPECT_EQ(1, Encrypted(2));
}

TEST_F(VolumeEncryptionProcessTest, ARefusedEncodeSendsNothingAndFails) {
  const struct {
    const char* command;
    const char* text;
  } cases[] = {
      {"ctrl slot=1 ld 1 encode", "Error: Volume is already encrypted."},
      {"ctrl slot=1 ld 2 encode preservedata=maybe",
       "Invalid parameters. preservedata\nAvailable options are:\nyes (default)\nno"},
      {"ctrl slot=1 encode", "The specified target must be a logicaldrive."},
      {"ctrl slot=1 encode preservedata=no forced", "The specified target must be a logicaldrive."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(1, Run(std::string(c.command) + kLogin, output)) << output;
    EXPECT_TRUE(Has(output, c.text)) << output;
    EXPECT_EQ(0, Requests());
    EXPECT_EQ(json::object(), Rekeys());
  }
  // Without a login given or cached.
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=1 ld 2 encode", output)) << output;
  EXPECT_TRUE(Has(output, "Error: Not logged in")) << output;
  EXPECT_EQ(0, Requests());
  EXPECT_EQ(0, Encrypted(1));
}

TEST_F(VolumeEncryptionProcessTest, RekeyingTheControllerOrOneDrive) {
  WithoutVolatileKeys();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 rekey forced" + std::string(kLogin), output)) << output;
  EXPECT_EQ("", output);
  EXPECT_EQ(json({{"1", 1}}), Rekeys());
  ASSERT_EQ(0, Run("ctrl slot=1 ld 1 rekey forced" + std::string(kLogin), output)) << output;
  EXPECT_EQ(json({{"1", 1}, {"2", 1}}), Rekeys());
  EXPECT_EQ(1, Encrypted(0));
}

// A logical drive of an array type the rekey does not take (a split
// mirror backup) is told so with the type's reason and the exit status
// stays 0; of several selected drives, each one that lacks the operation
// is told and the next one handled, the encrypted ones rekeyed.
TEST_F(VolumeEncryptionProcessTest, ADriveWithoutTheRekeyIsToldAndTheNextOneHandled) {
  WithoutVolatileKeys();
  m_parsed["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["splitMirrorBackup"] = true;
  Save();
  const struct {
    const char* target;
    std::vector<std::string> told;
    json rekeys;
  } cases[] = {
      {"ctrl slot=1 ld 1",
       {"\nError: logicaldrive 1: This operation is not supported with the current configuration. Use the \"show\" "
        "command on devices to show additional details about the configuration.\nReason: Unsupported for this logical "
        "drive type.\n"},
       json::object()},
      {"ctrl slot=1 ld all",
       {"logicaldrive 1: This operation", "Reason: Unsupported for this logical drive type.",
        "logicaldrive 2: This operation", "logicaldrive 4: This operation", "Reason: No encrypted volumes"},
       json({{"2", 2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::string output;
    EXPECT_EQ(0, Run(c.target + std::string(" rekey forced") + kLogin, output)) << output;
    for (const std::string& text : c.told) EXPECT_TRUE(Has(output, text)) << text << output;
    EXPECT_EQ(c.rekeys, Rekeys());
  }
}

// A device that does not offer the rekey is told so, with its reason,
// and leaves the exit status as it was. A rekey the controller fails is
// told after the controller is read again: for an encrypted logical drive
// as the command's failure, for the controller and an array, which carry
// no encryption mark of their own, as "No encrypted volumes".
TEST_F(VolumeEncryptionProcessTest, ARekeyNotOfferedOrFailedIsTold) {
  WithoutVolatileKeys();
  std::string output;
  // A plaintext drive does not offer it.
  EXPECT_EQ(0, Run("ctrl slot=1 ld 2 rekey forced" + std::string(kLogin), output)) << output;
  EXPECT_TRUE(Has(output, "\nError: logicaldrive 2: This operation is not supported with the current configuration."))
      << output;
  EXPECT_TRUE(Has(output, "Reason: No encrypted volumes")) << output;
  EXPECT_EQ(0, Requests());

  Engine(m_parsed, 1)["abortedFunctions"] = {kRekeyFunction};
  Save();
  const struct {
    const char* target;
    const char* told;
    const char* notTold;
  } cases[] = {
      {"ctrl slot=1", "Error: No encrypted volumes", "This command did not complete properly."},
      {"ctrl slot=1 array A", "Error: No encrypted volumes", "This command did not complete properly."},
      {"ctrl slot=1 ld 1", "Error: This command did not complete properly.", "No encrypted volumes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(1, Run(c.target + std::string(" rekey forced") + kLogin, output)) << output;
    EXPECT_TRUE(Has(output, c.told)) << output;
    EXPECT_FALSE(Has(output, c.notTold)) << output;
    EXPECT_EQ(json::object(), Rekeys());
  }
}

}  // namespace
