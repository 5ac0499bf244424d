// "modify drives=" on an array as a user meets it: the built tool on a
// fresh copy of transform-lab.json, the controller commands the run sent
// and the saved topology read back. Drives of the array's interface move
// the array (one change per logical drive, the blocks going along); drives
// of another interface get a new array holding its logical drives; a list
// with a drive of another array is refused with code 1 and the saved
// topology byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

// One controller command of a run: its opcode, whether it wrote, and the
// logical drive it named.
struct Sent {
  int opcode;
  bool write;
  int drive;
};

// Block 0 of B's logical drives, as the topology seeds them.
const char kFirstBlock[] = "c0ffee0000000001";
const char kSecondBlock[] = "c0ffee0000000002";

class MoveArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/transform-lab.json");
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    json& b = topology["controllers"][0]["arrays"][1];
    b["logicalDrives"][0]["blocks"] = {{"0", kFirstBlock}};
    b["logicalDrives"][1]["blocks"] = {{"0", kSecondBlock}};
    std::ofstream(m_topology) << topology.dump(2);
  }

  int Run(const std::string& command, std::string& output) {
    const std::vector<std::string> args = qmvlk_test::CommandWords(command);
    const std::string log = m_dir.file("commands.log");
    std::filesystem::remove(log);
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + log, "OZTCLI="},
                "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    m_sent.clear();
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      const json entry = json::parse(line, nullptr, false);
      if (!entry.is_object() || !entry.contains("cdb") || entry.value("toDevice", false)) continue;
      const std::string cdb = entry["cdb"];
      if (cdb.size() < 20) continue;
      const int kind = std::stoi(cdb.substr(0, 2), nullptr, 16);
      if (kind != 0x26 && kind != 0x27) continue;
      m_sent.push_back({std::stoi(cdb.substr(12, 2), nullptr, 16), kind == 0x27, std::stoi(cdb.substr(2, 2), nullptr, 16)});
    }
    return status;
  }

  std::size_t Count(int opcode, bool write, int drive) const {
    return static_cast<std::size_t>(std::count_if(m_sent.begin(), m_sent.end(), [&](const Sent& s) {
      return s.opcode == opcode && s.write == write && s.drive == drive;
    }));
  }
  std::size_t Writes() const {
    return static_cast<std::size_t>(std::count_if(m_sent.begin(), m_sent.end(), [](const Sent& s) { return s.write; }));
  }

  std::string Text() const { return qmvlk_test::ReadFile(m_topology); }
  // The saved array that holds logical drive number.
  json ArrayOf(int number) const {
    const json saved = json::parse(Text());
    for (const json& array : saved["controllers"][0]["arrays"])
      for (const json& drive : array["logicalDrives"])
        if (drive["number"] == number) return array;
    return json();
  }
  bool InSomeArray(const std::string& location) const {
    const json saved = json::parse(Text());
    for (const json& array : saved["controllers"][0]["arrays"])
      for (const json& drive : array["dataDrives"])
        if (drive == location) return true;
    return false;
  }
  void ExpectBlocksKept() const {
    const json b = ArrayOf(1);
    ASSERT_EQ(2u, b["logicalDrives"].size()) << b.dump(1);
    EXPECT_EQ(kFirstBlock, b["logicalDrives"][0]["blocks"]["0"]) << b.dump(1);
    EXPECT_EQ(kSecondBlock, b["logicalDrives"][1]["blocks"]["0"]) << b.dump(1);
  }

  ScratchDir m_dir;
  std::string m_topology;
  std::vector<Sent> m_sent;
};

TEST_F(MoveArrayTest, TheArrayMovesOntoDrivesOfItsInterfaceWithOneChangePerLogicalDrive) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B modify drives=1I:1:8,1I:1:9,1I:1:10,1I:1:11 forced", output)) << output;
  // Each of B's logical drives (1 and 2) is changed once; nothing else is
  // written.
  for (int drive : {1, 2}) EXPECT_EQ(1u, Count(0x54, true, drive)) << drive;
  EXPECT_EQ(2u, Writes());
  const json b = ArrayOf(1);
  EXPECT_EQ("B", b["id"]);
  EXPECT_EQ(json::parse(R"(["1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"])"), b["dataDrives"]) << b.dump(1);
  ExpectBlocksKept();
  for (const char* left : {"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7"}) EXPECT_FALSE(InSomeArray(left)) << left;

  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t at = output.find("array B");
  const std::size_t next = output.find("array C");
  ASSERT_NE(std::string::npos, at) << output;
  const std::string section = output.substr(at, next - at);
  for (const char* bay : {"1I:1:8 ", "1I:1:9 ", "1I:1:10 ", "1I:1:11 "})
    EXPECT_NE(std::string::npos, section.find(std::string("physicaldrive ") + bay)) << bay << "\n" << output;
  const std::size_t unassigned = output.find("\n   unassigned");
  ASSERT_NE(std::string::npos, unassigned) << output;
  EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:4 ", unassigned)) << output;
}

TEST_F(MoveArrayTest, DrivesOfAnotherInterfaceGetANewArrayHoldingTheLogicalDrives) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B modify drives=1I:1:13,1I:1:16,2I:1:15,2I:1:16 forced", output)) << output;
  for (int drive : {1, 2}) EXPECT_EQ(1u, Count(0x54, true, drive)) << drive;
  EXPECT_EQ(2u, Writes());
  const json array = ArrayOf(1);
  EXPECT_EQ(json::parse(R"(["1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"])"), array["dataDrives"]) << array.dump(1);
  ExpectBlocksKept();
  for (const char* left : {"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7"}) EXPECT_FALSE(InSomeArray(left)) << left;
  // The next run shows B's logical drives on the SATA drives.
  ASSERT_EQ(0, Run("ctrl slot=0 array B show", output)) << output;
  EXPECT_NE(std::string::npos, output.find("SATA")) << output;
}

TEST_F(MoveArrayTest, AListWithAnotherArraysDriveChangesNothing) {
  const char* const commands[] = {
      // A data drive of A among unassigned SAS drives.
      "ctrl slot=0 array B modify drives=1I:1:1,1I:1:9,1I:1:10,1I:1:11 forced",
      // D's drives, all of them.
      "ctrl slot=0 array B modify drives=2I:1:7,2I:1:8,2I:1:9,2I:1:10 forced",
      // SATA drives and a SAS one.
      "ctrl slot=0 array B modify drives=1I:1:13,1I:1:16,2I:1:15,1I:1:8 forced",
  };
  const std::string before = Text();
  for (const char* command : commands) {
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << command << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("Error: ")) << command << "\n" << output;
    EXPECT_EQ(0u, Writes()) << command;
    EXPECT_TRUE(before == Text()) << command;
  }
}

}  // namespace
