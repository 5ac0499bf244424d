// "modify erase" and "modify enableeraseddrive" as a user meets them: the
// built tool on a fresh copy of erase-lab.json (slot 0: array A on
// 1I:1:1-3 with the spare 1I:1:4, free SAS drives 1I:1:9 and 1I:1:10 (an
// unrestricted overwrite sanitize), 1I:1:11 whose erase completed, the SATA
// SSD 1I:1:12 (block erase); slot 1 sanitizes by itself; slot 2 supports
// 128 drives, its erase words placed by the record's header), the commands
// each run sent, and what the simulated controller saved. A refused command exits 1 with its
// reason, sends no request and leaves the saved topology as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

// One line of the command log.
struct Sent {
  std::string cdb;  // hex digits
  std::size_t length = 0;
  bool toDevice = false;

  bool IsController() const { return !toDevice && (cdb.rfind("26", 0) == 0 || cdb.rfind("27", 0) == 0); }
  int Byte(std::size_t i) const { return cdb.size() >= 2 * i + 2 ? std::stoi(cdb.substr(2 * i, 2), nullptr, 16) : -1; }
};

class DriveEraseCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTopology(); }

  void UseTopology(const std::function<void(json&)>& edit = nullptr) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/erase-lab.json");
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    if (edit) edit(topology);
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
      if (!entry.is_object() || !entry.contains("cdb")) continue;
      m_sent.push_back({entry["cdb"], entry.value("length", std::size_t{0}), entry.value("toDevice", false)});
    }
    return status;
  }

  // Controller commands of the last run with this opcode.
  std::size_t Controller(int opcode) const {
    std::size_t n = 0;
    for (const Sent& s : m_sent)
      if (s.IsController() && s.Byte(6) == opcode) ++n;
    return n;
  }
  std::vector<Sent> Cdbs(int opcode) const {
    std::vector<Sent> out;
    for (const Sent& s : m_sent)
      if (!s.IsController() && s.Byte(0) == opcode) out.push_back(s);
    return out;
  }

  json Saved() const { return json::parse(qmvlk_test::ReadFile(m_topology)); }
  json SavedDrive(std::size_t controller, const std::string& location) const {
    const json saved = Saved();
    for (const json& drive : saved["controllers"][controller]["physicalDrives"])
      if (drive["location"] == location) return drive;
    return json();
  }

  ScratchDir m_dir;
  std::string m_topology;
  std::vector<Sent> m_sent;
};

// Slot 2 supports 128 drives: the request goes into the word the record's
// header places.
TEST_F(DriveEraseCommandTest, AZeroEraseQueuesOneRequestForThatDriveAlone) {
  const struct {
    std::size_t controller;
    const char* slot;
    const char* location;
  } cases[] = {{0, "0", "1I:1:9"}, {2, "2", "1I:1:2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    UseTopology();
    const json before = Saved();
    std::string output;
    const std::string drive = std::string("ctrl slot=") + c.slot + " pd " + c.location;
    ASSERT_EQ(0, Run(drive + " modify erase erasepattern=zero forced", output)) << output;
    EXPECT_EQ(1u, Controller(0xE4)) << output;
    EXPECT_GE(Controller(0xE5), 1u);
    // Pattern 2 (kind 1), queued; every other drive as it was.
    EXPECT_EQ((json{{"state", 1}, {"kind", 1}, {"method", 0}, {"percent", 0}}),
              SavedDrive(c.controller, c.location)["details"]["erase"]);
    const json after = Saved();
    for (std::size_t k = 0; k < before["controllers"].size(); ++k)
      for (std::size_t d = 0; d < before["controllers"][k]["physicalDrives"].size(); ++d) {
        if (k == c.controller && before["controllers"][k]["physicalDrives"][d]["location"] == c.location) continue;
        EXPECT_EQ(before["controllers"][k]["physicalDrives"][d], after["controllers"][k]["physicalDrives"][d]) << k << " " << d;
      }
    ASSERT_EQ(0, Run(drive + " show detail", output)) << output;
    EXPECT_NE(std::string::npos, output.find("Queued For Erase")) << output;
  }
}

TEST_F(DriveEraseCommandTest, AChainedSecondEraseOfTheSameDriveIsRefused) {
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced ; "
                   "ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced",
                   output))
      << output;
  EXPECT_EQ(1u, Controller(0xE4)) << output;
  EXPECT_NE(std::string::npos, output.find("Physical drive not eraseable from status")) << output;
}

TEST_F(DriveEraseCommandTest, SanitizePatternsGoToTheDriveAndAreNotOfferedWhereTheControllerErases) {
  std::string output;
  // Unrestricted overwrite on SAS: SANITIZE with its 8-byte parameter list.
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:10 modify erase erasepattern=overwrite unrestricted=on forced", output)) << output;
  std::vector<Sent> sanitize = Cdbs(0x48);
  ASSERT_EQ(1u, sanitize.size()) << output;
  EXPECT_EQ("48A10000000000000800", sanitize[0].cdb);
  EXPECT_EQ(8u, sanitize[0].length);
  EXPECT_EQ(0u, Controller(0xE4));
  EXPECT_EQ("inProgress", SavedDrive(0, "1I:1:10")["details"]["sanitize"]["state"]);

  // Restricted block erase on the SATA SSD: SANITIZE DEVICE, BLOCK ERASE EXT.
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:12 modify erase erasepattern=block unrestricted=off forced", output)) << output;
  std::size_t blockErases = 0;
  for (const Sent& s : Cdbs(0x85))
    if (s.Byte(14) == 0xB4 && s.Byte(4) == 0x12) ++blockErases;
  EXPECT_EQ(1u, blockErases) << output;
  EXPECT_EQ(0u, Controller(0xE4));
  EXPECT_EQ("inProgress", SavedDrive(0, "1I:1:12")["details"]["sanitize"]["state"]);

  // A controller that erases by itself detects no sanitize for its drives,
  // so no sanitize pattern is offered there and nothing is sent.
  const json before = SavedDrive(1, "1I:1:2");
  EXPECT_EQ(1, Run("ctrl slot=1 pd 1I:1:2 modify erase erasepattern=crypto unrestricted=off forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("The specified erasepattern is not supported on this physical drive."))
      << output;
  EXPECT_EQ(0u, Controller(0xE4));
  EXPECT_EQ(before, SavedDrive(1, "1I:1:2"));
}

TEST_F(DriveEraseCommandTest, ACompletedEraseIsLeftAndTheDriveReenabled) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:11 modify enableeraseddrive", output)) << output;
  EXPECT_EQ(1u, Controller(0xE4));
  EXPECT_FALSE(SavedDrive(0, "1I:1:11").value("details", json::object()).contains("erase"));
  // A second one in the same chain finds nothing left to re-enable.
  UseTopology();
  EXPECT_EQ(1, Run("ctrl slot=0 pd 1I:1:11 modify enableeraseddrive ; ctrl slot=0 pd 1I:1:11 modify enableeraseddrive",
                   output))
      << output;
  EXPECT_EQ(1u, Controller(0xE4)) << output;
}

TEST_F(DriveEraseCommandTest, PatternOptionsAndTheDrivesAPatternCanErase) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:12 modify erase erasepattern=?", output)) << output;
  const std::size_t block = output.find("block");
  const std::size_t rrz = output.find("random_random_zero");
  const std::size_t rz = output.find("random_zero", rrz + 1);
  const std::size_t zero = output.find("zero", rz + std::string("random_zero").size());
  EXPECT_NE(std::string::npos, block) << output;
  EXPECT_LT(block, rrz) << output;
  EXPECT_LT(rrz, rz) << output;
  EXPECT_LT(rz, zero) << output;
  EXPECT_NE(std::string::npos, output.find("random_random_zero (default value)")) << output;
  EXPECT_EQ(0u, Controller(0xE4));
  // Each named drive lists its own patterns: the solid state drive its
  // block erase, the other none.
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:9,1I:1:12 modify erase erasepattern=?", output)) << output;
  const std::size_t first = output.find("physicaldrive 1I:1:9");
  const std::size_t second = output.find("physicaldrive 1I:1:12");
  ASSERT_NE(std::string::npos, first) << output;
  ASSERT_NE(std::string::npos, second) << output;
  EXPECT_EQ(std::string::npos, output.substr(first, second - first).find("block")) << output;
  EXPECT_NE(std::string::npos, output.find("block", second)) << output;
  EXPECT_EQ(0u, Controller(0xE4));

  ASSERT_EQ(0, Run("ctrl slot=0 pd all show erasepattern=zero", output)) << output;
  for (const char* bay : {"1I:1:9", "1I:1:10", "1I:1:12"})
    EXPECT_NE(std::string::npos, output.find(std::string("physicaldrive ") + bay)) << bay << "\n" << output;
  for (const char* bay : {"1I:1:1 ", "1I:1:11"})
    EXPECT_EQ(std::string::npos, output.find(std::string("physicaldrive ") + bay)) << bay << "\n" << output;

  // Only a data drive named, or a pattern none of the named unassigned
  // drives offers: nothing is left to list, and the command says so.
  for (const char* command :
       {"ctrl slot=0 pd 1I:1:1 show erasepattern=zero", "ctrl slot=0 pd 1I:1:1,1I:1:9 show erasepattern=crypto"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(1, Run(command, output)) << output;
    EXPECT_NE(std::string::npos, output.find("The specified device does not have any supported physical drives."))
        << output;
    EXPECT_EQ(std::string::npos, output.find("physicaldrive 1I:1:")) << output;
  }

  // "?" lists the patterns; a word that names none prints its error line
  // before the same listing. Neither shows a drive,
  // and the exit status stays 0.
  const std::string options =
      "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero\n";
  const struct {
    const char* value;
    std::string printed;
  } listings[] = {
      {"?", options},
      {"shred", "Error:  Invalid parameters. erasepattern \n" + options},
  };
  for (const auto& c : listings) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(0, Run(std::string("ctrl slot=0 pd all show erasepattern=") + c.value, output)) << output;
    EXPECT_NE(std::string::npos, output.find("\n" + c.printed)) << output;
    EXPECT_EQ(std::string::npos, output.find("physicaldrive 1I:1:")) << output;
    if (c.value[0] == '?') {
      EXPECT_EQ(std::string::npos, output.find("Error")) << output;
    }
  }
}

TEST_F(DriveEraseCommandTest, RefusedErasesExitOneWithTheirReasonAndSendNoRequest) {
  const struct {
    const char* command;
    std::function<void(json&)> edit;
    const char* printed;
  } cases[] = {
      {"ctrl slot=0 pd 1I:1:1 modify erase forced", nullptr,
       "Reason: Not available because the drive is currently configured"},
      {"ctrl slot=0 pd 1I:1:9 modify enableeraseddrive",
       [](json& t) {
         for (json& drive : t["controllers"][0]["physicalDrives"])
           if (drive["location"] == "1I:1:9") drive["details"]["erase"] = {{"state", 2}, {"kind", 1}, {"percent", 50}};
       },
       "Drive erase not yet completed"},
      {"ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced",
       [](json& t) {
         t["controllers"][0]["faults"] = json::array(
             {{{"opcode", "0xE5"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}});
       },
       "Error: This command did not complete properly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.edit);
    const std::string before = qmvlk_test::ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(c.printed)) << output;
    EXPECT_EQ(0u, Controller(0xE4)) << output;
    EXPECT_EQ(before, qmvlk_test::ReadFile(m_topology));
  }
}

}  // namespace
