// The controller cache commands as a user meets them: the built tool on a
// copy of a bundled topology. The array accelerator of logical drives, the
// cache ratio and the cache flags change with one cache configuration
// sense (0xC1) and one set (0xC0); "setcache" flushes and disables or
// re-enables the cache (0xC2); an SSD array's I/O bypass is one
// configuration sense and set (0x50, 0x51) per logical drive. The saved
// topology shows what the simulated controller took; a refused command
// prints why, exits 1 and leaves the topology byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

using qmvlk_test::ReadFile;

bool Has(const std::string& output, const std::string& text) { return qmvlk_test::ShowsUnwrapped(output, text); }

class CacheCommandsProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  const nlohmann::json& Controller(const nlohmann::json& topology, int slot) {
    for (const auto& controller : topology["controllers"])
      if (controller.value("slot", -1) == slot) return controller;
    static const nlohmann::json none;
    return none;
  }
  nlohmann::json Cache(int slot) {
    const nlohmann::json saved = Saved();
    const nlohmann::json& information = Controller(saved, slot).value("information", nlohmann::json::object());
    return information.value("cache", nlohmann::json::object());
  }
  // The logical drives of the controller whose saved details say key.
  std::vector<int> DrivesWith(int slot, const std::string& key) {
    std::vector<int> numbers;
    const nlohmann::json saved = Saved();
    for (const auto& array : Controller(saved, slot)["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive.value("details", nlohmann::json::object()).value(key, false)) numbers.push_back(drive["number"]);
    return numbers;
  }

  // The controller commands of the last run, by opcode, in order.
  std::vector<int> Opcodes() {
    std::vector<int> opcodes;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && (cdb.compare(0, 2, "26") == 0 || cdb.compare(0, 2, "27") == 0))
        opcodes.push_back(std::stoi(cdb.substr(12, 2), nullptr, 16));
    }
    return opcodes;
  }
  int Count(int opcode) {
    int count = 0;
    for (int sent : Opcodes()) count += sent == opcode ? 1 : 0;
    return count;
  }
  // The records of the last run's cache configuration status sets (0xC0,
  // drive index 0), as hex digits.
  std::vector<std::string> CacheStatusSets() {
    std::vector<std::string> records;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      if (entry.value("cdb", "").compare(0, 20, "270000000000C0020000") == 0) records.push_back(entry.value("data", ""));
    }
    return records;
  }
  // The writes of the last run (opcodes 0xC0, 0xC2, 0x51) in order.
  std::vector<int> Writes() {
    std::vector<int> writes;
    for (int sent : Opcodes())
      if (sent == 0xC0 || sent == 0xC2 || sent == 0x51) writes.push_back(sent);
    return writes;
  }
};

// Two arrays on 64 logical-drive slots: the accelerator map lies in the
// extended place, which the simulated controller checks byte for byte
// against what it reported beside the map.
TEST_F(CacheCommandsProcessTest, ArrayAcceleratorOfOneLogicalDriveAndOfAll) {
  Load("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify arrayaccelerator=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC0}), Writes()) << output;
  EXPECT_EQ((std::vector<int>{2}), DrivesWith(2, "cacheDisabled"));
  // The all-off flag went back as it was: nothing of it is saved.
  EXPECT_FALSE(Cache(2).contains("disableFlag"));

  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 show", output)) << output;
  EXPECT_TRUE(Has(output, "Caching:  Disabled")) << output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 show", output)) << output;
  EXPECT_TRUE(Has(output, "Caching:  Enabled")) << output;

  ASSERT_EQ(0, Run("ctrl slot=2 ld all modify arrayaccelerator=disable forced", output)) << output;
  EXPECT_EQ((std::vector<int>{0, 1, 2}), DrivesWith(2, "cacheDisabled"));
  EXPECT_EQ(1, Cache(2).value("disableFlag", -1));

  ASSERT_EQ(0, Run("ctrl slot=2 ld all modify arrayaccelerator=enable", output)) << output;
  EXPECT_TRUE(DrivesWith(2, "cacheDisabled").empty());
  // The all-off flag back at what the controller answers without it: the
  // key goes again.
  EXPECT_FALSE(Cache(2).contains("disableFlag"));
}

// Above 32 logical-drive slots the map in force is the extended one: the
// 4 bytes at 0, where the controller reports drives 0 to 31 again, go as
// 0 whatever it reported there, also when a drive among the first 32
// changes (the simulated controller refuses a stale copy there).
TEST_F(CacheCommandsProcessTest, AboveThirtyTwoDrivesTheShortMapGoesAsZero) {
  Load("two-arrays.json");
  m_parsed["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["cacheDisabled"] = true;
  m_parsed["controllers"][0]["arrays"][1]["logicalDrives"][1]["details"]["cacheDisabled"] = true;
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify arrayaccelerator=enable", output)) << output;
  const std::vector<std::string> sets = CacheStatusSets();
  ASSERT_EQ(1u, sets.size()) << output;
  EXPECT_EQ("00000000", sets[0].substr(0, 8));
  EXPECT_EQ((std::vector<int>{2}), DrivesWith(2, "cacheDisabled"));
}

TEST_F(CacheCommandsProcessTest, CacheRatioAndFlagsAreSaved) {
  Load("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify cacheratio=25/75", output)) << output;
  EXPECT_EQ(1, Count(0xC0)) << output;
  EXPECT_EQ(512, Cache(2).value("readCache", -1));
  EXPECT_EQ(1536, Cache(2).value("writeCache", -1));
  ASSERT_EQ(0, Run("ctrl slot=2 show detail", output)) << output;
  EXPECT_TRUE(Has(output, "Cache Ratio: 25% Read / 75% Write")) << output;

  ASSERT_EQ(0, Run("ctrl slot=2 modify nobatterywritecache=enable forced", output)) << output;
  EXPECT_EQ(0x02, Cache(2).value("configurationFlags", -1));
  // The switch reads nothing again after its write: the write is the last
  // thing the run sent.
  std::string last;
  std::istringstream log(ReadFile(m_dir.file("commands.log")));
  for (std::string line; std::getline(log, line);) last = line;
  EXPECT_EQ("270000000000C0020000", nlohmann::json::parse(last).value("cdb", "")) << last;
  ASSERT_EQ(0, Run("ctrl slot=2 modify waitforcacheroom=enable", output)) << output;
  EXPECT_EQ(0x06, Cache(2).value("configurationFlags", -1));
  // The flags leave the ratio and the accelerators as they were.
  EXPECT_EQ(512, Cache(2).value("readCache", -1));
  EXPECT_TRUE(DrivesWith(2, "cacheDisabled").empty());
  ASSERT_EQ(0, Run("ctrl slot=2 show detail", output)) << output;
  EXPECT_TRUE(Has(output, "No-Battery Write Cache: Enabled")) << output;
  EXPECT_TRUE(Has(output, "Wait for Cache Room: Enabled")) << output;
}

// The ratio set back to the controller's own: the shares it answers
// anyway, and the sizes it answers for them (10/90 of 2048: 1843 for
// writing, the rest, 205, for reading, as the host splits it), are not
// left written.
TEST_F(CacheCommandsProcessTest, ARatioSetBackLeavesNoShareWrittenOut) {
  Load("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify cacheratio=25/75", output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=2 modify cacheratio=10/90", output)) << output;
  const nlohmann::json cache = Cache(2);
  for (const char* key : {"readPercent", "writePercent", "readCache", "writeCache"})
    EXPECT_FALSE(cache.contains(key)) << key;
  ASSERT_EQ(0, Run("ctrl slot=2 show detail", output)) << output;
  EXPECT_TRUE(Has(output, "Cache Ratio: 10% Read / 90% Write")) << output;
}

TEST_F(CacheCommandsProcessTest, WithoutABatteryTheRatioGivesAllMemoryToReading) {
  Load("cache-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 modify cacheratio=25/75", output)) << output;
  EXPECT_EQ(1, Count(0xC0)) << output;
  EXPECT_EQ(2048, Cache(1).value("readCache", -1));
  EXPECT_EQ(0, Cache(1).value("writeCache", -1));
}

TEST_F(CacheCommandsProcessTest, SetCacheFlushesAndDisablesThenEnablesEveryController) {
  Load("two-controllers.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl all setcache action=flushdisable", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC2, 0xC2}), Writes()) << output;
  for (int slot : {0, 1}) EXPECT_EQ(0x02u, Cache(slot).value("flags", 0u) & 0x02u) << slot;
  // A run that every controller took says nothing: no heading, no outcome.
  for (const char* said : {"Corvex C", "was changed."}) EXPECT_FALSE(Has(output, said)) << said << "\n" << output;
  // A disabled cache takes no accelerator change.
  EXPECT_EQ(1, Run("ctrl slot=1 ld 1 modify arrayaccelerator=disable forced", output)) << output;
  EXPECT_TRUE(Has(output, "Reason: Cache Disabled.")) << output;
  EXPECT_TRUE(Writes().empty()) << output;

  ASSERT_EQ(0, Run("ctrl all setcache action=flushenable", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC2, 0xC2}), Writes()) << output;
  for (const char* said : {"Corvex C", "was changed."}) EXPECT_FALSE(Has(output, said)) << said << "\n" << output;
  for (int slot : {0, 1}) EXPECT_EQ(0u, Cache(slot).value("flags", 0u) & 0x02u) << slot;
  EXPECT_EQ(0, Run("ctrl slot=1 ld 1 modify arrayaccelerator=disable forced", output)) << output;
}

// Under "ctrl all" the caches are flushed and disabled in the order
// "ctrl all show" lists the controllers (slots 0, 1, 3), and the first
// controller that refuses ends the command: the ones before it are
// changed, each one after it is said to be left untouched and is.
TEST_F(CacheCommandsProcessTest, SetCacheOverEveryControllerStopsAtTheFirstThatRefuses) {
  const struct {
    int refusing;
    std::vector<int> changed;
    std::vector<int> untouched;
  } cases[] = {
      {0, {}, {1, 3}},
      {1, {0}, {3}},
      {3, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusing);
    Load("cache-lab.json");
    for (auto& controller : m_parsed["controllers"])
      if (controller.value("slot", -1) == c.refusing)
        controller["faults"] = nlohmann::json::array({{{"opcode", "0xC2"}, {"commandStatus", 4}}});
    Save();
    std::string output;
    EXPECT_EQ(1, Run("ctrl all setcache action=flushdisable", output)) << output;
    for (int slot : c.changed) EXPECT_EQ(0x02u, Cache(slot).value("flags", 0u) & 0x02u) << slot;
    for (int slot : c.untouched) EXPECT_EQ(0u, Cache(slot).value("flags", 0u) & 0x02u) << slot;
    EXPECT_EQ(0u, Cache(c.refusing).value("flags", 0u) & 0x02u);
    EXPECT_EQ(c.changed.size() + 1, Writes().size()) << output;
    // The headings in display order, said because one controller refused:
    // "was changed." under each before it, the refusal under its own, a
    // "Left untouched" line under each of the others after it.
    const int slots[] = {0, 1, 3};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const int slot = slots[i];
      at = output.find("Corvex C400i in Slot " + std::to_string(slot), at);
      ASSERT_NE(std::string::npos, at) << output;
      const std::size_t next =
          i + 1 < 3 ? output.find("Corvex C400i in Slot " + std::to_string(slots[i + 1]), at) : std::string::npos;
      const std::string block = output.substr(at, next == std::string::npos ? std::string::npos : next - at);
      const bool untouched = std::count(c.untouched.begin(), c.untouched.end(), slot) != 0;
      EXPECT_EQ(untouched, Has(block, "Left untouched: the command stopped at the failure above.")) << output;
      EXPECT_EQ(slot == c.refusing, Has(block, "Error: This command did not complete properly")) << output;
      const bool changed = std::count(c.changed.begin(), c.changed.end(), slot) != 0;
      EXPECT_EQ(changed, Has(block, " was changed.")) << output;
      at += 1;
    }
  }
}

// A word setcache does not take is refused with the choices, nothing sent;
// "?" lists them alone.
TEST_F(CacheCommandsProcessTest, SetCacheRefusesAnActionItDoesNotTake) {
  Load("two-arrays.json");
  std::string output;
  EXPECT_EQ(1, Run("ctrl all setcache action=bogus", output)) << output;
  EXPECT_TRUE(Has(output, "Error: \"action=bogus\" is not a valid option for Corvex C400i in Slot 2")) << output;
  EXPECT_TRUE(Has(output, "Available options are: flushenable flushdisable")) << output;
  EXPECT_TRUE(Writes().empty()) << output;
  EXPECT_EQ(0, Run("ctrl all setcache action=?", output)) << output;
  EXPECT_FALSE(Has(output, "Error:")) << output;
  EXPECT_TRUE(Has(output, "Available options are:")) << output;
}

TEST_F(CacheCommandsProcessTest, SsdArrayMovesBetweenIoBypassAndTheControllerCache) {
  Load("cache-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array a modify ssdflintpath=enable", output)) << output;
  // The accelerators go off first, then each drive takes the bypass.
  EXPECT_EQ((std::vector<int>{0xC0, 0x51, 0x51}), Writes()) << output;
  EXPECT_EQ((std::vector<int>{0, 1}), DrivesWith(0, "ioBypass"));
  EXPECT_EQ((std::vector<int>{0, 1}), DrivesWith(0, "cacheDisabled"));

  ASSERT_EQ(0, Run("ctrl slot=0 array a modify ssdflintpath=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{0x51, 0x51, 0xC0}), Writes()) << output;
  EXPECT_TRUE(DrivesWith(0, "ioBypass").empty());
  // Without an accelerator choice, the independent mode leaves it off.
  EXPECT_EQ((std::vector<int>{0, 1}), DrivesWith(0, "cacheDisabled"));
  ASSERT_EQ(0, Run("ctrl slot=0 ld 3 show", output)) << output;
  EXPECT_TRUE(Has(output, "Caching:  Enabled")) << output;
}

// A logical drive made in an array whose I/O bypasses the cache bypasses
// it too, and the array keeps showing the bypass.
TEST_F(CacheCommandsProcessTest, ANewLogicalDriveOfABypassArrayKeepsTheBypass) {
  Load("cache-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array a modify ssdflintpath=enable", output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A create type=ld size=1000 caching=enable", output)) << output;
  EXPECT_EQ((std::vector<int>{0, 1, 3}), DrivesWith(0, "ioBypass"));
  ASSERT_EQ(0, Run("ctrl slot=0 array A show detail", output)) << output;
  EXPECT_TRUE(Has(output, "QMK SSD Flintpath: enable")) << output;
}

// The caching choice of a new logical drive is the accelerator change
// made once the drive exists; on 32 logical-drive slots the map is the
// 4 bytes at 0.
TEST_F(CacheCommandsProcessTest, CreateSetsTheNewLogicalDrivesAccelerator) {
  Load("cache-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=3 create type=ld drives=1I:1:3 raid=0 caching=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{2}), DrivesWith(3, "cacheDisabled"));
  ASSERT_EQ(0, Run("ctrl slot=3 create type=ld drives=1I:1:4 raid=0", output)) << output;
  EXPECT_EQ((std::vector<int>{2}), DrivesWith(3, "cacheDisabled"));
  ASSERT_EQ(0, Run("ctrl slot=3 ld 4 show", output)) << output;
  EXPECT_TRUE(Has(output, "Caching:  Enabled")) << output;
}

// Each refusal: exit 1 with its message, and the topology unchanged.
TEST_F(CacheCommandsProcessTest, RefusalsChangeNothing) {
  struct Case {
    const char* topology;
    const char* command;
    const char* message;
  } const cases[] = {
      // A controller with an SSD caching pair offers no cache ratio.
      {"logical-drive-states.json", "ctrl slot=0 modify cacheratio=50/50",
       "\"cacheratio=50/50\" is not a valid option for Corvex C400i in Slot 0"},
      {"cache-lab.json", "ctrl slot=0 array b modify ssdflintpath=enable", "Reason: Not applicalbe to non SSD arrays."},
      {"two-arrays.json", "ctrl slot=2 setcache", "Invalid parameters."},
      {"two-arrays.json", "ctrl slot=2 modify cacheratio=150/-50",
       "\"cacheratio=150/-50\" is not a valid option for Corvex C400i in Slot 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.message)) << output;
    EXPECT_TRUE(Writes().empty()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

// A cache configuration set the controller refuses behind the modify: its
// message, exit 1, and the accelerators as they were.
TEST_F(CacheCommandsProcessTest, ARefusedCacheConfigurationSetIsReported) {
  Load("two-arrays.json");
  m_parsed["controllers"][0]["faults"] = {{{"opcode", 0xC0}, {"commandStatus", 4}, {"count", 1}}};
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=2 ld 3 modify arrayaccelerator=disable", output)) << output;
  EXPECT_TRUE(Has(output, "This command did not complete properly")) << output;
  EXPECT_EQ(1, Count(0xC0)) << output;
  EXPECT_TRUE(DrivesWith(2, "cacheDisabled").empty());
}

TEST_F(CacheCommandsProcessTest, ARefusedReReadAfterTheChangeLeavesTheChangeDone) {
  // ld 1 starts with its accelerator off. Its re-read after the set (the
  // first cache configuration sense after the 0xC0) is refused: the
  // change stands and the command succeeds; the re-read's result is not
  // looked at.
  Load("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify caching=disable forced", output)) << output;
  m_parsed = Saved();
  Save();
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify caching=enable", output)) << output;
  int sensesBefore = 0;
  for (int opcode : Opcodes()) {
    if (opcode == 0xC0) break;
    sensesBefore += opcode == 0xC1 ? 1 : 0;
  }
  Save();
  m_parsed["controllers"][0]["faults"] = {
      {{"opcode", 0xC1}, {"commandStatus", 4}, {"after", sensesBefore}, {"count", 1}}};
  Save();
  EXPECT_EQ(0, Run("ctrl slot=2 ld 1 modify caching=enable", output)) << output;
  EXPECT_FALSE(Has(output, "Error:")) << output;
  EXPECT_EQ((std::vector<int>{0xC0}), Writes()) << output;
  EXPECT_TRUE(DrivesWith(2, "cacheDisabled").empty());
}

// showcase.json's slot 2: each cache keyword changes only what it names.
// The no-battery write cache hands the accelerator choices back as they
// are (ld 2's stays off), "caching" is the accelerator of every logical
// drive, and a question that cannot be asked changes nothing.
TEST_F(CacheCommandsProcessTest, ShowcaseCacheKeywordsChangeOnlyWhatTheyName) {
  Load("showcase.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 2 modify arrayaccelerator=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{1}), DrivesWith(2, "cacheDisabled"));

  // From a script the safety question cannot be asked: nothing changes.
  const std::string before = ReadFile(m_topology);
  EXPECT_EQ(1, Run("ctrl slot=2 modify nobatterywritecache=enable", output, "y\n")) << output;
  EXPECT_TRUE(Has(output, "you must use the \"forced\" flag")) << output;
  EXPECT_TRUE(Writes().empty()) << output;
  EXPECT_EQ(before, ReadFile(m_topology));

  ASSERT_EQ(0, Run("ctrl slot=2 modify nobatterywritecache=enable forced", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC0}), Writes()) << output;
  EXPECT_EQ(0x02, Cache(2).value("configurationFlags", -1));
  EXPECT_EQ((std::vector<int>{1}), DrivesWith(2, "cacheDisabled"));

  ASSERT_EQ(0, Run("ctrl slot=2 modify waitforcacheroom=enable", output)) << output;
  EXPECT_EQ(0x06, Cache(2).value("configurationFlags", -1));
  EXPECT_EQ((std::vector<int>{1}), DrivesWith(2, "cacheDisabled"));

  ASSERT_EQ(0, Run("ctrl slot=2 modify cacheratio=25/75", output)) << output;
  EXPECT_EQ(25, Cache(2).value("readPercent", -1));
  EXPECT_EQ(75, Cache(2).value("writePercent", -1));
  EXPECT_EQ(0x06, Cache(2).value("configurationFlags", -1));

  // One cache configuration set per logical drive.
  ASSERT_EQ(0, Run("ctrl slot=2 ld all modify caching=enable", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC0, 0xC0, 0xC0}), Writes()) << output;
  EXPECT_TRUE(DrivesWith(2, "cacheDisabled").empty());
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify arrayaccelerator=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{0}), DrivesWith(2, "cacheDisabled"));
  EXPECT_EQ(25, Cache(2).value("readPercent", -1));
}

// "caching" of one logical drive asks nothing (the ratio question is only
// for turning off every accelerated drive) and turns off only that drive.
TEST_F(CacheCommandsProcessTest, CachingOffOnOneDriveAsksNothing) {
  Load("showcase.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify caching=disable", output)) << output;
  EXPECT_EQ((std::vector<int>{0xC0}), Writes()) << output;
  EXPECT_EQ((std::vector<int>{0}), DrivesWith(2, "cacheDisabled"));
}

// A controller whose cache is not configured takes no cache ratio: the
// reason, exit 1, nothing sent.
TEST_F(CacheCommandsProcessTest, CacheRatioOfAnUnconfiguredCacheIsRefused) {
  Load("showcase.json");
  m_parsed["controllers"][0]["information"]["cache"]["flags"] = 0x10000;
  Save();
  const std::string before = ReadFile(m_topology);
  for (const char* command : {"ctrl slot=2 modify cacheratio=25/75", "ctrl slot=2 modify cacheratio=?"}) {
    SCOPED_TRACE(command);
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << output;
    EXPECT_TRUE(Has(output, "Caching is currently disabled for all logical drives. Setting the cache ratio is not "
                            "allowed until a logical drive enables caching."))
        << output;
    EXPECT_TRUE(Writes().empty()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

// The cache keywords' refusals, questions that a script cannot answer and
// queries on the simulated controllers: the text, the exit code, no write sent and the
// topology byte for byte as it was. logical-drive-states.json's ld 4 is the
// write-back primary of a RAID 0 cache LUN.
TEST_F(CacheCommandsProcessTest, CacheKeywordsThatChangeNothing) {
  struct Case {
    const char* topology;
    const char* command;
    const char* input;
    int code;
    const char* text;
  } const cases[] = {
      {"showcase.json", "ctrl slot=2 modify nobatterywritecache=yes", "", 1,
       "Expecting \"nobatterywritecache=enable|disable|?\""},
      {"showcase.json", "ctrl slot=2 modify nobatterywritecache=?", "", 0, "Available options are:"},
      {"showcase.json", "ctrl slot=2 modify cacheratio=25/75 size=8", "", 1, "size"},
      {"showcase.json", "ctrl slot=2 ld 1 modify cacheratio=25/75", "", 1, "The specified target must be a controller."},
      {"showcase.json", "ctrl slot=2 ld 1 modify arrayaccelerator=on", "", 1, "Invalid parameters."},
      {"showcase.json", "ctrl slot=2 modify arrayaccelerator=enable", "", 1,
       "The specified target must be a logicaldrive."},
      {"showcase.json", "ctrl slot=2 ld 1 modify arrayaccelerator=enable caching=disable", "", 1, "caching"},
      {"showcase.json", "ctrl slot=2 ld 1 modify arrayaccelerator=?", "", 0, "enable (default value)"},
      {"showcase.json", "ctrl slot=2 ld all modify caching=disable", "y\n", 1, "you must use the \"forced\" flag"},
      {"showcase.json", "ctrl slot=2 ld 1 modify ssdflintpath=enable", "", 1, "The specified target must be an array."},
      {"showcase.json", "ctrl slot=2 modify ssdflintpath=enable", "", 1, "The specified target must be an array."},
      {"cache-lab.json", "ctrl slot=0 array a modify ssdflintpath=?", "", 0, "enable (default value)"},
      {"showcase.json", "ctrl slot=2 ld 1 modify writepolicy=writeback", "", 1,
       "The selected logical drive does not have a cache LUN."},
      {"logical-drive-states.json", "ctrl slot=0 ld 4 modify arrayaccelerator=enable", "", 1,
       "Cannot enable/disable caching on a logical drive that is"},
      // Other parameters are ignored: the RAID 0 cache volume's question.
      {"logical-drive-states.json", "ctrl slot=0 ld 4 modify writepolicy=writeback size=8", "", 1,
       "you must use the \"forced\" flag"},
      {"logical-drive-states.json", "ctrl slot=0 ld 4 modify writepolicy=writeback maxlureadcmds=16", "y\n", 1,
       "you must use the \"forced\" flag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + ": " + c.command);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(c.code, Run(c.command, output, c.input)) << output;
    EXPECT_TRUE(Has(output, c.text)) << output;
    EXPECT_TRUE(Writes().empty()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

// The SSD caching keywords look at no other parameter: the write policy of
// ld 4's pair changes (write-through is 2), the label is not looked at, and
// the command succeeds.
TEST_F(CacheCommandsProcessTest, TheSsdCachingKeywordsIgnoreOtherParameters) {
  Load("logical-drive-states.json");
  const nlohmann::json before = nlohmann::json::parse(ReadFile(m_topology));
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 ld 4 modify writepolicy=writethrough logicaldrivelabel=Backup", output)) << output;
  EXPECT_FALSE(Has(output, "logicaldrivelabel")) << output;
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(m_topology));
  for (int array : {3, 4}) {
    const nlohmann::json& drive = saved["controllers"][0]["arrays"][array]["logicalDrives"][0];
    EXPECT_EQ(2, drive["details"]["ssdCaching"]["writePolicy"]) << array;
    EXPECT_EQ(before["controllers"][0]["arrays"][array]["logicalDrives"][0]["name"], drive["name"]) << array;
  }
}

}  // namespace

namespace {

// Under "ctrl all" the no-battery write cache is tried on every controller:
// each one's own error is said, the first does not keep the others from
// their turn.
TEST_F(CacheCommandsProcessTest, NoBatteryWriteCacheTellsEveryControllerItsOwnError) {
  Load("controller-modes.json");
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run("ctrl all modify nobatterywritecache=yes", output)) << output;
  const std::size_t slot1 = output.find("in Slot 1");
  const std::size_t slot3 = output.find("in Slot 3");
  ASSERT_NE(std::string::npos, slot1) << output;
  ASSERT_NE(std::string::npos, slot3) << output;
  EXPECT_NE(std::string::npos, output.substr(0, slot1).find("Expecting \"nobatterywritecache=enable|disable|?\""))
      << output;
  EXPECT_NE(std::string::npos, output.substr(slot1, slot3 - slot1).find("Reason: Controller not configured")) << output;
  EXPECT_NE(std::string::npos, output.substr(slot3).find("Reason: Cache board not present")) << output;
  EXPECT_FALSE(Has(output, "Left untouched")) << output;
  EXPECT_TRUE(Writes().empty()) << output;
  EXPECT_EQ(before, ReadFile(m_topology));
}

}  // namespace
