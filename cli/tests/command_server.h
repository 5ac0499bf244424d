// Test helpers: a scripted command server (command_server.py, run with the
// system's python3 on loopback) and a runner of child processes whose
// output and exit status the tests inspect.
#ifndef QMVLK_CLI_TESTS_COMMAND_SERVER_H_
#define QMVLK_CLI_TESTS_COMMAND_SERVER_H_

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qmvlk_test {

// A scratch directory, removed with its content at the end.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/qmvlk_cli_XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scripted server: one reply per connection, in script order.
class CommandServer {
 public:
  explicit CommandServer(const nlohmann::json& script) {
    m_script = m_dir.file("script.json");
    m_log = m_dir.file("requests.log");
    WriteFile(m_script, script.dump());
    WriteFile(m_log, "");
    int out[2];
    if (::pipe(out) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      const std::string server = std::string(QMVLK_SOURCE_DIR) + "/cli/tests/command_server.py";
      ::execlp("python3", "python3", server.c_str(), m_script.c_str(), m_log.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* portLine = ::fdopen(out[0], "r");
    if (std::fscanf(portLine, "%d", &m_port) != 1) m_port = 0;
    std::fclose(portLine);
  }
  ~CommandServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }

  int port() const { return m_port; }
  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

  // The requests received so far, oldest first.
  std::vector<nlohmann::json> Requests() const {
    std::vector<nlohmann::json> requests;
    std::istringstream lines(ReadFile(m_log));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) requests.push_back(nlohmann::json::parse(line));
    }
    return requests;
  }

  // Waits until at least count requests arrived (at most 20 s).
  bool WaitForRequests(size_t count) const {
    for (int i = 0; i < 2000; ++i) {
      if (Requests().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  ScratchDir m_dir;
  std::string m_script;
  std::string m_log;
  pid_t m_pid = -1;
  int m_port = 0;
};

// text with every run of blanks and line ends read as one blank, so that a
// message can be found whatever the printer's wrapping at 79 columns and
// its continuation indent made of it.
inline std::string Unwrapped(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && !flat.empty() && flat.back() == ' ') continue;
    flat.push_back(blank ? ' ' : c);
  }
  return flat;
}

// True when output shows text, whatever the wrapping made of either.
inline bool ShowsUnwrapped(const std::string& output, const std::string& text) {
  return Unwrapped(output).find(Unwrapped(text)) != std::string::npos;
}

// A flat JSON reply of the server.
inline nlohmann::json Reply(const nlohmann::json& values) {
  return nlohmann::json{{"json", values.is_null() ? nlohmann::json::object() : values}};
}
// Exact reply bytes.
inline nlohmann::json Raw(const std::string& bytes) { return nlohmann::json{{"raw", bytes}}; }

// Gives each controller of topology a serial number of this process's own
// (its last four characters from the process id), so that the controller
// locks a command takes in this test never meet those of a test running
// beside it on a copy of the same topology.
inline void GiveControllersSerialsOfThisProcess(nlohmann::json& topology) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%04d", static_cast<int>(::getpid() % 10000));
  for (nlohmann::json& controller : topology["controllers"]) {
    if (!controller.contains("serialNumber") || !controller["serialNumber"].is_string()) continue;
    const std::string serial = controller["serialNumber"];
    if (serial.size() < 4) continue;
    controller["serialNumber"] = serial.substr(0, serial.size() - 4) + suffix;
  }
}

// A child process with its standard output (and error) collected.
class Child {
 public:
  // Starts program with args; env entries "NAME=value" are set, "NAME="
  // removes NAME; input is the child's standard input. With standardOutput
  // the child writes its standard output there, and only its error output
  // is collected. With keepInputOpen the standard input stays open after
  // input until Wait, and the child runs without a controlling terminal,
  // so a question it asks waits for this input.
  Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
        const std::string& input = "", const std::string& directory = "", int standardOutput = -1,
        bool keepInputOpen = false) {
    int out[2];
    int in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      if (keepInputOpen) ::setsid();
      ::dup2(standardOutput >= 0 ? standardOutput : out[1], 1);
      ::dup2(out[1], 2);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(out[1]);
      ::close(in[0]);
      ::close(in[1]);
      for (const std::string& entry : env) {
        const size_t equals = entry.find('=');
        const std::string name = entry.substr(0, equals);
        if (equals + 1 == entry.size()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), entry.c_str() + equals + 1, 1);
        }
      }
      if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execvp(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    m_out = out[0];
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) std::perror("write");
    if (keepInputOpen) {
      m_in = in[1];
    } else {
      ::close(in[1]);
    }
  }
  ~Child() {
    if (m_pid > 0 && !m_waited) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
  }

  pid_t pid() const { return m_pid; }

  // Writes text to the child's standard input, when it is kept open: the
  // answer to a question the child waits with.
  bool Answer(const std::string& text) {
    return m_in >= 0 && ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // Collects the output until the child ends; its exit status, or 128 plus
  // the signal that ended it.
  int Wait() {
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
    char buffer[4096];
    long got;
    while ((got = ::read(m_out, buffer, sizeof buffer)) > 0) m_output.append(buffer, static_cast<size_t>(got));
    ::close(m_out);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_waited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& output() const { return m_output; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  int m_in = -1;  // the child's standard input, when kept open
  bool m_waited = false;
  std::string m_output;
};

// The words of a command line, split at blanks.
inline std::vector<std::string> CommandWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Runs the built tool with words on the copy topology, in the scratch
// directory dir, the simulator logging the commands of this run alone to
// dir's "commands.log", input on its standard input, and environment
// after those two entries; its exit status, what it printed in output.
inline int RunTool(const std::vector<std::string>& words, const std::string& topology, const ScratchDir& dir,
                   std::string& output, const std::string& input = "",
                   const std::vector<std::string>& environment = {"OZTCLI="}) {
  const std::string log = dir.file("commands.log");
  std::filesystem::remove(log);
  std::vector<std::string> env = {"QMVLK_SIMULATION=" + topology, "QMVLK_SIMULATION_LOG=" + log};
  env.insert(env.end(), environment.begin(), environment.end());
  Child child(QMVLKCLI_PATH, words, env, input, dir.path());
  const int status = child.Wait();
  output = child.output();
  return status;
}

// One command of a run as the simulator logged it: its CDB, the length of
// its data, whether it went to a device behind the controller, and the
// data it sent (empty for a read), and the simulator's virtual clock (in
// microseconds) when it arrived; or a host rescan, which has no CDB and
// names the host it rescanned.
struct SentCommand {
  // The slot of the controller it reached.
  std::uint32_t slot = 0;
  std::vector<std::uint8_t> cdb;
  std::size_t length = 0;
  bool toDevice = false;
  std::uint64_t clock = 0;
  std::vector<std::uint8_t> data;
  // The LUN a command to a device behind the controller went to.
  std::vector<std::uint8_t> lun;
  std::string hostRescan;

  // The controller command's opcode (CDB byte 6 of 0x26 and 0x27); -1 for
  // any other CDB.
  int Opcode() const {
    if (toDevice || cdb.size() < 10 || (cdb[0] != 0x26 && cdb[0] != 0x27)) return -1;
    return cdb[6];
  }
  // True for a controller command that carries data to the controller.
  bool IsWrite() const { return Opcode() >= 0 && cdb[0] == 0x27; }
  std::uint32_t Block() const {
    return static_cast<std::uint32_t>(cdb[2]) << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5];
  }
  unsigned DriveIndex() const { return cdb[1] | cdb[9] << 8; }
};

// The commands and host rescans of a simulator command log in the order
// sent; the device requests of a host bus adapter are left out.
inline std::vector<SentCommand> ReadCommandLog(const std::string& path) {
  std::vector<SentCommand> sent;
  std::ifstream log(path);
  for (std::string text; std::getline(log, text);) {
    const nlohmann::json entry = nlohmann::json::parse(text);
    if (entry.contains("hostRescan")) {
      SentCommand rescan;
      rescan.hostRescan = entry["hostRescan"];
      sent.push_back(rescan);
      continue;
    }
    if (!entry.contains("cdb")) continue;
    const auto bytes = [](const std::string& hex) {
      std::vector<std::uint8_t> out;
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
      return out;
    };
    SentCommand command;
    command.slot = entry.value("slot", 0u);
    command.cdb = bytes(entry["cdb"]);
    command.data = bytes(entry.value("data", ""));
    command.lun = bytes(entry.value("lun", ""));
    command.length = entry.value("length", 0u);
    command.toDevice = entry.value("toDevice", false);
    command.clock = entry.value("clock", std::uint64_t{0});
    sent.push_back(command);
  }
  return sent;
}

// The built qmvlkcli on a copy of a bundled topology that the test holds
// parsed in m_parsed, its controllers given serials of this process:
// Save writes m_parsed to the copy, Saved reads what the simulator saved
// back, Run runs the tool on the copy.
class ParsedTopologyTest : public ::testing::Test {
 protected:
  // Parses the bundled topology name and saves it as the copy.
  void Load(const std::string& name) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    m_parsed = nlohmann::json::parse(in);
    GiveControllersSerialsOfThisProcess(m_parsed);
    Save();
  }
  void Save() {
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << m_parsed.dump(2);
  }
  nlohmann::json Saved() const { return nlohmann::json::parse(ReadFile(m_topology)); }

  int Run(const std::string& command, std::string& output, const std::string& input = "") {
    return RunTool(CommandWords(command), m_topology, m_dir, output, input);
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
  nlohmann::json m_parsed;
};

// The built qmvlkcli as a user runs it, on a copy of a bundled topology in
// a scratch directory whose controllers have serials of this process: the
// output and exit status of a run, the controller commands it sent (from
// the simulator's command log) and the topology the simulator saved.
class TopologyCopyTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // Writes the copy of the bundled topology name, changed by edit.
  void UseTopology(const std::string& name, const std::function<void(json&)>& edit = nullptr) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    GiveControllersSerialsOfThisProcess(topology);
    if (edit) edit(topology);
    Save(topology);
  }
  void Save(const json& topology) {
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << topology.dump(2);
  }
  json Saved() const { return json::parse(ReadFile(m_topology)); }
  std::string Text() const { return ReadFile(m_topology); }

  // Runs program with the words of line, input on its standard input; its
  // exit status. m_output holds what it printed, m_sent the commands and
  // host rescans it sent.
  int Run(const std::string& line, const char* program = QMVLKCLI_PATH, const std::string& input = "") {
    std::filesystem::remove(m_log);
    Child child(program, CommandWords(line),
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log, "OZTCLI="}, input, m_dir.path());
    const int status = child.Wait();
    m_output = child.output();
    m_sent = ReadCommandLog(m_log);
    return status;
  }
  int Run(const std::string& line, std::string& output, const std::string& input = "") {
    const int status = Run(line, QMVLKCLI_PATH, input);
    output = m_output;
    return status;
  }

  std::vector<SentCommand> WithOpcode(int opcode) const {
    std::vector<SentCommand> found;
    for (const SentCommand& s : m_sent)
      if (s.Opcode() == opcode) found.push_back(s);
    return found;
  }
  // How many commands of opcode the last run sent as writes (or as reads).
  std::size_t Count(int opcode, bool write) const {
    std::size_t count = 0;
    for (const SentCommand& s : m_sent) count += s.Opcode() == opcode && s.IsWrite() == write;
    return count;
  }

  // The first controller of topology, and its array, logical drive and
  // physical drive of the given id, number and location (null when none).
  static json& Controller(json& topology) { return topology["controllers"][0]; }
  static json* FindArray(json& controller, const std::string& id) {
    for (json& array : controller["arrays"])
      if (array["id"] == id) return &array;
    return nullptr;
  }
  static json* FindLogicalDrive(json& controller, unsigned number) {
    for (json& array : controller["arrays"])
      for (json& drive : array["logicalDrives"])
        if (drive["number"] == number) return &drive;
    return nullptr;
  }
  static json* FindDrive(json& controller, const std::string& location) {
    for (json& drive : controller["physicalDrives"])
      if (drive["location"] == location) return &drive;
    return nullptr;
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
  std::string m_log = m_dir.file("commands.log");
  std::string m_output;
  std::vector<SentCommand> m_sent;
};

}  // namespace qmvlk_test

#endif  // QMVLK_CLI_TESTS_COMMAND_SERVER_H_
