// What the simulated controller writes back as a user rehearses a change
// on a copy of a topology: the file keeps its own shape (its keys, their
// order, the form of each number) and differs from what it was in the
// keys of the one setting the command changed, and in nothing else; the
// cache ratio the controller holds stays through every cache write that
// does not change it; an encryption command's secrets never reach the
// command log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"
#include "sim/controller_maintenance.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

// Every leaf of value with its path ("controllers/0/slot"), in the order
// the text has them; a number keeps its form ("0x10003" is a text).
void Leaves(const ordered_json& value, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  if (value.is_object() && !value.empty()) {
    for (auto it = value.begin(); it != value.end(); ++it) Leaves(it.value(), path + "/" + it.key(), out);
  } else if (value.is_array() && !value.empty()) {
    for (std::size_t i = 0; i < value.size(); ++i) Leaves(value[i], path + "/" + std::to_string(i), out);
  } else {
    out.emplace_back(path, value.dump());
  }
}

std::vector<std::pair<std::string, std::string>> LeavesOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> leaves;
  Leaves(ordered_json::parse(text), "", leaves);
  return leaves;
}

class TopologySaveShapeTest : public ::testing::Test {
 protected:
  // A byte-for-byte copy of the bundled topology, but for the controllers'
  // serials, which become this process's own.
  void UseTopology(const std::string& name) {
    std::string text = ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json parsed = json::parse(text);
    const json original = parsed;
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    for (std::size_t i = 0; i < parsed["controllers"].size(); ++i) {
      const json& before = original["controllers"][i];
      if (!before.contains("serialNumber")) continue;
      const std::string from = "\"" + before["serialNumber"].get<std::string>() + "\"";
      const std::string to = "\"" + parsed["controllers"][i]["serialNumber"].get<std::string>() + "\"";
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    }
    m_topology = m_dir.file("topology.json");
    std::ofstream(m_topology) << text;
    m_original = text;
  }

  int Run(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    std::filesystem::remove(m_log);
    Child child(QMVLKCLI_PATH, words, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log, "OZTCLI="},
                "", m_dir.path());
    const int status = child.Wait();
    m_output = child.output();
    return status;
  }

  // The paths whose leaves differ between the original and the saved file;
  // fails when anything else moved, changed form or order.
  std::set<std::string> Changed() {
    auto before = LeavesOf(m_original);
    auto after = LeavesOf(ReadFile(m_topology));
    std::set<std::string> changed;
    std::set<std::string> beforePaths;
    for (const auto& leaf : before) beforePaths.insert(leaf.first);
    std::set<std::string> afterPaths;
    for (const auto& leaf : after) afterPaths.insert(leaf.first);
    for (const auto& leaf : after)
      if (beforePaths.count(leaf.first) == 0) changed.insert(leaf.first);
    for (const auto& leaf : before)
      if (afterPaths.count(leaf.first) == 0) changed.insert(leaf.first);
    for (const auto& leaf : before)
      for (const auto& other : after)
        if (other.first == leaf.first && other.second != leaf.second) changed.insert(leaf.first);
    // What stayed keeps its order.
    const auto kept = [&changed](std::vector<std::pair<std::string, std::string>> leaves) {
      std::vector<std::string> paths;
      for (const auto& leaf : leaves)
        if (changed.count(leaf.first) == 0) paths.push_back(leaf.first);
      return paths;
    };
    EXPECT_EQ(kept(before), kept(after));
    return changed;
  }

  // The lines of the original and of the saved file between their common
  // first and last lines, as a diff shows them: what the change touched.
  std::pair<std::size_t, std::size_t> DifferingLines() const {
    const auto lines = [](const std::string& text) {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) out.push_back(line);
      return out;
    };
    const std::vector<std::string> before = lines(m_original);
    const std::vector<std::string> after = lines(ReadFile(m_topology));
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
      ++tail;
    return {before.size() - head - tail, after.size() - head - tail};
  }

  ScratchDir m_dir;
  std::string m_topology;
  std::string m_log = m_dir.file("commands.log");
  std::string m_original;
  std::string m_output;
};

struct SingleSetting {
  const char* topology;
  const char* command;
  std::set<std::string> keys;  // the paths the setting writes
};

class SingleSettingTest : public TopologySaveShapeTest, public ::testing::WithParamInterface<SingleSetting> {};

TEST_P(SingleSettingTest, ChangesOnlyThatSettingsKeys) {
  UseTopology(GetParam().topology);
  ASSERT_EQ(Run(GetParam().command), 0) << m_output;
  EXPECT_EQ(Changed(), GetParam().keys);
  // A diff shows the lines of that setting, and every other line stays as
  // it was, byte for byte.
  const auto [removed, added] = DifferingLines();
  EXPECT_LE(removed, 1u);
  EXPECT_LE(added, 6u);
}

INSTANTIATE_TEST_SUITE_P(
    BundledTopologies, SingleSettingTest,
    ::testing::Values(
        SingleSetting{"large-8x128.json", "ctrl slot=2 modify rebuildpriority=low",
                      {"/controllers/1/information/parameters/rebuildPriority"}},
        SingleSetting{"showcase.json", "ctrl slot=2 modify rebuildpriority=low",
                      {"/controllers/0/information/parameters/rebuildPriority"}},
        SingleSetting{"two-arrays.json", "ctrl slot=2 modify rebuildpriority=low",
                      {"/controllers/0/information/parameters/rebuildPriority"}}));

TEST_F(TopologySaveShapeTest, RefusedCommandLeavesTheFileAsItWas) {
  UseTopology("two-arrays.json");
  ASSERT_NE(Run("ctrl slot=2 modify rebuildpriority=nonsense"), 0);
  EXPECT_EQ(ReadFile(m_topology), m_original);
}

struct ChangeAndReverse {
  const char* name;
  const char* topology;
  const char* change;
  const char* reverse;
};

class ChangeAndReverseTest : public TopologySaveShapeTest, public ::testing::WithParamInterface<ChangeAndReverse> {};

// A change saves only the keys it sets, so its reverse leaves the file
// byte for byte as it was: no default the controller answers anyway is
// left written out behind it.
TEST_P(ChangeAndReverseTest, LeavesTheFileAsItWas) {
  UseTopology(GetParam().topology);
  ASSERT_EQ(Run(GetParam().change), 0) << m_output;
  ASSERT_NE(ReadFile(m_topology), m_original) << "the change was not saved";
  ASSERT_EQ(Run(GetParam().reverse), 0) << m_output;
  EXPECT_EQ(ReadFile(m_topology), m_original);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ChangeAndReverseTest,
    ::testing::Values(
        ChangeAndReverse{"Spare", "two-arrays.json", "ctrl slot=2 array b add spares=1I:1:7",
                         "ctrl slot=2 array b remove spares=1I:1:7"},
        ChangeAndReverse{"Led", "two-arrays.json", "ctrl slot=2 pd 1I:1:1 modify led=on",
                         "ctrl slot=2 pd 1I:1:1 modify led=off"},
        ChangeAndReverse{"Erase", "erase-lab.json", "ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced",
                         "ctrl slot=0 pd 1I:1:9 modify stoperase"},
        ChangeAndReverse{"DriveWriteCache", "two-arrays.json", "ctrl slot=2 modify drivewritecache=enable forced",
                         "ctrl slot=2 modify drivewritecache=disable forced"},
        ChangeAndReverse{"CachePairWritePolicy", "logical-drive-states.json",
                         "ctrl slot=0 ld 4 modify writepolicy=writethrough",
                         "ctrl slot=0 ld 4 modify writepolicy=writeback forced"},
        ChangeAndReverse{"NoBatteryWriteCache", "two-arrays.json",
                         "ctrl slot=2 modify nobatterywritecache=enable forced",
                         "ctrl slot=2 modify nobatterywritecache=disable forced"},
        ChangeAndReverse{"SurfaceScanDelay", "two-arrays.json", "ctrl slot=2 modify surfacescandelay=5",
                         "ctrl slot=2 modify surfacescandelay=0.3"},
        ChangeAndReverse{"ParallelSurfaceScanCount", "showcase.json",
                         "ctrl slot=2 modify parallelsurfacescancount=2",
                         "ctrl slot=2 modify parallelsurfacescancount=1"},
        ChangeAndReverse{"PostPromptTimeout", "two-arrays.json", "ctrl slot=2 modify postprompttimeout=30",
                         "ctrl slot=2 modify postprompttimeout=15"},
        ChangeAndReverse{"CacheRatio", "two-arrays.json", "ctrl slot=2 modify cacheratio=25/75",
                         "ctrl slot=2 modify cacheratio=10/90"},
        ChangeAndReverse{"ArrayAccelerator", "controller-settings.json",
                         "ctrl slot=0 ld 1 modify arrayaccelerator=disable forced",
                         "ctrl slot=0 ld 1 modify arrayaccelerator=enable"}),
    [](const ::testing::TestParamInfo<ChangeAndReverse>& info) { return std::string(info.param.name); });

// A default the file writes out itself stays through a change and its
// reverse made in one run: the run still holds the value the file had.
TEST_F(TopologySaveShapeTest, AHandWrittenDefaultStaysThroughAChangeAndItsReverseInOneRun) {
  const struct {
    const char* topology;
    const char* key;
    const char* change;
    const char* reverse;
  } cases[] = {
      {"controller-settings.json", "\"postPromptTimeout\": 15", "ctrl slot=0 modify postprompttimeout=30",
       "ctrl slot=0 modify postprompttimeout=15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    UseTopology(c.topology);
    ASSERT_NE(m_original.find(c.key), std::string::npos) << "the file no longer writes the default out";
    ASSERT_EQ(Run(std::string(c.change) + " ; " + c.reverse), 0) << m_output;
    EXPECT_EQ(ReadFile(m_topology), m_original);
  }
}

// The keys of an object, in the text's order.
std::vector<std::string> KeysOf(const ordered_json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// A new array and its logical drive are written as the entries beside
// them are: the keys they share in their order and first, no empty spares
// where the array beside writes none, and with the file's own line ends
// (LF, or CR LF in a copy whose lines end so).
TEST_F(TopologySaveShapeTest, ANewEntryIsWrittenLikeItsNeighbourWithTheFilesLineEnds) {
  const struct {
    const char* topology;
    const char* command;
    bool crlf;
  } cases[] = {
      {"autoconfig-lab.json", "ctrl slot=0 create type=ld drives=1I:1:7,1I:1:8 raid=1", true},
      {"autoconfig-lab.json", "ctrl slot=0 create type=ld drives=1I:1:7,1I:1:8 raid=1", false},
      {"report-lab.json", "ctrl slot=0 create type=ld drives=1I:1:5,1I:1:6 raid=1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + (c.crlf ? " CR LF" : " LF"));
    UseTopology(c.topology);
    std::string text;
    for (const char ch : m_original) text += ch == '\n' && c.crlf ? std::string("\r\n") : std::string(1, ch);
    std::ofstream(m_topology, std::ios::trunc | std::ios::binary) << text;
    ASSERT_EQ(Run(c.command), 0) << m_output;
    const std::string saved = ReadFile(m_topology);
    ASSERT_NE(saved, text);
    for (std::size_t i = 0; i < saved.size(); ++i)
      if (saved[i] == '\n' && c.crlf != (i > 0 && saved[i - 1] == '\r'))
        FAIL() << saved.substr(i < 80 ? 0 : i - 80, 160);
    const ordered_json file = ordered_json::parse(saved);
    const ordered_json& arrays = file["controllers"][0]["arrays"];
    ASSERT_EQ(arrays.size(), 2u) << saved;
    const auto expectLike = [](const ordered_json& made, const ordered_json& beside) {
      const std::vector<std::string> own = KeysOf(made);
      std::vector<std::string> shared;
      for (const std::string& key : KeysOf(beside))
        if (made.contains(key)) shared.push_back(key);
      ASSERT_LE(shared.size(), own.size());
      EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(shared.size())),
                shared)
          << made.dump();
    };
    expectLike(arrays[1], arrays[0]);
    expectLike(arrays[1]["logicalDrives"][0], arrays[0]["logicalDrives"][0]);
    EXPECT_EQ(arrays[1].contains("spares"), arrays[0].contains("spares")) << arrays[1].dump();
  }
}

// Deleting a logical drive leaves the others where they lie: the file
// loses that drive's entry and gains no offset the loader derives anyway.
TEST_F(TopologySaveShapeTest, DeleteWritesNoDerivedOffset) {
  UseTopology("large-8x128.json");
  ASSERT_EQ(Run("ctrl slot=2 ld 4 delete forced"), 0) << m_output;
  const std::set<std::string> changed = Changed();
  ASSERT_FALSE(changed.empty());
  for (const std::string& path : changed) {
    EXPECT_EQ(path.find("dataOffset"), std::string::npos) << path;
    EXPECT_EQ(path.rfind("/controllers/1/arrays/", 0), 0u) << path;
  }
}

// A logical drive made and deleted again leaves the others' offsets to
// the loader, as the file had them; the controller counts the drive it
// made (each new drive gets an identifier of its own).
TEST_F(TopologySaveShapeTest, CreateAndDeleteWriteNoDerivedOffset) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(Run("ctrl slot=2 array b create type=ld size=100 raid=0"), 0) << m_output;
  ASSERT_EQ(Run("ctrl slot=2 ld 4 delete forced"), 0) << m_output;
  EXPECT_EQ(Changed(), (std::set<std::string>{"/controllers/0/logicalDrivesMade"}));
}

// A reboot brings the pending settings into force and writes nothing a
// controller without pending settings already answers.
TEST_F(TopologySaveShapeTest, RebootWithNothingPendingLeavesTheFileAsItWas) {
  for (const char* name : {"two-arrays.json", "large-8x128.json"}) {
    UseTopology(name);
    std::string error;
    ASSERT_TRUE(Sim::RebootTopologyFile(m_topology, error)) << error;
    EXPECT_EQ(ReadFile(m_topology), m_original) << name;
  }
}

// A mode switch taken by a reboot and switched back, taken by another,
// leaves the file as it was: the saved flags equal to the power-up ones
// are no longer written.
TEST_F(TopologySaveShapeTest, AModeSwitchAndItsReverseEachTakenByARebootLeaveTheFileAsItWas) {
  UseTopology("controller-modes.json");
  std::string error;
  for (const char* mode : {"on", "off"}) {
    ASSERT_EQ(Run(std::string("ctrl slot=1 modify hbamode=") + mode + " forced"), 0) << m_output;
    ASSERT_TRUE(Sim::RebootTopologyFile(m_topology, error)) << error;
  }
  EXPECT_EQ(ReadFile(m_topology), m_original);
}

struct CacheWrite {
  const char* topology;
  const char* slot;
  const char* command;
};

class CacheRatioTest : public TopologySaveShapeTest, public ::testing::WithParamInterface<CacheWrite> {};

// Each of these writes the cache configuration back with the sizes it
// sensed: the ratio the controller holds stays.
TEST_P(CacheRatioTest, StaysThroughAWriteThatDoesNotChangeIt) {
  UseTopology(GetParam().topology);
  const std::string ctrl = std::string("ctrl slot=") + GetParam().slot;
  ASSERT_EQ(Run(ctrl + " " + GetParam().command), 0) << m_output;
  ASSERT_EQ(Run(ctrl + " show detail"), 0) << m_output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, "Cache Ratio: 10% Read / 90% Write")) << m_output;
  const json saved = json::parse(ReadFile(m_topology));
  for (const json& controller : saved["controllers"]) {
    const json cache = controller.value("information", json::object()).value("cache", json::object());
    EXPECT_EQ(cache.value("readPercent", 10), 10) << cache.dump();
    EXPECT_EQ(cache.value("writePercent", 90), 90) << cache.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    CacheWrites, CacheRatioTest,
    ::testing::Values(CacheWrite{"two-arrays.json", "2", "ld 1 modify arrayaccelerator=disable"},
                      CacheWrite{"two-arrays.json", "2", "ld all modify arrayaccelerator=disable forced"},
                      CacheWrite{"two-arrays.json", "2", "modify nobatterywritecache=enable forced"},
                      CacheWrite{"controller-settings.json", "0", "modify nobatterywritecache=enable forced"},
                      CacheWrite{"controller-settings.json", "0", "modify waitforcacheroom=enable"},
                      CacheWrite{"controller-settings.json", "0", "create type=ld drives=1I:1:3 raid=0"}));

struct RatioWrite {
  const char* ratio;    // the cacheratio value set
  unsigned readCache;   // the sizes the host cut from the 333 of memory
  unsigned writeCache;
};

class BackedCacheRatioTest : public TopologySaveShapeTest, public ::testing::WithParamInterface<RatioWrite> {};

// With memory no battery backs, the ratio set is the ratio shown: the host
// splits the whole memory, and the controller's shares are parts of it.
TEST_P(BackedCacheRatioTest, ShowsTheRatioSet) {
  UseTopology("cache-backing-lab.json");
  const std::string ratio = GetParam().ratio;
  ASSERT_EQ(Run("ctrl slot=0 modify cacheratio=" + ratio), 0) << m_output;
  ASSERT_EQ(Run("ctrl slot=0 show detail"), 0) << m_output;
  const std::string read = ratio.substr(0, ratio.find('/'));
  const std::string write = ratio.substr(ratio.find('/') + 1);
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, "Cache Ratio: " + read + "% Read / " + write + "% Write")) << m_output;
  const json cache = json::parse(ReadFile(m_topology))["controllers"][0]["information"]["cache"];
  EXPECT_EQ(cache["readCache"], GetParam().readCache) << cache.dump();
  EXPECT_EQ(cache["writeCache"], GetParam().writeCache) << cache.dump();
  EXPECT_EQ(cache["readPercent"], std::stoi(read)) << cache.dump();
  EXPECT_EQ(cache["writePercent"], std::stoi(write)) << cache.dump();
}

INSTANTIATE_TEST_SUITE_P(Ratios, BackedCacheRatioTest,
                         ::testing::Values(RatioWrite{"5/95", 17, 316}, RatioWrite{"15/85", 50, 283},
                                           RatioWrite{"45/55", 150, 183}, RatioWrite{"85/15", 284, 49},
                                           RatioWrite{"95/5", 317, 16}));

// The passwords, recovery answers and keys an encryption command sends
// are kept out of the simulator's command log.
TEST_F(TopologySaveShapeTest, NoSecretReachesTheCommandLog) {
  UseTopology("encryption-lab.json");
  const char* const secrets[] = {"Lab#Secret77", "LabKey-Secret-0001", "Blue-Ocean-Answer-77"};
  ASSERT_EQ(Run("ctrl slot=3 enableencryption encryption=on localkeymanagermode=on masterkey=LabKey-Secret-0001 "
                "password=Lab#Secret77"),
            0)
      << m_output;
  const std::string setUp = ReadFile(m_log);
  ASSERT_EQ(Run("ctrl slot=3 setrecoveryparams question=Which-colour-is-the-sea? answer=Blue-Ocean-Answer-77 user=crypto "
                "password=Lab#Secret77"),
            0)
      << m_output;
  const std::string log = setUp + ReadFile(m_log);
  ASSERT_NE(log.find("\"cdb\""), std::string::npos);
  for (const char* secret : secrets) {
    std::string hex;
    for (const char* c = secret; *c != '\0'; ++c) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(*c));
      hex += digits;
    }
    EXPECT_EQ(log.find(hex), std::string::npos) << secret;
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
