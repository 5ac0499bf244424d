// The interactive shell's line editor on a real terminal: a child process
// reads command lines through the editor on a pseudo-terminal and runs them
// on the simulated controllers, while the test types scripted keys and
// reads what the terminal shows.
//
// Running the binary with --gtest_also_run_disabled_tests and the filter
// ShellByHand.* starts the same shell on the calling terminal, to try it
// by hand (QMVLK_SIMULATION must name a topology copy).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/runner/client_command.h"
#include "cli/runner/command_executor.h"
#include "cli/runner/command_runner.h"
#include "cli/runner/start_up.h"

namespace {

constexpr char kUp[] = "\x1b[A";
constexpr char kLeft[] = "\x1b[D";
constexpr char kEnd[] = "\x1b[4~";
constexpr char kF1[] = "\x1b[11~";
constexpr char kCtrlU[] = "\x15";

// The shell loop as a driver of the tool would run it: read a line through
// the editor, run it, stop after "exit".
[[noreturn]] void RunShell() {
  QMVLKCLI::InstallSignalCleanup();
  InitializeCLI(false, false, true, false, true, false);
  for (;;) {
    const std::string line = VLKSCL_PRIVATE::ReadCommandLine();
    bool stop = false;
    RunCommand(line, false, stop);
    if (stop) break;
  }
  ExitCLIApplication();
  std::fflush(stdout);
  ::_exit(0);
}

class ShellPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("qmvlk_shell_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    const std::filesystem::path topology = m_dir / "topology.json";
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json", topology,
                               std::filesystem::copy_options::overwrite_existing);
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 120;
    m_pid = ::forkpty(&m_master, nullptr, nullptr, &size);
    ASSERT_GE(m_pid, 0);
    if (m_pid == 0) {
      ::setenv("QMVLK_SIMULATION", topology.c_str(), 1);
      ::setenv("OZTCLI", "", 1);
      RunShell();
    }
  }

  void TearDown() override {
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0) ::close(m_master);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  void Send(const std::string& keys) {
    ASSERT_EQ(::write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the terminal until text shows up after the read mark; moves the
  // mark past it. False after ten seconds without it.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const size_t found = m_screen.find(text, m_mark);
      if (found != std::string::npos) {
        m_mark = found + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{m_master, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(m_master, buffer, sizeof buffer);
      if (n <= 0) return false;
      m_screen.append(buffer, static_cast<size_t>(n));
    }
  }

  // Waits for the child to end; its exit status, or 128 + signal.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      char buffer[4096];
      pollfd fd{m_master, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) m_screen.append(buffer, static_cast<size_t>(n));
      }
    }
    m_reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The terminal is in line mode with echo, as the shell found it.
  bool InLineMode() {
    termios settings{};
    if (::tcgetattr(m_master, &settings) != 0) return false;
    return (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ISIG) != 0;
  }

  std::filesystem::path m_dir;
  pid_t m_pid = -1;
  int m_master = -1;
  bool m_reaped = false;
  std::string m_screen;
  size_t m_mark = 0;
};

TEST_F(ShellPtyTest, EditsRecallsCompletesHelpsRunsAndExitsWithTheTerminalRestored) {
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  EXPECT_FALSE(InLineMode());  // raw while a line is read

  // Editing: 'st', Left, 'e' gives 'set'; End, then the rest of the line.
  Send("st");
  Send(kLeft);
  Send("e");
  Send(kEnd);
  Send(" view=physicak");
  Send("\x7f");
  Send("l\r");
  ASSERT_TRUE(WaitFor("   view=physical")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;

  // History: Up brings the last line back; Enter runs it again.
  Send(kUp);
  ASSERT_TRUE(WaitFor("set view=physical")) << m_screen;
  Send("\r");
  ASSERT_TRUE(WaitFor("   view=physical")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;

  // Completion: Tab, Tab lists the words that may follow "ctrl" and start
  // with 's', then the prompt and the line again.
  Send("ctrl s\t\t");
  ASSERT_TRUE(WaitFor("[ serialnumber | slot ]")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ctrl s")) << m_screen;
  Send(kCtrlU);

  // Help over the tree: F1 on an ambiguous word lists its completions.
  Send("lo\t");
  Send(kF1);
  ASSERT_TRUE(WaitFor("[ logicaldrive | login | logout ]")) << m_screen;
  ASSERT_TRUE(WaitFor("=> log")) << m_screen;
  Send(kCtrlU);

  // A keyword completed by Tab, then run.
  Send("vers\t");
  ASSERT_TRUE(WaitFor("version ")) << m_screen;
  Send("\r");
  ASSERT_TRUE(WaitFor("QMVLKCLI Version: ")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;

  Send("exit\r");
  EXPECT_EQ(Wait(), 0) << m_screen;
  EXPECT_TRUE(InLineMode());
}

TEST_F(ShellPtyTest, BytesFromTheUpperHalfAreNotReadAsKeys) {
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  Send("set view=physical\r");
  ASSERT_TRUE(WaitFor("   view=physical")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  // 0xEB as a signed byte is the code of Up: it must not recall the line.
  const size_t before = m_mark;
  Send("rescan\xeb");
  Send("\r");
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  EXPECT_EQ(m_screen.substr(before, m_mark - before).find("view=physical"), std::string::npos) << m_screen;
  // 0xFF as a signed byte is the end of the input: the shell reads on.
  Send("\xff");
  Send("version\r");
  ASSERT_TRUE(WaitFor("QMVLKCLI Version: ")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  Send("exit\r");
  EXPECT_EQ(Wait(), 0) << m_screen;
}

TEST_F(ShellPtyTest, ALineThatGrowsTooLongIsRefused) {
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  Send(std::string(253, 'a'));
  ASSERT_TRUE(WaitFor("Invalid Command - command line too long.")) << m_screen;
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  Send("exit\r");
  EXPECT_EQ(Wait(), 0) << m_screen;
  EXPECT_TRUE(InLineMode());
}

TEST_F(ShellPtyTest, ASignalWhileReadingPutsTheTerminalBack) {
  ASSERT_TRUE(WaitFor("=> ")) << m_screen;
  EXPECT_FALSE(InLineMode());
  ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
  EXPECT_EQ(Wait(), SIGTERM);
  EXPECT_TRUE(InLineMode());
}

// Without a terminal the editor reads the bytes as they come; the end of
// the input ends the shell with status 0.
TEST(ShellEndOfInputTest, TheEndOfTheInputEndsTheShellWithStatusZero) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qmvlk_shell_eof_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path topology = dir / "topology.json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json", topology,
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path output = dir / "output.txt";
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::close(input[0]);
    ::close(input[1]);
    std::FILE* sink = std::freopen(output.c_str(), "w", stdout);
    if (sink == nullptr) ::_exit(4);
    ::setenv("QMVLK_SIMULATION", topology.c_str(), 1);
    ::setenv("OZTCLI", "", 1);
    RunShell();
  }
  ::close(input[0]);
  const std::string keys = "set view=physical\r";
  ASSERT_EQ(::write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  ::close(input[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream shown(output);
  const std::string text((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("   view=physical"), std::string::npos) << text;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST(ShellByHand, DISABLED_RunsOnThisTerminal) { RunShell(); }

}  // namespace
