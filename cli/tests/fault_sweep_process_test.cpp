// A sweep over the changing commands: each runs once on a copy of a
// bundled topology to list the controller writes it sends, then once more
// for every one of those writes with the controller refusing exactly that
// send. Every refused run must end in an error and a non-zero exit, with
// the configuration as it was before (compared as data), or, where the
// command's own steps keep a partial state, with an error that names what
// was changed and what was not. A refusal of a step the command is meant
// to ignore ends as the fault-free run does.
//
// Each command is a test of its own, so that the runner runs them side by
// side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"
#include "sim/controller_maintenance.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;
using qmvlk_test::SentCommand;

struct SweepCase {
  const char* name;      // the test's name
  const char* topology;  // a bundled topology
  int controller;        // the index of the command's controller; the others are dropped
  const char* setup;     // a command run first without a fault, or null
  const char* command;
  // Opcodes whose refusal the command's steps ignore: such a run ends as
  // the fault-free one does.
  std::vector<int> ignorable = {};
  // The command's steps keep what the controller has taken before the
  // refusal: the error must then say what was changed.
  bool keepsPartialState = false;
  // Not yet as the rule wants it; skipped with this reason.
  const char* pending = nullptr;
  // The command writes to the controller but changes no configuration
  // (a report reads what the controller hands over).
  bool savesNothing = false;
  // The key an ignorable step alone writes (a disk signature's "blocks"),
  // left out where a run with that step refused is compared to the
  // fault-free one.
  const char* ignoredKey = nullptr;
  // The command runs in the offline environment (a split mirror is joined
  // only there).
  bool offline = false;
  // Reads that take something off the controller (a console poll hands
  // each line over once): refused one by one as the writes are.
  std::vector<int> sweptReads = {};
  // SCSI commands to one device behind the controller (CDB byte 0 and the
  // device as a fault names it) refused one by one as the writes are: a
  // drive's or SEP's WRITE BUFFERs.
  std::vector<std::pair<int, const char*>> sweptDeviceCommands = {};
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c) { return out << c.name; }

// The topology without what a run changes for no reason of configuration
// (the faults' counters) and without values at their defaults, so that a
// key the simulator writes out only once it saved a structure compares
// equal to its absence.
json Normalized(json value) {
  if (value.is_object() && value.contains("logicalDrives") && value["logicalDrives"].is_array()) {
    // A logical drive's own spare map that is its array's spares is the
    // map it reports without one.
    for (json& drive : value["logicalDrives"])
      if (drive.is_object() && drive.contains("spareMap") && drive["spareMap"] == value.value("spares", json::array()))
        drive.erase("spareMap");
  }
  if (value.is_object() && value.contains("parameters") && value["parameters"].is_object()) {
    // The controller parameters the simulator writes out at their
    // defaults once a parameter block was set.
    json& parameters = value["parameters"];
    for (const auto& [key, byDefault] : {std::pair<const char*, int>{"postPromptTimeout", 15}, {"surfaceDelay", 3},
                                         {"mnpDelay", 60}, {"parallelScanCount", 1}})
      if (parameters.contains(key) && parameters[key] == byDefault) parameters.erase(key);
  }
  if (value.is_object()) {
    json out = json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "faults") continue;
      json inner = Normalized(it.value());
      const bool empty = inner.is_null() || (inner.is_boolean() && !inner.get<bool>()) ||
                         (inner.is_number() && inner == 0) || (inner.is_string() && inner.get<std::string>().empty()) ||
                         (inner.is_string() && inner.get<std::string>() == "0x0") ||
                         ((inner.is_array() || inner.is_object()) && inner.empty());
      if (!empty) out[it.key()] = inner;
    }
    return out;
  }
  if (value.is_array()) {
    json out = json::array();
    for (json& element : value) out.push_back(Normalized(element));
    return out;
  }
  if (value.is_string()) {
    // Hex numbers and decimal numbers of one value compare equal.
    const std::string text = value.get<std::string>();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos && text.size() <= 18)
      return json(std::stoull(text, nullptr, 16));
  }
  return value;
}

// value without any member named key, at any depth.
json Without(json value, const std::string& key) {
  if (value.is_object()) {
    value.erase(key);
    for (auto& [name, inner] : value.items()) inner = Without(inner, key);
  } else if (value.is_array()) {
    for (json& element : value) element = Without(element, key);
  }
  return value;
}

class FaultSweepTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  // The firmware images the flash commands name lie beside the topology.
  FaultSweepTest() {
    const std::string images = std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images";
    for (const auto& image : std::filesystem::directory_iterator(images))
      std::filesystem::copy_file(image.path(), m_dir.file(image.path().filename().string()));
  }

  struct Outcome {
    int status = 0;
    std::string output;
    json saved;
    std::vector<SentCommand> sent;
  };

  // Runs line on topology (a fresh copy); the outcome with the saved
  // topology normalized.
  Outcome Run(const json& topology, const std::string& line, bool offline = false) {
    Outcome outcome;
    qmvlk_test::WriteFile(m_topology, topology.dump(2));
    std::filesystem::remove(m_log);
    Child child(QMVLKCLI_PATH, qmvlk_test::CommandWords(line),
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log,
                 std::string("OZTCLI=") + (offline ? "TRUE" : "")},
                "", m_dir.path());
    outcome.status = child.Wait();
    outcome.output = child.output();
    outcome.saved = json::parse(qmvlk_test::ReadFile(m_topology));
    outcome.sent = qmvlk_test::ReadCommandLog(m_log);
    return outcome;
  }

  // The bundled topology with only the case's controller, as the
  // simulator saves it (so that keys it writes out compare alike).
  json Start(const SweepCase& c) {
    json topology = Unsaved(c);
    qmvlk_test::WriteFile(m_topology, topology.dump(2));
    std::string error;
    EXPECT_TRUE(Sim::RebootTopologyFile(m_topology, error)) << error;
    return json::parse(qmvlk_test::ReadFile(m_topology));
  }
  json Unsaved(const SweepCase& c) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + c.topology);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    const json controller = topology["controllers"][c.controller];
    topology["controllers"] = json::array({controller});
    if (c.setup != nullptr) {
      const Outcome setup = Run(topology, c.setup, c.offline);
      EXPECT_EQ(0, setup.status) << c.setup << "\n" << setup.output;
      return setup.saved;
    }
    return topology;
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
  std::string m_log = m_dir.file("commands.log");
};

// Whether the output tells a partial state: a device named as changed.
bool TellsPartialState(const std::string& output) {
  for (const char* words : {" was ", " were ", " lost "})
    if (output.find(words) != std::string::npos) return true;
  return false;
}

TEST_P(FaultSweepTest, EveryRefusedWriteEndsInAnErrorWithTheConfigurationAsItWasOrAsTold) {
  const SweepCase& c = GetParam();
  if (c.pending != nullptr) GTEST_SKIP() << c.pending;
  const json start = Start(c);
  if (HasFailure()) return;
  const Outcome clean = Run(start, c.command, c.offline);
  ASSERT_EQ(0, clean.status) << clean.output;
  const json before = Normalized(start);
  const json after = Normalized(clean.saved);
  if (!c.savesNothing) {
    ASSERT_NE(before, after) << "the command changes nothing to sweep";
  }

  // Each controller write, as the k-th send of its opcode: a fault with
  // "after": k and "count": 1 refuses exactly that send.
  std::vector<std::pair<int, int> > writes;  // (opcode, sends of it before)
  std::map<int, int> seen;
  for (const SentCommand& sent : clean.sent) {
    const int opcode = sent.Opcode();
    if (opcode < 0) continue;
    if (sent.IsWrite() || std::find(c.sweptReads.begin(), c.sweptReads.end(), opcode) != c.sweptReads.end())
      writes.emplace_back(opcode, seen[opcode]);
    ++seen[opcode];
  }
  ASSERT_FALSE(writes.empty() && c.sweptDeviceCommands.empty()) << "no controller write to refuse";
  // Each device command swept, as the k-th send of its CDB to the devices
  // behind the controller (a WRITE BUFFER goes to one device only).
  struct Refusal {
    json fault;
    int opcode;
  };
  std::vector<Refusal> refusals;
  for (const auto& [opcode, k] : writes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", opcode);
    refusals.push_back({{{"opcode", hex}, {"commandStatus", 4}, {"after", k}, {"count", 1}}, opcode});
  }
  for (const auto& [scsiOpcode, device] : c.sweptDeviceCommands) {
    int k = 0;
    for (const SentCommand& sent : clean.sent) {
      if (!sent.toDevice || sent.cdb.empty() || sent.cdb[0] != scsiOpcode) continue;
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", scsiOpcode);
      refusals.push_back(
          {{{"scsiOpcode", hex}, {"device", device}, {"commandStatus", 4}, {"after", k++}, {"count", 1}}, -1});
    }
    EXPECT_GT(k, 0) << "no device command to refuse";
  }

  for (const auto& [fault, opcode] : refusals) {
    SCOPED_TRACE(std::string(c.command) + " with " + fault.dump() + " refused");
    json faulty = start;
    faulty["controllers"][0]["faults"] = json::array({fault});
    const Outcome run = Run(faulty, c.command, c.offline);
    const json saved = Normalized(run.saved);
    if (std::find(c.ignorable.begin(), c.ignorable.end(), opcode) != c.ignorable.end()) {
      EXPECT_EQ(0, run.status) << run.output;
      if (c.ignoredKey == nullptr) {
        EXPECT_EQ(after, saved);
      } else {
        EXPECT_EQ(Without(after, c.ignoredKey), Without(saved, c.ignoredKey));
      }
      continue;
    }
    EXPECT_NE(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Error")) << run.output;
    if (saved == before) continue;
    EXPECT_TRUE(c.keepsPartialState && TellsPartialState(run.output))
        << "a partial state the output does not tell:\n"
        << run.output << "\nchanged: " << json::diff(before, saved).dump();
  }
}


const SweepCase kCases[] = {
    // delete
    {"DeleteBootVolume", "two-arrays.json", 0, "ctrl slot=2 ld 3 modify bootvolume=primary",
     "ctrl slot=2 ld 3 delete forced"},
    {"DeleteArray", "two-arrays.json", 0, nullptr, "ctrl slot=2 array B delete forced", {}, true},
    {"ClearConfiguration", "delete-lab.json", 1, nullptr, "ctrl slot=2 delete forced", {}, true},
    {"DeleteCachedVolume", "delete-lab.json", 0, nullptr, "ctrl slot=1 ld 6 delete forced", {}, true},
    // add
    {"AddSpares", "two-arrays.json", 0, nullptr, "ctrl slot=2 array B add spares=1I:1:7"},
    {"AddDrives", "transform-lab.json", 0, nullptr, "ctrl slot=0 array B add drives=2I:1:11 forced", {}, true},
    // remove
    {"RemoveDrives", "transform-lab.json", 0, nullptr, "ctrl slot=0 array B remove drives=1I:1:7 forced", {}, true},
    {"RemoveSpares", "spares-lab.json", 0, nullptr, "ctrl slot=0 array A remove spares=1I:1:4 forced"},
    // modify, each handler family
    {"ModifySpareActivationMode", "spare-mode-sep.json", 0, nullptr,
     "ctrl slot=0 modify spareactivationmode=predictive forced"},
    {"ModifyRebuildPriority", "controller-settings.json", 0, nullptr, "ctrl slot=0 modify rebuildpriority=high"},
    {"ModifySurfaceScan", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify surfacescanmode=idle surfacescandelay=3"},
    {"ModifyCacheRatio", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify cacheratio=25/75"},
    {"ModifyArrayAccelerator", "two-arrays.json", 0, nullptr, "ctrl slot=2 ld 1 modify arrayaccelerator=disable"},
    {"ModifyLogicalDriveLabel", "logical-drive-states.json", 0, nullptr,
     "ctrl slot=0 ld 1 modify logicaldrivelabel=nightly"},
    {"ModifyLogicalDriveSize", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 1 modify size=2048 forced", {}, true},
    {"ModifyLogicalDriveExtend", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 2 modify size=400000 forced", {},
     true},
    {"ModifyLogicalDriveRaid", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 2 modify raid=0 forced", {}, true},
    {"ModifyArrayDrives", "transform-lab.json", 0, nullptr,
     "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced", {}, true},
    {"ModifySpareType", "spares-lab.json", 0, nullptr, "ctrl slot=0 array B modify sparetype=autoreplace forced"},
    {"ModifyFailDrive", "actions-lab.json", 0, nullptr, "ctrl slot=0 pd 1I:1:3 modify failpd forced"},
    {"ModifyErase", "erase-lab.json", 0, nullptr, "ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced"},
    {"ModifyDriveWriteCache", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify drivewritecache=enable forced"},
    {"ModifyRefresh", "actions-lab.json", 0, nullptr, "ctrl slot=0 array b modify ldrefresh"},
    {"ModifyBootVolume", "two-arrays.json", 0, nullptr, "ctrl slot=2 ld 1 modify bootvolume=primary"},
    // heal
    {"Heal", "transform-lab.json", 0, nullptr, "ctrl slot=0 array A heal drives=1I:1:10", {}, true},
    // splitmirror
    {"SplitWithBackup", "split-lab.json", 0, nullptr, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     {}, true},
    {"Remirror", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=remirror", {}, true},
    {"ActivateBackup", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=activatebackup", {}, true},
    // setcache
    {"SetCache", "two-arrays.json", 0, nullptr, "ctrl all setcache action=flushdisable"},
    // create
    // create: a refused disk signature (0x30) is ignored
    {"CreateLogicalDrive", "create-lab.json", 0, nullptr,
     "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", {0x30}, true, nullptr, false,
     "blocks"},
    {"DeleteLastArray", "single-controller.json", 0, nullptr, "ctrl slot=0 array A delete forced"},
    // flash: a refused pause (0x98) or buffer free (0xD3) is ignored; a
    // refused resume tells that the controller stays paused
    {"FlashController", "flash-lab.json", 0, nullptr, "ctrl slot=0 flash file=ctrl-170.bin forced", {0x98, 0xD3},
     true},
    {"ExpressLocalEncryption", "encryption-lab.json", 2, nullptr, "ctrl slot=3 expresslocalencryption forced", {},
     true},
    {"EnableEncryption", "encryption-lab.json", 2, nullptr,
     "ctrl slot=3 enableencryption encryption=on localkeymanagermode=on masterkey=LabKey-0001 password=Lab#Setup1"},
    // the console polls (0xD0) hand lines over: a refused one leaves the
    // lines taken before in the log, which is told
    {"Diag", "diag-lab.json", 0, nullptr, "ctrl slot=0 diag file=r.zip logs=on", {}, true, nullptr, true, nullptr,
     false, {0xD0}},
    // the encryption commands
    {"Login", "encryption-lab.json", 0, nullptr, "ctrl slot=1 login user=crypto password=Crypto#Lab1", {}, false,
     nullptr, true},
    {"Logout", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 login user=crypto password=Crypto#Lab2 ; ctrl slot=2 logout", {}, false, nullptr, true},
    {"SetPassword", "encryption-lab.json", 0, nullptr,
     "ctrl slot=1 setpasswd suser=user spassword=Fresh#Pass9 user=crypto password=Crypto#Lab1 forced"},
    {"RekeyController", "encryption-lab.json", 1, nullptr, "ctrl slot=2 rekey forced user=crypto password=Crypto#Lab2"},
    {"RekeyLogicalDrive", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 ld 1 rekey forced user=crypto password=Crypto#Lab2"},
    {"EncodeArray", "encryption-lab.json", 0, nullptr,
     "ctrl slot=1 array B encode forced user=crypto password=Crypto#Lab1", {}, true},
    {"SetMasterKey", "encryption-lab.json", 0, nullptr,
     "ctrl slot=1 setmasterkey masterkey=LabKey-0002 user=crypto password=Crypto#Lab1"},
    {"SetMasterKeyCache", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 setmasterkeycache masterkeycache=off forced user=crypto password=Crypto#Lab2"},
    {"ClearEncryptionConfig", "encryption-lab.json", 6, nullptr, "ctrl slot=7 clearencryptionconfig forced"},
    {"ModifyEncryption", "encryption-lab.json", 6, nullptr,
     "ctrl slot=7 modify encryption=on eula=yes masterkey=LabLocalKey01 user=crypto "
     "password=Crypto#Lab1",
     {}, true},
    // modify led
    {"ModifyLed", "two-arrays.json", 0, nullptr, "ctrl slot=2 pd 1I:1:1 modify led=on duration=60", {}, false, nullptr,
     true},
    // splitmirror rollback
    {"Rollback", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=rollback", {}, true},
    // flash of an enclosure processor
    {"FlashSep", "sep-flash-lab.json", 0, nullptr, "ctrl slot=0 sep 15872 flash file=sep-m7.bin forced", {0x98}, true,
     nullptr, false, nullptr, false, {}, {{0x3B, "15872"}}},
    // flash of a physical drive at once: its WRITE BUFFERs refused one by one
    {"FlashDrive", "drive-flash-lab.json", 0, nullptr,
     "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced", {}, false, nullptr, false, nullptr, false, {},
     {{0x3B, "1I:1:1"}}},
    // deferred flash of a physical drive: the package's chunks (0x36) and
    // the update's queuing (0x37) go to the controller
    {"FlashDriveDeferred", "drive-flash-lab.json", 0, nullptr, "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced"},
    // splitmirror join of two halves of two logical drives each
    {"Join", "join-lab.json", 0, nullptr, "ctrl slot=0 array A splitmirror action=remirror forced", {}, true, nullptr,
     false, nullptr, true},
    // the logs of every controller
    {"DiagAll", "diag-lab.json", 0, nullptr, "ctrl all diag file=r.zip logs=on", {}, true, nullptr, true, nullptr,
     false, {0xD0}},
};

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
