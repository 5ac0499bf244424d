// The built tool on copies of the bundled topologies where a change fails
// and then its undo fails too, or a step has no undo: the words name each
// setting and device as the saved topology has it afterwards, never a
// device as changed by the command's own verb when only a setting of it
// was left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

class ChangeLeftBehindTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetFaults(int controller, const json& faults) {
    json topology = Saved();
    topology["controllers"][controller]["faults"] = faults;
    Save(topology);
  }
  std::string Flat() const { return qmvlk_test::Unwrapped(m_output); }
  static json Parameters(json topology, int controller = 0) {
    return topology["controllers"][controller]["information"].value("parameters", json::object());
  }
  static std::size_t LogicalDriveCount(json topology, int controller) {
    std::size_t count = 0;
    for (const json& array : topology["controllers"][controller].value("arrays", json::array()))
      count += array.value("logicalDrives", json::array()).size();
    return count;
  }
};

json Refused(const char* opcode, int after = 0, int count = -1) {
  json fault = {{"opcode", opcode}, {"commandStatus", 4}};
  if (after > 0) fault["after"] = after;
  if (count > 0) fault["count"] = count;
  return fault;
}

// The boot setting cleared before a refused removal is not written back:
// it is named as that setting, changed.
TEST_F(ChangeLeftBehindTest, ABootVolumeSettingClearedBeforeARefusedRemovalIsNamedAsThatSetting) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary")) << m_output;
  SetFaults(0, json::array({Refused("0x51")}));
  EXPECT_EQ(1, Run("ctrl slot=2 ld 3 delete forced"));
  EXPECT_NE(std::string::npos, Flat().find("The boot volume setting of Corvex C400i in Slot 2 was changed; "
                                           "logicaldrive 3 was left as it was."))
      << m_output;
  EXPECT_EQ(std::string::npos, Flat().find("was deleted")) << m_output;
  // As the words say: the drive stays, its boot role is gone.
  json saved = Saved();
  EXPECT_NE(nullptr, FindLogicalDrive(Controller(saved), 2));
  EXPECT_EQ(std::string(32, '0'), Parameters(saved)["primaryBootVolume"]);
}

// Logical drive 4 of slot 1 with boot code and a partition table in block 0
// and a GPT header in block 1; its removal refused, and the READ (16) that
// saves block 0 before the invalidation answered with a failed command
// status. The failed read is never taken as the block: block 0 keeps its
// own bytes (its boot signature invalidated, as told), never zeros written
// back over it.
TEST_F(ChangeLeftBehindTest, ASignatureBlockThatCouldNotBeReadIsNamedNeverWrittenBackAsZeros) {
  UseTopology("delete-lab.json");
  json topology = Saved();
  const std::string bootBlock = "EB63" + std::string(446 * 2 - 4, '0') + "800C0F" + std::string(64 * 2 - 6, '0') + "55AA";
  const std::string gptHeader = "4546492050415254";  // "EFI PART", zeros after it
  json& drive = topology["controllers"][0]["arrays"][1]["logicalDrives"][2];
  ASSERT_EQ(3, drive["number"]);
  drive["blocks"] = {{"0", bootBlock}, {"1", gptHeader}};
  topology["controllers"][0]["faults"] = json::array(
      {Refused("0x51"),
       {{"scsiOpcode", "0x88"}, {"device", "ld:3"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}});
  Save(topology);
  EXPECT_EQ(1, Run("ctrl slot=1 ld 4 delete forced"));
  EXPECT_NE(std::string::npos,
            Flat().find("The boot and partition signatures of logicaldrive 4 could not be written back."))
      << m_output;
  json saved = Saved();
  const json& blocks = saved["controllers"][0]["arrays"][1]["logicalDrives"][2]["blocks"];
  const std::string block0 = blocks.value("0", "");
  ASSERT_EQ(bootBlock.size(), block0.size()) << blocks.dump();
  EXPECT_EQ(bootBlock.substr(0, 1020), block0.substr(0, 1020));
  EXPECT_EQ("DEAD", block0.substr(1020));
  EXPECT_EQ(gptHeader, blocks.value("1", ""));
}

TEST_F(ChangeLeftBehindTest, AClearRefusedOnAPredictiveControllerPutsItsSpareActivationBackOrNamesIt) {
  struct Case {
    json faults;
    int driveFlags;      // as saved afterwards
    const char* told;    // "" when everything was put back
  } const cases[] = {
      {json::array({Refused("0x6E")}), 128, ""},
      {json::array({Refused("0x6E"), Refused("0x63", 1)}), 0,
       "The spare activation mode of Corvex C400i in Slot 0 (Embedded) could not be written back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.dump());
    UseTopology("spares-lab.json");
    ASSERT_EQ(128, Parameters(Saved()).value("driveFlags", 0));
    SetFaults(0, c.faults);
    EXPECT_EQ(1, Run("ctrl slot=0 delete forced override"));
    EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
    if (*c.told != '\0') {
      EXPECT_NE(std::string::npos, Flat().find(c.told)) << m_output;
    }
    const json saved = Saved();
    EXPECT_EQ(c.driveFlags, Parameters(saved).value("driveFlags", 0));
    EXPECT_EQ(2u, saved["controllers"][0]["arrays"].size());
  }
}

// The settings a clear sends again before its clear command turn off the
// caching of the cache logical drives of SSD caching pairs (7 and 8 on
// slot 1): a clear the controller refuses writes the cache configuration
// back, or names the drives whose caching it could not put back.
TEST_F(ChangeLeftBehindTest, AClearRefusedPutsTheCachingOfTheCacheLogicalDrivesBackOrNamesIt) {
  struct Case {
    json faults;
    bool cachingBack;
    const char* told;  // "" when everything was put back
  } const cases[] = {
      {json::array({Refused("0x6E", 0, 1)}), true, ""},
      {json::array({Refused("0x6E", 0, 1), Refused("0xC0", 1)}), false,
       "The caching setting of logicaldrive 7 could not be written back; the caching setting of logicaldrive 8 could "
       "not be written back;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.dump());
    UseTopology("delete-lab.json");
    const json before = Saved()["controllers"][0];
    SetFaults(0, c.faults);
    EXPECT_EQ(1, Run("ctrl slot=1 delete forced override"));
    EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
    if (*c.told != '\0') {
      EXPECT_NE(std::string::npos, Flat().find(c.told)) << m_output;
    } else {
      EXPECT_EQ(std::string::npos, Flat().find("caching")) << m_output;
    }
    json saved = Saved()["controllers"][0];
    saved.erase("faults");
    // Nothing else changed; the two cache logical drives' caching as told.
    for (int drive : {0, 1}) {
      json& details = saved["arrays"][4]["logicalDrives"][drive]["details"];
      EXPECT_EQ(!c.cachingBack, details.value("cacheDisabled", false)) << details.dump();
      details.erase("cacheDisabled");
    }
    EXPECT_EQ(before, saved) << json::diff(before, saved).dump();
  }
}

// A caching logical drive not made ends with the generic failure error
// alone; the cache the pairing gave the drive it caches stays, all of it
// for writing.
TEST_F(ChangeLeftBehindTest, ACachePairNotMadeEndsWithTheFailureErrorAloneAndItsCacheStays) {
  UseTopology("ssd-caching-lab.json");
  // The caching drive's accelerator and ld 1's cache are set; the pairing
  // is refused.
  SetFaults(0, json::array({Refused("0xC0", 2, 1)}));
  EXPECT_NE(0, Run("ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced"));
  EXPECT_NE(std::string::npos, Flat().find("Error: This command did not complete properly.")) << m_output;
  EXPECT_EQ(m_output.find("Error:"), m_output.rfind("Error:")) << m_output;
  EXPECT_EQ(std::string::npos, Flat().find("could not be written back")) << m_output;
  const json cache = Saved()["controllers"][0]["information"].value("cache", json::object());
  EXPECT_EQ(0, cache.value("readPercent", -1)) << cache.dump();
  EXPECT_EQ(100, cache.value("writePercent", -1)) << cache.dump();
}

// The third RAID 0 array refused, and the deletions of the two made
// before it as well: both stay, and are named.
TEST_F(ChangeLeftBehindTest, NewArraysTheControllerWillNotTakeOffAgainAreSaidToStay) {
  UseTopology("create-lab.json");
  SetFaults(0, json::array({Refused("0x51", 2)}));
  EXPECT_EQ(1, Run("ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3"));
  EXPECT_NE(std::string::npos, Flat().find("Error: array A, logicaldrive 1, array B and logicaldrive 2 were created, "
                                           "but could not be deleted again: they stay on the controller."))
      << m_output;
  const json saved = Saved();
  EXPECT_EQ(2u, LogicalDriveCount(saved, 0));
}

// Every command refused from the clean-up's read on: the read is told and
// what was made is named as possibly staying, never as deleted; the saved
// state keeps arrays A and B with their logical drives.
TEST_F(ChangeLeftBehindTest, NewArraysTheControllerCouldNotBeReadAgainAfterAreSaidToMayStay) {
  UseTopology("create-lab.json");
  SetFaults(0, json::array({Refused("any", 184)}));
  EXPECT_EQ(1, Run("ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3"));
  const std::string flat = Flat();
  const std::size_t failure = flat.find("Error: This command did not complete properly.");
  const std::size_t unread = flat.find("Error: Corvex C400i in Slot 1: ");
  const std::size_t named = flat.find("Error: array A, logicaldrive 1, array B and logicaldrive 2 were created, but the "
                                      "controller could not be read again: they may stay on the controller.");
  ASSERT_NE(std::string::npos, failure) << m_output;
  ASSERT_NE(std::string::npos, unread) << m_output;
  ASSERT_NE(std::string::npos, named) << m_output;
  EXPECT_LT(failure, unread);
  EXPECT_LT(unread, named);
  EXPECT_EQ(std::string::npos, flat.find("deleted")) << m_output;
  const json saved = Saved();
  ASSERT_EQ(2u, saved["controllers"][0]["arrays"].size());
  EXPECT_EQ(2u, LogicalDriveCount(saved, 0));
}

TEST_F(ChangeLeftBehindTest, ALabelRefusedAfterTheCreationSaysTheCachingWasNotEnabledEither) {
  UseTopology("single-controller.json");
  SetFaults(0, json::array({Refused("0x57")}));
  EXPECT_EQ(1, Run("ctrl slot=0 array A create type=ld size=16 raid=0 logicaldrivelabel=nightly"));
  EXPECT_NE(std::string::npos, Flat().find("was created, but its logicaldrivelabel setting could not be applied, and its "
                                           "caching was not enabled."))
      << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("caching=default")) << m_output;
}

// An array's rekey refused after its first drive is told as an array's
// failed rekey, "No encrypted volumes", alone, exit 1; nothing is rolled
// back: the saved state shows the first drive with its new key.
TEST_F(ChangeLeftBehindTest, ARekeyRefusedMidwayOverAnArrayIsToldAsTheArraysFailedRekeyAndKeepsTheNewKey) {
  UseTopology("encryption-lab.json");
  // Slot 2 is the second controller; its array B holds logical drives 2 and 3.
  SetFaults(1, json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"after", 50}, {"count", 1}}}));
  EXPECT_EQ(1, Run("ctrl slot=2 array B rekey forced user=crypto password=Crypto#Lab2"));
  EXPECT_EQ(" Error: No encrypted volumes ", Flat()) << m_output;
  json saved = Saved();
  json& controller = saved["controllers"][1];
  ASSERT_EQ(2, controller["slot"]);
  EXPECT_EQ(1, FindLogicalDrive(controller, 1)->value("details", json::object()).value("rekeys", 0));
  EXPECT_EQ(0, FindLogicalDrive(controller, 2)->value("details", json::object()).value("rekeys", 0));
}

// The command's failure error, as a refused encode or rekey of an
// encrypted logical drive tells it.
constexpr char kCommandFailed[] =
    "Error: This command did not complete properly. Please check your configuration for possible hardware or "
    "configuration problems. Use the \"show\" command on devices to show additional details about the "
    "configuration.";

// One encode of an array is one request per drive; the second refused
// leaves the first encoded. The failure is told by the command's failure
// error alone, exit 1, and nothing is undone: the saved state shows the
// drive encoded.
TEST_F(ChangeLeftBehindTest, AnEncodeRefusedMidwayOverAnArrayEndsWithTheFailureErrorAloneAndTheDriveBeforeStaysEncoded) {
  UseTopology("encryption-lab.json");
  // Slot 1's array B holds plaintext logical drives 2 and 4; the second
  // encode request is the 52nd encryption command of the run.
  SetFaults(0, json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"after", 51}, {"count", 1}}}));
  EXPECT_EQ(1, Run("ctrl slot=1 array B encode forced user=crypto password=Crypto#Lab1"));
  EXPECT_EQ(" " + std::string(kCommandFailed) + " ", Flat()) << m_output;
  json saved = Saved();
  json& controller = saved["controllers"][0];
  EXPECT_EQ(1, FindLogicalDrive(controller, 1)->value("details", json::object()).value("encryptionFlags", 0) & 1);
  EXPECT_EQ(0, FindLogicalDrive(controller, 3)->value("details", json::object()).value("encryptionFlags", 0) & 1);
}

// "rekey" and "encode" over several selected devices stop at the first
// that fails, with that device's own error alone and exit 1; the devices
// handled before it keep their new keys or their encryption (nothing is
// rolled back), as the saved state shows.
TEST_F(ChangeLeftBehindTest, ADeviceFailingAfterOthersTookTheRekeyOrEncodeEndsWithItsOwnErrorAlone) {
  struct Case {
    const char* command;
    int controller;
    int after;            // 0x1E sends before the refused one; -1: none refused
    bool plaintextFirst;  // slot 1's logical drive 1 made plaintext
    const char* told;     // the whole output, unwrapped
    std::vector<int> changed;  // the logical drives (file numbers) that took it
  } const cases[] = {
      // Slot 2's third rekey request (logical drive 4) refused.
      {"ctrl slot=2 ld all rekey forced user=crypto password=Crypto#Lab2", 1, 52, false, kCommandFailed, {0, 1, 2}},
      // The first refused: nothing was rekeyed.
      {"ctrl slot=2 ld all rekey forced user=crypto password=Crypto#Lab2", 1, 49, false, kCommandFailed, {}},
      // Slot 1's logical drive 3 is encrypted already, its drives 1, 2
      // and 4 before it in the selection plaintext.
      {"ctrl slot=1 ld all encode forced user=crypto password=Crypto#Lab1", 0, -1, true,
       "Error: Volume is already encrypted.", {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" after ") + std::to_string(c.after));
    UseTopology("encryption-lab.json");
    json topology = Saved();
    if (c.plaintextFirst) topology["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"] = json::object();
    if (c.after >= 0)
      topology["controllers"][c.controller]["faults"] =
          json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"after", c.after}, {"count", 1}}});
    Save(topology);
    EXPECT_EQ(1, Run(c.command)) << m_output;
    EXPECT_EQ(" " + std::string(c.told) + " ", Flat()) << m_output;
    json saved = Saved();
    json& controller = saved["controllers"][c.controller];
    for (unsigned number = 0; number < 5; ++number) {
      SCOPED_TRACE(number);
      const json details = FindLogicalDrive(controller, number)->value("details", json::object());
      const bool took = std::count(c.changed.begin(), c.changed.end(), static_cast<int>(number)) != 0;
      if (c.plaintextFirst) {
        if (number != 2 && number != 4) {
          EXPECT_EQ(took, (details.value("encryptionFlags", 0) & 1) != 0);
        }
      } else {
        EXPECT_EQ(took ? 1 : 0, details.value("rekeys", 0));
      }
    }
  }
}

TEST_F(ChangeLeftBehindTest, ARescanWhoseResumeIsRefusedSaysTheControllerStaysPaused) {
  struct Case {
    json fault;
    bool paused;  // as saved afterwards
  } const cases[] = {
      {Refused("0x99"), true},
      // Refused once: the resume is sent once, so the controller stays
      // paused all the same.
      {Refused("0x99", 0, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    UseTopology("actions-lab.json");
    SetFaults(0, json::array({c.fault}));
    EXPECT_EQ(c.paused ? 1 : 0, Run("ctrl slot=0 modify pdrescan"));
    EXPECT_EQ(c.paused, m_output.find("Error: ") != std::string::npos) << m_output;
    const bool told = Flat().find("refused to resume: its background activity is still paused and hot-plug events are "
                                  "held") != std::string::npos;
    EXPECT_EQ(c.paused, told) << m_output;
    // Its refused resume is all that failed: nothing was written back.
    EXPECT_EQ(std::string::npos, Flat().find("Writing back the earlier settings failed too.")) << m_output;
    const json activity = Saved()["controllers"][0]["information"].value("backgroundActivity", json::object());
    EXPECT_EQ(c.paused, activity.value("paused", false));
    EXPECT_EQ(c.paused, activity.value("hotPlugHeld", false));
  }
}

// A command over several devices that one of them refuses says which were
// changed and which were not, as the saved topology has them.
TEST_F(ChangeLeftBehindTest, ACommandOverSeveralDevicesThatOneRefusesNamesThoseItChanged) {
  struct Case {
    const char* topology;
    int controller;  // the one that refuses once
    const char* fault;
    const char* command;
    const char* told;
  } const cases[] = {
      {"cache-lab.json", 0, "0xC0", "ctrl slot=0 ld all modify arrayaccelerator=disable forced",
       "Error: logicaldrive 2 and logicaldrive 3 were changed; logicaldrive 1 was left as it was."},
      // Each controller of "ctrl all" runs as named alone, under its own
      // heading: the refusal stands under the controller that refused.
      {"cache-lab.json", 1, "0xC2", "ctrl all setcache action=flushdisable",
       "Corvex C400i in Slot 1 (sn: "},
      {"led-lab.json", 2, "0x6E", "ctrl slot=3 modify clearconfigdata forced",
       "physicaldrive 1I:1:1 was cleared; physicaldrive 1I:1:2 was left as it was."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology);
    const json before = Saved();
    json fault = Refused(c.fault, 0, 1);
    if (std::string(c.fault) == "0x6E") fault["after"] = 1;
    SetFaults(c.controller, json::array({fault}));
    EXPECT_EQ(1, Run(c.command));
    EXPECT_NE(std::string::npos, Flat().find(c.told)) << m_output;
    if (std::string(c.command).rfind("ctrl all", 0) == 0) {
      const std::string flat = Flat();
      const size_t heading = flat.find(c.told);
      const size_t error = flat.find("Error: This command did not complete properly", heading);
      EXPECT_LT(error, flat.find("Corvex C400i in Slot", heading + 1)) << m_output;
    }
    EXPECT_NE(Saved()["controllers"], json(before["controllers"])) << "something was changed, as told";
  }
}

TEST_F(ChangeLeftBehindTest, ASettingTheControllerCouldNotReportIsThatReadsErrorBeforeAnyChange) {
  for (const char* command : {"ctrl slot=0 modify rebuildmode=manual", "ctrl slot=0 modify rebuildpriority=high"}) {
    SCOPED_TRACE(command);
    UseTopology("controller-modes.json");
    SetFaults(0, json::array({Refused("0x64")}));
    EXPECT_EQ(1, Run(command));
    EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
    EXPECT_EQ(0u, Count(0x63, true)) << "nothing sent";
  }
}

// A bypass refused part way undoes nothing: a refused record write stops
// the writes after it, a record that cannot be read (the sixth 0x50 of the
// run is the change's first) is skipped and the other drive still takes
// the bypass. Each time the command fails and names what it left changed,
// the caching it turned off on both drives included.
TEST_F(ChangeLeftBehindTest, ABypassRefusedPartWayNamesWhatItLeftChanged) {
  const struct {
    json fault;
    const char* told;
    bool bypass[2];  // logical drives 1 and 2 saved with the bypass
  } cases[] = {
      {Refused("0x51", 0, 1),
       "configuration. The caching setting of logicaldrive 1 was changed; the caching setting of logicaldrive 2 was "
       "changed.",
       {false, false}},
      {Refused("0x51", 1, 1),
       "logicaldrive 1 was changed; the caching setting of logicaldrive 1 was changed; the caching setting of "
       "logicaldrive 2 was changed.",
       {true, false}},
      {Refused("0x50", 6, 1),
       "logicaldrive 2 was changed; the caching setting of logicaldrive 1 was changed; the caching setting of "
       "logicaldrive 2 was changed.",
       {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    UseTopology("cache-lab.json");
    SetFaults(0, json::array({c.fault}));
    EXPECT_EQ(1, Run("ctrl slot=0 array a modify ssdflintpath=enable"));
    const std::string text = qmvlk_test::Unwrapped(m_output);
    EXPECT_NE(std::string::npos, text.find("Error: ")) << m_output;
    EXPECT_NE(std::string::npos, text.find(c.told)) << m_output;
    const json saved = Saved();
    for (int k = 0; k < 2; ++k) {
      const json& drive = saved["controllers"][0]["arrays"][0]["logicalDrives"][k];
      EXPECT_TRUE(drive.value(json::json_pointer("/details/cacheDisabled"), false)) << drive.dump();
      EXPECT_EQ(c.bypass[k], drive.value(json::json_pointer("/details/ioBypass"), false)) << drive.dump();
    }
  }
}

// A drive failed while the controller's write cache was flushed and
// disabled for it: when the controller does not enable the cache again,
// that refusal is reported and the command fails; the saved controller
// shows the drive failed and the cache disabled.
TEST_F(ChangeLeftBehindTest, ACacheNotEnabledAgainAfterADriveWasFailedFailsTheCommand) {
  UseTopology("cache-lab.json");
  SetFaults(0, json::array({Refused("0xC2", 1, 1)}));
  EXPECT_EQ(1, Run("ctrl slot=0 pd 1I:1:1 modify failpd forced"));
  EXPECT_NE(std::string::npos, Flat().find("Error: ")) << m_output;
  EXPECT_EQ(std::string::npos, Flat().find("could not be enabled again")) << m_output;
  json saved = Saved();
  EXPECT_TRUE(FindDrive(Controller(saved), "1I:1:1")->value("failed", false));
  EXPECT_NE(0, Controller(saved)["information"].value(json::json_pointer("/cache/flags"), 0));
}

}  // namespace
