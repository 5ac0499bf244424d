// Secrets given to the encryption commands stay where they were given: the
// built tool runs every encryption command of encryption-lab.json with
// secrets of its own, with -debuglog, and none of them shows in its output
// (but for the Master Key block the tool prints to have the key recorded),
// in the saved topology, in any file the run wrote (the simulator's log of
// the controller commands too), in its temporary folder or in a diagnostic
// report made after them; each is looked for as typed, in hexadecimal, in
// base64 and in UTF-16. The controllers hold the secrets afterwards: each
// command got as far as using its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/diag_topology_fixture.h"
#include "cli/tests/encryption_lab_process.h"

namespace {

using nlohmann::json;
using qmvlk_test::ReadFile;

std::string Hex(const std::string& text, bool upper) {
  static const char kUpper[] = "0123456789ABCDEF";
  static const char kLower[] = "0123456789abcdef";
  const char* digits = upper ? kUpper : kLower;
  std::string out;
  for (const unsigned char c : text) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string Base64(const std::string& text) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(text[i]) << 16 | static_cast<unsigned char>(text[i + 1]) << 8 |
                       static_cast<unsigned char>(text[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kDigits[(v >> shift) & 63]);
  }
  // The whole groups only: the last bytes' digits depend on what follows.
  return out;
}

std::string Utf16(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Every form a secret is looked for in: base64 at each of the three places
// a text can start in a group of three bytes.
std::vector<std::string> Forms(const std::string& secret) {
  return {secret,           Hex(secret, true),          Hex(secret, false),        Base64(secret),
          Base64(secret.substr(1)), Base64(secret.substr(2)), Utf16(secret)};
}

// text without its Master Key blocks ("Master Key Info:" to the end of the
// "Master Key: " line).
std::string WithoutMasterKeyBlocks(std::string text) {
  for (std::size_t start; (start = text.find("Master Key Info:")) != std::string::npos;) {
    const std::size_t key = text.find("\nMaster Key: ", start);
    const std::size_t end = key == std::string::npos ? std::string::npos : text.find('\n', key + 1);
    text.erase(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return text;
}

class EncryptionSecretsProcessTest : public DiagTopologyTest {
 protected:
  void SetUp() override { Load("encryption-lab.json"); }
  int RunWithTemporaryFolder(const std::vector<std::string>& words, std::string& output) {
    std::filesystem::create_directories(m_dir.file("tmp"));
    qmvlk_test::Child child(QMVLKCLI_PATH, words,
                            {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_dir.file("commands.log"),
                             "OZTCLI=", "TMPDIR=" + m_dir.file("tmp")},
                            "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }
  // Where secret shows, in any form: "output", or a file's path.
  std::vector<std::string> Sightings(const std::string& output, const std::string& secret) {
    std::vector<std::string> places;
    for (const std::string& form : Forms(secret)) {
      if (output.find(form) != std::string::npos) places.push_back("output: " + form);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.path())) {
        // The simulator's log of what the controllers were sent is searched
        // too: a secret travels in a request's data, which it never logs.
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".zip") continue;  // read through Inspect
        if (ReadFile(entry.path().string()).find(form) != std::string::npos)
          places.push_back(entry.path().string() + ": " + form);
      }
    }
    return places;
  }
};

TEST_F(EncryptionSecretsProcessTest, NoSecretShowsOutsideTheMasterKeyBlock) {
  const std::vector<std::string> secrets = {
      "Crypto#Lab1",    "Crypto#Lab2",    "Qx9#UserPw7",    "Qx9-Answer-Heron", "Qx9MasterKey01", "Qx9ForeignKey1",
      "Qx9#BootPw1",    "Qx9#Unlock1",    "Qx9FactoryKey1", "Qx9EnableKey01",   "Qx9#Crypto55",   "Qx9#CurPass1",
      "Qx9#Recover1"};
  const std::vector<std::vector<std::string>> commands = {
      {"ctrl", "slot=1", "login", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=Qx9#UserPw7", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "setrecoveryparams", "question=Which heron nests by the lab?", "answer=Qx9-Answer-Heron", "user=crypto",
       "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "setmasterkey", "masterkey=Qx9MasterKey01", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "import", "masterkey=Qx9ForeignKey1", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "ld", "2", "encode", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "rekey", "forced", "user=crypto", "password=Crypto#Lab1"},
      {"ctrl", "slot=1", "modify", "encryption=on", "curpassword=Qx9#CurPass1"},
      {"ctrl", "slot=2", "setctrlpasswd", "spassword=Qx9#BootPw1", "user=crypto", "password=Crypto#Lab2"},
      {"ctrl", "slot=2", "setmasterkeycache", "masterkeycache=on", "retrycnt=3", "user=crypto", "password=Crypto#Lab2"},
      {"ctrl", "slot=2", "rescankeys"},
      {"ctrl", "slot=4", "modify", "unlockvolumes", "ctrlpassword=Qx9#Unlock1"},
      {"ctrl", "slot=7", "clearencryptionconfig", "forced", "masterkey=Qx9FactoryKey1"},
      {"ctrl", "slot=5", "enableencryption", "encryption=on", "masterkey=Qx9EnableKey01", "password=Qx9#Crypto55"},
      {"ctrl", "slot=1", "recoverpassword", "answer=Qx9-Answer-Heron", "password=Qx9#Recover1"},
      {"ctrl", "slot=1", "logout"},
      {"ctrl", "all", "diag", "file=s.zip"},
  };
  std::vector<std::string> words = {"-debuglog"};
  for (const auto& command : commands) {
    if (words.size() > 1) words.push_back(";");
    words.insert(words.end(), command.begin(), command.end());
  }
  std::string output;
  RunWithTemporaryFolder(words, output);
  // The run reached its end: the set-up of slot 5 printed the key to record
  // and the report was written.
  ASSERT_NE(std::string::npos, output.find("Master Key: Qx9EnableKey01")) << output;
  ASSERT_TRUE(std::filesystem::exists(m_dir.file("s.zip"))) << output;
  const std::string shown = WithoutMasterKeyBlocks(output);
  std::string texts;
  for (const std::string& secret : secrets) {
    EXPECT_EQ(std::vector<std::string>{}, Sightings(shown, secret)) << secret;
    for (const std::string& form : Forms(secret))
      if (form.find('\0') == std::string::npos) texts += form + "\n";
  }
  const nlohmann::json zip = Inspect(m_dir.file("s.zip"), texts);
  EXPECT_EQ(0, zip.value("secretHits", -1));
  // Each command got as far as using its secret: the controllers hold them.
  const json saved = json::parse(ReadFile(m_topology));
  const auto engine = [&](int slot) {
    for (const json& controller : saved["controllers"])
      if (controller.value("slot", 0) == slot) return controller["information"]["encryption"];
    return json();
  };
  EXPECT_TRUE(qmvlk_test::Sealed(engine(1)["userPassword"], "Qx9#UserPw7")) << engine(1).dump();
  EXPECT_TRUE(qmvlk_test::Sealed(engine(1)["recoveryAnswer"], "Qx9-Answer-Heron")) << engine(1).dump();
  EXPECT_TRUE(qmvlk_test::Sealed(engine(1)["localKey"], "Qx9MasterKey01")) << engine(1).dump();
  EXPECT_TRUE(qmvlk_test::Sealed(engine(1)["cryptoPassword"], "Qx9#Recover1")) << engine(1).dump();
  EXPECT_TRUE(qmvlk_test::Sealed(engine(2)["bootPassword"], "Qx9#BootPw1")) << engine(2).dump();
  EXPECT_TRUE(qmvlk_test::Sealed(engine(5)["cryptoPassword"], "Qx9#Crypto55")) << engine(5).dump();
}

// Each secret keyword given where it does not belong is reported as left
// over with its value masked, in the echo, the error and the debug log.
TEST_F(EncryptionSecretsProcessTest, EverySecretKeywordIsMaskedWhereItIsReportedLeftOver) {
  for (const char* keyword : {"password", "spassword", "ctrlpassword", "curpassword", "masterkey", "answer"}) {
    const std::string secret = std::string("Qx9Left-") + keyword;
    std::string output;
    EXPECT_EQ(1, RunWithTemporaryFolder({"-debuglog", "ctrl", "slot=2", "rescankeys", std::string(keyword) + "=" + secret},
                                        output))
        << keyword << output;
    EXPECT_NE(std::string::npos, output.find("Command Line Entered")) << keyword << output;
    EXPECT_EQ(std::vector<std::string>{}, Sightings(output, secret)) << keyword;
  }
}

// The password a new logical drive is created with reaches the controller
// (the drive is made) and shows nowhere: not in the echo, the debug log,
// the saved topology or any file the run wrote.
TEST_F(EncryptionSecretsProcessTest, ThePasswordOfACreatedLogicalDriveShowsNowhere) {
  // Array B of slot 1 gets room for a new logical drive.
  json& logicalDrives = m_parsed["controllers"][0]["arrays"][1]["logicalDrives"];
  ASSERT_EQ(2u, logicalDrives.size());
  logicalDrives.erase(1);
  Save();
  const std::string secret = "Qx9#CreatePw1";
  std::string output;
  EXPECT_EQ(0, RunWithTemporaryFolder({"-debuglog", "ctrl", "slot=1", "array", "B", "create", "type=ld", "size=1000",
                                       "user=crypto", "password=" + secret},
                                      output))
      << output;
  EXPECT_NE(std::string::npos, output.find("Performing Operation:  OPERATION_WRITE_CREATE_LOGICAL_DRIVE")) << output;
  EXPECT_EQ(std::vector<std::string>{}, Sightings(output, secret));
  const json saved = json::parse(ReadFile(m_topology));
  EXPECT_EQ(2u, saved["controllers"][0]["arrays"][1]["logicalDrives"].size());
}

}  // namespace
