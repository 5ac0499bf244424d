// The built tool on copies of the bundled topologies whose controller
// refuses one command in the middle of a change: the change is undone
// where the controller lets it be, otherwise the tool says which devices
// were changed and which were not, and it never ends in success.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/resolved_topology.h"

namespace {

using nlohmann::json;

class ChangeMidwayTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Adds fault to the first controller of the saved topology.
  void AddFault(const json& fault) {
    json topology = Saved();
    Controller(topology)["faults"] = json::array({fault});
    Save(topology);
  }
  // The saved topology without its faults (their counters change as they fire).
  json SavedState() const {
    json topology = Saved();
    for (json& controller : topology["controllers"]) controller.erase("faults");
    return topology;
  }
  // The output with wrapped error lines joined into one line each.
  std::string Joined() const {
    std::string joined;
    std::istringstream in(m_output);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 7, "       ") == 0 && !joined.empty() && joined.back() != '\n') {
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
        joined += " " + line.substr(7);
        continue;
      }
      if (!joined.empty()) joined += "\n";
      joined += line;
      if (line.compare(0, 7, "Error: ") != 0) joined += "\n";
    }
    return joined;
  }

  // What the saved topology holds of logical drive number's layout: its
  // level, size, strip (128 blocks unless named), parity groups, offset,
  // array, and the drives and
  // spares it lies on (its own, else its array's; a mirror half whose split
  // the array's other logical drives have not followed yet still lies on
  // the drives it is to leave). Null when no array holds it. Where the
  // file leaves the offset to the simulator, the one it derives is read.
  static json LayoutOf(json topology, unsigned number) {
    topology = qmvlk_test::Resolved(topology);
    for (const json& array : Controller(topology)["arrays"])
      for (const json& drive : array["logicalDrives"]) {
        if (drive["number"] != number) continue;
        std::vector<std::string> drives = drive.value("dataDrives", array["dataDrives"]);
        const json details = drive.value("details", json::object());
        for (const json& pending : details.value("splitPending", json::array())) drives.push_back(pending);
        std::sort(drives.begin(), drives.end());
        return {{"array", array["id"]},
                {"raidLevel", drive["raidLevel"]},
                {"sizeBlocks", drive["sizeBlocks"]},
                {"stripeSize", drive.value("stripeSize", 128)},
                {"parityGroups", drive.value("parityGroups", json())},
                {"dataOffset", drive.value("dataOffset", json())},
                {"drives", drives},
                {"spares", drive.value("spareMap", array.value("spares", json::array()))}};
      }
    return nullptr;
  }

  // Runs command on a fresh copy of topology whose controller refuses
  // fault, after setUp when one is given, and checks the saved topology
  // against the words: each drive named changed holds what the whole
  // command, run without the fault, gives it; each drive named left holds
  // what it held before (ExpectLeft).
  void ExpectDriveStates(const char* topology, const char* setUp, const char* command, const json& fault,
                         const std::vector<unsigned>& changed, const std::vector<unsigned>& left) {
    UseTopology(topology);
    if (setUp != nullptr) {
      ASSERT_EQ(0, Run(setUp)) << m_output;
    }
    ASSERT_EQ(0, Run(command)) << "without the fault the command succeeds\n" << m_output;
    const json done = SavedState();
    UseTopology(topology);
    if (setUp != nullptr) {
      ASSERT_EQ(0, Run(setUp)) << m_output;
    }
    const json before = SavedState();
    AddFault(fault);
    EXPECT_EQ(1, Run(command));
    const std::string output = m_output;
    const json after = SavedState();
    // A drive moved onto other drives ahead of the array's others stands
    // in an array of its own until they follow: its array is not compared.
    for (unsigned number : changed) {
      json whole = LayoutOf(done, number);
      json is = LayoutOf(after, number);
      ASSERT_FALSE(is.is_null()) << "changed: " << number;
      whole.erase("array");
      is.erase("array");
      EXPECT_EQ(whole, is) << "changed: " << number << "\n" << output;
    }
    for (unsigned number : left) ExpectLeft(before, after, number);
    m_output = output;
  }
  // Logical drive number holds in after what it held in before.
  static void ExpectLeft(const json& before, const json& after, unsigned number) {
    json was = LayoutOf(before, number);
    json is = LayoutOf(after, number);
    ASSERT_FALSE(is.is_null()) << "left: " << number;
    EXPECT_EQ(was, is) << "left: " << number;
  }
};

const json kRefuse51 = {{"opcode", "0x51"}, {"commandStatus", 4}};

// A refused removal ends the deletion: the volume stays, the boot slot
// cleared before is not written back, and the error says so.
TEST_F(ChangeMidwayTest, ARefusedRemovalOfTheBootVolumeLeavesTheBootSlotClearedAndSaysSo) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary")) << m_output;
  json expected = SavedState();
  ASSERT_NE(std::string(32, '0'), expected["controllers"][0]["information"]["parameters"]["primaryBootVolume"]);
  AddFault(kRefuse51);
  EXPECT_EQ(1, Run("ctrl slot=2 ld 3 delete forced"));
  EXPECT_NE(std::string::npos, Joined().find("The boot volume setting of Corvex C400i in Slot 2 was changed; "
                                             "logicaldrive 3 was left as it was."))
      << m_output;
  EXPECT_EQ(1u, Count(0x63, true));
  json saved = SavedState();
  EXPECT_EQ(std::string(32, '0'), saved["controllers"][0]["information"]["parameters"]["primaryBootVolume"]);
  saved["controllers"][0]["information"]["parameters"].erase("primaryBootVolume");
  expected["controllers"][0]["information"]["parameters"].erase("primaryBootVolume");
  EXPECT_EQ(expected, saved);
}

// A refused write of the controller parameters does not stop the removal:
// the boot setting stays as it was, the volume goes, and the command ends
// in an error that names the deletion.
TEST_F(ChangeMidwayTest, ARefusedBootSettingWriteLeavesTheSettingAndRemovesTheVolume) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary")) << m_output;
  const std::string boot = SavedState()["controllers"][0]["information"]["parameters"]["primaryBootVolume"];
  ASSERT_NE(std::string(32, '0'), boot);
  AddFault({{"opcode", "0x63"}, {"commandStatus", 4}, {"count", 1}});
  EXPECT_EQ(1, Run("ctrl slot=2 ld 3 delete forced")) << m_output;
  EXPECT_NE(std::string::npos, Joined().find("logicaldrive 3 was deleted")) << m_output;
  EXPECT_EQ(1u, Count(0x63, true));
  EXPECT_EQ(1u, Count(0x51, true));
  json saved = SavedState();
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 2));
  EXPECT_EQ(boot, saved["controllers"][0]["information"]["parameters"]["primaryBootVolume"]);
}

}  // namespace

namespace {

TEST_F(ChangeMidwayTest, ABrokenCachePairIsToldWhenTheCacheDriveIsNotRemoved) {
  UseTopology("delete-lab.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({kRefuse51});
  });
  EXPECT_EQ(1, Run("ctrl slot=1 ld 6 delete forced"));
  EXPECT_NE(std::string::npos,
            Joined().find("Error: This command did not complete properly. Please check your configuration for possible "
                          "hardware or configuration problems. Use the \"show\" command on devices to show additional "
                          "details about the configuration. logicaldrive 6 lost its SSD cache: the cache pair was "
                          "broken, and the controller cannot pair it again; logicaldrive 8 was unpaired from the volume it cached."))
      << m_output;
  json saved = Saved();
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 5));
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 7));
}

// The cache logical drive's refused removal stops the deletion: the pair
// is broken, the volume and the cache logical drive stay, and the command
// ends in failure naming the broken pair.
TEST_F(ChangeMidwayTest, ARefusedRemovalOfTheCacheDriveStopsTheDeletionAndIsTold) {
  UseTopology("delete-lab.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=1 ld 6 delete forced")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("Error")) << m_output;
  json saved = Saved();
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 5));
  json* cache = FindLogicalDrive(Controller(saved), 7);
  ASSERT_NE(nullptr, cache);
  EXPECT_FALSE(cache->value("details", json::object()).contains("ssdCaching")) << cache->dump();
}

// A controller cleared without its own clear command (delete-lab's slot 1
// with the clear bit of its extra flags off): a refused removal of a cache
// logical drive ends the cache array's part, the data arrays still go, and
// the command ends in failure. A refused destroy leaves the pairs whole:
// their halves stay.
TEST_F(ChangeMidwayTest, ClearingGoesOnWithTheDataArraysAfterTheCacheArrayFailed) {
  const struct {
    const char* what;
    json fault;
    std::vector<unsigned> kept;  // logical drive numbers left, ascending
  } cases[] = {
      {"the cache drive's removal refused", {{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}}, {6, 7}},
      // The two destroys, after the cache setting sent before the clear.
      {"both destroys refused", {{"opcode", "0xC0"}, {"commandStatus", 4}, {"after", 1}, {"count", 2}}, {4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    UseTopology("delete-lab.json", [&](json& topology) {
      Controller(topology)["information"]["identify"]["extraFlags"] = "0x8000";
      Controller(topology)["faults"] = json::array({c.fault});
    });
    EXPECT_EQ(1, Run("ctrl slot=1 delete forced override")) << c.what << m_output;
    std::vector<unsigned> kept;
    json saved = Saved();
    for (const json& array : Controller(saved)["arrays"])
      for (const json& drive : array.value("logicalDrives", json::array())) kept.push_back(drive["number"].get<unsigned>());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(c.kept, kept) << c.what << m_output;
  }
}

// A cached volume removed before a later removal of its array is refused
// is told as deleted, not as having only lost its cache.
TEST_F(ChangeMidwayTest, ACachedVolumeRemovedBeforeARefusalIsToldAsDeleted) {
  UseTopology("delete-lab.json", [](json& topology) {
    Controller(topology)["arrays"][3]["logicalDrives"].push_back(
        {{"number", 8}, {"raidLevel", "1"}, {"sizeBlocks", 2048000}, {"name", "behind"}});
    Controller(topology)["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"drive", 8}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=1 array D delete forced"));
  EXPECT_NE(std::string::npos,
            Joined().find("logicaldrive 6 and logicaldrive 8 were deleted; logicaldrive 9 was left as it was."))
      << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("lost its SSD cache")) << m_output;
  json saved = Saved();
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 5));
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 8));
}

// A cache logical drive whose own destroy broke its pair before a removal
// was refused is told as unpaired, as the saved topology has it, and so is
// its volume when it stays.
TEST_F(ChangeMidwayTest, ACacheLogicalDriveUnpairedBeforeARefusalIsToldSo) {
  const struct {
    const char* command;
    const char* extraFlags;  // nullptr: as the topology has them
    json fault;
    const char* told;
    std::vector<unsigned> unpaired;  // logical drive numbers left without their pairs
  } cases[] = {
      {"ctrl slot=1 delete forced override", "0x8000", {{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}},
       "logicaldrive 1, logicaldrive 2, logicaldrive 3, logicaldrive 4, logicaldrive 5 and logicaldrive 6 were "
       "deleted; logicaldrive 7 and logicaldrive 8 were unpaired from the volumes they cached.",
       {6, 7}},
      {"ctrl slot=1 ld 8 delete forced", nullptr, {{"opcode", "0x51"}, {"commandStatus", 4}},
       "logicaldrive 6 lost its SSD cache: the cache pair was broken, and the controller cannot pair it again; "
       "logicaldrive 8 was unpaired from the volume it cached.",
       {5, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("delete-lab.json", [&](json& topology) {
      if (c.extraFlags != nullptr) Controller(topology)["information"]["identify"]["extraFlags"] = c.extraFlags;
      Controller(topology)["faults"] = json::array({c.fault});
    });
    EXPECT_EQ(1, Run(c.command)) << m_output;
    EXPECT_NE(std::string::npos, Joined().find(c.told)) << m_output;
    json saved = Saved();
    for (unsigned number : c.unpaired) {
      const json* drive = FindLogicalDrive(Controller(saved), number);
      ASSERT_NE(nullptr, drive) << number;
      EXPECT_FALSE(drive->value("details", json::object()).contains("ssdCaching")) << drive->dump();
    }
  }
}

// A cached volume of the array that no cache logical drive of the cache
// array names (logicaldrive 9, its cache LUN on no drive) is left out: the
// array's other volume goes with its cache logical drive, logicaldrive 9
// stays, and the deletion succeeds.
TEST_F(ChangeMidwayTest, ACachedVolumeNamedByNoCacheDriveIsLeftByItsArraysDeletion) {
  UseTopology("delete-lab.json", [](json& topology) {
    json& arrays = Controller(topology)["arrays"];
    arrays[2]["logicalDrives"][0].erase("details");  // logicaldrive 5 uncached
    arrays[4]["logicalDrives"].erase(0);             // and its cache logical drive gone
    json uncached = arrays[3]["logicalDrives"][0];
    uncached["number"] = 8;
    uncached["name"] = "uncached";
    uncached["sizeBlocks"] = 2048000;
    uncached["details"]["ssdCaching"]["other"] = 9;
    uncached.erase("blocks");
    arrays[3]["logicalDrives"].push_back(uncached);
  });
  EXPECT_EQ(0, Run("ctrl slot=1 array D delete forced")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
  json saved = Saved();
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 5));
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 7));
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 8));
}

// The drive flags and every logical drive's spare map as the controller
// reports them (a drive without a map of its own has its array's spares).
json SpareState(json topology) {
  json state = {{"driveFlags", topology["controllers"][0]["information"]["parameters"].value("driveFlags", 0)}};
  for (const json& array : topology["controllers"][0]["arrays"])
    for (const json& drive : array["logicalDrives"])
      state["maps"].push_back(drive.value("spareMap", array.value("spares", json::array())));
  return state;
}

// Turning predictive on, the mode is written before the maps: a refused
// map leaves it written, nothing is put back, and the error says so.
TEST_F(ChangeMidwayTest, ARefusedSpareMapLeavesTheSpareModeWrittenAndSaysSo) {
  for (const json& fault : {kRefuse51, json{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}}) {
    SCOPED_TRACE(fault.dump());
    UseTopology("spare-mode-sep.json");
    json expected = SpareState(Saved());
    expected["driveFlags"] = expected["driveFlags"].get<int>() | 0x80;
    AddFault(fault);
    EXPECT_EQ(1, Run("ctrl slot=0 modify spareactivationmode=predictive forced"));
    EXPECT_NE(std::string::npos,
              Joined().find("Error: This command did not complete properly. Please check your configuration for "
                            "possible hardware or configuration problems. Use the \"show\" command on devices to "
                            "show additional details about the configuration. The spare activation mode of Corvex "
                            "C400i in Slot 0 (Embedded) was changed."))
        << m_output;
    EXPECT_EQ(expected, SpareState(Saved()));
  }
}

// Nothing is written back: the logical drive set before the refusal keeps
// the new spares, and the error names it.
TEST_F(ChangeMidwayTest, ASpareSetRefusedMidwaySaysWhichLogicalDriveKeptTheNewSpares) {
  UseTopology("two-arrays.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=2 array B add spares=1I:1:7"));
  EXPECT_NE(std::string::npos, Joined().find("logicaldrive 2 was given the new spares; logicaldrive 3 was left as it "
                                             "was."))
      << m_output;
  EXPECT_EQ(std::string::npos, Joined().find("Writing back")) << m_output;
  json saved = Saved();
  EXPECT_EQ(json::array({"1I:1:7"}), FindLogicalDrive(Controller(saved), 1)->value("spareMap", json::array()));
  EXPECT_EQ(json::array(), FindLogicalDrive(Controller(saved), 2)->value("spareMap", json::array()));
}

}  // namespace

namespace {

TEST_F(ChangeMidwayTest, ASplitOrItsEndRefusedMidwaySaysWhichLogicalDrivesWereDone) {
  const json splitMark = {{"opcode", "0x51"}, {"commandStatus", 4}};
  const json secondSplit = {{"opcode", "0x5E"}, {"commandStatus", 4}, {"after", 1}};
  const json secondMark = {{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}};
  const char* const split = "ctrl slot=0 array A splitmirror action=splitwithbackup forced";
  // The drives by their numbers in the topology (logicaldrive n is n - 1).
  // What the controller saved of the drive the words name as done: the
  // split half names its copy (3) and lost its mirror; the array's other
  // drive waits to be split into the new array; the copy of an unmarked
  // split is no backup; a join taken waits for the array's other
  // pair; an activated backup is shown to the host and no backup any more.
  struct Case {
    const char* setUp;
    json fault;
    const char* command;
    const char* told;
    std::vector<std::pair<const char*, json>> done;
    unsigned left;
  } const cases[] = {
      {nullptr, splitMark, split,
       "array A was split; logicaldrive 1 was split, but its broken-off copy is not marked as its backup; "
       "logicaldrive 2 was left with its split pending; array C and logicaldrive 4 were made of the drives split off.",
       {{"/0/raidLevel", "0"},
        {"/0/details/otherVolume", 3},
        {"/3/details/splitMirrorBackup", nullptr},
        {"/1/details/splitInto", "B"}},
       1},
      {nullptr, secondSplit, split,
       "array A and logicaldrive 1 were split; logicaldrive 2 was left with its split pending; array C and "
       "logicaldrive 4 were made of the drives split off.",
       {{"/0/raidLevel", "0"},
        {"/0/details/otherVolume", 3},
        {"/3/details/splitMirrorBackup", true},
        {"/1/details/splitInto", "B"}},
       1},
      {split, secondSplit, "ctrl slot=0 array A splitmirror action=remirror",
       "logicaldrive 1 and logicaldrive 4 were remirrored; array A, logicaldrive 2 and logicaldrive 5 were left as they "
       "were.",
       {{"/0/details/joinPending/partner", 3}, {"/3", nullptr}}, 1},
      {split, secondSplit, "ctrl slot=0 array A splitmirror action=rollback",
       "logicaldrive 1 and logicaldrive 4 were rolled back; array C, logicaldrive 2 and logicaldrive 5 were left as "
       "they were.",
       {{"/3/details/joinPending/partner", 0}, {"/0", nullptr}}, 1},
      {split, secondMark, "ctrl slot=0 array A splitmirror action=activatebackup",
       "logicaldrive 4 was activated; logicaldrive 5 was left as it was.",
       {{"/3/details/splitMirrorBackup", nullptr}, {"/3/details/hidden", nullptr}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("split-lab.json");
    if (c.setUp != nullptr) {
      ASSERT_EQ(0, Run(c.setUp)) << m_output;
    }
    const json before = SavedState();
    AddFault(c.fault);
    EXPECT_EQ(1, Run(c.command));
    EXPECT_EQ(std::string::npos, m_output.find("not supported")) << m_output;
    EXPECT_NE(std::string::npos, Joined().find(std::string("the configuration. ") + c.told)) << m_output;
    json after = SavedState();
    // Each logical drive by its number, as "/number/key..." reads it.
    json drives = json::object();
    for (const json& array : Controller(after)["arrays"])
      for (const json& drive : array["logicalDrives"]) drives[std::to_string(drive["number"].get<unsigned>())] = drive;
    for (const auto& [pointer, value] : c.done) {
      const json::json_pointer at(pointer);
      if (value.is_null()) {
        EXPECT_FALSE(drives.contains(at)) << pointer << "\n" << drives.dump(1);
      } else {
        EXPECT_EQ(value, drives.contains(at) ? drives.at(at) : json()) << pointer << "\n" << drives.dump(1);
      }
    }
    ExpectLeft(before, after, c.left);
  }
}

}  // namespace

namespace {

TEST_F(ChangeMidwayTest, AReLayoutRefusedMidwaySaysWhichLogicalDrivesWereReLaid) {
  // The drives by their numbers in the topology (logicaldrive n is n - 1).
  const struct {
    const char* topology;
    const char* command;
    const char* told;
    unsigned changed;
    unsigned left;
  } cases[] = {
      {"transform-lab.json", "ctrl slot=0 array B remove drives=1I:1:7 forced",
       "logicaldrive 3 was re-laid; array B and logicaldrive 2 were left as they were.", 2, 1},
      {"transform-lab.json", "ctrl slot=0 array B add drives=2I:1:11 forced",
       "array B and logicaldrive 2 were re-laid; logicaldrive 3 was left as it was.", 1, 2},
      {"transform-lab.json", "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced",
       "array B and logicaldrive 2 were re-laid; logicaldrive 3 was left as it was.", 1, 2},
      // SATA drives for a SAS array: its logical drives go to a new array,
      // which the controller made with the first of them.
      {"move-lab.json", "ctrl slot=0 array B modify drives=1I:2:1,1I:2:2 forced",
       "logicaldrive 2 was re-laid; array D was created; logicaldrive 3 was left as it was.", 1, 2},
      // Logical drive 2 onto a new array, then array B's re-layout of
      // logical drive 3 behind it refused.
      {"move-lab.json", "ctrl slot=0 ld 2 modify drives=1I:1:5,1I:1:6 forced",
       "logicaldrive 2 was changed; logicaldrive 3 was left as it was.", 1, 2},
      {"reshape-lab.json", "ctrl slot=0 ld 2 modify size=400000 forced",
       "logicaldrive 3 was changed; logicaldrive 2 was left as it was.", 2, 1},
      {"reshape-lab.json", "ctrl slot=0 ld 2 modify raid=0 forced",
       "logicaldrive 2 was changed; logicaldrive 3 was left as it was.", 1, 2},
      // An array with a spare: the migrated drive's record names its own
      // spares, and the drive behind it is refused by the fault alone.
      {"erase-lab.json", "ctrl slot=0 ld 1 modify raid=0 forced",
       "logicaldrive 1 was changed; logicaldrive 2 was left as it was.", 0, 1},
  };
  const json secondChange = {{"opcode", "0x54"}, {"commandStatus", 4}, {"after", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ExpectDriveStates(c.topology, nullptr, c.command, secondChange, {c.changed}, {c.left});
    EXPECT_NE(std::string::npos, Joined().find(std::string("the configuration. ") + c.told)) << m_output;
  }
}

}  // namespace

namespace {

// A saved number that may be hex text.
unsigned long long NumberIn(const json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 0) : value.get<unsigned long long>();
}

TEST_F(ChangeMidwayTest, FailingADriveLeavesADisabledCacheDisabled) {
  for (const json& faults : {json::array(), json::array({{{"opcode", "0xF1"}, {"commandStatus", 4}}})}) {
    SCOPED_TRACE(faults.dump());
    UseTopology("actions-lab.json", [&](json& topology) { Controller(topology)["faults"] = faults; });
    const int status = Run("ctrl slot=0 pd 1I:1:3 modify failpd forced");
    EXPECT_EQ(faults.empty() ? 0 : 1, status) << m_output;
    json saved = Saved();
    EXPECT_EQ(0x10003u, NumberIn(Controller(saved)["information"]["cache"]["flags"]));
    // The disabled cache is flushed and disabled once, never enabled.
    const std::vector<qmvlk_test::SentCommand> flushes = WithOpcode(0xC2);
    ASSERT_EQ(1u, flushes.size());
    ASSERT_FALSE(flushes[0].data.empty());
    EXPECT_EQ(1, flushes[0].data[0]) << "the disable flag";
  }
}

}  // namespace

namespace {

TEST_F(ChangeMidwayTest, AClearConfigurationWhoseLastParameterResetFailsSaysTheLogicalDrivesWereDeleted) {
  UseTopology("delete-lab.json", [](json& topology) {
    json controller = topology["controllers"][1];
    // The parameter write before the removal passes; the one after it,
    // which resets the spare mode and boot volumes, is refused.
    controller["faults"] = json::array({{{"opcode", "0x63"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}});
    topology["controllers"] = json::array({controller});
  });
  EXPECT_EQ(1, Run("ctrl slot=2 delete forced"));
  EXPECT_NE(std::string::npos,
            Joined().find("the configuration. array A, logicaldrive 1 and logicaldrive 2 were deleted.")) << m_output;
  json saved = Saved();
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 0));
  EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 1));
}

}  // namespace
