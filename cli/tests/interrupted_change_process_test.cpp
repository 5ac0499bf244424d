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

TEST_F(InterruptedChangeTest, ADeletionInterruptedBeforeItsRemovalPutsTheBootVolumeBackAndOneAfterSaysWhatItDid) {
  struct Case {
    const char* opcode;  // the signal comes as this command arrives
    bool removed;
    const char* told;
  } const cases[] = {
      // The boot volume entry was cleared: it is written back.
      {"0x63", false, ": logicaldrive 3 and Corvex C400i in Slot 2 were put back as they were."},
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
      if (c.removed) {
        EXPECT_EQ(nullptr, FindLogicalDrive(Controller(saved), 2));
        EXPECT_EQ(std::string(32, '0'), boot);
      } else {
        EXPECT_EQ(before.dump(), SavedState().dump());
      }
    }
  }
}

// A signal that comes with a write no change under way covers ends the run
// as the command arrives, before the controller takes it: the setting is
// as it was, and nothing of the run is left beside the topology.
TEST_F(InterruptedChangeTest, ASignalWithAWriteOfNoChangeUnderWayEndsTheRunBeforeItIsTaken) {
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    UseTopology("two-arrays.json");
    SetFaults(0, json::array({SignalAt("0x63", 0, signal.name)}));
    const json before = SavedState();
    EXPECT_EQ(signal.number, Run("ctrl slot=2 modify rebuildpriority=high"));
    EXPECT_NE(std::string::npos, Flat().find(std::string("Error: The command was interrupted by ") + signal.name))
        << m_output;
    EXPECT_EQ(before.dump(), SavedState().dump());
    EXPECT_TRUE(HiddenFiles().empty());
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
  } const cases[] = {
      // The new array's logical drive was taken before its signature.
      {"create-lab.json", 0, "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", "0xC0", 0,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // One RAID 0 array made of three: those laid out and not yet made
      // are not named.
      {"create-lab.json", 0, "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3", "0x51", 0,
       ": array A and logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // An SSD cache pairing whose cache ratio was put back, and one taken
      // whole as the command ended: the new cache array and its logical
      // drive are named, and so is the volume paired.
      {"ssd-caching-lab.json", 0,
       "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced", "0xC0", 0,
       ": array C and logicaldrive 3 were created; Corvex C400i in Slot 0 (Embedded) was put back as it was.",
       [](const json& c) { return c["arrays"].size() == 3; }},
      {"ssd-caching-lab.json", 0,
       "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced", "0xC0", 1,
       " as it ended: logicaldrive 1 was changed; array C and logicaldrive 3 were created; the cache ratio of Corvex "
       "C400i in Slot 0 (Embedded) was changed.",
       [](const json& c) { return c["arrays"].size() == 3; }},
      // Under controller all each controller's devices are told after its
      // name: slot 4 was done before the signal came on slot 2.
      {"create-lab.json", 1, "ctrl all create type=ld drives=allunassigned raid=0", "0x51", 0,
       ": Corvex C400i in Slot 4: array A and logicaldrive 1 were created. Corvex C400i in Slot 2: array A and "
       "logicaldrive 1 were created.",
       [](const json& c) { return c.value("arrays", json::array()).size() == 1; }},
      // Both drives cleared, the second as the command ended: it is told
      // although the signal came before the drive was read again.
      {"led-lab.json", 2, "ctrl slot=3 modify clearconfigdata forced", "0x6E", 1,
       " as it ended: physicaldrive 1I:1:1 and physicaldrive 1I:1:2 were changed.", [](const json&) { return true; }},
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
      UseTopology(c.topology);
      SetFaults(c.controller, json::array({SignalAt(c.opcode, c.after, signal.name)}));
      EXPECT_EQ(signal.number, Run(c.command)) << m_output;
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      EXPECT_TRUE(c.saved(Saved()["controllers"][c.controller])) << Saved()["controllers"][c.controller].dump();
    }
  }
}

// The old crypto officer password cannot be written back: a new one the
// controller took is named, the secrets in no word.
TEST_F(InterruptedChangeTest, ARecoveredPasswordTheControllerTookIsNamed) {
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    UseTopology("encryption-lab.json");
    ASSERT_EQ(0, Run("ctrl slot=2 setrecoveryparams question=Which-pet-is-ours? answer=Rex#1234-Harbour-77 "
                     "user=crypto password=Crypto#Lab2"))
        << m_output;
    const json before = Saved()["controllers"][1]["information"]["encryption"]["cryptoPassword"];
    // The recovery request is the controller's 25th encryption request.
    SetFaults(1, json::array({SignalAt("0x1E", 24, signal.name)}));
    EXPECT_EQ(signal.number, Run("ctrl slot=2 recoverpassword answer=Rex#1234-Harbour-77 password=Newpass#12"))
        << m_output;
    EXPECT_NE(std::string::npos,
              Flat().find(std::string("Error: The command was interrupted by ") + signal.name +
                          " as it ended: the crypto officer password of Corvex C400i in Slot 2 was set."))
        << m_output;
    EXPECT_NE(before, Saved()["controllers"][1]["information"]["encryption"]["cryptoPassword"]);
    for (const char* secret : {"Rex#1234-Harbour-77", "Newpass#12"})
      EXPECT_EQ(std::string::npos, m_output.find(secret)) << m_output;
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
