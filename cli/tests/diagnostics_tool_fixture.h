// The diagnostic tools as a caller meets them: the built
// qmvlk-diagnostics on a copy of a bundled topology, its JSON output
// parsed, the controller commands it cost read from the simulator's
// command log. Shared by the tests of the diagnostic reads and dumps.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/tests/command_server.h"

namespace qmvlk_test {

using nlohmann::json;

// One CDB of the command log.
struct Sent {
  std::vector<std::uint8_t> cdb;
  std::size_t length = 0;
  bool toDevice = false;
  std::uint64_t clock = 0;  // the simulator's virtual clock, microseconds
  std::vector<std::uint8_t> data;  // what it sent (the first 4096 bytes)
};

inline std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The bytes of a text the tool wrote with \u00XX escapes.
inline std::string Bytes(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else {
      bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    }
  }
  return bytes;
}

// A controller command's opcode (CDB byte 6 of 0x26 and 0x27); -1 for any
// other CDB.
inline int BmicOpcode(const Sent& sent) {
  if (sent.toDevice || sent.cdb.size() < 10 || (sent.cdb[0] != 0x26 && sent.cdb[0] != 0x27)) return -1;
  return sent.cdb[6];
}

inline std::uint32_t BlockField(const Sent& sent) {
  return static_cast<std::uint32_t>(sent.cdb[2]) << 24 | sent.cdb[3] << 16 | sent.cdb[4] << 8 | sent.cdb[5];
}

// The bytes as two hex digits each, separated by blanks: "0A 1B".
inline std::string SpacedHex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char byte[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
    text.append(byte);
  }
  return text;
}

class DiagnosticsToolTest : public ::testing::Test {
 protected:
  void SetUp() override { Use("report-lab.json"); }

  // Copies the bundled flash image name into the run's directory, as as
  // when given, over a copy already there; the copy's path.
  std::string CopyImage(const std::string& name, const std::string& as = "") {
    const std::string copy = m_dir.file(as.empty() ? name : as);
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/" + name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
  }

  // Works on a copy of the bundled topology of that name.
  void Use(const std::string& name) {
    m_topology = m_dir.file("topology.json");
    m_log = m_dir.file("commands.log");
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    m_lab = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_lab);
    Save(m_lab);
  }

  void Save(const json& topology) { std::ofstream(m_topology) << topology.dump(2); }
  json Saved() const {
    std::ifstream in(m_topology);
    return json::parse(in);
  }

  // Runs the tool; its standard output, parsed when it is JSON, and the
  // commands the run sent.
  int Run(const std::vector<std::string>& args) {
    std::filesystem::remove(m_log);
    const std::string out = m_dir.file("out.txt");
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Child child(QMVLK_DIAGNOSTICS_PATH, args,
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log, "OZTCLI="}, "", m_dir.path(), fd);
    const int status = child.Wait();
    ::close(fd);
    m_errors = child.output();
    std::ifstream text(out);
    std::stringstream collected;
    collected << text.rdbuf();
    m_output = collected.str();
    m_json = json::parse(m_output, nullptr, false);
    m_sent.clear();
    m_csmi.clear();
    m_rescans.clear();
    std::ifstream log(m_log);
    for (std::string line; std::getline(log, line);) {
      const json entry = json::parse(line);
      if (entry.contains("hostRescan") || entry.contains("message")) {  // a rescan
        m_rescans.push_back(entry);
        continue;
      }
      if (!entry.contains("cdb")) {  // a CSMI device request
        m_csmi.push_back(entry);
        continue;
      }
      m_sent.push_back({Hex(entry["cdb"]), entry["length"], entry["toDevice"], entry.value("clock", std::uint64_t{0}),
                                        Hex(entry.value("data", ""))});
    }
    return status;
  }

  // Runs qmvlkcli with the words of command (and input for its
  // questions) in the scratch directory; what it printed goes to
  // m_output, what it sent to m_sent.
  int RunCli(const std::string& command, const std::string& input = "") {
    std::filesystem::remove(m_log);
    std::vector<std::string> args;
    std::istringstream words(command);
    for (std::string word; words >> word;) args.push_back(word);
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log, "OZTCLI="},
                input, m_dir.path());
    const int status = child.Wait();
    m_output = child.output();
    m_sent.clear();
    std::ifstream log(m_log);
    for (std::string line; std::getline(log, line);) {
      const json entry = json::parse(line);
      if (entry.contains("cdb")) m_sent.push_back({Hex(entry["cdb"]), entry["length"], entry["toDevice"], entry.value("clock", std::uint64_t{0}),
                                        Hex(entry.value("data", ""))});
    }
    return status;
  }

  // The commands the run sent beyond what the start-up sends (a run of
  // an operation the target does not have), in order.
  std::vector<Sent> OwnCommands(const std::vector<std::string>& target, const std::vector<std::string>& perform) {
    std::vector<std::string> baselineArgs = target;
    baselineArgs.insert(baselineArgs.end(), {"perform", "OPERATION_THAT_DOES_NOT_EXIST"});
    EXPECT_EQ(Run(baselineArgs), 1);
    const std::size_t startUp = m_sent.size();
    std::vector<std::string> args = target;
    args.push_back("perform");
    args.insert(args.end(), perform.begin(), perform.end());
    m_status = Run(args);
    EXPECT_GE(m_sent.size(), startUp) << m_output;
    return std::vector<Sent>(m_sent.begin() + static_cast<std::ptrdiff_t>(std::min(startUp, m_sent.size())),
                             m_sent.end());
  }

  static std::vector<const Sent*> WithOpcode(const std::vector<Sent>& sent, int opcode) {
    std::vector<const Sent*> found;
    for (const Sent& s : sent)
      if (BmicOpcode(s) == opcode) found.push_back(&s);
    return found;
  }

  ScratchDir m_dir;
  std::string m_topology;
  std::string m_log;
  json m_lab;
  std::string m_output;
  std::string m_errors;
  json m_json;
  std::vector<Sent> m_sent;
  // The CSMI device requests of the run: {"csmi", "sasAddress"}.
  std::vector<json> m_csmi;
  // The rescans the run asked for: of a SCSI host ({"hostRescan"}) or by
  // the scan message to a controller ({"message", "clock"}).
  std::vector<json> m_rescans;
  int m_status = 0;
};

inline const json* FindChild(const json& node, const std::string& name, const std::string& member = "") {
  for (const json& child : node["children"])
    if (child["name"] == name && (member.empty() || child["values"].value("ATTR_NAME_NAME", "") == member))
      return &child;
  return nullptr;
}

}  // namespace qmvlk_test
