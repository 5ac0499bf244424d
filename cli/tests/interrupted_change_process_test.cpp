// The built tool interrupted by SIGINT, SIGTERM or SIGHUP in the middle of
// a change, on copies of the bundled topologies: it undoes what the
// change had done (a paused controller is resumed), removes its temporary
// files, says what was done and what was left, and ends with the signal's
// number. The signals come from the simulated controller as a chosen
// command arrives (a "signal" fault), so each lands at a known point, and
// once from outside, at a moment of the run.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

struct Signal {
  const char* name;
  int number;
};
const Signal kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

class InterruptedChangeTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // A signal as the after+1st command of opcode reaches the first
  // controller.
  static json SignalAt(const char* opcode, int after, const char* signal) {
    return {{"opcode", opcode}, {"signal", signal}, {"after", after}, {"count", 1}};
  }
  void SetFaults(int controller, const json& faults) {
    json topology = Saved();
    topology["controllers"][controller]["faults"] = faults;
    Save(topology);
  }
  // The saved topology without its faults (their counters change as they
  // fire) and the background activity the simulator notes once a pause
  // came (read by Activity).
  json SavedState() const {
    json topology = Saved();
    for (json& controller : topology["controllers"]) {
      controller.erase("faults");
      if (controller.contains("information")) controller["information"].erase("backgroundActivity");
    }
    return topology;
  }
  std::string Flat() const { return qmvlk_test::Unwrapped(m_output); }
  // The bundled topology name, as the repository holds it.
  static json Bundled(const char* name) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    return json::parse(in);
  }
  // Files the run left in the scratch directory beside those it was given.
  std::vector<std::string> HiddenFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
      const std::string name = entry.path().filename();
      if (name[0] == '.' || name.find(".json.") != std::string::npos) names.push_back(name);
    }
    return names;
  }
  // A copy of the bundled controller image made size bytes long, the rest
  // zeros (a sparse file: it takes no room on the disk).
  std::string LongImage(std::size_t size) {
    const std::string path = m_dir.file("long.bin");
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/ctrl-170.bin", path,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, size);
    return path;
  }
  // Whether the first controller of topology is paused, as the simulator
  // saved it.
  static bool Paused(const json& topology) {
    const json pointer = topology.value(json::json_pointer("/controllers/0/information/backgroundActivity/paused"), false);
    return pointer.is_boolean() && pointer.get<bool>();
  }
};

TEST_F(InterruptedChangeTest, AFlashInterruptedAtAnyPointResumesTheControllerAndLeavesItsFirmware) {
  // The pause itself, the first segment, a later one: the controller was
  // paused at each, and is resumed.
  const struct Point {
    const char* opcode;
    int after;
  } points[] = {{"0x98", 0}, {"0xD2", 0}, {"0xD2", 9}};
  for (const Signal& signal : kSignals) {
    for (const Point& point : points) {
      SCOPED_TRACE(std::string(signal.name) + " at " + point.opcode + " after " + std::to_string(point.after));
      UseTopology("flash-lab.json");
      LongImage(64 * 16384);
      const json before = SavedState();
      SetFaults(0, json::array({SignalAt(point.opcode, point.after, signal.name)}));
      EXPECT_EQ(signal.number, Run("ctrl slot=0 flash file=long.bin forced"));
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name +
                            ": background activity on Corvex C400i in Slot 0 (Embedded) was resumed."))
          << m_output;
      EXPECT_EQ(std::string::npos, m_output.find("Done")) << m_output;
      EXPECT_EQ(0u, WithOpcode(0xF7).size());
      ASSERT_FALSE(WithOpcode(0x99).empty());
      // As the controller keeps it: running, on the firmware it had.
      EXPECT_EQ(before.dump(), SavedState().dump());
      EXPECT_FALSE(Paused(Saved()));
    }
  }
}

TEST_F(InterruptedChangeTest, ASignalFromOutsideDuringAFlashEndsItTheSameWay) {
  UseTopology("flash-lab.json");
  LongImage(4096 * 16384);
  const json before = SavedState();
  // No command log: the thousands of segments would fill it for nothing.
  qmvlk_test::Child child(QMVLKCLI_PATH, qmvlk_test::CommandWords("ctrl slot=0 flash file=long.bin forced"),
                          {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=", "OZTCLI="}, "", m_dir.path());
  // Sent once the controller is paused (the simulator saves that at once)
  // and the segments flow.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool flowing = false;
  while (!flowing && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const json saved = json::parse(qmvlk_test::ReadFile(m_topology), nullptr, false);
    flowing = saved.is_object() && Paused(saved);
  }
  ASSERT_TRUE(flowing);
  ::kill(child.pid(), SIGINT);
  EXPECT_EQ(SIGINT, child.Wait());
  m_output = child.output();
  EXPECT_NE(std::string::npos,
            Flat().find("Error: The command was interrupted by SIGINT: background activity on Corvex C400i in Slot 0 "
                        "(Embedded) was resumed."))
      << m_output;
  EXPECT_EQ(before.dump(), SavedState().dump());
  EXPECT_FALSE(Paused(Saved()));
  EXPECT_TRUE(HiddenFiles().empty());
}

TEST_F(InterruptedChangeTest, ADeletionInterruptedBeforeItsRemovalSaysTheBootVolumeWasClearedAndOneAfterSaysWhatItDid) {
  struct Case {
    const char* opcode;  // the signal comes as this command arrives
    bool removed;
    const char* told;
  } const cases[] = {
      // The boot volume entry was cleared: it stays so, told. The drive,
      // whose blocks hold no signature, had nothing written.
      {"0x63", false,
       ": the boot volume setting of Corvex C400i in Slot 2 was changed; logicaldrive 3 was left as it was."},
      // The removal was taken: nothing puts it back.
      {"0x51", true,
       ": logicaldrive 3 was deleted; the boot volume setting of Corvex C400i in Slot 2 was changed."},
  };
  for (const Signal& signal : kSignals) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(signal.name) + " at " + c.opcode);
      UseTopology("two-arrays.json");
      ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary")) << m_output;
      const json before = SavedState();
      SetFaults(0, json::array({SignalAt(c.opcode, 0, signal.name)}));
      EXPECT_EQ(signal.number, Run("ctrl slot=2 ld 3 delete forced"));
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      json saved = Saved();
      const std::string boot = Controller(saved)["information"]["parameters"]["primaryBootVolume"];
      EXPECT_EQ(std::string(32, '0'), boot);
      if (c.removed) {
        EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 2));
      } else {
        json expected = before;
        json is = SavedState();
        Controller(expected)["information"]["parameters"].erase("primaryBootVolume");
        Controller(is)["information"]["parameters"].erase("primaryBootVolume");
        EXPECT_EQ(expected.dump(), is.dump());
      }
    }
  }
}

// A signal that comes with a write no change under way covers waits for the
// controller's answer: the words then say, by the device's name, that the
// controller took the write, as the saved state shows, and nothing of the
// run is left beside the topology.
TEST_F(InterruptedChangeTest, ASignalWithAWriteOfNoChangeUnderWaySaysByNameThatTheControllerTookIt) {
  struct Case {
    const char* command;
    const char* opcode;  // the signal comes as the first of these arrives
    const char* told;
    const char* key;  // the saved controller's setting the write changed
  } const cases[] = {
      {"ctrl slot=2 modify rebuildpriority=high", "0x63", " as it ended: Corvex C400i in Slot 2 was changed.",
       "/information/parameters/rebuildPriority"},
      {"ctrl slot=2 modify expandpriority=high", "0x63", " as it ended: Corvex C400i in Slot 2 was changed.",
       "/information/parameters/expandPriority"},
  };
  for (const Signal& signal : kSignals) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(signal.name) + " " + c.command);
      UseTopology("two-arrays.json");
      SetFaults(0, json::array({SignalAt(c.opcode, 0, signal.name)}));
      json start = SavedState();
      const json before = Controller(start).value(json::json_pointer(c.key), json());
      EXPECT_EQ(signal.number, Run(c.command));
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      json saved = SavedState();
      EXPECT_NE(before, Controller(saved).value(json::json_pointer(c.key), json()));
      EXPECT_TRUE(HiddenFiles().empty());
    }
  }
}

// An interruption after the controller took part of a change names each
// device it left changed, in the names the devices had when the command
// started, and the devices it made as the controller shows them now.
TEST_F(InterruptedChangeTest, EveryChangeAnInterruptionLeavesIsNamed) {
  struct Case {
    const char* topology;
    int controller;  // the index of the command's controller
    const char* command;
    const char* opcode;  // the signal comes as the after+1st of these arrives
    int after;
    const char* told;
    // What the saved controller shows of the change.
    bool (*saved)(const json& controller);
    // Made of the bundled topology before the run, when given.
    void (*edit)(json& topology) = nullptr;
  } const cases[] = {
      // The new array's logical drive was taken before its signature.
      {"create-lab.json", 0, "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", "0xC0", 0,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // The signature written and the caching set as the command ended:
      // the new array and logical drive stay and are named.
      {"create-lab.json", 0, "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", "0x30", 0,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // The controller's settings being sent again after its first drive
      // was read in: the new array and logical drive stay and are named.
      {"create-lab.json", 0, "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", "0xC0", 1,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // A labelled logical drive on an array that was there: only the new
      // logical drive is named, whether the label was taken or not.
      {"single-controller.json", 0, "ctrl slot=0 array A create type=ld size=16 raid=0 logicaldrivelabel=nightly",
       "0x51", 0, ": logicaldrive 2 was created.",
       [](const json& c) { return c["arrays"][0]["logicalDrives"].size() == 2; }},
      {"single-controller.json", 0, "ctrl slot=0 array A create type=ld size=16 raid=0 logicaldrivelabel=nightly",
       "0x57", 0, ": logicaldrive 2 was created.",
       [](const json& c) { return c["arrays"][0]["logicalDrives"].size() == 2; }},
      // An array moving onto new drives, one logical drive moved: the
      // array and that drive are named by the names they had, the drive
      // still to move is told as left, and the arrays after it, lettered
      // anew by the part still to move, by their letters now.
      {"transform-lab.json", 0, "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced", "0x54", 0,
       ": array B and logicaldrive 2 were changed; array C was lettered anew: it is now array D; array D was lettered "
       "anew: it is now array E; logicaldrive 3 was left as it was.",
       [](const json& c) { return c["arrays"].size() == 5; }},
      {"transform-lab.json", 0, "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced", "0x54", 1,
       " as it ended: array B, logicaldrive 2 and logicaldrive 3 were changed.",
       [](const json& c) { return c["arrays"].size() == 4 && c["arrays"][1]["dataDrives"][0] == "2I:1:11"; }},
      // One RAID 0 array made of three: those laid out and not yet made
      // are not named.
      {"create-lab.json", 0, "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3", "0x51", 0,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // An SSD cache pairing interrupted once the cache ratio was set, and
      // one taken whole: the new cache array and its logical drive are
      // named, the cache ratio, which stays, and the volume paired. The
      // first cache set is the caching drive's own accelerator.
      {"ssd-caching-lab.json", 0,
       "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced", "0xC0", 1,
       ": array C and logicaldrive 3 were created; the cache ratio of Corvex C400i in Slot 0 (Embedded) was changed.",
       [](const json& c) { return c["arrays"].size() == 3; }},
      {"ssd-caching-lab.json", 0,
       "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced", "0xC0", 2,
       ": logicaldrive 1 was changed; array C and logicaldrive 3 were created; the cache ratio of Corvex "
       "C400i in Slot 0 (Embedded) was changed.",
       [](const json& c) { return c["arrays"].size() == 3; }},
      // Under controller all each controller's devices are told after its
      // name: slot 2 was done before the signal came on slot 4 (slots 1
      // and 3, which refuse the drives they hold, taken out).
      {"create-lab.json", 1, "ctrl all create type=ld drives=allunassigned raid=0", "0x51", 0,
       ": Corvex C400i in Slot 4: array A and logicaldrive 1 were created. Corvex C400i in Slot 2: array A and "
       "logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; },
       [](json& t) {
         json kept = json::array();
         for (const json& controller : t["controllers"])
           if (controller["slot"] == 2 || controller["slot"] == 4) kept.push_back(controller);
         t["controllers"] = kept;
       }},
      // Both drives cleared, the second as the command ended: it is told.
      {"led-lab.json", 2, "ctrl slot=3 modify clearconfigdata forced", "0x6E", 1,
       " as it ended: physicaldrive 1I:1:1 and physicaldrive 1I:1:2 were changed.",
       [](const json& c) {
         // Both drives hold no configuration data and are shown to the host.
         for (int drive : {0, 1}) {
           const json& details = c["physicalDrives"][drive].value("details", json::object());
           if (details.value(json::json_pointer("/ris/valid"), true) || details.value("maskedFromHost", false))
             return false;
         }
         return true;
       }},
      // The first volume of the array deleted, the signal before the
      // second's removal: the second, whose blocks hold no signature, had
      // nothing written and is told as left, not as put back.
      {"two-arrays.json", 0, "ctrl slot=2 array B delete forced", "0x64", 2,
       ": logicaldrive 3 was deleted; logicaldrive 2 was left as it was.",
       [](const json& c) {
         return c["arrays"][1]["logicalDrives"].size() == 1 && c["arrays"][1]["logicalDrives"][0]["number"] == 1;
       }},
      // The volume's cache pair broken: its cache logical drive stays,
      // unpaired.
      {"delete-lab.json", 0, "ctrl slot=1 ld 6 delete forced", "0xC0", 0,
       ": logicaldrive 6 lost its SSD cache: the cache pair was broken, and the controller cannot pair it again; "
       "logicaldrive 8 was unpaired from the volume it cached.",
       [](const json& c) { return c["arrays"].size() == 5; }},
      // The volume, its cache logical drive and its array deleted: the
      // cache array after it now has the removed array's letter.
      {"delete-lab.json", 0, "ctrl slot=1 ld 6 delete forced", "0x51", 1,
       ": logicaldrive 6 and logicaldrive 8 were deleted; array D was removed; array E was lettered anew: it is now "
       "array D.",
       [](const json& c) { return c["arrays"].size() == 4; }},
      // The last logical drive's caching turned off as the command ended
      // took the controller's cache off with it.
      {"cache-lab.json", 0, "ctrl slot=0 ld all modify arrayaccelerator=disable forced", "0xC0", 2,
       " as it ended: the caching setting of logicaldrive 1 was changed; the caching setting of logicaldrive 2 was "
       "changed; the caching setting of logicaldrive 3 was changed; the caching setting of Corvex C400i in Slot 0 "
       "(Embedded) was changed.",
       [](const json& c) { return c["information"]["cache"].value("disableFlag", 0) == 1; }},
      // The first logical drive split: the second holds a pending split,
      // and the broken-off copy is named by its array and its number.
      {"split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced", "0x5E", 0,
       ": array A was changed; logicaldrive 1 was split, but its broken-off copy is not marked as its backup; "
       "logicaldrive 2 was left with its split pending; array C and logicaldrive 4 were made of the "
       "drives split off; array C was created.",
       [](const json& c) { return c["arrays"].size() == 3; }},
      // A first encryption set-up interrupted once the crypto password was
      // set is returned to its factory state; one interrupted at its last
      // write, the mode, is complete and named.
      {"encryption-lab.json", 2,
       "ctrl slot=3 enableencryption encryption=on localkeymanagermode=on masterkey=LabKey-0001 password=Lab#Setup1",
       "0x1E", 14, ": Corvex C400i in Slot 3 was put back as it was.",
       [](const json& c) {
         return !c.value(json::json_pointer("/information/encryption/cryptoPassword"), json()).is_object();
       }},
      {"encryption-lab.json", 2,
       "ctrl slot=3 enableencryption encryption=on localkeymanagermode=on masterkey=LabKey-0001 password=Lab#Setup1",
       "0x1E", 17, " as it ended: encryption of Corvex C400i in Slot 3 was set up.",
       [](const json& c) { return c.value(json::json_pointer("/information/encryption/enabled"), false); }},
      // The one-step set-up: put back while no drive is being encrypted (here
      // at its local key); once the first encode is taken, the set-up stays
      // for that drive's key, and the next drive was never sent one.
      {"encryption-lab.json", 2, "ctrl slot=3 expresslocalencryption forced", "0x1E", 16,
       ": Corvex C400i in Slot 3 was put back as it was.",
       [](const json& c) {
         return !c.value(json::json_pointer("/information/encryption/localKey"), json()).is_object();
       }},
      {"encryption-lab.json", 2, "ctrl slot=3 expresslocalencryption forced", "0x1E", 20,
       ": logicaldrive 1 was put under encryption: its data is being encrypted; encryption of Corvex C400i in Slot 3 "
       "was set up; logicaldrive 2 was left as it was.",
       [](const json& c) {
         const json::json_pointer flags("/details/encryptionFlags");
         return c["arrays"][0]["logicalDrives"][0].value(flags, 0) == 1 &&
                c["arrays"][1]["logicalDrives"][0].value(flags, 0) == 0;
       }},
      // A master key taken cannot be read back: it is named; encryption
      // turned on as the command ended is named with it.
      {"encryption-lab.json", 6,
       "ctrl slot=7 modify encryption=on eula=yes masterkey=LabLocalKey01 user=crypto password=Crypto#Lab1", "0x1E",
       32, ": the master key of Corvex C400i in Slot 7 was set.",
       [](const json& c) { return !c.value(json::json_pointer("/information/encryption/enabled"), false); }},
      {"encryption-lab.json", 6,
       "ctrl slot=7 modify encryption=on eula=yes masterkey=LabLocalKey01 user=crypto password=Crypto#Lab1", "0x1E",
       50, " as it ended: the master key of Corvex C400i in Slot 7 was set; encryption of Corvex C400i in Slot 7 was "
       "turned on.",
       [](const json& c) { return c.value(json::json_pointer("/information/encryption/enabled"), false); }},
  };
  for (const Case& c : cases) {
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(c.command) + ": " + signal.name + " at " + c.opcode);
      UseTopology(c.topology, c.edit);
      SetFaults(c.controller, json::array({SignalAt(c.opcode, c.after, signal.name)}));
      EXPECT_EQ(signal.number, Run(c.command)) << m_output;
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      EXPECT_TRUE(c.saved(Saved()["controllers"][c.controller])) << Saved()["controllers"][c.controller].dump();
    }
  }
}

// Whether the index-th drive of the first controller is saved with its
// sanitize under way.
template <int index>
bool SanitizeStarted(const json& topology) {
  return topology["controllers"][0]["physicalDrives"][index].value(json::json_pointer("/details/sanitize/state"),
                                                                    std::string()) == "inProgress";
}

// A signal that comes once the command's last write was taken, while the
// controller is read again or the words are printed, names what the
// command did, as the saved topology shows it: the changes completed, a
// single write of a device, and under controller all each controller done
// before the signal, after the words it printed.
TEST_F(InterruptedChangeTest, ASignalAfterTheLastWriteNamesWhatTheCommandDid) {
  struct Case {
    const char* topology;
    int controller;  // the index of the fault's controller
    const char* command;
    const char* opcode;  // the signal comes as the after+1st of these is answered
    int after;
    const char* told;
    bool (*saved)(const json& topology);
    void (*edit)(json& topology) = nullptr;
    // When given, the signal comes as the after+1st SCSI command opcode
    // (CDB byte 0) to this device is answered.
    const char* device = nullptr;
  } const cases[] = {
      // The array moved whole onto its new drives: nothing is read after
      // the move, so the signal comes as its last write is answered.
      {"transform-lab.json", 0, "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced", "0x54", 1,
       " as it ended: array B, logicaldrive 2 and logicaldrive 3 were changed.",
       [](const json& t) { return t["controllers"][0]["arrays"][1]["dataDrives"][0] == "2I:1:11"; }},
      // A label, a drive failed, a boot volume: one write each, no change
      // record of the operation's own. None of them is read again after
      // its write: the signal comes as the write is answered.
      {"logical-drive-states.json", 0, "ctrl slot=0 ld 1 modify logicaldrivelabel=nightly", "0x57", 0,
       " as it ended: logicaldrive 1 was changed.",
       [](const json& t) { return t.dump().find("nightly") != std::string::npos; }},
      {"actions-lab.json", 0, "ctrl slot=0 pd 1I:1:3 modify failpd forced", "0xF1", 0,
       " as it ended: physicaldrive 1I:1:3 was changed.",
       [](const json& t) { return t["controllers"][0]["physicalDrives"][2].dump() != Bundled("actions-lab.json")["controllers"][0]["physicalDrives"][2].dump(); }},
      {"two-arrays.json", 0, "ctrl slot=2 ld 1 modify bootvolume=primary", "0x63", 0,
       " as it ended: Corvex C400i in Slot 2 was changed.",
       [](const json& t) {
         return t["controllers"][0]["information"]["parameters"].value("primaryBootVolume", std::string(32, '0')) !=
                std::string(32, '0');
       }},
      // The write policy is the cache pair's: both its logical drives.
      {"logical-drive-states.json", 0, "ctrl slot=0 ld 4 modify writepolicy=writethrough", "0xC0", 0,
       " as it ended: logicaldrive 4 and logicaldrive 5 were changed.",
       [](const json& t) { return t.dump() != Bundled("logical-drive-states.json").dump(); }},
      // The renumber swaps two logical drives with one write: it is told
      // as done, each drive by the name it has now, and their arrays,
      // lettered by those numbers, by their letters now. Nothing is read
      // after the write: the signal comes as it is answered.
      {"logical-drive-states.json", 0, "ctrl slot=0 ld 3 modify number=1", "0x56", 0,
       " as it ended: logicaldrive 3 was renumbered: it is now logicaldrive 1; logicaldrive 1 was renumbered: it is "
       "now logicaldrive 3; array C was lettered anew: it is now array A; array A was lettered anew: it is now array "
       "C.",
       // The volume that was logical drive 3 (on the third array) is
       // logical drive 1 now, the one that was 1 is 3.
       [](const json& t) {
         const json& arrays = t["controllers"][0]["arrays"];
         return arrays[2]["logicalDrives"][0].value("number", -1) == 0 && arrays[0]["logicalDrives"][0].value("number", -1) == 2;
       },
       [](json& t) {
         json& c = t["controllers"][0];
         c["information"]["identify"]["yetMoreFlags"] = "0x18520214";
         for (json& array : c["arrays"])
           for (json& drive : array["logicalDrives"])
             if (drive.contains("details")) drive["details"].erase("ssdCaching");
       }},
      // A password the controller took.
      {"encryption-lab.json", 0,
       "ctrl slot=1 setpasswd suser=user spassword=Fresh#Pass9 user=crypto password=Crypto#Lab1 forced", "0x11", 3,
       " as it ended: Corvex C400i in Slot 1 was changed.",
       [](const json& t) {
         return t["controllers"][0]["information"]["encryption"].dump() !=
                Bundled("encryption-lab.json")["controllers"][0]["information"]["encryption"].dump();
       }},
      // A mode switch pending until the controller's restart and a rebuild
      // mode, each at its write (neither reads anything after it): the
      // controller by its heading.
      {"controller-modes.json", 1, "ctrl slot=1 modify hbamode=on forced", "0x63", 0,
       " as it ended: Corvex C400i in Slot 1 was changed.",
       [](const json& t) {
         return t["controllers"][1]["information"].value(json::json_pointer("/parameters/nvramFlags"), -1) == 12;
       }},
      {"controller-modes.json", 2, "ctrl slot=3 modify raidmode=on forced", "0x63", 0,
       " as it ended: Corvex H240 in Slot 3 (HBA Mode) was changed.",
       [](const json& t) {
         return t["controllers"][2]["information"].value(json::json_pointer("/parameters/nvramFlags"), -1) == 0;
       }},
      {"controller-modes.json", 0, "ctrl slot=0 modify rebuildmode=manual", "0x63", 0,
       " as it ended: Corvex C400i in Slot 0 (Embedded) was changed.",
       [](const json& t) {
         return t["controllers"][0]["information"].value(json::json_pointer("/parameters/moreConfigFlags"), 0) == 4;
       }},
      // One drive's configuration data, at its clear.
      {"led-lab.json", 2, "ctrl slot=3 pd 1I:1:1 modify clearconfigdata forced", "0x6E", 0,
       " as it ended: physicaldrive 1I:1:1 was changed.",
       [](const json& t) {
         const json& details = t["controllers"][2]["physicalDrives"][0]["details"];
         return !details.contains("maskedFromHost") && details.value(json::json_pointer("/ris/valid"), true) == false;
       }},
      // A sanitize the drive runs itself: at the SANITIZE of a SAS drive,
      // at the SANITIZE DEVICE passed through to a SATA one (its sixth
      // command). The drive is not read again after either.
      {"erase-lab.json", 0, "ctrl slot=0 pd 1I:1:10 modify erase erasepattern=overwrite unrestricted=on forced", "0x48",
       0, " as it ended: physicaldrive 1I:1:10 was changed.", SanitizeStarted<5>, nullptr, "1I:1:10"},
      {"erase-lab.json", 0, "ctrl slot=0 pd 1I:1:12 modify erase erasepattern=block unrestricted=off forced", "0x85", 5,
       " as it ended: physicaldrive 1I:1:12 was changed.", SanitizeStarted<7>, nullptr, "1I:1:12"},
      // A rekey over every controller, one run after one login: slot 2,
      // the only one that offers it, took it with the signal.
      {"encryption-lab.json", 1, "ctrl slot=2 login user=crypto password=Crypto#Lab2 ; ctrl all rekey forced", "0x1E",
       68, ": Corvex C400i in Slot 2 was changed.",
       [](const json& t) { return t["controllers"][1]["information"]["encryption"].contains("rekeys"); }},
      // Under controller all slot 0 took its setting before slot 1 took
      // its own with the signal (the order "ctrl all show" lists them):
      // both are told, after the headings printed; slot 3 was never
      // reached.
      {"cache-lab.json", 1, "ctrl all modify surfacescanmode=idle surfacescandelay=5", "0x60", 0,
       ": Corvex C400i in Slot 0 (Embedded) was changed. Corvex C400i in Slot 1 was changed.",
       [](const json& t) {
         return t["controllers"][0]["information"]["parameters"].value("surfaceDelay", 0) == 50 &&
                t["controllers"][1]["information"]["parameters"].value("surfaceDelay", 0) == 50 &&
                !t["controllers"][2].value("information", json::object()).contains("parameters");
       }},
  };
  for (const Case& c : cases) {
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(c.command) + ": " + signal.name + " at " + c.opcode + " after " + std::to_string(c.after));
      UseTopology(c.topology, c.edit);
      json fault = SignalAt(c.opcode, c.after, signal.name);
      if (c.device != nullptr) {
        fault.erase("opcode");
        fault["scsiOpcode"] = c.opcode;
        fault["device"] = c.device;
      }
      SetFaults(c.controller, json::array({fault}));
      EXPECT_EQ(signal.number, Run(c.command)) << m_output;
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      EXPECT_EQ(std::string::npos, m_output.find("Done")) << m_output;
      EXPECT_TRUE(c.saved(Saved())) << Saved().dump();
    }
  }
  // The headings printed before the signal are on the output, before the
  // words of the interruption (the last case's, under controller all).
  const std::size_t heading = m_output.find("Corvex C400i in Slot 3");
  EXPECT_LT(heading, m_output.find("Error: The command was interrupted")) << m_output;
}

// A signal that comes again while the first one's undo runs lets the undo
// end and then ends the run; one that comes once the undo is done, while
// the controllers are read again, ends it at once. Either way the words
// name what the undo left, in the names the devices had when the command
// began, as the saved topology shows it.
TEST_F(InterruptedChangeTest, ASignalThatComesAgainEndsTheRunNamingWhatTheUndoLeft) {
  struct Case {
    const char* topology;
    const char* setup;
    const char* command;
    json faults;  // the second signal's fault first: a fault that fires stops the count of those after it
    const char* told;
    // What the saved topology shows against the one before the command.
    bool (*saved)(const json& before, const json& after);
  } const cases[] = {
      // The first at the move's first re-layout write, again as the
      // controllers are read after it: the logical drive moved stays so.
      {"transform-lab.json", nullptr, "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced",
       json::array({SignalAt("0x50", 11, "SIGTERM"), SignalAt("0x54", 0, "SIGINT")}),
       "Error: The command was interrupted by SIGINT, and by SIGTERM again before what it left was read again; in "
       "the names the devices had when it began: array B and logicaldrive 2 were changed; logicaldrive 3 was left "
       "as it was.",
       [](const json& before, const json& after) {
         // Logical drive 2 lies on the part of array B moved onto the new
         // drives, logical drive 3 on array B's drives as before (its
         // offset behind logical drive 2's 100,000,000 blocks a drive is
         // written out now).
         const json& was = before["controllers"][0]["arrays"][1];
         json third = was["logicalDrives"][1];
         third["dataOffset"] = 100000000;
         bool moved = false;
         bool left = false;
         for (const json& array : after["controllers"][0]["arrays"]) {
           moved = moved || (array.value("movedFrom", "") == "B" && array["dataDrives"][0] == "2I:1:11" &&
                             array["logicalDrives"].size() == 1 && array["logicalDrives"][0]["number"] == 1);
           left = left || (array.value("id", "") == "B" && array["dataDrives"] == was["dataDrives"] &&
                           array["logicalDrives"].size() == 1 && array["logicalDrives"][0] == third);
         }
         return moved && left;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology);
    if (c.setup != nullptr) {
      ASSERT_EQ(0, Run(c.setup)) << m_output;
    }
    const json before = SavedState();
    SetFaults(0, c.faults);
    EXPECT_EQ(SIGINT, Run(c.command)) << m_output;
    EXPECT_NE(std::string::npos, Flat().find(c.told)) << m_output;
    EXPECT_TRUE(c.saved(before, SavedState())) << json::diff(before, SavedState()).dump();
    EXPECT_TRUE(HiddenFiles().empty());
  }
}

// The old crypto officer password cannot be written back: a new one the
// controller took is named, whether the signal came with the request, with
// the check of the new password or while the controller is read again
// after; before the request nothing changed. The secrets are in no word.
TEST_F(InterruptedChangeTest, ARecoveredPasswordTheControllerTookIsNamed) {
  const struct Case {
    int after;  // the signal as the after+1st encryption request is answered
    bool taken;
  } cases[] = {
      {23, false},  // a request before the recovery request
      {24, true},   // the recovery request
      {25, true},   // the check of the new password
      {27, true},   // the re-read after the change
      {40, true},
  };
  for (const Case& c : cases) {
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(signal.name) + " after " + std::to_string(c.after));
      UseTopology("encryption-lab.json");
      ASSERT_EQ(0, Run("ctrl slot=2 setrecoveryparams question=Which-pet-is-ours? answer=Rex#1234-Harbour-77 "
                       "user=crypto password=Crypto#Lab2"))
          << m_output;
      const json before = Saved()["controllers"][1]["information"]["encryption"]["cryptoPassword"];
      SetFaults(1, json::array({SignalAt("0x1E", c.after, signal.name)}));
      EXPECT_EQ(signal.number, Run("ctrl slot=2 recoverpassword answer=Rex#1234-Harbour-77 password=Newpass#12"))
          << m_output;
      const std::string told =
          c.taken ? std::string("Error: The command was interrupted by ") + signal.name +
                        " as it ended: the crypto officer password of Corvex C400i in Slot 2 was set."
                  : std::string("Error: The command was interrupted by ") + signal.name + ".";
      EXPECT_NE(std::string::npos, Flat().find(told)) << m_output;
      EXPECT_EQ(c.taken, before != Saved()["controllers"][1]["information"]["encryption"]["cryptoPassword"]);
      for (const char* secret : {"Rex#1234-Harbour-77", "Newpass#12"})
        EXPECT_EQ(std::string::npos, m_output.find(secret)) << m_output;
    }
  }
}

// A RAID 0 array refused after the controller took the arrays made
// before it takes them off again. A signal during that clean-up is taken once it is
// done: the controller holds what it held before, and the words name no
// device the command made and took off again (nor its raw id).
TEST_F(InterruptedChangeTest, ACreationsCleanUpInterruptedEndsWithWhatItMadeGoneAndUnnamed) {
  struct Case {
    const char* topology;
    const char* command;
    json refused;       // the step whose refusal starts the clean-up
    const char* opcode;  // the signal comes as the after+1st of these reaches the fault
    int after;
  } const cases[] = {
      // The third RAID 0 array refused: the two made go, the signal at
      // the first deletion and at the second.
      {"create-lab.json", "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3",
       {{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 2}, {"count", 1}}, "0x51", 2},
      {"create-lab.json", "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3",
       {{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 2}, {"count", 1}}, "0x51", 3},
  };
  for (const Case& c : cases) {
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(c.command) + ": " + signal.name + " at " + c.opcode + " after " + std::to_string(c.after));
      UseTopology(c.topology);
      const json before = SavedState();
      SetFaults(0, json::array({c.refused, SignalAt(c.opcode, c.after, signal.name)}));
      EXPECT_EQ(signal.number, Run(c.command)) << m_output;
      EXPECT_NE(std::string::npos, Flat().find(std::string("Error: The command was interrupted by ") + signal.name +
                                               " as it ended; the words above say what it did."))
          << m_output;
      EXPECT_EQ(std::string::npos, m_output.find("AC:")) << m_output;
      EXPECT_EQ(std::string::npos, m_output.find("created")) << m_output;
      // The count of volumes the controller made names the next one; no
      // configuration holds it.
      json after = SavedState();
      for (json& controller : after["controllers"]) controller.erase("logicalDrivesMade");
      EXPECT_TRUE(before == after) << json::diff(before, after).dump();
    }
  }
}

// What a flash, a rescan or a collection of the controller logs leaves
// cannot be undone: an interruption names each device by what it took or
// gave up, and says the controller was resumed.
TEST_F(InterruptedChangeTest, AnInterruptionNamesWhatAFlashARescanOrALogCollectionLeft) {
  struct Case {
    const char* topology;
    int controller;  // the controller of the fault; every controller stays
    const char* command;
    json fault;  // its signal is filled in
    const char* told;
    // What the saved controller shows.
    bool (*saved)(const json& controller);
    // Changes the bundled topology first, when given.
    void (*edit)(json& topology) = nullptr;
  } const cases[] = {
      // The image taken, and the signal as the resume is answered.
      {"flash-lab.json", 0, "ctrl slot=0 flash file=ctrl-170.bin forced", {{"opcode", "0x99"}},
       ": Corvex C400i in Slot 0 (Embedded) took the new firmware image: it runs it after its next restart; "
       "background activity on Corvex C400i in Slot 0 (Embedded) was resumed.",
       [](const json& c) { return c["information"]["flash"].value("pendingVersion", "") == "1.70"; }},
      // The last piece of a SEP's image, which it activates at once: the
      // revision it reports now is named, and the controller whose
      // activity the flash paused.
      {"sep-flash-lab.json", 0, "ctrl slot=0 sep 15872 flash file=sep-m7.bin forced",
       {{"scsiOpcode", "0x3B"}, {"device", "15872"}, {"after", 2}},
       ": Enclosure SEP (Vendor ID CORVEX, Model CVX EP7 12G) 15872 on Corvex C400i in Slot 0 (Embedded) was "
       "flashed: it reports revision 2.10, where it reported 2.00 before; background activity on Corvex C400i in "
       "Slot 0 (Embedded) was resumed.",
       [](const json& c) { return c["enclosures"][0]["sep"].value("revision", "") == "2.10"; }},
      // An earlier piece: the SEP keeps its firmware.
      {"sep-flash-lab.json", 0, "ctrl slot=0 sep 15872 flash file=sep-m7.bin forced",
       {{"scsiOpcode", "0x3B"}, {"device", "15872"}, {"after", 1}},
       ": background activity on Corvex C400i in Slot 0 (Embedded) was resumed.",
       [](const json& c) { return c["enclosures"][0]["sep"].value("revision", "") == "2.00"; }},
      // The drive waiting for a rescan joined the controller.
      {"actions-lab.json", 0, "ctrl slot=0 modify pdrescan", {{"opcode", "0x98"}},
       " as it ended: physicaldrive 1I:1:12 was found by the rescan.",
       [](const json& c) { return !c["physicalDrives"][11].contains("onRescan"); }},
      // Two console lines handed over: gone from the controller, and
      // written nowhere.
      {"diag-lab.json", 0, "ctrl slot=0 diag file=r.zip logs=on", {{"opcode", "0xD0"}, {"after", 1}},
       ": Corvex C400i in Slot 0 (Embedded) gave up console text, which it no longer holds.",
       [](const json& c) { return c["information"]["console"]["lines"].size() == 1; }},
      {"diag-lab.json", 0, "ctrl all diag file=r.zip logs=on", {{"opcode", "0xD0"}, {"after", 0}},
       ": Corvex C400i in Slot 0 (Embedded) gave up console text, which it no longer holds.",
       [](const json& c) { return c["information"]["console"]["lines"].size() == 2; }},
      // Slot 1 gave its line up before slot 0 was polled: each is told
      // once, by its own name.
      {"diag-lab.json", 0, "ctrl all diag file=r.zip logs=on", {{"opcode", "0xD0"}, {"after", 0}},
       ": Corvex C800e in Slot 1 gave up console text, which it no longer holds. Corvex C400i in Slot 0 (Embedded) "
       "gave up console text, which it no longer holds.",
       [](const json& c) { return c["information"]["console"]["lines"].size() == 2; },
       [](json& topology) { topology["controllers"][1]["information"]["console"]["lines"] = {"C800e: ready"}; }},
  };
  for (const Case& c : cases) {
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(c.command) + ": " + signal.name + " at " + c.fault.dump());
      UseTopology(c.topology, c.edit);
      for (const char* image : {"ctrl-170.bin", "sep-m7.bin"})
        std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/" + image,
                                   m_dir.file(image), std::filesystem::copy_options::overwrite_existing);
      qmvlk_test::WriteFile(m_dir.file("r.zip"), "old");
      json fault = c.fault;
      fault["signal"] = signal.name;
      fault["count"] = 1;
      if (!fault.contains("after")) fault["after"] = 0;
      SetFaults(c.controller, json::array({fault}));
      EXPECT_EQ(signal.number, Run(c.command)) << m_output;
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      EXPECT_EQ(std::string::npos, m_output.find("Done.")) << m_output;
      EXPECT_TRUE(c.saved(Saved()["controllers"][c.controller])) << Saved()["controllers"][c.controller].dump();
      EXPECT_FALSE(Saved()["controllers"][c.controller].value("information", json::object()).contains("backgroundActivity"));
      // A file the user named is replaced only by a whole one.
      EXPECT_EQ("old", qmvlk_test::ReadFile(m_dir.file("r.zip")));
      EXPECT_TRUE(HiddenFiles().empty());
    }
  }
}

TEST_F(InterruptedChangeTest, AnInterruptedReportLeavesTheOldFileAndNoTemporaryFile) {
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    UseTopology("report-lab.json");
    qmvlk_test::WriteFile(m_dir.file("r.zip"), "old");
    SetFaults(0, json::array({SignalAt("any", 30, signal.name)}));
    EXPECT_EQ(signal.number, Run("ctrl all diag file=r.zip"));
    EXPECT_NE(std::string::npos, Flat().find(std::string("Error: The command was interrupted by ") + signal.name))
        << m_output;
    EXPECT_EQ("old", qmvlk_test::ReadFile(m_dir.file("r.zip")));
    EXPECT_TRUE(HiddenFiles().empty());
  }
}

}  // namespace
