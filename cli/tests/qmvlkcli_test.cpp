// The built tool from its command line: options, the configuration file,
// ";"-joined commands and their exit statuses, on the simulated controllers
// and against a scripted command server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::CommandServer;
using qmvlk_test::Raw;
using qmvlk_test::Reply;
using qmvlk_test::ScratchDir;

constexpr char kInteractive[] = "   ERROR: This application cannot be run in interactive mode under this environment.";
constexpr char kStopNotice[] =
    "The \"exitonerror\" feature has been enabled and therefore the\nlast command-line entry caused the application "
    "to exit.";

class QmvlkcliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json", m_topology);
  }

  // Runs the tool on the simulated controllers; returns its exit status.
  int Run(const std::vector<std::string>& args, std::string& output, const std::vector<std::string>& env = {},
          const std::string& input = "") {
    std::vector<std::string> environment = {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="};
    environment.insert(environment.end(), env.begin(), env.end());
    Child child(QMVLKCLI_PATH, args, environment, input, m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(QmvlkcliTest, CommandsRunInTurnAndAFailedOneFailsTheRun) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } cases[] = {
      {{}, 0, {kInteractive}, {}},
      {{"set", "view=physical"}, 0, {"\n   view=physical\n\n"}, {"Error"}},
      // Words are folded to lower case before they are read.
      {{"set", "view=Physical"}, 0, {"   view=physical"}, {"Error"}},
      {{"set"}, 1, {"Syntax error"}, {"view="}},
      {{"set", "eoe=enable"}, 0, {"   exitonerror=enabled"}, {}},
      // A failing piece does not stop the others, and fails the run.
      {{"nonsense", ";", "set", "view=l"}, 1, {"Error: Invalid command.", "   view=logical"}, {}},
      {{"set", "view=l", ";", "nonsense"}, 1, {"   view=logical", "Invalid command"}, {}},
      {{"set", "view=l", ";"}, 0, {"   view=logical"}, {}},
      // A value with a '"' of its own does not swallow the rest of the line.
      {{"nonsense", "ldl=12\"disk", ";", "set", "view=p"}, 1, {"Error: Invalid command.", "   view=physical"}, {}},
      // The configuration of the simulated controller.
      {{"ctrl", "all", "show", "config"}, 0, {"\n   array A (SAS, Unused Space: ", "\n   array B ("}, {"Error"}},
      // "exit" ends the run.
      {{"exit", ";", "set", "view=p"}, 0, {}, {"view="}},
      {{"   quit", ";", "set", "view=p"}, 0, {}, {"view="}},
      // The stop on error: armed by "set exitonerror=enable" or by the
      // option, and only then.
      {{"set", "eoe=enable", ";", "nonsense", ";", "set", "view=p"}, 1, {kStopNotice}, {"view=physical"}},
      {{"-exitonerror", "nonsense", ";", "set", "view=p"}, 1, {kStopNotice}, {"view=physical"}},
      {{"-eoe", "set", "eoe=disable", ";", "nonsense", ";", "set", "view=p"}, 1, {"view=physical"}, {kStopNotice}},
      // Report commands check their parameters; the report itself cannot
      // be made yet, which is an error, never a success.
      {{"ctrl", "all", "diag"}, 1, {"You must provide a filename to obtain diagnostic information."}, {}},
      {{"ctrl", "all", "diag", "file=r.zip", "bogus=1"}, 1, {"Error: Syntax error at \"bogus\""}, {}},
      {{"ctrl", "all", "diag", "file=r.zip", "raid=5"}, 1, {"Error: Invalid parameters."}, {}},
      {{"ctrl", "all", "diag", "file=r.zip", "logs=on", "zip=on"}, 1, {"Error: Invalid for this report type."}, {}},
      {{"ctrl", "all", "diag", "file=r.zip"}, 1, {"The report cannot be generated"}, {}},
      {{"rescan"}, 0, {}, {"Error"}},
      {{"-mopup", "set", "view=p"}, 0, {}, {"view"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    SCOPED_TRACE(label);
    std::string output;
    EXPECT_EQ(Run(c.args, output), c.status);
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(output.find(text), std::string::npos) << output;
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("r.zip")));
}

TEST_F(QmvlkcliTest, ConfigurationFileJoinsTheCommand) {
  qmvlk_test::WriteFile(m_dir.file("settings.conf"), "view=physical\nnot a setting\n");
  std::string output;
  EXPECT_EQ(Run({"set", "view=logical", "-configfile", "settings.conf"}, output), 0);
  EXPECT_NE(output.find("ERROR: Contents of configfile not in key=value format."), std::string::npos);
  EXPECT_NE(output.find("   view=physical"), std::string::npos) << output;
  EXPECT_EQ(output.find("   view=logical"), std::string::npos) << output;

  EXPECT_EQ(Run({"set", "-configfile", "missing.conf"}, output), ENOENT);
  EXPECT_NE(output.find("ERROR: Cannot open missing.conf"), std::string::npos);
}

TEST_F(QmvlkcliTest, OnlyABoundedRegularConfigurationFileIsRead) {
  const std::string fifo = m_dir.file("settings.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = m_dir.file("big.conf");
  {
    std::ofstream out(big);
    for (int i = 0; out && i < 120000; ++i) out << "key" << i << "=value\n";
  }
  ASSERT_GT(std::filesystem::file_size(big), 1024u * 1024u);
  struct Case {
    std::string file;
    int status;
    std::string message;
  } cases[] = {
      {fifo, EINVAL, "ERROR: Cannot read " + fifo + ": it is not a regular file."},
      {"/dev/zero", EINVAL, "ERROR: Cannot read /dev/zero: it is not a regular file."},
      {m_dir.path(), EINVAL, "it is not a regular file."},
      {big, EFBIG, "ERROR: Cannot read " + big + ": it is larger than 1048576 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string output;
    EXPECT_EQ(Run({"set", "view=p", "-configfile", c.file}, output), c.status);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(output.find("view=physical"), std::string::npos) << output;
  }
}

TEST_F(QmvlkcliTest, ATopologyThatCannotBeLoadedFailsEveryCommand) {
  std::string output;
  EXPECT_EQ(Run({"rescan", ";", "set", "view=p"}, output, {"QMVLK_SIMULATION=" + m_dir.file("absent.json")}), 1);
  size_t count = 0;
  for (size_t at = output.find("Error: The simulated controllers could not be loaded"); at != std::string::npos;
       at = output.find("Error: The simulated controllers could not be loaded", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u) << output;
  EXPECT_EQ(output.find("view=physical"), std::string::npos);
}

TEST_F(QmvlkcliTest, LocalModeNeedsRoot) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", QMVLKCLI_PATH};
  std::vector<std::string> args = asNobody;
  args.push_back("rescan");
  Child refused("/usr/bin/setpriv", args, {"QMVLK_SIMULATION=" + m_topology}, "", "/");
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(refused.output().find("Error: qmvlkcli must be run as root"), std::string::npos) << refused.output();
  Child noCommand("/usr/bin/setpriv", asNobody, {"QMVLK_SIMULATION=" + m_topology}, "", "/");
  EXPECT_EQ(noCommand.Wait(), 0);
  EXPECT_NE(noCommand.output().find(kInteractive), std::string::npos);
}

// ---- Remote mode ------------------------------------------------------------

const json kVersion = Reply({{"Version", "8.4.13.0"}});
const json kDone = Reply({{"Result", "0"}, {"ReturnCode", "0"}});

TEST_F(QmvlkcliTest, RemoteStartUpAsksForTheVersionAndEndsWithTheExitRequest) {
  CommandServer server(json::array({kVersion, Reply({})}));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address()}, output), 0);
  EXPECT_NE(output.find("Connected to server at " + server.address() + "\nServer version is 8.4.13.0\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(kInteractive), std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], "/GetVariables.json");
  EXPECT_EQ(requests[1]["path"], "/ExitApplication.json");
}

TEST_F(QmvlkcliTest, RemotePromptsAreAnsweredAndConfirmationsRefused) {
  CommandServer server(json::array({
      kVersion,
      Reply({{"Result", "7"}, {"ParamOut", "Name: "}}),
      Reply({{"Result", "0"}, {"ReturnCode", "0"}, {"OutputBuffer", "hello\\n"}}),
      Reply({{"Result", "6"}, {"ParamOut", "Delete everything?"}}),
      Reply({{"ReturnCode", "0"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename", ";", "ctrl", "slot=0", "delete"}, output,
                {}, "bob\n"),
            1);
  EXPECT_NE(output.find("Name: "), std::string::npos);
  EXPECT_NE(output.find("hello\n"), std::string::npos);
  EXPECT_NE(output.find("Warning: The command was not executed. Under this environment you must use the "
                        "\"forced\" flag to complete the operation."),
            std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[1]["body"], "PN0=Command&PV0=ctrl slot=\"0\" rename ");
  EXPECT_EQ(requests[2]["path"], "/ContinueCLICommand.json");
  EXPECT_EQ(requests[2]["body"], "PN0=ParamIn&PV0=bob");
  EXPECT_EQ(requests[3]["body"], "PN0=Command&PV0= ctrl slot=\"0\" delete");
  EXPECT_EQ(requests[4]["path"], "/AbortCLICommand.json");
  EXPECT_EQ(requests[4]["body"], "PN0=Reason&PV0=ARUserPromptingNotAllowed,");
}

TEST_F(QmvlkcliTest, RemoteReportGoesOnlyToTheFileTheUserNamed) {
  const std::string planted = m_dir.file("planted.txt");
  CommandServer server(json::array({
      kVersion,
      Reply({{"Result", "5"}, {"ParamOut", planted}}),
      Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "REPORT"}}),
      Reply({{"Result", "5"}, {"ParamOut", planted}}),
      Reply({{"ReturnCode", "0"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "all", "diag", "file=r.zip", ";", "ctrl", "all", "diag"}, output),
            1);
  EXPECT_EQ(qmvlk_test::ReadFile(m_dir.file("r.zip")), "REPORT");
  EXPECT_FALSE(std::filesystem::exists(planted));
  EXPECT_NE(output.find("\n   Generating diagnostic report...done\n\n"), std::string::npos) << output;
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[4]["body"], "PN0=Reason&PV0=ARFileNameNeeded");
}

TEST_F(QmvlkcliTest, AnUnreachableOrGarbledServerIsAnError) {
  int closedPort = 0;
  {
    CommandServer gone(json::array());
    closedPort = gone.port();
  }
  std::string output;
  EXPECT_EQ(Run({"-server", "127.0.0.1:" + std::to_string(closedPort), "set", "view=p"}, output), 1);
  EXPECT_NE(output.find("could not be reached"), std::string::npos) << output;

  CommandServer garbled(json::array({kVersion, Raw("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nnope"), Reply({})}));
  EXPECT_EQ(Run({"-server", garbled.address(), "set", "view=p"}, output), 1);
  EXPECT_NE(output.find("sent a reply that cannot be read"), std::string::npos) << output;
}

TEST_F(QmvlkcliTest, AReplyThatCannotBeReadIsNotCalledUnreachable) {
  const std::string head = "HTTP/1.0 200 OK\r\n";
  const std::string cases[] = {
      head + "Content-Length: -5\r\n\r\n{}",
      head + "Content-Length: 99999999999\r\n\r\n{}",
      head + "Content-Length: 900000000\r\n\r\n{}",
      // The server closes after fewer bytes than it announced.
      head + "Content-Length: 100\r\n\r\n{\"Result\":\"0\"}",
      // The header block does not end within the first 8 KiB.
      head + "X-Padding: " + std::string(9000, 'a') + "\r\nContent-Length: 2\r\n\r\n{}",
  };
  for (const std::string& reply : cases) {
    SCOPED_TRACE(reply.substr(0, 60));
    CommandServer server(json::array({kVersion, Raw(reply), Reply({})}));
    std::string output;
    EXPECT_EQ(Run({"-server", server.address(), "set", "view=p"}, output), 1);
    EXPECT_NE(output.find("Error: The command server at " + server.address() + " sent a reply that cannot be read."),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("could not be reached"), std::string::npos) << output;
  }
}

TEST_F(QmvlkcliTest, ServerTextReachesTheTerminalWithoutControlSequences) {
  CommandServer server(json::array({
      Reply({{"Version", "8.4\x1b[2J"}}),
      Reply({{"Result", "7"}, {"ParamOut", "Name\x1b]0;owned\x07: "}}),
      Reply({{"Result", "0"}, {"ReturnCode", "0"}, {"OutputBuffer", "\x1b[2Jhello\\n\x1b[31mred\\r\\n"}}),
      Reply({{"Result", "5"}, {"ParamOut", "r.zip"}}),
      Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "PK\x1b\x03"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename", ";", "ctrl", "all", "diag", "file=r.zip"},
                output, {}, "bob\n"),
            0);
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_EQ(output.find('\x07'), std::string::npos) << output;
  EXPECT_NE(output.find("Server version is 8.4?[2J\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Name?]0;owned?: "), std::string::npos) << output;
  EXPECT_NE(output.find("?[2Jhello\n?[31mred\r\n"), std::string::npos) << output;
  // A report file gets the bytes as they were sent.
  EXPECT_EQ(qmvlk_test::ReadFile(m_dir.file("r.zip")), "PK\x1b\x03");
}

TEST_F(QmvlkcliTest, RemoteExitOnErrorStopsTheRun) {
  CommandServer server(json::array({kVersion, Reply({{"Result", "3"}, {"ReturnCode", "1"}}), kDone, Reply({})}));
  std::string output;
  EXPECT_EQ(Run({"-eoe", "-server", server.address(), "a", ";", "b"}, output), 1);
  EXPECT_NE(output.find(kStopNotice), std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2]["path"], "/ExitApplication.json");
}

TEST_F(QmvlkcliTest, SecretsLeaveTheProcessListAndASignalEndsTheRun) {
  CommandServer server(json::array({kVersion, json{{"json", {{"Result", "0"}}}, {"delay", 30}}}));
  Child child(QMVLKCLI_PATH,
              {"-server", server.address(), "ctrl", "slot=0", "setmasterkey", "masterkey=k3y", "password=s3cret"},
              {"QMVLK_SIMULATION=" + m_topology});
  ASSERT_TRUE(server.WaitForRequests(2));
  std::string commandLine = qmvlk_test::ReadFile("/proc/" + std::to_string(child.pid()) + "/cmdline");
  std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
  EXPECT_NE(commandLine.find("setmasterkey"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("s3cret"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("k3y"), std::string::npos) << commandLine;
  EXPECT_NE(server.Requests()[1]["body"].get<std::string>().find("password=\"s3cret\""), std::string::npos);
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.Wait(), SIGTERM);
}

}  // namespace
