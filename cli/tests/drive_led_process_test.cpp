// The identification LEDs as a user meets them: the built tool on a copy of
// a bundled topology, "modify led=" on drives, arrays and controllers. Each
// blink senses the maintenance record (0x17) once without the cache and
// writes it back (0x16) whole; the simulated controller saves what the
// record says, so the saved topology shows which drives blink, the
// duration written and the load-test bits that must stay as they were. A
// refused blink sends no write and leaves the saved topology as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;
using json = nlohmann::json;

struct Sent {
  int count = 0;
  std::vector<std::size_t> lengths;
};

class DriveLedProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  json ControllerAt(const json& topology, int slot) {
    for (const json& c : topology["controllers"])
      if (c.value("slot", -1) == slot) return c;
    return json();
  }
  json& ParsedController(int slot) {
    for (json& c : m_parsed["controllers"])
      if (c.value("slot", -1) == slot) return c;
    throw std::runtime_error("no controller in that slot");
  }
  json Maintenance(int slot) { return ControllerAt(Saved(), slot).value("maintenance", json::object()); }

  // The controller commands of the last run with this opcode and
  // direction (0x26 read, 0x27 write).
  Sent Commands(const char* direction, const char* opcode) {
    Sent sent;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const json entry = json::parse(line);
      const std::string cdb = entry.value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, direction) == 0 && cdb.compare(12, 2, opcode) == 0) {
        ++sent.count;
        sent.lengths.push_back(entry.value("length", std::size_t{0}));
      }
    }
    return sent;
  }
  // The CDB of the last controller command of the last run.
  std::string LastCdb() {
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    std::string last;
    for (std::string line; std::getline(lines, line);) last = json::parse(line).value("cdb", "");
    return last;
  }
};

TEST_F(DriveLedProcessTest, ADriveBlinksAndStopsWithEverythingElseAsSensed) {
  Load("two-arrays.json");
  ParsedController(2)["maintenance"] = {{"identifyDuration", 36001},
                                        {"identifyElapsed", 20},
                                        {"identifyingDrives", {"1I:1:3"}},
                                        {"loadTestDrives", {{"1I:1:1", 4}, {"1I:1:2", 2}}}};
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 pd 1I:1:1 modify led=on duration=60", output)) << output;
  EXPECT_EQ(1, Commands("26", "17").count) << output;
  EXPECT_EQ(std::vector<std::size_t>{512}, Commands("27", "16").lengths);
  // The blink is the last command: nothing is read after it.
  EXPECT_EQ("16", LastCdb().substr(12, 2)) << LastCdb();
  json m = Maintenance(2);
  EXPECT_EQ(601, m["identifyDuration"]);
  EXPECT_EQ(0, m.value("identifyElapsed", 0));  // left out: 0
  EXPECT_EQ(json({"1I:1:1", "1I:1:3"}), m["identifyingDrives"]);
  EXPECT_EQ(json({{"1I:1:1", 4}, {"1I:1:2", 2}}), m["loadTestDrives"]);

  ASSERT_EQ(0, Run("ctrl slot=2 pd 1I:1:1 modify led=off", output)) << output;
  EXPECT_EQ(1, Commands("27", "16").count) << output;
  m = Maintenance(2);
  EXPECT_EQ(601, m["identifyDuration"]);
  EXPECT_EQ(json({"1I:1:3"}), m["identifyingDrives"]);
  EXPECT_EQ(json({{"1I:1:1", 4}, {"1I:1:2", 2}}), m["loadTestDrives"]);
}

TEST_F(DriveLedProcessTest, EachTargetBlinksItsOwnDrives) {
  const struct {
    const char* topology;
    const char* command;
    int slot;
    std::vector<std::size_t> senses;  // lengths of the 0x17 reads
    std::size_t written;              // length of the one 0x16
    json blinking;
  } cases[] = {
      {"two-arrays.json", "ctrl slot=2 array a modify led=on", 2, {512}, 512, {"1I:1:1", "1I:1:2", "1I:1:7"}},
      {"two-arrays.json", "ctrl slot=2 ld 1 modify led=on", 2, {512}, 512, {"1I:1:1", "1I:1:2", "1I:1:7"}},
      {"two-arrays.json", "ctrl slot=2 ld 2 modify led=on", 2, {512}, 512, {"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6"}},
      {"physical-drive-states.json", "ctrl slot=2 pd 1I:1:9 modify led=on", 2, {512, 768}, 768, {"1I:1:9"}},
      // A C820e lights entry 0 although no drive has that number.
      {"led-lab.json", "ctrl slot=1 modify led=on", 1, {512}, 512, {"0", "1I:1:1", "1I:1:2"}},
      // Mixed port modes: the drives behind the HBA port stay dark.
      {"led-lab.json", "ctrl slot=2 modify led=on", 2, {512}, 512, {"1I:1:1", "1I:1:2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load(c.topology);
    std::string output;
    ASSERT_EQ(0, Run(c.command, output)) << output;
    EXPECT_EQ(c.senses, Commands("26", "17").lengths) << output;
    EXPECT_EQ(std::vector<std::size_t>{c.written}, Commands("27", "16").lengths);
    const json m = Maintenance(c.slot);
    EXPECT_EQ(36001, m["identifyDuration"]);
    EXPECT_EQ(c.blinking, m["identifyingDrives"]);
  }
}

TEST_F(DriveLedProcessTest, AWholeControllerOfManyDrivesBlinksEveryDrive) {
  Load("physical-drive-states.json");
  std::vector<std::string> all;
  for (const json& drive : ParsedController(2)["physicalDrives"]) all.push_back(drive["location"]);
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify led=on duration=1", output)) << output;
  EXPECT_EQ((std::vector<std::size_t>{512, 768}), Commands("26", "17").lengths) << output;
  EXPECT_EQ(std::vector<std::size_t>{768}, Commands("27", "16").lengths);
  const json m = Maintenance(2);
  EXPECT_EQ(11, m["identifyDuration"]);
  std::vector<std::string> blinking = m["identifyingDrives"];
  std::sort(blinking.begin(), blinking.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, blinking);
}

// Mixed port modes with every drive behind the HBA port: the selection
// comes out empty and the record is still sensed and written, the new
// duration with it; the drive already lit keeps its entry.
TEST_F(DriveLedProcessTest, AnEmptySelectionStillWritesTheRecord) {
  Load("led-lab.json");
  json& controller = ParsedController(2);
  controller["arrays"] = json::array();
  json behindHba = json::array();
  for (const json& drive : controller["physicalDrives"])
    if (drive["location"].get<std::string>().rfind("2I", 0) == 0) behindHba.push_back(drive);
  controller["physicalDrives"] = behindHba;
  controller["maintenance"] = {{"identifyDuration", 601}, {"identifyElapsed", 20}, {"identifyingDrives", {"2I:1:1"}}};
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify led=on", output)) << output;
  EXPECT_EQ(1, Commands("26", "17").count) << output;
  EXPECT_EQ(1, Commands("27", "16").count);
  const json m = Maintenance(2);
  EXPECT_EQ(36001, m["identifyDuration"]);
  EXPECT_EQ(0, m.value("identifyElapsed", 0));
  EXPECT_EQ(json({"2I:1:1"}), m["identifyingDrives"]);
}

// The record's full length, once learnt, is what later senses on the same
// controller read: the second blink of a chain reads all 768 bytes at once.
TEST_F(DriveLedProcessTest, ASecondBlinkInTheSameRunReadsTheWholeRecord) {
  Load("physical-drive-states.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 pd 1I:1:9 modify led=on ; ctrl slot=2 pd 1I:1:10 modify led=on", output)) << output;
  EXPECT_EQ((std::vector<std::size_t>{512, 768, 768}), Commands("26", "17").lengths) << output;
  EXPECT_EQ((std::vector<std::size_t>{768, 768}), Commands("27", "16").lengths);
  EXPECT_EQ(json({"1I:1:9", "1I:1:10"}), Maintenance(2)["identifyingDrives"]);
}

TEST_F(DriveLedProcessTest, ARefusedBlinkWritesNothing) {
  const struct {
    const char* topology;
    const char* command;
  } cases[] = {
      {"led-lab.json", "ctrl slot=2 pd 2I:1:1 modify led=on"},  // behind the HBA port
      {"led-lab.json", "ctrl slot=3 pd 1I:1:3 modify led=on"},  // an HBA-mode controller
      {"two-arrays.json", "ctrl slot=2 pd 1I:1:1 modify led=on duration=86401"},
      // 2^32 + 1 seconds: past 32 bits, not read as one second.
      {"two-arrays.json", "ctrl slot=2 pd 1I:1:1 modify led=on duration=4294967297"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Error:")) << output;
    EXPECT_EQ(0, Commands("27", "16").count);
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

// A list of which some parts name no drive blinks none of its drives and
// names each such part, as a list naming no drive at all is told.
TEST_F(DriveLedProcessTest, AListWithAPartNamingNoDriveBlinksNothing) {
  const struct {
    const char* command;
    std::vector<std::string> missing;
  } cases[] = {
      {"ctrl slot=0 pd 1I:1:1,1I:1:99 modify led=on", {"1i:1:99"}},
      {"ctrl slot=0 pd 1I:1:1,1I:1:98,1I:1:2,1I:1:99 modify led=on", {"1i:1:98", "1i:1:99"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("spares-lab.json");
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    for (const std::string& part : c.missing) {
      EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(
          output, "Error: The specified controller does not have any physical drives identified by '" + part + "'"))
          << output;
    }
    EXPECT_EQ(std::string::npos, output.find("was not found")) << output;
    EXPECT_EQ(0, Commands("27", "16").count);
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

}  // namespace
