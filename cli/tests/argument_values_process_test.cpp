// A value given as one argument is one value: the built tool on copies of
// encryption-lab.json and single-controller.json, each value holding the
// command text's own syntax (quotes, backslashes, ";", "=", blanks, UTF-8)
// passed as one argument word. The controller receives it byte for byte
// (read back from the saved topology: the sealed digest of a password or
// key, the label of a logical drive, whose field holds printable ASCII), and
// no second command runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/tests/encryption_lab_process.h"

namespace {

using nlohmann::json;
using qmvlk_test::EncryptionWrites;
using qmvlk_test::ReadFile;
using qmvlk_test::Sealed;

// Passwords the controller takes (8 to 16 characters: upper and lower
// case, a digit, another character, no blank), and master keys too (ASCII),
// each holding what the command text itself is made of.
const char* const kSecrets[] = {
    "Ab1\"cd#efgh", "Ab1\";ctrl#x", "Ab1\\cd#efgh", "Ab1;cd#efgh", "Ab1cd#efgh\"", "\"Ab1cd#efgh",
    "Ab1=cd#efgh",  "Ab1\\\"c#efgh", "Ab1cd#efgh\\", "Ab1\\\\\";x=\"Q", "Ab1\tcd#efgh",
};

// The login of slot 2, whose crypto password the fixture knows.
const std::vector<std::string> kCryptoLogin = {"user=crypto", "password=Crypto#Lab2"};

// True once the child, within a minute, sleeps reading its standard input
// (its main thread in read(0, ...)): the question is asked.
bool AwaitsAnswer(pid_t pid) {
  const std::string call = "/proc/" + std::to_string(pid) + "/syscall";
  const auto reading = [&] {
    std::ifstream in(call);
    long number = -1;
    std::string descriptor;
    in >> number >> descriptor;
    return number == SYS_read && descriptor == "0x0";
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!reading() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return reading();
}

// The places in the memory of a stopped process where secret is found:
// one entry a copy, naming the mapping that holds it ("[heap]", "[stack]",
// "anonymous 7f..."). False when the memory cannot be read at all.
bool CopiesInMemory(pid_t pid, const std::string& secret, std::vector<std::string>& copies) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const int memory = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return false;
  std::ifstream maps(proc + "/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, name;
    fields >> range >> permissions >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    if (permissions.empty() || permissions[0] != 'r') continue;
    const std::size_t dash = range.find('-');
    const std::uint64_t start = std::stoull(range.substr(0, dash), nullptr, 16);
    const std::uint64_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
    // A mapping of more than a gigabyte is a sanitizer's shadow or a
    // reservation, never the tool's own data.
    if (end - start > (std::uint64_t{1} << 30)) continue;
    // Read a piece at a time; each piece starts early enough to hold a
    // copy that the piece before cut (and that it could not hold whole, so
    // none is counted twice).
    constexpr std::uint64_t kPiece = 1 << 20;
    const std::uint64_t overlap = secret.size() - 1;
    std::string bytes;
    for (std::uint64_t at = start; at < end;) {
      const std::uint64_t size = std::min(kPiece, end - at);
      bytes.assign(size, '\0');
      const ssize_t got = ::pread(memory, bytes.data(), bytes.size(), static_cast<off_t>(at));
      if (got <= 0) break;  // [vvar] and the like give nothing
      bytes.resize(static_cast<std::size_t>(got));
      for (std::size_t found = bytes.find(secret); found != std::string::npos; found = bytes.find(secret, found + 1))
        copies.push_back(name.empty() ? "anonymous " + range : name);
      if (static_cast<std::uint64_t>(got) < size || at + size >= end) break;
      at += size - overlap;
    }
  }
  ::close(memory);
  return true;
}

// The environment entry that has a sanitized tool fill the blocks it
// frees: a sanitized tool keeps freed blocks aside unfilled, where a plain
// one hands them out again, so that only what the tool still holds is
// counted.
std::string FillFreedBlocks() {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":max_free_fill_size=16777216";
}

class ArgumentValuesProcessTest : public qmvlk_test::EncryptionLabProcessTest {
 protected:
  int RunWords(std::vector<std::string> words, std::string& output,
               const std::vector<std::string>& login = kCryptoLogin) {
    words.insert(words.end(), login.begin(), login.end());
    return qmvlk_test::RunTool(words, m_topology, m_dir, output, "", {"OZTCLI="});
  }
  json SlotSeven() { return Engine(Saved(), 7); }
};

TEST_F(ArgumentValuesProcessTest, APasswordOrKeyReachesTheControllerByteForByte) {
  const json slotSeven = Engine(m_parsed, 7);
  for (const char* secret : kSecrets) {
    SCOPED_TRACE(secret);
    Load("encryption-lab.json");
    std::string output;
    // The controller password of slot 2.
    ASSERT_EQ(0, RunWords({"ctrl", "slot=2", "setctrlpasswd", std::string("spassword=") + secret}, output)) << output;
    EXPECT_TRUE(Sealed(Engine(Saved(), 2)["bootPassword"], secret)) << Engine(Saved(), 2).dump();
    // The crypto officer's password, then a login with it.
    ASSERT_EQ(0, RunWords({"ctrl", "slot=2", "setpasswd", "suser=crypto", std::string("spassword=") + secret}, output))
        << output;
    EXPECT_TRUE(Sealed(Engine(Saved(), 2)["cryptoPassword"], secret)) << Engine(Saved(), 2).dump();
    const std::vector<std::string> login = {"user=crypto", std::string("password=") + secret};
    EXPECT_EQ(0, RunWords({"ctrl", "slot=2", "setmasterkey", std::string("masterkey=") + secret}, output, login))
        << output;
    EXPECT_TRUE(Sealed(Engine(Saved(), 2)["remoteKey"], secret)) << Engine(Saved(), 2).dump();
    // Nothing reached any other controller.
    EXPECT_EQ(SlotSeven(), slotSeven);
  }
  // A value the controller cannot hold whole is refused, not cut.
  const std::string utf8 = "Ab1\xC3\xA9\";x=\xE2\x82\xAC";
  Load("encryption-lab.json");
  const json before = Saved();
  std::string output;
  EXPECT_EQ(1, RunWords({"ctrl", "slot=2", "setctrlpasswd", "spassword=" + utf8}, output)) << output;
  EXPECT_NE(std::string::npos, output.find("spassword  must only contain ASCII characters.")) << output;
  EXPECT_EQ(Saved(), before);
}

TEST_F(ArgumentValuesProcessTest, AValueHoldingAnotherCommandRunsNoSecondCommand) {
  const json before = Saved();
  const char* const kInjected[] = {
      "Xy9#ab\"; ctrl slot=7 clearencryptionconfig forced; x=\"1",
      "Ab1\" ; ctrl slot=7 clearencryptionconfig forced ; x=\"",
      "\"; ctrl slot=7 clearencryptionconfig forced; x=\"",
      "Ab1\\\"; ctrl slot=7 clearencryptionconfig forced; \\",
  };
  for (const char* value : kInjected) {
    SCOPED_TRACE(value);
    std::string output;
    // Too long for a password: refused, and nothing else runs.
    EXPECT_NE(0, RunWords({"ctrl", "slot=2", "setctrlpasswd", std::string("spassword=") + value}, output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Invalid command")) << output;
    // The login may go out; no other encryption request does.
    for (const int function : EncryptionWrites(ReadFile(m_dir.file("commands.log")))) EXPECT_EQ(function, 20);
    EXPECT_EQ(Saved(), before);
  }
}

TEST_F(ArgumentValuesProcessTest, ALabelKeepsEveryByte) {
  const char* const kLabels[] = {"a\"b;c", "two  blanks", "\"", "a \"b\" c", "x\\y", "trailing\\",
                                 "k=v;x=\"y\"", "; ctrl slot=0 delete forced"};
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    Load("single-controller.json");
    std::string output;
    ASSERT_EQ(0, qmvlk_test::RunTool({"ctrl", "slot=0", "array", "A", "create", "type=ld", "size=16", "raid=0",
                                      std::string("logicaldrivelabel=") + label},
                                     m_topology, m_dir, output))
        << output;
    const json saved = Saved();
    std::vector<std::string> names;
    for (const json& array : saved["controllers"][0]["arrays"])
      for (const json& drive : array["logicalDrives"]) names.push_back(drive.value("name", ""));
    EXPECT_NE(std::find(names.begin(), names.end(), label), names.end()) << saved["controllers"][0]["arrays"].dump();
    EXPECT_EQ(saved["controllers"][0]["arrays"][0]["logicalDrives"].size(), 2u);
  }
}

// While the tool waits for a password, the process list shows no secret
// given in any letter case, in this command or the next one of the line.
TEST_F(ArgumentValuesProcessTest, SecretNamesInAnyCaseLeaveTheProcessList) {
  // Its standard input kept open: the tool waits at "Enter New Password:".
  qmvlk_test::Child child(QMVLKCLI_PATH,
                          {"ctrl", "slot=2", "setpasswd", "suser=crypto", "user=crypto", "PASSWORD=Crypto#Lab2", ";",
                           "ctrl", "slot=2", "login", "CtrlPassword=Lab#Unlock1", "MASTERKEY=Lab#Master1",
                           "\tcurpassword=Tab#Lead1"},
                          {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path(), -1, true);
  const char* const kSecretsGiven[] = {"Crypto#Lab2", "Lab#Unlock1", "Lab#Master1", "Tab#Lead1"};
  const auto blanked = [&](const std::string& text) {
    return std::none_of(std::begin(kSecretsGiven), std::end(kSecretsGiven),
                        [&](const char* secret) { return text.find(secret) != std::string::npos; });
  };
  const std::string proc = "/proc/" + std::to_string(child.pid());
  ASSERT_TRUE(AwaitsAnswer(child.pid())) << "the tool never asked for the password";
  std::string commandLine = ReadFile(proc + "/cmdline");
  std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
  EXPECT_NE(std::string::npos, commandLine.find("suser=crypto")) << commandLine;
  EXPECT_TRUE(blanked(commandLine)) << commandLine;
  ::kill(child.pid(), SIGTERM);
  child.Wait();
}

// While the tool asks for a new password, the login password the command
// gave is held in two places only: the controller's login record, whose
// copy the change request carries as its credential, and the simulated
// controller's record of the login request it received. The login was
// sent before the question: every text that carried it (the arguments,
// the whole command, its pieces and words, the parameter and the copy
// kept for a next target) is blank by then. The command then goes on as
// before.
TEST_F(ArgumentValuesProcessTest, TheLoginPasswordLeavesMemoryBeforeTheNextQuestion) {
  const std::string login = "Crypto#Lab1";
  const std::string newPassword = "Fresh#User42";
  // The login last, among the words, and before the next command of the
  // line: the command text grows past it, or is split after it.
  const std::vector<std::vector<std::string>> kCommands = {
      {"ctrl", "slot=1", "setpasswd", "suser=user", "user=crypto", "password=" + login},
      {"ctrl", "slot=1", "setpasswd", "user=crypto", "password=" + login, "suser=user"},
      {"ctrl", "slot=1", "setpasswd", "password=" + login, "user=crypto", "suser=user", ";", "ctrl", "slot=1", "show"},
  };
  // Where a dead frame's bytes survive depends on where the stack starts:
  // each command runs at several fixed starting points (a padding in the
  // environment moves it), where the system lets the tool be started
  // without a random layout.
  const int persona = ::personality(0xffffffff);
  const bool fixedLayout =
      persona != -1 && ::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) != -1;
  if (fixedLayout) ::personality(static_cast<unsigned long>(persona));
  const std::vector<std::size_t> paddings =
      fixedLayout ? std::vector<std::size_t>{0, 16, 32, 48} : std::vector<std::size_t>{0};
  for (const std::vector<std::string>& command : kCommands) for (const std::size_t padding : paddings) {
    SCOPED_TRACE(command[3] + " " + command[4] + " " + command[5] + ", padding " + std::to_string(padding));
    Load("encryption-lab.json");
    if (fixedLayout) ::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
    qmvlk_test::Child child(QMVLKCLI_PATH, command,
                            {"QMVLK_SIMULATION=" + m_topology, "OZTCLI=", FillFreedBlocks(),
                             "QMVLK_TEST_PADDING=" + std::string(padding + 1, 'p')},
                            "", m_dir.path(), -1, true);
    if (fixedLayout) ::personality(static_cast<unsigned long>(persona));
    ASSERT_TRUE(AwaitsAnswer(child.pid())) << "the tool never asked for the password";
    std::vector<std::string> copies;
    if (!CopiesInMemory(child.pid(), login, copies)) {
      ::kill(child.pid(), SIGTERM);
      child.Wait();
      GTEST_SKIP() << "/proc/" << child.pid() << "/mem cannot be opened: the memory of another process is not readable";
    }
    std::string where;
    for (const std::string& copy : copies) where += copy + "\n";
    // The login record the request is sent with, and the simulated
    // controller's record of the login it took.
    EXPECT_LE(copies.size(), 2u) << where;
    ASSERT_TRUE(child.Answer(newPassword + "\n" + newPassword + "\n"));
    EXPECT_EQ(0, child.Wait()) << child.output();
    EXPECT_EQ(0u, child.output().find("Enter New Password: Re-enter New Password: ")) << child.output();
    EXPECT_EQ(std::string::npos, child.output().find("Error")) << child.output();
    EXPECT_TRUE(Sealed(Engine(Saved(), 1)["userPassword"], newPassword)) << Engine(Saved(), 1).dump();
  }
}

// A login given for every controller is kept for the runs still to come,
// and for no longer: when the last controller asks its question, the
// command's kept copy of its parameters, text and words is blank. Slot 2,
// run first, refuses the password (it is slot 1's) and asks nothing; slot
// 1 asks for the new password. Held then: the login record of slot 1 and
// the record each simulated controller keeps of the login request it
// received.
TEST_F(ArgumentValuesProcessTest, ALoginForEveryControllerLeavesMemoryBeforeTheLastQuestion) {
  const std::string login = "Crypto#Lab1";
  const std::string newPassword = "Fresh#User42";
  json& controllers = m_parsed["controllers"];
  controllers.erase(std::remove_if(controllers.begin(), controllers.end(),
                                   [](const json& controller) { return controller.value("slot", 0) > 2; }),
                    controllers.end());
  Save();
  qmvlk_test::Child child(QMVLKCLI_PATH, {"ctrl", "all", "setpasswd", "suser=user", "user=crypto", "password=" + login},
                          {"QMVLK_SIMULATION=" + m_topology, "OZTCLI=", FillFreedBlocks()}, "", m_dir.path(), -1,
                          true);
  ASSERT_TRUE(AwaitsAnswer(child.pid())) << "the tool never asked for the password";
  std::vector<std::string> copies;
  const bool readable = CopiesInMemory(child.pid(), login, copies);
  ASSERT_TRUE(child.Answer(newPassword + "\n" + newPassword + "\n"));
  const int status = child.Wait();
  if (!readable) GTEST_SKIP() << "the memory of another process is not readable";
  EXPECT_LE(copies.size(), 3u) << ::testing::PrintToString(copies);
  // Slot 2's refusal fails the command; slot 1 took the new password.
  EXPECT_EQ(1, status) << child.output();
  EXPECT_NE(std::string::npos, child.output().find("Enter New Password: Re-enter New Password: ")) << child.output();
  EXPECT_TRUE(Sealed(Engine(Saved(), 1)["userPassword"], newPassword)) << Engine(Saved(), 1).dump();
}

// A secret sent to a command server in upper case: the runner adds no word
// of its own before the command, and the secret is never printed.
TEST_F(ArgumentValuesProcessTest, SecretNamesInAnyCaseGoToACommandServerUnprinted) {
  qmvlk_test::CommandServer server(
      json::array({qmvlk_test::Reply({{"Version", "8.4.13.0"}}), json{{"json", {{"Result", "0"}}}}}));
  qmvlk_test::Child child(QMVLKCLI_PATH,
                          {"-server", server.address(), "ctrl", "slot=1", "login", "user=crypto", "PASSWORD=Lab#Pw1x"},
                          {"QMVLK_SIMULATION=" + m_topology});
  child.Wait();
  EXPECT_EQ(std::string::npos, child.output().find("Warning:")) << child.output();
  EXPECT_EQ(std::string::npos, child.output().find("Lab#Pw1x")) << child.output();
}

}  // namespace
