// What a diagnostic report asks of the controllers, as the simulator's
// command log counts it: the built tool on a copy of a bundled topology,
// each request being its CDB on its controller and, for a device behind
// the controller, that device's LUN. Each of the report's refreshes
// empties the command cache first, so a controller or SCSI read goes out
// once for the start-up and once more for each refresh that reaches it,
// and never more often. A drive's ATA commands are never answered from
// memory: each one the report asks reaches the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "cli/tests/diag_topology_fixture.h"

namespace {

using qmvlk_test::ReadFile;

class DiagReportRequestsProcessTest : public DiagTopologyTest {
 protected:
  // The times each request of the last run went out: the ATA pass-through
  // commands (CDB 0x85 or 0xA1 to a drive) or the others.
  std::map<std::string, int> Sends(bool ata) {
    std::map<std::string, int> sends;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      if (!entry.contains("cdb")) continue;
      const std::string cdb = entry["cdb"];
      if ((cdb.rfind("85", 0) == 0 || cdb.rfind("A1", 0) == 0) != ata) continue;
      ++sends[entry.value("controller", "?") + " " + entry.value("lun", "-") + " " + entry["cdb"].get<std::string>()];
    }
    return sends;
  }
  // The most sends of any one request.
  int MostSends(bool ata) {
    int most = 0;
    for (const auto& [request, count] : Sends(ata)) most = std::max(most, count);
    return most;
  }
};

// The refreshes of a full report: the selection's top-level one, the
// walk's (of the root, or of each selected controller) and the lock-up
// dumps' top-level one; the wear-gauge report reads no lock-up dump. With
// the start-up's reads, a controller's own reads go out four times (three
// for the wear-gauge report), and no request more often; a controller
// named by its slot is read once more, afresh, as the target selects it
// ("all" selects its controllers as found). The SATA drive
// behind slot 0 is asked its identify, logs and sanitize state by more than
// one reader, and each asking reaches it.
TEST_F(DiagReportRequestsProcessTest, EachRefreshReadsTheControllersAgainAndEachAtaReadReachesTheDrive) {
  const struct {
    const char* topology;
    const char* command;
    int mostSends;
    bool ataAskedAgain;
  } cases[] = {
      {"diag-lab.json", "ctrl slot=0 diag file=r.zip", 5, true},
      {"diag-lab.json", "ctrl slot=1 diag file=r.zip", 5, false},
      {"diag-lab.json", "ctrl all diag file=r.zip", 4, true},
      {"diag-lab.json", "ctrl slot=0 diag file=r.zip ssdrpt=on", 4, true},
      {"large-8x128.json", "ctrl slot=2 diag file=r.zip", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + ": " + c.command);
    Load(c.topology);
    std::string output;
    ASSERT_EQ(0, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find("...done")) << output;
    EXPECT_NE(std::string::npos, ReadFile(m_dir.file("commands.log")).find("\"cdb\"")) << "nothing was logged";
    EXPECT_EQ(c.mostSends, MostSends(false));
    bool askedAgain = false;
    for (const auto& [request, count] : Sends(true)) askedAgain = askedAgain || count > 1;
    EXPECT_EQ(c.ataAskedAgain, askedAgain);
  }
  // Each selected controller's identify goes out at each of them.
  Load("report-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << output;
  const std::map<std::string, int> sends = Sends(false);
  for (const char* controller : {"qmra0", "qmra1"})
    EXPECT_EQ(4, sends.at(std::string(controller) + " - 26000000000011020000")) << controller;
}

// A report of one controller flushes and re-enumerates that controller
// alone for its walk (and for its selection by slot): the others are read
// by the start-up and the two top-level refreshes only, three times at
// most, while the selected controller's identify goes out a fourth and a
// fifth time.
TEST_F(DiagReportRequestsProcessTest, TheWalkRereadsOnlyTheSelectedController) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=r.zip", output)) << output;
  const std::map<std::string, int> sends = Sends(false);
  EXPECT_EQ(5, sends.at("qmra0 - 26000000000011020000"));
  std::map<std::string, int> mostByController;
  for (const auto& [request, count] : sends) {
    const std::string controller = request.substr(0, request.find(' '));
    mostByController[controller] = std::max(mostByController[controller], count);
  }
  for (const char* controller : {"qmra1", "qmra2", "qmra3"}) EXPECT_EQ(3, mostByController[controller]) << controller;
}

// The power mode is asked with block number 1, by the controller read and
// by the report's power-mode dump alike: CDB bytes 2 to 5 read 00 00 00 01,
// byte 6 is 0xEE and the transfer is the 12 bytes of GET_POWER_MODE.
TEST_F(DiagReportRequestsProcessTest, ThePowerModeIsAskedWithBlockNumberOne) {
  for (const char* command : {"ctrl all show detail", "ctrl all diag file=r.zip"}) {
    SCOPED_TRACE(command);
    Load("controller-modes.json");
    std::string output;
    ASSERT_EQ(0, Run(command, output)) << output;
    int asked = 0;
    for (const auto& [request, count] : Sends(false)) {
      const std::string cdb = request.substr(request.rfind(' ') + 1);
      if (cdb.rfind("26", 0) != 0 || cdb.substr(12, 2) != "EE") continue;
      EXPECT_EQ("260000000001EE000C00", cdb) << request;
      asked += count;
    }
    EXPECT_GT(asked, 0);
  }
}

// A controller keeps the transfer sizes it has learned when a refresh
// finds it again: the probe of a read whose size the controller reports
// (its default length in the CDB) goes out once, at the start-up, and
// each refresh sends the read at the learned length at once.
TEST_F(DiagReportRequestsProcessTest, ALearnedTransferSizeIsNotProbedAgainAfterARefresh) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << output;
  const std::map<std::string, int> sends = Sends(false);
  const struct {
    const char* request;  // controller, LUN and CDB
    int sends;
  } cases[] = {
      // SENSE EXPANSION ABILITY: the 512-byte probe, then 576 bytes.
      {"qmra0 - 26000000000059020000", 1}, {"qmra0 - 26000000000059024000", 4},
      {"qmra3 - 26000000000059020000", 1}, {"qmra3 - 26000000000059024000", 4},
      // The configuration of logical drive 0 of slot 1: 1024, then 1088.
      {"qmra1 - 26000000000050040000", 1}, {"qmra1 - 26000000000050044000", 4},
  };
  for (const auto& c : cases) {
    const auto found = sends.find(c.request);
    EXPECT_EQ(c.sends, found == sends.end() ? 0 : found->second) << c.request;
  }
}

// The log tells each request's controller and device apart: the same CDB
// to two drives, or to two controllers, is two requests.
TEST_F(DiagReportRequestsProcessTest, TheLogNamesTheControllerAndTheDevice) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << output;
  std::map<std::string, std::map<std::string, int>> luns;  // CDB -> LUN -> sends
  std::map<std::string, std::map<std::string, int>> controllers;
  std::istringstream lines(ReadFile(m_dir.file("commands.log")));
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line);
    if (!entry.contains("cdb")) continue;
    ASSERT_TRUE(entry.contains("controller")) << line;
    EXPECT_EQ(entry["toDevice"].get<bool>(), entry.contains("lun")) << line;
    const std::string cdb = entry["cdb"];
    ++controllers[cdb][entry["controller"]];
    if (entry.contains("lun")) ++luns[cdb][entry["lun"]];
  }
  // The identify of every controller, and the standard inquiry of many
  // drives.
  EXPECT_EQ(4u, controllers["26000000000011020000"].size());
  EXPECT_GT(luns["120000006000"].size() + luns["120100006000"].size(), 10u);
}

}  // namespace
