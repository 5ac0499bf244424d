// The encryption keywords of "modify" as a user meets them in this build:
// the built tool on a copy of encryption.json or encryption-lab.json, with
// no encryption login in force and none of the encryption operations that
// change a controller. Every refusal is made before anything is asked or
// sent, names what went wrong, fails the command and leaves the saved
// topology as it was; no secret is shown, and none stays in the process
// arguments.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::CommandServer;
using qmvlk_test::ReadFile;
using qmvlk_test::Reply;
using qmvlk_test::ScratchDir;

class ModifyEncryptionProcessTest : public ::testing::Test {
 protected:
  void Use(const std::string& topology) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology);
    json parsed = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    std::ofstream(m_topology) << parsed.dump(2);
  }

  int Run(const std::vector<std::string>& args, std::string& output) {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  ScratchDir m_dir;
  std::string m_topology;
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(ModifyEncryptionProcessTest, RefusedCommandsChangeNothing) {
  const struct {
    const char* topology;
    const char* command;
    std::vector<std::string> shown;
  } cases[] = {
      {"encryption.json",
       "ctrl slot=1 modify encryption=on",
       {"Error: Invalid parameters. eula\nAvailable options are:\n   yes\n",
        "You must accept the EULA using the \"eula=yes\" option when turning encryption on."}},
      {"encryption-lab.json", "ctrl slot=1 modify encryption=on eula=no", {"Error: Invalid parameters. eula\n"}},
      {"encryption-lab.json",
       "ctrl slot=6 modify encryption=on eula=yes",
       {"Reason: Controller is in Express Local Encryption."}},
      {"encryption-lab.json",
       "ctrl slot=1 modify encryption=on eula=yes masterkey=\xC3\xA9tait-un-secret",
       {"Error: Invalid parameters. masterkey  must only contain ASCII characters."}},
      // No process can answer a question: the command is not run.
      {"encryption-lab.json",
       "ctrl slot=1 modify encryption=off",
       {"you must use the \"forced\" flag to complete the operation"}},
      {"encryption-lab.json", "ctrl slot=1 ld 1 modify instantsecureerase",
       {"Error: Needs login. The user may no longer be logged in."}},
      {"encryption-lab.json", "ctrl slot=1 ld 1 modify volatileencryptionkeys=on",
       {"Error: This option/operation requires the crypto user to login."}},
      {"encryption-lab.json", "ctrl slot=1 ld 1 modify volatileencryptionkeyaction=remove",
       {"Error: Performing volatile encryption keys actions require that the crypto user be logged in."}},
      {"encryption-lab.json", "ctrl slot=1 modify keymanagerauthentication=?",
       {"Error: This option/operation requires the crypto user to login."}},
      {"encryption-lab.json", "ctrl slot=1 modify fwlock=on", {"Error: Not logged in"}},
      {"encryption-lab.json", "ctrl slot=1 ld 1 modify unlockvolumes ctrlpassword=Lab#Unlock1",
       {"Error: The specified target must be a controller."}},
      // Without a login, or without the operation in this build: refused,
      // never reported as done.
      {"encryption-lab.json", "ctrl slot=1 modify encryption=off forced",
       {"Error: This operation is not supported with the current configuration."}},
      {"encryption-lab.json", "ctrl slot=1 modify unlockvolumes ctrlpassword=Lab#Unlock1",
       {"Error: This operation is not supported with the current configuration."}},
      // The debug log on the console holds no secret either.
      {"encryption-lab.json", "-debuglog ctrl slot=1 modify unlockvolumes ctrlpassword=Lab#Unlock1",
       {"Error: This operation is not supported with the current configuration."}},
      {"encryption-lab.json", "-debuglog ctrl slot=7 modify encryption=on eula=yes masterkey=Lab#Unlock1",
       {"Error: This operation is not supported with the current configuration."}},
  };
  for (const auto& c : cases) {
    Use(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(Words(c.command), output)) << c.command << "\n" << output;
    for (const std::string& text : c.shown)
      EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(text)))
          << text << "\n" << output;
    EXPECT_EQ(std::string::npos, output.find("Lab#Unlock1")) << output;
    EXPECT_EQ(std::string::npos, output.find("tait-un-secret")) << output;
    EXPECT_EQ(before, ReadFile(m_topology)) << c.command;
  }
}

TEST_F(ModifyEncryptionProcessTest, MixedVolumesQueryAndTheEulaWord) {
  Use("encryption-lab.json");
  std::string output;
  // "eula" is a parameter word: the command reaches its keyword.
  EXPECT_EQ(0, Run({"ctrl", "slot=1", "modify", "encryption=on", "eula=yes", "mixedvolumes=?"}, output)) << output;
  EXPECT_EQ("\nAvailable options are:\n   on\n   off\n", output);
}

TEST_F(ModifyEncryptionProcessTest, SecretsSentToACommandServerLeaveTheProcessListAndDrawNoWordOfTheRunner) {
  Use("encryption-lab.json");
  CommandServer server(json::array({Reply({{"Version", "8.4.13.0"}}), json{{"json", {{"Result", "0"}}}, {"delay", 30}}}));
  Child child(QMVLKCLI_PATH,
              {"-server", server.address(), "ctrl", "slot=1", "modify", "encryption=on", "eula=yes",
               "masterkey=Lab#Master1", "localkeymanagermode=on", ";", "ctrl", "slot=1", "modify", "unlockvolumes",
               "ctrlpassword=Lab#Unlock1"},
              {"QMVLK_SIMULATION=" + m_topology});
  ASSERT_TRUE(server.WaitForRequests(2));
  std::string commandLine = ReadFile("/proc/" + std::to_string(child.pid()) + "/cmdline");
  std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
  EXPECT_NE(std::string::npos, commandLine.find("localkeymanagermode")) << commandLine;
  EXPECT_EQ(std::string::npos, commandLine.find("Lab#Master1")) << commandLine;
  EXPECT_EQ(std::string::npos, commandLine.find("Lab#Unlock1")) << commandLine;
  ::kill(child.pid(), SIGTERM);
  child.Wait();
  // The runner adds nothing of its own before a command it hands over.
  EXPECT_EQ(std::string::npos, child.output().find("Warning:")) << child.output();
  EXPECT_EQ(std::string::npos, child.output().find("Lab#Master1")) << child.output();
}

}  // namespace
