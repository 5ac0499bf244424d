// "enableencryption" as a user meets it: the built tool on a copy of
// encryption-lab.json. A set-up that succeeds is saved by the simulated
// controller; every refusal fails the command and leaves the saved
// topology as it was; a first set-up that fails on the controller returns
// it to factory state. The password never appears in the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/tests/encryption_lab_process.h"
#include "sim/encryption_engine.h"
#include "sim/topology.h"

namespace {

using nlohmann::json;
using qmvlk_test::ReadFile;

constexpr char kPassword[] = "Lab#Setup1";

using EnableEncryptionProcessTest = qmvlk_test::EncryptionLabProcessTest;
using qmvlk_test::EncryptionWrites;
using qmvlk_test::Has;

TEST_F(EnableEncryptionProcessTest, LocalSetUpIsSavedAndCannotBeRepeated) {
  std::string output;
  ASSERT_EQ(0, Run(std::string("ctrl slot=3 enableencryption encryption=on localkeymanagermode=on "
                               "masterkey=LabKey-0001 password=") + kPassword,
                   output))
      << output;
  EXPECT_TRUE(Has(output, "IMPORTANT!!! Please record the Master Key.")) << output;
  EXPECT_TRUE(Has(output, "Master Key Info:")) << output;
  EXPECT_NE(std::string::npos, output.find("Master Key: LabKey-0001\n")) << output;
  EXPECT_EQ(std::string::npos, output.find(kPassword)) << output;
  // Set password, log in with it, local master key, mode.
  EXPECT_EQ((std::vector<int>{12, 20, 19, 13}), EncryptionWrites(ReadFile(m_dir.file("commands.log"))));
  const std::string saved = ReadFile(m_topology);
  EXPECT_EQ(std::string::npos, saved.find(kPassword));
  EXPECT_EQ(std::string::npos, saved.find("LabKey-0001"));
  const json engine = Engine(Saved(), 3);
  EXPECT_EQ(true, engine.value("enabled", false));
  EXPECT_EQ(true, engine.value("localKeyManager", false));
  EXPECT_EQ(false, engine.value("mixedVolumes", true));
  EXPECT_TRUE(engine["cryptoPassword"].is_object());
  EXPECT_TRUE(engine["localKey"].is_object());
  // The identify data of the saved controller: enabled (bit 0), local key
  // manager (2), crypto-officer password (11), local master key (17).
  Sim::Topology topology;
  std::string error;
  ASSERT_TRUE(Sim::ParseTopology(saved, topology, error)) << error;
  for (const Sim::Controller& controller : topology.controllers) {
    if (controller.slot != 3) continue;
    const std::uint32_t status = Sim::EngineEncryptionStatus(controller, 0);
    for (const unsigned bit : {0u, 2u, 11u, 17u}) EXPECT_NE(0u, status & (1u << bit)) << bit;
  }

  EXPECT_EQ(1, Run(std::string("ctrl slot=3 enableencryption encryption=on masterkey=LabKey-0001 password=") + kPassword,
                   output));
  EXPECT_TRUE(Has(output, "Error: Encryption has already been initialized. Please use the modify command to change "
                          "the encryption settings."))
      << output;
  EXPECT_EQ(saved, ReadFile(m_topology));
}

TEST_F(EnableEncryptionProcessTest, RefusalsSendNothing) {
  const std::string pair = std::string(kPassword) + "\n" + "Other#Pass2\n";
  const struct {
    std::string command;
    std::string input;
    std::string shown;
  } cases[] = {
      {"ctrl slot=3 enableencryption encryption=on password=Lab#Setup1", "", "Error: Invalid parameters. masterkey"},
      {"ctrl slot=3 enableencryption", "", "Error: Invalid parameters. encryption\nAvailable options are:\n   on\n   off"},
      // A master key name is listed up to 64 characters, local or remote.
      {"ctrl slot=3 enableencryption encryption=on masterkey=" + std::string(65, 'K') + " password=Lab#Setup1", "",
       "Error: Invalid parameters. \"masterkey\" - The value entered contains more than the maximum number of chars: "
       "64"},
      {"ctrl slot=3 enableencryption encryption=on masterkey=short password=Lab#Setup1", "",
       "less than the minimum number of chars: 10"},
      {"ctrl slot=3 enableencryption encryption=off mixedvolumes=on password=Lab#Setup1", "",
       "Error: Invalid parameters. mixedvolumes\n"},
      // The on/off test of mixedvolumes follows the refusal before it.
      {"ctrl slot=3 enableencryption encryption=off mixedvolumes=maybe password=Lab#Setup1", "",
       "Error: Invalid parameters. mixedvolumes\nError: Invalid parameters. mixedvolumes\nAvailable options are:\n   on\n"
       "   off"},
      {"ctrl slot=3 enableencryption encryption=on masterkey=LabKey-00\xC3\xA9" "1 password=Lab#Setup1", "",
       "Error: Invalid parameters. masterkey  must only contain ASCII characters."},
      {"ctrl slot=3 enableencryption encryption=on masterkey=LabKey-0001", pair + pair + pair,
       "Passwords do not match. Please try again."},
      {"ctrl slot=1 enableencryption encryption=on masterkey=LabKey-0001 password=Lab#Setup1", "",
       "Error: Encryption has already been initialized."},
  };
  for (const auto& c : cases) {
    Save();
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output, c.input)) << c.command << "\n" << output;
    EXPECT_TRUE(Has(output, c.shown)) << c.command << "\n" << output;
    EXPECT_EQ(std::string::npos, output.find(kPassword)) << output;
    EXPECT_EQ(before, ReadFile(m_topology)) << c.command;
    EXPECT_TRUE(EncryptionWrites(ReadFile(m_dir.file("commands.log"))).empty()) << c.command;
  }
}

// A local master key name of 33 to 64 characters passes the listed limit;
// the local key field holds 32 bytes and the name is never cut: the set-up
// fails where the key name would be sent, after the password, and is
// returned to factory state.
TEST_F(EnableEncryptionProcessTest, ALocalKeyNameLongerThanItsFieldFailsTheSetUpWhichIsUndone) {
  for (const std::size_t length : {33u, 64u}) {
    SCOPED_TRACE(length);
    Save();
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=3 enableencryption encryption=on masterkey=" + std::string(length, 'K') +
                         " password=" + kPassword,
                     output));
    EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
    EXPECT_EQ((std::vector<int>{12, 20, 18}), EncryptionWrites(ReadFile(m_dir.file("commands.log")))) << output;
    const json saved = Engine(Saved(), 3);
    EXPECT_FALSE(saved.contains("cryptoPassword") && saved["cryptoPassword"].is_object()) << saved.dump();
    EXPECT_FALSE(saved.contains("localKey") && saved["localKey"].is_object()) << saved.dump();
    EXPECT_FALSE(saved.value("enabled", false));
  }
}

TEST_F(EnableEncryptionProcessTest, RemoteKeyNotFoundReturnsTheControllerToFactoryState) {
  json& engine = Engine(m_parsed, 3);
  engine["keyManagerRetrieval"] = 3;
  engine["keyManagerConnection"] = 1;
  engine["keyManager"] = "notFound";
  Save();
  std::string output;
  EXPECT_EQ(1, Run(std::string("ctrl slot=3 enableencryption encryption=on localkeymanagermode=off masterkey=rk-1 "
                               "password=") + kPassword,
                   output));
  EXPECT_TRUE(Has(output, "The operation failed. Sentro was unable to retrieve the Array Controller Master Key from "
                          "the Remote Key Manager."))
      << output;
  // The failed key retrieval is followed by the return to factory state.
  const std::vector<int> writes = EncryptionWrites(ReadFile(m_dir.file("commands.log")));
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(12, writes.front());
  EXPECT_EQ(18, writes.back());
  const json saved = Engine(Saved(), 3);
  EXPECT_FALSE(saved.contains("cryptoPassword") && saved["cryptoPassword"].is_object()) << saved.dump();
  EXPECT_FALSE(saved.value("enabled", false));
  EXPECT_FALSE(saved.contains("remoteKey") && saved["remoteKey"].is_object()) << saved.dump();
}

// A refused crypto-officer password request comes before any key is set
// or any key manager asked, and the controller stays in its factory state.
// With local key management it is told as the command that did not
// complete; with remote key management every failure, this one too, is
// the remote key manager's text alone.
TEST_F(EnableEncryptionProcessTest, ARefusedRequestIsToldAsTheRequestThatFailed) {
  const char* const kRefusedPassword =
      "This command did not complete properly. Please check your configuration for possible hardware or "
      "configuration problems. Use the \"show\" command on devices to show additional details about the "
      "configuration.";
  const char* const kRemoteKeyFailed =
      "The operation failed. Sentro was unable to retrieve the Array Controller Master Key from the Remote Key Manager.";
  const struct {
    int aborted;  // the function the controller refuses
    const char* mode;
    const char* told;
  } cases[] = {
      {12, "off", kRemoteKeyFailed},
      {12, "on", kRefusedPassword},
      {10, "off", kRemoteKeyFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.aborted) + " " + c.mode);
    Load("encryption-lab.json");
    Engine(m_parsed, 3)["abortedFunctions"] = json::array({c.aborted});
    Save();
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=3 enableencryption encryption=on localkeymanagermode=") + c.mode +
                         " masterkey=LabKey-0001 password=" + kPassword,
                     output));
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.told)) << output;
    EXPECT_EQ(std::string(c.told) == kRefusedPassword, !Has(output, "Remote Key Manager")) << output;
    const json saved = Engine(Saved(), 3);
    EXPECT_FALSE(saved.value("enabled", false)) << saved.dump();
    EXPECT_FALSE(saved.contains("cryptoPassword") && saved["cryptoPassword"].is_object()) << saved.dump();
  }
}

// A refused crypto officer password request leaves the controller as it
// was: the return to the factory state that follows it (here one the
// controller refuses too) leaves nothing behind, and it is told as the
// command that did not complete, not as a set-up left incomplete. Once the controller took the
// password, a refused key request and a refused return are told as an
// incomplete set-up.
TEST_F(EnableEncryptionProcessTest, ASetUpTheControllerTookNothingOfIsNotToldAsIncomplete) {
  const struct {
    std::vector<int> aborted;  // the functions the controller refuses
    std::vector<int> writes;   // the encryption writes sent
    bool incomplete;
  } cases[] = {
      {{12, 18}, {12, 18}, false},
      {{19, 18}, {12, 20, 19, 18}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.aborted.front()));
    Load("encryption-lab.json");
    Engine(m_parsed, 3)["abortedFunctions"] = c.aborted;
    Save();
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=3 enableencryption encryption=on localkeymanagermode=on "
                                 "masterkey=LabKey-0001 password=") + kPassword,
                     output));
    EXPECT_EQ(c.incomplete,
              qmvlk_test::ShowsUnwrapped(output, "Error: The controller could not be returned to its factory encryption "
                                                 "state after the failed set-up; its encryption set-up is incomplete."))
        << output;
    EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
    EXPECT_EQ(c.writes, EncryptionWrites(ReadFile(m_dir.file("commands.log"))));
    const json saved = Engine(Saved(), 3);
    EXPECT_FALSE(saved.value("enabled", false)) << saved.dump();
    EXPECT_EQ(c.incomplete, saved.contains("cryptoPassword") && saved["cryptoPassword"].is_object()) << saved.dump();
  }
}

}  // namespace

namespace {

// The controller identify reads (0x11) the last run sent.
int IdentifyReads(const std::string& log) {
  int count = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::string cdb = json::parse(line).value("cdb", "");
    if (cdb.size() >= 14 && cdb.compare(0, 2, "26") == 0 && cdb.compare(12, 2, "11") == 0) ++count;
  }
  return count;
}

// The capability tree the handler checks the lengths against and the
// operation's visit each read the present mode (three identify reads
// apiece, standalone, enabled, mixed volumes); all six are answered by the
// command cache that the start-up's identify read filled, so the command
// sends no identify read of its own to the controller.
TEST_F(EnableEncryptionProcessTest, TheModeReadsAreAnsweredByTheStartUpsIdentifyRead) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=3 enableencryption encryption=?", output)) << output;
  const int startUp = IdentifyReads(ReadFile(m_dir.file("commands.log")));
  ASSERT_EQ(0, Run(std::string("ctrl slot=3 enableencryption encryption=on masterkey=LabKey-0001 password=") + kPassword,
                   output))
      << output;
  ASSERT_GT(startUp, 0);
  EXPECT_EQ(startUp, IdentifyReads(ReadFile(m_dir.file("commands.log"))));
}

}  // namespace
