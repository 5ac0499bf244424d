// Creating logical drives, the controller settings sent again after a
// configuration change, and the cache lines of the controller display, as
// a user meets them: the built tool on a copy of a bundled topology, with
// the saved topology read back after each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class CreateAndReapplyProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  static json& Slot(json& topology, int slot) {
    for (json& controller : topology["controllers"])
      if (controller.value("slot", -1) == slot) return controller;
    static json none;
    return none;
  }
  // The saved logical drives of the controller in slot, by number.
  std::vector<json> LogicalDrives(int slot) {
    json saved = Saved();
    std::vector<json> drives;
    for (const json& array : Slot(saved, slot)["arrays"])
      for (const json& drive : array["logicalDrives"]) drives.push_back(drive);
    return drives;
  }
  json Information(int slot, const char* part) {
    json saved = Saved();
    return Slot(saved, slot)["information"].value(part, json::object());
  }
};

// A creation setting typed with a word that is none of its options is
// answered with the options alone, as "?" is, but exits 1; nothing is
// created and nothing written. "?" is the listing, exit 0.
TEST_F(CreateAndReapplyProcessTest, ASettingThatIsNoOptionFailsAndCreatesNothing) {
  const std::string line = "ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=1024 ";
  const struct {
    const char* setting;
    int code;
    const char* shown;
  } cases[] = {
      {"arrayaccelerator=bogus", 1, "\nAvailable options are:\n   enable (default value)\n   disable\n"},
      {"caching=bogus", 1, "\nAvailable options are:\n   enable (default value)\n   disable\n"},
      {"ssdflintpath=bogus", 1, "Invalid parameters. ssdflintpath\nThere are no options currently available."},
      {"ssdflintpath=?", 0, "Invalid parameters. ssdflintpath\nThere are no options currently available."},
      {"caching=?", 0, "\nAvailable options are:\n   enable (default value)\n   disable\n"},
      {"arrayaccelerator=?", 0, "Available options are:\n   enable (default value)\n   disable"},
  };
  for (const auto& c : cases) {
    UseTopology("create-lab.json");
    const std::string before = Text();
    EXPECT_EQ(c.code, Run(line + c.setting)) << c.setting << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.shown)) << c.setting << "\n" << m_output;
    // The listing is the whole answer, also where the word sets exit 1.
    EXPECT_EQ(m_output.find("Error:"), std::string::npos) << c.setting << "\n" << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite()) << c.setting;
    EXPECT_EQ(before, Text()) << c.setting;
    EXPECT_TRUE(LogicalDrives(1).empty()) << c.setting;
  }
}

// A controller of more than 128 drives reports a configured logical
// drive with its long record: the re-read after the creation must take it
// whole, or the caching choice is never applied.
TEST_F(CreateAndReapplyProcessTest, CachingEnableOnAControllerOfMoreThan128DrivesLeavesTheCacheOn) {
  UseTopology("create-lab.json");
  ASSERT_EQ(0, Run("ctrl slot=2 create type=ld drives=1I:1:2 raid=0 caching=enable")) << m_output;
  const std::vector<json> drives = LogicalDrives(2);
  ASSERT_EQ(1u, drives.size()) << Text();
  EXPECT_FALSE(drives[0].value("details", json::object()).value("cacheDisabled", false)) << drives[0].dump();
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 show")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Caching:  Enabled")) << m_output;
}

// A flush-disabled cache is still configured: its status stays OK, in the
// detail and in the status listing alike.
TEST_F(CreateAndReapplyProcessTest, AFlushDisabledCacheKeepsItsStatusOK) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl all setcache action=flushdisable")) << m_output;
  ASSERT_EQ(0x03u, Information(2, "cache").value("flags", 0u) & 0x03u) << Text();
  for (const char* command : {"ctrl slot=2 show detail", "ctrl slot=2 show status"}) {
    ASSERT_EQ(0, Run(command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, "Cache Status: OK")) << command << "\n" << m_output;
    EXPECT_FALSE(ShowsUnwrapped(m_output, "Cache Status: Temporarily Disabled")) << command << "\n" << m_output;
  }
  ASSERT_EQ(0, Run("ctrl all setcache action=flushenable")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=2 show detail")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Cache Status: OK")) << m_output;
}

// A ratio off the 5% steps has no display row: the detail shows the value
// itself, and the "?" listing of the steps marks it current between them.
TEST_F(CreateAndReapplyProcessTest, ARatioOffTheStepsShowsItsValueAndIsMarkedCurrent) {
  UseTopology("two-arrays.json", [](json& topology) {
    Slot(topology, 2)["information"]["cache"] = {{"readPercent", 12}, {"writePercent", 88}};
  });
  ASSERT_EQ(0, Run("ctrl slot=2 show detail")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Cache Ratio: ATTR_VALUE_CACHE_RATIO_12_88")) << m_output;
  Run("ctrl slot=2 modify cacheratio=?");
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Values must be in increments of 5%")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("   .\n   12% read / 88% write (current value)\n   .\n")) << m_output;
}

// Removing the controller's last array, or its whole configuration, sends
// the controller's settings again: with the values in force, the nested
// ones of the performance profile included, and the array accelerator
// last, without the cache ratio, so that the cache sizes go back exactly
// as sensed, also sizes that lie off the ratio shown (300 of 2048 for
// reading where 10% read is shown).
TEST_F(CreateAndReapplyProcessTest, SettingsSentAgainAfterTheLastArrayGoesKeepTheValuesInForce) {
  const struct {
    const char* removal;
    unsigned readCache;  // as held before; 0: as the ratio gives it
  } kCases[] = {
      {"ctrl slot=0 array A delete forced", 0},
      {"ctrl slot=0 delete forced", 0},
      {"ctrl slot=0 array A delete forced", 300},
      {"ctrl slot=0 delete forced", 300},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.removal) + " read cache " + std::to_string(c.readCache));
    UseTopology("controller-settings.json", [&c](json& topology) {
      if (c.readCache == 0) return;
      json& cache = Slot(topology, 0)["information"]["cache"];
      cache["readCache"] = c.readCache;
      cache["writeCache"] = 2048 - c.readCache;
    });
    for (const char* setting : {"ctrl slot=0 modify rebuildpriority=high", "ctrl slot=0 modify queuedepth=16",
                                "ctrl slot=0 modify elevatorsort=disable"})
      ASSERT_EQ(0, Run(setting)) << setting << "\n" << m_output;
    const json parameters = Information(0, "parameters");
    ASSERT_EQ(16, parameters.value("queueDepth", 0)) << parameters.dump();
    const json cacheBefore = Information(0, "cache");
    ASSERT_EQ(0, Run(c.removal)) << m_output;
    EXPECT_TRUE(LogicalDrives(0).empty()) << Text();
    EXPECT_EQ(parameters, Information(0, "parameters"));
    EXPECT_EQ(1u, Count(0xC0, true)) << m_output;
    EXPECT_EQ(cacheBefore, Information(0, "cache"));
  }
}

// A ratio asked for is cut into sizes from its shares, also the ratio in
// force: sizes that lie off it (300 and 1748 of 2048 where 10% read is
// shown) are sent as the shares cut them, 205 and 1843, and the map of
// the logical drives' accelerators is written as the tree shows it.
TEST_F(CreateAndReapplyProcessTest, TheRatioInForceAskedAgainIsCutFromItsShares) {
  const struct {
    unsigned readCache;
    const char* ratio;
    unsigned read, write;
  } kCases[] = {
      {300, "10/90", 205, 1843},
      {205, "10/90", 205, 1843},
      {300, "25/75", 512, 1536},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.ratio) + " read cache " + std::to_string(c.readCache));
    UseTopology("controller-settings.json", [&c](json& topology) {
      json& cache = Slot(topology, 0)["information"]["cache"];
      cache["readCache"] = c.readCache;
      cache["writeCache"] = 2048 - c.readCache;
    });
    ASSERT_EQ(0, Run(std::string("ctrl slot=0 modify cacheratio=") + c.ratio)) << m_output;
    ASSERT_EQ(1u, Count(0xC0, true)) << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) {
      if (sent.Opcode() != 0xC0 || !sent.IsWrite()) continue;
      ASSERT_LE(9u, sent.data.size());
      EXPECT_EQ(c.read, static_cast<unsigned>(sent.data[4] | sent.data[5] << 8));
      EXPECT_EQ(c.write, static_cast<unsigned>(sent.data[6] | sent.data[7] << 8));
      EXPECT_EQ(0, sent.data[8]);  // the accelerator stays on for the logical drives that have it
    }
  }
}

// The settings sent again when a controller loses its last logical drive
// (its last array deleted, its configuration cleared, or a create whose
// new array is deleted again after the controller refused its logical
// drive) leave them
// as the controller holds them: each byte here stands for the value in
// force (low rebuild, medium expand, elevator sort disabled) without being
// the byte the tool itself writes for it.
TEST_F(CreateAndReapplyProcessTest, SettingsSentAgainWhenTheLastLogicalDriveGoesLeaveTheHeldBytesAsTheyAre) {
  const json held = {{"rebuildPriority", 0x20},   // up to 0x40 reads as low with rapid rebuild
                     {"expandPriority", 0x20},    // 1 to 117 reads as medium
                     {"elevatorState", 2}};       // any byte but 0 reads as disabled
  const struct {
    const char* setup;          // run first, before the bytes are set, or null
    const char* command;
    const char* refusedOpcode;  // refused once, or null
    std::size_t blocksSent;     // at least these parameter blocks sent again
  } kRemovals[] = {
      // Both parameter operations.
      {nullptr, "ctrl slot=0 array A delete forced", nullptr, 2},
      {nullptr, "ctrl slot=0 delete forced", nullptr, 2},
      // Of a controller without logical drives, only the parameters it
      // sets with none configured.
      {"ctrl slot=0 array A delete forced", "ctrl slot=0 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", "0x51",
       1},
  };
  for (const auto& removal : kRemovals) {
    SCOPED_TRACE(removal.command);
    UseTopology("controller-settings.json");
    if (removal.setup != nullptr) {
      ASSERT_EQ(0, Run(removal.setup)) << m_output;
    }
    json topology = Saved();
    json& controller = Slot(topology, 0);
    controller["information"]["parameters"].update(held);
    if (removal.refusedOpcode != nullptr)
      controller["faults"] = json::array({{{"opcode", removal.refusedOpcode}, {"commandStatus", 4}, {"count", 1}}});
    Save(topology);
    const int status = Run(removal.command);
    if (removal.refusedOpcode == nullptr) {
      ASSERT_EQ(0, status) << m_output;
    } else {
      ASSERT_NE(0, status) << m_output;
    }
    EXPECT_TRUE(LogicalDrives(0).empty()) << Text();
    EXPECT_LE(removal.blocksSent, Count(0x63, true)) << m_output;
    const json parameters = Information(0, "parameters");
    for (const auto& [key, value] : held.items()) EXPECT_EQ(value, parameters.value(key, json())) << key;
  }
}

// The array accelerator of a new logical drive is refused after the
// controller took the drive: the drive stays on its array, and the error
// names it and the setting that failed.
TEST_F(CreateAndReapplyProcessTest, ACreateRefusedAtItsLastStepNamesTheDriveItLeaves) {
  UseTopology("single-controller.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0xC0"}, {"commandStatus", 4}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=0 array A create type=ld size=16 raid=0")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "This command did not complete properly.")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: logicaldrive 2 was created, but its caching setting could not be applied."))
      << m_output;
  EXPECT_EQ(2u, LogicalDrives(0).size()) << Text();
}

// A creation that fails on a new array: the array goes again through its
// deletion only when the failure left no logical drive on it. One that
// holds the logical drive the controller took stays with it, and the
// words name both from the failure's own drive number, with nothing read
// again after the refused write; an empty one is deleted, and its
// deletion, the controller's last array's, sends the controller's
// parameters again.
TEST_F(CreateAndReapplyProcessTest, AFailedCreationDeletesItsNewArrayOnlyWhenNoLogicalDriveIsOnIt) {
  const struct {
    const char* what;
    json faults;
    const char* extraFlags;  // the controller's identify extraFlags, or null
    std::vector<int> writes;
    std::size_t logicalDrives;  // saved on slot 1 afterwards
    const char* told;
  } cases[] = {
      {"the caching of the logical drive refused", json::array({{{"opcode", "0xC0"}, {"commandStatus", 4}, {"count", 1}}}),
       nullptr, {0x51, 0xC0}, 1, "Error: array A and logicaldrive 1 were created, but its caching setting could not be applied."},
      // Bit 4: the parameters may be set on a controller without logical drives.
      {"the logical drive refused", json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}}}), "0x9018",
       {0x51, 0x63}, 0, "Error: This command did not complete properly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseTopology("create-lab.json", [&c](json& topology) {
      Slot(topology, 1)["faults"] = c.faults;
      if (c.extraFlags != nullptr) Slot(topology, 1)["information"]["identify"]["extraFlags"] = c.extraFlags;
    });
    EXPECT_EQ(1, Run("ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1 caching=disable forced")) << m_output;
    std::vector<int> writes;
    bool lastIsWrite = false;
    for (const qmvlk_test::SentCommand& s : m_sent) {
      if (s.slot != 1) continue;
      if (s.IsWrite()) writes.push_back(s.Opcode());
      lastIsWrite = s.IsWrite();
    }
    EXPECT_EQ(c.writes, writes) << m_output;
    // The failure reads nothing again after the controller's last write.
    EXPECT_TRUE(lastIsWrite) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.told)) << m_output;
    EXPECT_EQ(c.logicalDrives, LogicalDrives(1).size()) << Text();
    json saved = Saved();
    EXPECT_EQ(c.logicalDrives, Slot(saved, 1).value("arrays", json::array()).size()) << Text();
  }
}

// The rescan cannot read logical drive 3 (number 2, array B's only one):
// arrays A and C keep their numbers 0 and 2, and logical drive 2, deleted
// before, leaves number 1 free for the new drive. The new array must not
// share array C's number: looked up by it, array C would be found and the
// logical drive made in its free space, not on 1I:1:12.
TEST_F(CreateAndReapplyProcessTest, ANewArrayBesideArraysThatKeptTheirNumbersTakesTheNewLogicalDrive) {
  UseTopology("extend-lab.json", [](json& topology) {
    Slot(topology, 0)["faults"] =
        json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 2}, {"after", 3}, {"count", 2}}});
  });
  ASSERT_EQ(0, Run("ctrl slot=0 show config ; ctrl slot=0 ld 2 delete forced ; rescan ; "
                   "ctrl slot=0 create type=ld drives=1I:1:12 raid=0 forced"))
      << m_output;
  json saved = Saved();
  json& controller = Slot(saved, 0);
  const json* made = nullptr;
  for (const json& array : controller["arrays"])
    for (const json& drive : array["logicalDrives"])
      if (drive["number"] == 1) made = &array;
  ASSERT_NE(nullptr, made) << Text();
  EXPECT_EQ(json({"1I:1:12"}), (*made)["dataDrives"]) << Text();
  const json* c = FindArray(controller, "C");
  ASSERT_NE(nullptr, c);
  ASSERT_EQ(1u, (*c)["logicalDrives"].size()) << Text();
  EXPECT_EQ(3, (*c)["logicalDrives"][0]["number"]) << Text();
}

// The caching setting typed with a create is refused after the drive was
// made: besides the failure's own block, the error says the drive exists.
TEST_F(CreateAndReapplyProcessTest, ACachingSettingRefusedAfterTheCreateSaysTheDriveWasMade) {
  // The new drive's accelerator and the controller's settings sent again
  // after its first drive are taken; the typed caching setting is refused.
  UseTopology("create-lab.json", [](json& topology) {
    Slot(topology, 1)["faults"] = json::array({{{"opcode", "0xC0"}, {"commandStatus", 4}, {"after", 2}}});
  });
  const std::size_t before = LogicalDrives(1).size();
  EXPECT_EQ(1, Run("ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1 caching=disable")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "This command did not complete properly.")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "were created, but its setting caching=disable could not be applied."))
      << m_output;
  EXPECT_EQ(before + 1, LogicalDrives(1).size()) << Text();
}

}  // namespace
