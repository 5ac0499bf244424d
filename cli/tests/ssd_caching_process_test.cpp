// SSD caching as a user meets it: the built tool on a copy of
// ssd-caching-lab.json. "create type=ldcache" builds the cache array of
// SSDs and a caching logical drive for a data logical drive, and binds
// the pair; "modify writepolicy" changes the pair's write policy and
// command limits. The saved topology shows what the simulated controller
// took and the next run reports it; a refused command prints why, exits 1
// and leaves the topology byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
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

const char kCreate[] =
    "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max writepolicy=writethrough forced";

bool Has(const std::string& output, const std::string& text) { return qmvlk_test::ShowsUnwrapped(output, text); }

class SsdCachingProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  void SetUp() override { Load("ssd-caching-lab.json"); }

  std::string Saved() const { return ReadFile(m_topology); }
  nlohmann::json Controller(int slot) const {
    const nlohmann::json saved = nlohmann::json::parse(Saved());
    for (const auto& controller : saved["controllers"])
      if (controller.value("slot", -1) == slot) return controller;
    return nlohmann::json();
  }
  // The saved logical drive numbered number of the controller in slot.
  nlohmann::json Drive(int slot, int number) const {
    const nlohmann::json controller = Controller(slot);
    for (const auto& array : controller["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive["number"] == number) return drive;
    return nlohmann::json();
  }
  // Cache array C made for ld 1 with room left on it, and ld 2 large
  // enough to be cached; m_parsed holds the topology saved after it.
  void MakeCacheArrayWithRoom(std::string& output) {
    m_parsed["controllers"][0]["arrays"][1]["logicalDrives"][0]["sizeBlocks"] = 100000000;
    Save();
    ASSERT_EQ(0, Run("ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=20000 forced", output))
        << output;
    m_parsed = nlohmann::json::parse(Saved());
  }
  static nlohmann::json Pair(const nlohmann::json& drive) {
    return drive.value("details", nlohmann::json::object()).value("ssdCaching", nlohmann::json::object());
  }

  // The controller command blocks (CDBs of 0x26/0x27) of the last run.
  std::vector<std::string> Cdbs() {
    std::vector<std::string> cdbs;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.size() >= 20 && (cdb.compare(0, 2, "26") == 0 || cdb.compare(0, 2, "27") == 0)) cdbs.push_back(cdb);
    }
    return cdbs;
  }
  static int Opcode(const std::string& cdb) { return std::stoi(cdb.substr(12, 2), nullptr, 16); }
  int Count(int opcode) {
    int count = 0;
    for (const std::string& cdb : Cdbs()) count += Opcode(cdb) == opcode ? 1 : 0;
    return count;
  }
  // The writes of the last run (0x51 and 0xC0), each as its whole CDB.
  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    for (const std::string& cdb : Cdbs())
      if (Opcode(cdb) == 0x51 || Opcode(cdb) == 0xC0) writes.push_back(cdb);
    return writes;
  }
};

TEST_F(SsdCachingProcessTest, CreateBuildsTheCacheArrayAndBindsTheCachingDrive) {
  std::string output;
  ASSERT_EQ(0, Run(kCreate, output)) << output;
  // One configuration write for the caching drive, a cache configuration
  // set that turns its controller cache off, one that gives ld 1 the
  // cache, then the SSD cache create of cache LUN 2.
  const std::vector<std::string> writes = Writes();
  ASSERT_EQ(4u, writes.size()) << output;
  EXPECT_EQ(0x51, Opcode(writes[0]));
  EXPECT_EQ("270000000000C0020000", writes[1].substr(0, 20));
  EXPECT_EQ("270000000000C0020000", writes[2].substr(0, 20));
  EXPECT_EQ("270100010002C0020000", writes[3].substr(0, 20));
  // Between the configuration write and the pairing: the cache
  // configuration is sensed and set for the caching drive, then sensed,
  // set and sensed again for the drive it caches.
  std::vector<int> between;
  bool written = false;
  for (const std::string& cdb : Cdbs()) {
    if (cdb.substr(0, 20) == writes[3].substr(0, 20)) break;
    if (written && (Opcode(cdb) == 0xC1 || Opcode(cdb) == 0xC0)) between.push_back(Opcode(cdb));
    written = written || Opcode(cdb) == 0x51;
  }
  EXPECT_EQ((std::vector<int>{0xC1, 0xC0, 0xC1, 0xC0, 0xC1}), between);

  const nlohmann::json cache = Drive(0, 2);
  ASSERT_FALSE(cache.is_null()) << Saved();
  EXPECT_EQ("1", cache.value("raidLevel", ""));
  EXPECT_EQ(128, cache.value("stripeSize", 0));
  const nlohmann::json details = cache.value("details", nlohmann::json::object());
  EXPECT_TRUE(details.value("cacheLun", false)) << cache.dump();
  EXPECT_TRUE(details.value("hidden", false)) << cache.dump();
  EXPECT_TRUE(details.value("cacheDisabled", false)) << cache.dump();
  const nlohmann::json pair = Pair(cache);
  EXPECT_EQ("cache", pair.value("role", ""));
  EXPECT_EQ(0, pair.value("other", -1));
  EXPECT_EQ(2, pair.value("algorithm", 0));
  EXPECT_EQ(2, pair.value("writePolicy", 0));
  EXPECT_EQ(128, pair.value("lineSize", 0));
  EXPECT_EQ(3, pair.value("warmDepth", 0));
  EXPECT_EQ(0, pair.value("maxReadCommands", -1));
  EXPECT_EQ("primary", Pair(Drive(0, 0)).value("role", ""));
  EXPECT_EQ(2, Pair(Drive(0, 0)).value("other", -1));
  // ld 1 has the controller cache, all of it for writing.
  EXPECT_FALSE(Drive(0, 0).value("details", nlohmann::json::object()).value("cacheDisabled", false));
  const nlohmann::json memory = Controller(0)["information"]["cache"];
  EXPECT_EQ(0, memory.value("readCache", -1));
  EXPECT_EQ(2048, memory.value("writeCache", -1));

  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  EXPECT_TRUE(Has(output, "Zephcache Array C")) << output;
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 show", output)) << output;
  EXPECT_TRUE(Has(output, "Cache LUN: 3")) << output;
}

TEST_F(SsdCachingProcessTest, ModifyChangesThePairsWritePolicyAndReadLimit) {
  std::string output;
  ASSERT_EQ(0, Run(kCreate, output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify writepolicy=writeback maxlureadcmds=16", output)) << output;
  const std::vector<std::string> writes = Writes();
  ASSERT_EQ(1u, writes.size()) << output;
  EXPECT_EQ("00050002C0", writes[0].substr(4, 10));
  EXPECT_GE(Count(0x50), 1);
  for (int number : {0, 2}) {
    const nlohmann::json pair = Pair(Drive(0, number));
    EXPECT_EQ(3, pair.value("writePolicy", 0)) << number;
    EXPECT_EQ(16, pair.value("maxReadCommands", -1)) << number;
    EXPECT_EQ(0, pair.value("maxWriteCommands", -1)) << number;
    EXPECT_EQ(2, pair.value("algorithm", 0)) << number;
    EXPECT_EQ(128, pair.value("lineSize", 0)) << number;
    EXPECT_EQ(3, pair.value("warmDepth", 0)) << number;
  }
}

// A command limit goes to the operation as typed: one of the numbers the
// operation offers (0 to 64) is taken; any other text ("08", "+9", "12x")
// is refused as typed by the operation's options, and nothing changes.
// The refusal names the parameter by its attribute: the command words of
// the limits have no row in the parameter word table.
TEST_F(SsdCachingProcessTest, ACommandLimitIsTakenAsTyped) {
  std::string output;
  ASSERT_EQ(0, Run(kCreate, output)) << output;
  const struct {
    const char* limits;
    int reads, writes;  // -1: refused
    const char* refusal;
  } cases[] = {
      {"maxlureadcmds=8", 8, 0, ""},
      {"maxlureadcmds=9 maxluwritecmds=64", 9, 64, ""},
      {"maxluwritecmds=0", 0, 0, ""},
      // Any other parameter is ignored: the limit changes, the label not.
      {"maxlureadcmds=16 logicaldrivelabel=Backup", 16, 0, ""},
      {"maxlureadcmds=08", -1, -1, "\"ATTR_NAME_MAX_LU_READ_COMMANDS=08\" is not a valid option for logicaldrive 1"},
      {"maxlureadcmds=+9 maxluwritecmds=64", -1, -1,
       "\"ATTR_NAME_MAX_LU_READ_COMMANDS=+9\" is not a valid option for logicaldrive 1"},
      {"maxlureadcmds=12x", -1, -1, "\"ATTR_NAME_MAX_LU_READ_COMMANDS=12x\" is not a valid option for logicaldrive 1"},
      {"maxlureadcmds=065", -1, -1, "\"ATTR_NAME_MAX_LU_READ_COMMANDS=065\" is not a valid option for logicaldrive 1"},
      {"maxluwritecmds=-1", -1, -1, "\"ATTR_NAME_MAX_LU_WRITE_COMMANDS=-1\" is not a valid option for logicaldrive 1"},
      {"maxlureadcmds=eight", -1, -1,
       "\"ATTR_NAME_MAX_LU_READ_COMMANDS=eight\" is not a valid option for logicaldrive 1"},
  };
  for (const auto& c : cases) {
    const std::string command = std::string("ctrl slot=0 ld 1 modify ") + c.limits;
    SCOPED_TRACE(command);
    const std::string before = Saved();
    const bool refused = c.reads < 0;
    EXPECT_EQ(refused ? 1 : 0, Run(command, output)) << output;
    if (refused) {
      EXPECT_TRUE(Has(output, c.refusal)) << output;
      EXPECT_TRUE(Writes().empty()) << output;
      EXPECT_EQ(before, Saved());
      continue;
    }
    ASSERT_EQ(1u, Writes().size()) << output;
    for (int number : {0, 2}) {
      const nlohmann::json pair = Pair(Drive(0, number));
      // The saved topology leaves a limit of 0 out.
      EXPECT_EQ(c.reads, pair.value("maxReadCommands", 0)) << number;
      EXPECT_EQ(c.writes, pair.value("maxWriteCommands", 0)) << number;
    }
  }
}

// The controller refuses the pairing after the cache configuration gave
// ld 1 all the cache memory for writing: that change stays, nothing writes
// it back. The caching drive, which would cache nothing, is taken off
// again (its configuration written with no drives), so that the cache
// array the command built goes with it. The command ends with the generic
// failure error alone.
TEST_F(SsdCachingProcessTest, AFailedPairingLeavesTheCacheGivenOverToWritingAndTakesTheCachingDriveOff) {
  // The caching drive's cache set, ld 1's, then the pairing that fails.
  m_parsed["controllers"][0]["faults"] = {{{"opcode", "0xC0"}, {"after", 2}, {"commandStatus", 4}, {"count", 1}}};
  Save();
  const std::size_t arraysBefore = Controller(0)["arrays"].size();
  std::string output;
  EXPECT_EQ(1, Run(kCreate, output)) << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_EQ(output.find("Error:"), output.rfind("Error:")) << output;
  const std::vector<std::string> writes = Writes();
  ASSERT_EQ(5u, writes.size()) << output;
  EXPECT_EQ(2, Count(0x51)) << output;
  EXPECT_EQ("270100010002C0020000", writes[3].substr(0, 20));
  EXPECT_EQ("27020000000051040000", writes[4].substr(0, 20)) << output;
  // 2048 MB of cache, none of it for reading.
  const nlohmann::json cache = Controller(0).value("information", nlohmann::json::object()).value("cache", nlohmann::json::object());
  EXPECT_EQ(0, cache.value("readCache", -1)) << cache.dump();
  EXPECT_EQ(2048, cache.value("writeCache", -1)) << cache.dump();
  std::string shown;
  ASSERT_EQ(0, Run("ctrl slot=0 show detail", shown)) << shown;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(shown, "Cache Ratio: 0% Read / 100% Write")) << shown;
  EXPECT_EQ(arraysBefore, Controller(0)["arrays"].size()) << Saved();
  EXPECT_TRUE(Drive(0, 2).is_null()) << Saved();
  EXPECT_TRUE(Pair(Drive(0, 0)).empty());
  ASSERT_EQ(0, Run("ctrl slot=0 show config", shown)) << shown;
  EXPECT_FALSE(Has(shown, "Zephcache Array C")) << shown;
}

// The pairing fails and the controller refuses to take the caching drive
// off again: the command ends with the failure error and the caching drive
// stays on the cache array, unbound.
TEST_F(SsdCachingProcessTest, ACachingDriveTheControllerKeepsStaysUnbound) {
  m_parsed["controllers"][0]["faults"] = {
      {{"opcode", "0xC0"}, {"after", 2}, {"commandStatus", 4}, {"count", 1}},
      {{"opcode", "0x51"}, {"drive", 2}, {"after", 1}, {"commandStatus", 4}, {"count", 1}}};
  Save();
  std::string output;
  EXPECT_EQ(1, Run(kCreate, output)) << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_EQ(2, Count(0x51)) << output;
  const nlohmann::json kept = Drive(0, 2);
  ASSERT_FALSE(kept.is_null()) << Saved();
  EXPECT_TRUE(kept["details"].value("cacheLun", false)) << kept.dump();
  EXPECT_TRUE(Pair(kept).empty()) << kept.dump();
  EXPECT_TRUE(Pair(Drive(0, 0)).empty());
}

// The pairing fails on the cache array that was there: the command ends
// with the failure error, and the caching drive it made is taken off that
// array again; the array keeps what it had.
TEST_F(SsdCachingProcessTest, AFailedPairingOnTheExistingCacheArrayTakesTheCachingDriveOffAgain) {
  std::string output;
  ASSERT_NO_FATAL_FAILURE(MakeCacheArrayWithRoom(output));
  m_parsed["controllers"][0]["faults"] = {{{"opcode", "0xC0"}, {"after", 2}, {"commandStatus", 4}, {"count", 1}}};
  Save();
  EXPECT_EQ(1, Run("ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=2 raid=1 size=20000 forced", output))
      << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_FALSE(Has(output, "could not be deleted again")) << output;
  // The caching drive's configuration write, the pairing that the
  // controller refuses, and the caching drive's configuration written with
  // no drives; the cache configuration is not written back.
  const std::vector<std::string> writes = Writes();
  ASSERT_GE(writes.size(), 4u) << output;
  EXPECT_EQ(2, Count(0x51)) << output;
  EXPECT_EQ(0x51, Opcode(writes.front()));
  EXPECT_EQ("270100010003C0020000", writes[writes.size() - 2].substr(0, 20)) << output;
  EXPECT_EQ("27030000000051040000", writes.back().substr(0, 20)) << output;
  EXPECT_TRUE(Drive(0, 3).is_null()) << Saved();
  EXPECT_TRUE(Pair(Drive(0, 1)).empty()) << Saved();
  EXPECT_EQ("primary", Pair(Drive(0, 0)).value("role", ""));
  EXPECT_EQ("cache", Pair(Drive(0, 2)).value("role", ""));
}

// A controller that reports no cache operations: the caching drive is
// made and the command succeeds, but no pair is bound and no cache
// command is sent.
TEST_F(SsdCachingProcessTest, NoCacheOperationsMakeTheCachingDriveUnbound) {
  m_parsed["controllers"][0]["information"]["identify"]["extraFlags"] = 0x00008088;
  Save();
  std::string output;
  ASSERT_EQ(0, Run(kCreate, output)) << output;
  EXPECT_EQ(0, Count(0xC0)) << output;
  const nlohmann::json cache = Drive(0, 2);
  ASSERT_FALSE(cache.is_null()) << Saved();
  EXPECT_TRUE(cache.value("details", nlohmann::json::object()).value("cacheLun", false)) << cache.dump();
  EXPECT_TRUE(Pair(cache).empty()) << cache.dump();
  EXPECT_TRUE(Pair(Drive(0, 0)).empty()) << Saved();
}

// A controller of mixed-mode ports, one of them to switch to HBA mode at
// the next restart, refuses a caching drive for ld 2 on one drive of cache
// array C with the HBA error, and that error ends the command: nothing is
// made after it.
TEST_F(SsdCachingProcessTest, PendingHbaModeStopsACachingDriveOnTheExistingCacheArray) {
  std::string output;
  ASSERT_NO_FATAL_FAILURE(MakeCacheArrayWithRoom(output));
  nlohmann::json& information = m_parsed["controllers"][0]["information"];
  information["identify"]["extraFlags"] = "0x9008";
  information["ports"] = {
      {{"name", "1I"}, {"external", false}, {"sasAddress", "5001E5C080000001"}, {"connectionNumber", 0},
       {"mode", 0}, {"pendingMode", 0}, {"modeSupport", 7}},
      {{"name", "2I"}, {"external", false}, {"sasAddress", "5001E5C080000002"}, {"connectionNumber", 1},
       {"mode", 0}, {"pendingMode", 1}, {"modeSupport", 7}}};
  Save();
  const std::string before = Saved();
  EXPECT_EQ(1, Run("ctrl slot=0 create type=ldcache drives=1I:1:5 datald=2 forced", output)) << output;
  EXPECT_TRUE(Has(output, "This operation is not supported in HBA mode, or while HBA mode is pending.")) << output;
  EXPECT_TRUE(Writes().empty()) << output;
  EXPECT_EQ(before, Saved());
}

// The controller refuses the caching drive's first cache configuration
// set: the command ends with the generic failure error alone, and the
// cache array it built stays; nothing is sent to take it off.
TEST_F(SsdCachingProcessTest, ARefusedCachingDriveLeavesTheNewCacheArray) {
  const std::size_t arraysBefore = Controller(0)["arrays"].size();
  m_parsed["controllers"][0]["faults"] = {{{"opcode", "0xC0"}, {"after", 0}, {"commandStatus", 4}, {"count", 1}}};
  Save();
  std::string output;
  EXPECT_EQ(1, Run(kCreate, output)) << output;
  EXPECT_TRUE(Has(output, "Error: This command did not complete properly.")) << output;
  EXPECT_EQ(output.find("Error:"), output.rfind("Error:")) << output;
  EXPECT_EQ(1, Count(0x51)) << output;
  const nlohmann::json arrays = Controller(0)["arrays"];
  ASSERT_EQ(arraysBefore + 1, arrays.size()) << Saved();
  EXPECT_TRUE(Pair(Drive(0, 0)).empty());
}

// A named drive type leaves the other named drives out without a word: a
// SATA SSD the cache array could take, a hard disk it could not. The cache
// array is built of the SAS SSDs alone and the caching drive made on it.
TEST_F(SsdCachingProcessTest, ANamedDriveTypeLeavesTheOtherDrivesOut) {
  for (const char* other : {"1I:1:7", "1I:1:9"}) {
    SCOPED_TRACE(other);
    Load("ssd-caching-lab.json");
    std::string output;
    EXPECT_EQ(0, Run(std::string("ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6,") + other +
                         " drivetype=ss_sas datald=1 raid=1 size=max forced",
                     output))
        << output;
    EXPECT_FALSE(Has(output, "Error:")) << output;
    const nlohmann::json arrays = Controller(0)["arrays"];
    ASSERT_EQ(3u, arrays.size()) << Saved();
    EXPECT_EQ((nlohmann::json{"1I:1:5", "1I:1:6"}), arrays[2]["dataDrives"]) << Saved();
    EXPECT_EQ("cache", Pair(Drive(0, 2)).value("role", "")) << Saved();
  }
}

// Each refusal names what is wrong, exits 1 and changes nothing.
TEST_F(SsdCachingProcessTest, RefusalsChangeNothing) {
  struct Case {
    const char* command;
    const char* text;
    bool afterCreate;
  } cases[] = {
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=2 raid=1 size=max forced",
       "Invalid parameters. \"datald\"", false},
      {"ctrl slot=0 create type=ldcache drives=1I:1:9 datald=1 raid=1 size=max forced", "Invalid drive specified",
       false},
      // A drive type none of the named drives has.
      {"ctrl slot=0 create type=ldcache drives=1I:1:9 drivetype=ss_sas datald=1", "Error: No valid drives specified.",
       false},
      // The drives are checked before a query about the new logical drive.
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:7 datald=1 size=?",
       "Error: Could not add drive physicaldrive 1I:1:7 due to drive mixing.", false},
      {"ctrl slot=1 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=0 size=max writepolicy=writeback forced",
       "Invalid parameters.", false},
      // The cache algorithm is no parameter of this command: a leftover.
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 cachealgorithm=1 forced",
       "Error: \"cachealgorithm\"  See help for usage.", false},
      // A level not offered: the options alone.
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=6 forced",
       "\n\"raid\" Available options are:\n\n\t0\n\t1", false},
      {"ctrl slot=0 ld 1 modify writepolicy=writeback maxlureadcmds=65", "=65\" is not a valid option", true},
      // A second cache array (the controller's filter: CACHE_ARRAY_EXISTS).
      {"ctrl slot=0 create type=ldcache drives=1I:1:7,1I:1:8 datald=1 raid=1 size=max forced", "Error:", true},
      // The drives of array A name no cache array.
      {"ctrl slot=0 create type=ldcache drives=1I:1:1,1I:1:2 datald=2 forced",
       "A Cache Array already exists. A new Cache LUN may be created on the existing Cache Array.", true},
      // The cache array's own drives choose it; it caches no more drives,
      // and stays as it was.
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=2 forced", "Reason: No cacheable volumes", true},
      {"ctrl slot=0 create type=ldcache drives=1I:1:5 datald=2 forced",
       "The drives specified must match the drives in the targeted array exactly.", true},
  };
  bool created = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    if (c.afterCreate && !created) {
      ASSERT_EQ(0, Run(kCreate, output)) << output;
      created = true;
    }
    ASSERT_EQ(c.afterCreate, created);
    const std::string before = Saved();
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.text)) << output;
    EXPECT_EQ(before, Saved());
  }
}

// The queries about a caching logical drive for ld 1 on a cache array of
// 1I:1:5 and 1I:1:6, each with its answer.
struct Query {
  const char* parameters;
  const char* text;
} const kQueries[] = {
    {"datald=?", "\nAvailable options are:\n   1\n"},
    {"datald=1 raid=?", "\n\"raid\" Available options are:\n\n\t0\n\t1\n"},
    {"datald=1 size=?", "\n\"size\" Available options are:\n   Max: 48828 (Units in MB)\n   Min: 16384 (Units in MB)\n"},
    {"datald=1 writepolicy=?", "\n\"writepolicy\" Available options are:\nwriteback (default)\nwritethrough\n"},
};

// A query about the new logical drive, given with the drives: the cache
// array is built in the tool only, answers, and goes again. The options
// alone, exit 0, no controller write and the topology byte for byte as it
// was.
TEST_F(SsdCachingProcessTest, AQueryWithTheDrivesWritesNothing) {
  for (const Query& c : kQueries) {
    SCOPED_TRACE(c.parameters);
    const std::string before = Saved();
    std::string output;
    EXPECT_EQ(0, Run(std::string("ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 ") + c.parameters, output))
        << output;
    EXPECT_NE(std::string::npos, output.find(c.text)) << output;
    EXPECT_FALSE(Has(output, "Error:")) << output;
    for (const std::string& cdb : Cdbs()) EXPECT_NE("27", cdb.substr(0, 2)) << cdb;
    EXPECT_EQ(before, Saved());
  }
}

// A caching drive the controller refuses leaves cache array C, with no
// logical drive, in the tool for the rest of the line (the controller
// never holds it). A query on it answers and takes it off again: the
// drives are unassigned once more, nothing is written after the refused
// creation, and the topology stays as it was.
TEST_F(SsdCachingProcessTest, AQueryOnAnEmptyCacheArrayTakesItOff) {
  m_parsed["controllers"][0]["faults"] = {{{"opcode", "0x51"}, {"commandStatus", 4}}};
  Save();
  for (const Query& c : kQueries) {
    SCOPED_TRACE(c.parameters);
    const std::string before = Saved();
    std::string output;
    (void)Run(std::string(kCreate) + " ; ctrl slot=0 show config ; ctrl slot=0 array C create type=ldcache " +
                  c.parameters + " ; ctrl slot=0 show config",
              output);
    const std::size_t answer = output.find(c.text);
    ASSERT_NE(std::string::npos, answer) << output;
    const std::size_t shown = output.find("Zephcache Array C");
    EXPECT_LT(shown, answer) << output;
    EXPECT_EQ(shown, output.rfind("Zephcache Array C")) << output;
    const std::size_t unassigned = output.find("   unassigned\n", answer);
    ASSERT_NE(std::string::npos, unassigned) << output;
    EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:5", unassigned)) << output;
    EXPECT_EQ(1u, Writes().size()) << output;
    EXPECT_EQ(before, Saved());
  }
}

// A refused "create type=ldcache" reads the controller again, as one that
// failed does. Each run's controller commands are counted against those of
// "ctrl slot=0 show status" (one read of the controller, its selection's)
// on the same topology.
TEST_F(SsdCachingProcessTest, ARefusedCreateReadsTheControllerAgain) {
  struct Case {
    const char* command;
    const char* text;
    bool afterCreate;
  } cases[] = {
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=2 raid=1 size=max forced",
       "Invalid parameters. \"datald\"", false},
      {"ctrl slot=0 create type=ldcache drives=1I:1:9 datald=1 raid=1 size=max forced", "Invalid drive specified",
       false},
      // A drive type none of the named drives has.
      {"ctrl slot=0 create type=ldcache drives=1I:1:9 drivetype=ss_sas datald=1", "Error: No valid drives specified.",
       false},
      // The drives are checked before a query about the new logical drive.
      {"ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:7 datald=1 size=?",
       "Error: Could not add drive physicaldrive 1I:1:7 due to drive mixing.", false},
      {"ctrl slot=0 create type=ldcache drives=1I:1:7,1I:1:8 datald=1 raid=1 size=max forced", "Error:", true},
  };
  std::string output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (c.afterCreate) {
      ASSERT_EQ(0, Run(kCreate, output)) << output;
    }
    ASSERT_EQ(0, Run("ctrl slot=0 show status", output)) << output;
    const std::size_t shown = Cdbs().size();
    ASSERT_GT(shown, 0u);
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.text)) << output;
    // The refusal reads the controller again: as many reads again as the
    // whole "show status" takes, beside those of the checks.
    EXPECT_GT(Cdbs().size(), shown + shown / 4) << output;
  }
}

// Before the named drives are checked the controller is read again whole
// and refreshed, and it is read again whole before the data logical drive
// is chosen: ahead of the first write, the create sends start-up's
// commands and nearly twice as many again as a whole "show status" does.
TEST_F(SsdCachingProcessTest, CreateReadsTheControllerAgainBeforeItsChecks) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 show status", output)) << output;
  const std::string shownLog = ReadFile(m_dir.file("commands.log"));
  const std::size_t shown = static_cast<std::size_t>(std::count(shownLog.begin(), shownLog.end(), '\n'));
  ASSERT_EQ(0, Run(kCreate, output)) << output;
  std::istringstream lines(ReadFile(m_dir.file("commands.log")));
  std::size_t beforeWrite = 0;
  for (std::string line; std::getline(lines, line); ++beforeWrite) {
    const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
    if (cdb.size() >= 20 && cdb.compare(0, 2, "27") == 0) break;
  }
  EXPECT_GT(beforeWrite, shown + shown * 3 / 4) << output;
}

// The write policies the pair's change offers, on logical-drive-states.json
// whose ld 4 is the write-back primary of a RAID 0 cache LUN: write-back
// only while the controller's SSD caching is enabled and past version 1,
// write-through always. A pair left in write-back on a controller whose
// SSD caching is off can still go back to write-through, never on.
TEST_F(SsdCachingProcessTest, WriteBackIsOfferedOnlyWhileSsdCachingIsOn) {
  struct Case {
    const char* features;  // identify features byte 6: 0x80 SSD caching enabled
    int version;           // identify features byte 7
    const char* command;
    int code;
    std::vector<const char*> shown;
    std::vector<const char*> absent;
    int savedPolicy;  // the pair's saved write policy afterwards
  } cases[] = {
      {"0x9F", 2, "ctrl slot=0 ld 4 modify writepolicy=?", 0, {"writeback", "writethrough"}, {}, 3},
      {"0x1F", 2, "ctrl slot=0 ld 4 modify writepolicy=?", 0, {"writethrough"}, {"writeback"}, 3},
      {"0x1F", 2, "ctrl slot=0 ld 4 modify writepolicy=writeback forced", 1, {"writepolicy"}, {}, 3},
      {"0x1F", 2, "ctrl slot=0 ld 4 modify writepolicy=writethrough forced", 0, {}, {}, 2},
      {"0x9F", 1, "ctrl slot=0 ld 4 modify writepolicy=writethrough forced", 1, {"Error:"}, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" features ") + c.features + " version " + std::to_string(c.version));
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/logical-drive-states.json");
    m_parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_parsed);
    nlohmann::json& features = m_parsed["controllers"][0]["information"]["identify"]["features"];
    features[6] = c.features;
    features[7] = c.version;
    Save();
    const std::string before = Saved();
    std::string output;
    EXPECT_EQ(c.code, Run(c.command, output)) << output;
    for (const char* text : c.shown) EXPECT_TRUE(Has(output, text)) << text << "\n" << output;
    for (const char* text : c.absent) EXPECT_FALSE(Has(output, text)) << text << "\n" << output;
    EXPECT_EQ(c.savedPolicy, Pair(Drive(0, 3)).value("writePolicy", 0)) << Saved();
    EXPECT_EQ(c.savedPolicy, Pair(Drive(0, 4)).value("writePolicy", 0));
    if (c.savedPolicy == 3) {
      EXPECT_EQ(before, Saved());
    }
  }
}

// showcase.json's slot 2 given the lab's SSD caching (features and caching
// memory): the cache array of its two SAS SSDs and a caching drive for ld 1,
// then the pair's write policy and read limit.
TEST_F(SsdCachingProcessTest, ShowcaseCachesLogicalDriveOneOnItsSsds) {
  const nlohmann::json lab = m_parsed["controllers"][0]["information"];
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/showcase.json");
  m_parsed = nlohmann::json::parse(in);
  qmvlk_test::GiveControllersSerialsOfThisProcess(m_parsed);
  nlohmann::json& information = m_parsed["controllers"][0]["information"];
  information["identify"]["features"] = lab["identify"]["features"];
  information["cache"] = lab["cache"];
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 create type=ldcache drives=2E:1:1,2E:1:2 datald=1 raid=1 size=max "
                   "writepolicy=writethrough forced",
                   output))
      << output;
  const nlohmann::json cache = Drive(2, 3);
  ASSERT_FALSE(cache.is_null()) << output << Saved();
  EXPECT_EQ("1", cache.value("raidLevel", ""));
  EXPECT_TRUE(cache.value("details", nlohmann::json::object()).value("cacheLun", false)) << cache.dump();
  EXPECT_EQ("cache", Pair(cache).value("role", ""));
  EXPECT_EQ(2, Pair(cache).value("writePolicy", 0));
  EXPECT_EQ("primary", Pair(Drive(2, 0)).value("role", ""));
  EXPECT_EQ(3, Pair(Drive(2, 0)).value("other", -1));
  // The arrays of the data drives stay as they were.
  EXPECT_TRUE(Pair(Drive(2, 1)).empty());

  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify writepolicy=writeback maxlureadcmds=16", output)) << output;
  for (int number : {0, 3}) {
    EXPECT_EQ(3, Pair(Drive(2, number)).value("writePolicy", 0)) << number;
    EXPECT_EQ(16, Pair(Drive(2, number)).value("maxReadCommands", -1)) << number;
  }
}

}  // namespace
