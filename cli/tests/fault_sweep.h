// The fault sweep over the changing commands: each runs once on a copy of
// a bundled topology to list the controller writes it sends, then once
// more for every one of those writes with the controller refusing exactly
// that send. Every refused run must end in an error and a non-zero exit,
// with the configuration as it was before (compared as data), or, where
// the command's own steps keep a partial state, with an error that names
// each device left changed, and leaves as it was only what is so. A
// refusal of a step the command is meant to ignore ends as the fault-free
// run does. A command is swept on each controller of its topology that
// takes it (alone in the topology, the command naming that controller's
// slot), its own controller first, the others with the signals alone. Each program (fault_sweep_*process_test)
// holds a table of commands, each a test of its own, so that the runner
// runs them side by side.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/resolved_topology.h"
#include "sim/cache_config_layout.h"
#include "sim/controller_information.h"
#include "sim/controller_maintenance.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/lun_reports.h"
#include "sim/topology.h"

namespace fault_sweep {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;
using qmvlk_test::SentCommand;
using qmvlk_test::Resolved;

struct SweepCase {
  const char* name;      // the test's name
  const char* topology;  // a bundled topology
  int controller;        // the index of the command's own controller, whose slot the commands name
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
  // device as a fault names it) refused one by one as the writes are, and
  // answered with a signal at each and at the first controller command
  // after each: a drive's or SEP's WRITE BUFFERs, a drive's SANITIZE.
  std::vector<std::pair<int, const char*>> sweptDeviceCommands = {};
  // Each refused write is also swept with the refusal lasting (its undo
  // refused too), and with each opcode sent before it refused from then
  // on (an undo that writes with another opcode refused alone). Every row
  // is; one without these runs says why (NoFailedUndo).
  bool sweepsFailedUndo = true;
  // Single sends whose refusal the command's steps ignore, as (opcode, k)
  // for the k-th send of the opcode: a check after the change was taken.
  std::vector<std::pair<int, int>> ignorableSends = {};
  // Sends of the swept device commands whose refusal the command's steps
  // ignore, as k for the k-th send (the drive's reads among them): such a
  // run ends as the fault-free one does.
  std::vector<int> ignorableDeviceSends = {};
  // Changes the bundled topology before the run (its one controller).
  void (*edit)(json& controller) = nullptr;
  // Why the runs with a refused undo are not swept (the command has
  // nothing to undo, or its undo is not yet as the rule wants it).
  const char* noFailedUndo = nullptr;
  // The command ends a refused write with its failure error alone and
  // keeps what the controller took before it, untold (why): the words of
  // such a run are not checked against the partial state. Interruptions
  // are still told.
  const char* failureErrorAlone = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const SweepCase& c) { return out << c.name; }

// c without the runs whose undo is refused too, for reason.
inline SweepCase NoFailedUndo(SweepCase c, const char* reason) {
  c.sweepsFailedUndo = false;
  c.noFailedUndo = reason;
  return c;
}

// The topology without what a run changes for no reason of configuration
// (the faults' counters) and without values at their defaults, so that a
// key the simulator writes out only once it saved a structure compares
// equal to its absence.
inline json Normalized(json value) {
  if (value.is_object() && value.contains("logicalDrives") && value["logicalDrives"].is_array()) {
    // Each logical drive holds the spares it reports: its own spare map
    // and roaming bit, else its array's spares and spare type. Two
    // topologies whose drives report the same spares compare equal however
    // the maps are kept, and a change of the array's spares is also each
    // of its logical drives' change.
    const json spares = value.value("spares", json::array());
    const bool roaming = value.value("spareType", json()) == "roaming";
    for (json& drive : value["logicalDrives"]) {
      if (!drive.is_object()) continue;
      const bool own = drive.contains("spareMap") && drive["spareMap"].is_array();
      drive["roamingSpares"] = own ? drive.value("roamingSpares", false) : roaming;
      if (!own) drive["spareMap"] = spares;
    }
  }
  if (value.is_object() && value.contains("identify") && value["identify"].is_object() &&
      value["identify"].contains("powerUpNvramFlags")) {
    // Until a parameter block sets them, a controller's NVRAM flags are
    // those it powered up with: a block that sets them to 0 (a mode
    // switch) differs from their absence. Compared as text, so that flags
    // of 0 are not left out as a value at its default.
    json& parameters = value["parameters"];
    if (!parameters.is_object()) parameters = json::object();
    if (!parameters.contains("nvramFlags")) parameters["nvramFlags"] = value["identify"]["powerUpNvramFlags"];
    parameters["nvramFlags"] = json("nvram " + Normalized(parameters["nvramFlags"]).dump());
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
      // The count of the volumes a controller has made names the next one
      // apart from those before it; a rollback that deletes a volume made
      // midway takes no count back, and no configuration holds it.
      if (it.key() == "faults" || it.key() == "logicalDrivesMade") continue;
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
inline json Without(json value, const std::string& key) {
  if (value.is_object()) {
    value.erase(key);
    for (auto& [name, inner] : value.items()) inner = Without(inner, key);
  } else if (value.is_array()) {
    for (json& element : value) element = Without(element, key);
  }
  return value;
}

// The topology as the sweep compares it.
inline json Compared(const json& topology) { return Normalized(Resolved(topology)); }

class FaultSweepTest : public ::testing::TestWithParam<SweepCase> {
 public:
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

  // The bundled topology with only its index-th controller, as the
  // simulator saves it (so that keys it writes out compare alike), after
  // the case's set-up for that controller; null when the set-up fails on a
  // controller not the case's own.
  json Start(const SweepCase& c, int index) {
    json topology = Unsaved(c, index);
    if (topology.is_null()) return topology;
    qmvlk_test::WriteFile(m_topology, topology.dump(2));
    std::string error;
    EXPECT_TRUE(Sim::RebootTopologyFile(m_topology, error)) << error;
    return json::parse(qmvlk_test::ReadFile(m_topology));
  }
  json Unsaved(const SweepCase& c, int index) {
    const json topology = Bundled(c);
    json only = topology;
    json controller = topology["controllers"][index];
    // The edit is of the case's own controller's layout.
    if (c.edit != nullptr && index == c.controller) c.edit(controller);
    only["controllers"] = json::array({controller});
    if (c.setup != nullptr) {
      const std::string setup = OnController(c, c.setup, index);
      const Outcome outcome = Run(only, setup, c.offline);
      if (index != c.controller && outcome.status != 0) return json();
      EXPECT_EQ(0, outcome.status) << setup << "\n" << outcome.output;
      return outcome.saved;
    }
    return only;
  }
  static json Bundled(const SweepCase& c) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + c.topology);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    return topology;
  }
  // line with the case's own controller's "slot=N" naming the index-th
  // controller of the case's topology instead.
  static std::string OnController(const SweepCase& c, const std::string& line, int index) {
    const json topology = Bundled(c);
    const std::string own = "slot=" + std::to_string(topology["controllers"][c.controller].value("slot", 0));
    const std::string other = "slot=" + std::to_string(topology["controllers"][index].value("slot", 0));
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = line.find(own); at != std::string::npos; at = line.find(own, at + 1)) {
      const std::size_t end = at + own.size();
      if ((at > 0 && line[at - 1] != ' ') || (end < line.size() && line[end] != ' ')) continue;
      text += line.substr(from, at - from) + other;
      from = end;
    }
    return text + line.substr(from);
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
  std::string m_log = m_dir.file("commands.log");
};

// The suffix of the name of an array's moved part.
inline constexpr char kMovedPart[] = " (moved part)";

// The devices of a one-controller topology by the names the tool gives
// them, each with its own state: the controller without its arrays and
// drives, each array without its logical drives, each logical and
// physical drive.
// The tool letters arrays in the order their first logical drives come,
// whatever ids the topology gives them; arrays without logical drives or
// with moved parts keep the topology's ids.
inline std::map<std::string, std::string> ArrayLetters(const json& arrays) {
  std::map<std::string, std::string> letters;
  std::vector<std::pair<unsigned, std::string> > firsts;
  for (const json& array : arrays) {
    if (array.contains("movedFrom") || array.value("logicalDrives", json::array()).empty()) return letters;
    unsigned first = ~0u;
    for (const json& drive : array["logicalDrives"]) first = std::min(first, drive.value("number", 0u));
    firsts.emplace_back(first, array.value("id", std::string()));
  }
  std::sort(firsts.begin(), firsts.end());
  for (std::size_t k = 0; k < firsts.size() && k < 26; ++k)
    letters[firsts[k].second] = std::string(1, static_cast<char>('A' + k));
  return letters;
}

// arrayOf, when given, gets the name of each logical drive's array.
inline std::map<std::string, json> DeviceStates(const json& topology,
                                                std::map<std::string, std::string>* arrayOf = nullptr) {
  std::map<std::string, json> states;
  if (!topology.contains("controllers") || topology["controllers"].empty()) return states;
  json controller = topology["controllers"][0];
  const std::map<std::string, std::string> letters = ArrayLetters(controller.value("arrays", json::array()));
  for (const json& array : controller.value("arrays", json::array())) {
    json own = array;
    own.erase("logicalDrives");
    // The part of an array a move has taken onto other drives so far is
    // the moving array's.
    const auto letter = letters.find(array.value("id", std::string()));
    const std::string id = array.contains("movedFrom") ? array.value("movedFrom", std::string()) + kMovedPart
                           : letter != letters.end() ? letter->second
                                                     : array.value("id", std::string());
    states["array " + id] = own;
    for (const json& drive : array.value("logicalDrives", json::array())) {
      const std::string name = "logicaldrive " + std::to_string(drive.value("number", 0) + 1);
      states[name] = drive;
      if (arrayOf != nullptr) (*arrayOf)[name] = "array " + id;
    }
  }
  for (const json& drive : controller.value("physicalDrives", json::array()))
    states["physicaldrive " + drive.value("location", std::string())] = drive;
  controller.erase("arrays");
  controller.erase("physicalDrives");
  states["controller"] = controller;
  return states;
}

// The device a name in the words stands for: "logicaldrive 3", "array B",
// "physicaldrive 1I:1:2", the controller for "the controller" (the
// command's one) and for "Corvex ... in Slot <slot>" of the command's own
// slot; a controller of another slot stays a name no device has.
inline std::string DeviceOfName(const std::string& name, int slot) {
  // "These changes ... stay in force: <settings>" lists the controller's.
  for (const char* controller : {"the controller", "The controller", "These changes"})
    if (name.rfind(controller, 0) == 0) return "controller";
  if (name.rfind("Corvex ", 0) == 0) {
    // "in Slot 0 (Embedded)", or "in Embedded Slot" as a report calls it.
    const std::string own = " in Slot " + std::to_string(slot);
    const std::size_t at = name.find(own);
    const std::size_t after = at == std::string::npos ? at : at + own.size();
    if (after != std::string::npos && (after == name.size() || name[after] == ' ')) return "controller";
    const std::string embedded = " in Embedded Slot";
    if (slot == 0 && name.size() > embedded.size() &&
        name.compare(name.size() - embedded.size(), embedded.size(), embedded) == 0)
      return "controller";
  }
  return name;
}

// What the words say of each device: named as changed, as deleted, or as
// left (or put back) as it was. A clause of the partial state names its
// devices before " was ", " were ", " lost ", " refused " or, for a
// setting, after " of ".
struct Told {
  std::set<std::string> changed;
  std::set<std::string> deleted;
  std::set<std::string> unchanged;
  // Named as resumed: a controller whose paused activity runs again may
  // also have taken a change of its own.
  std::set<std::string> resumed;
  // Named by a lettering ("array C was lettered anew: it is now array
  // D"): a change of the arrays as the letters key them; no change where
  // the states are keyed by the topology's ids (a moved part).
  std::set<std::string> relettered;
};

inline Told ToldDevices(const std::string& output, int slot) {
  Told told;
  const std::string text = qmvlk_test::Unwrapped(output);
  std::vector<std::string> clauses;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(";.", start);
    // A "." inside a name ("in Slot 0 (Embedded)") has no blank after it
    // only at the end; the clauses end at "; " and ". ".
    while (end != std::string::npos && end + 1 < text.size() && text[end + 1] != ' ') end = text.find_first_of(";.", end + 1);
    if (end == std::string::npos) end = text.size();
    clauses.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  static const char* const kKinds[] = {"logicaldrive ", "array ", "physicaldrive ", "Corvex ", "the controller",
                                       "The controller", "These changes"};
  for (std::string clause : clauses) {
    while (!clause.empty() && clause.front() == ' ') clause.erase(0, 1);
    // "array C was lettered anew: it is now array D": the names of a
    // lettering (see Told::relettered).
    const bool lettering = clause.find(" was lettered anew: it is now ") != std::string::npos;
    // A device put back is as it was; one whose paused activity was
    // resumed is named, and as it was unless another clause tells it
    // changed. A device that "could not be returned" to its state is not
    // so.
    const bool resumed = clause.find(" was resumed") != std::string::npos;
    const bool notBack = clause.find(" could not be returned") != std::string::npos ||
                         clause.find(" could not be written back") != std::string::npos;
    const bool left = !notBack && (resumed || clause.find(" left as ") != std::string::npos || clause.find(" put back as ") != std::string::npos || clause.find(" returned to its ") != std::string::npos);
    const bool deleted = !left && (clause.find(" was deleted") != std::string::npos ||
                                   clause.find(" were deleted") != std::string::npos);
    const bool changed = !left && (clause.find(" was ") != std::string::npos || clause.find(" were ") != std::string::npos ||
                                   clause.find(" lost ") != std::string::npos || clause.find(" refused to resume") != std::string::npos ||
                                   clause.find(" gave up ") != std::string::npos ||
                                   notBack);
    if (!left && !changed) continue;
    // The names: each starts at a kind word and runs to ", ", " and " or
    // the verb.
    for (const char* kind : kKinds) {
      for (std::size_t at = clause.find(kind); at != std::string::npos; at = clause.find(kind, at + 1)) {
        if (at > 0 && clause[at - 1] != ' ') continue;
        // "the controller" names the command's one where a verb follows it
        // ("the controller refused to resume"); elsewhere it explains ("the
        // controller cannot pair it again", "they stay on the controller").
        if (std::strcmp(kind, "the controller") == 0 || std::strcmp(kind, "The controller") == 0) {
          bool subject = false;
          for (const char* verb : {" was ", " were ", " lost ", " refused to resume", " could not", " gave up ", "'s "})
            subject = subject || clause.compare(at + std::strlen(kind), std::strlen(verb), verb) == 0;
          if (!subject) continue;
        }
        std::size_t end = clause.size();
        for (const char* stop :
             {", ", " and ", ": ", " was ", " were ", " lost ", " refused ", " could ", " had ", " is ", " stays ", " failed"}) {
          const std::size_t found = clause.find(stop, at + std::strlen(kind));
          if (found != std::string::npos && found < end) end = found;
        }
        const std::string device = DeviceOfName(clause.substr(at, end - at), slot);
        (resumed ? told.resumed : left ? told.unchanged : told.changed).insert(device);
        if (deleted) told.deleted.insert(device);
        if (lettering) told.relettered.insert(device);
      }
    }
  }
  return told;
}

// Whether the words tell the partial state the saved topology shows: each
// device they leave as it was is so, each device they name as changed did
// change, each they call deleted is gone, each that changed is named as
// changed, and every name is one of the command's controller and the
// devices below it. The differences, when not.
// state without what tells its spares: a logical drive's spare map and
// roaming bit, an array's spares and spare type.
inline json WithoutSpares(json state) {
  for (const char* key : {"spareMap", "roamingSpares", "spares", "spareType"}) state.erase(key);
  return state;
}

inline std::string UntoldChanges(const std::string& output, const json& before, const json& saved) {
  const int slot = before["controllers"][0].value("slot", 0);
  Told told = ToldDevices(output, slot);
  const auto byIds = [](const json& topology) {
    for (const json& array : topology["controllers"][0].value("arrays", json::array()))
      if (array.contains("movedFrom")) return true;
    return false;
  };
  if (byIds(before) || byIds(saved))
    for (const std::string& name : told.relettered) told.changed.erase(name);
  std::map<std::string, std::string> arrayOf;
  const std::map<std::string, json> was = DeviceStates(before, &arrayOf);
  const std::map<std::string, json> is = DeviceStates(saved, &arrayOf);
  std::string wrong;
  std::set<std::string> names;
  for (const auto& [name, state] : was) names.insert(name);
  for (const auto& [name, state] : is) names.insert(name);
  // Whether the device of name is there before and after and differs in
  // its spares alone.
  const auto sparesAlone = [&was, &is](const std::string& name) {
    const auto a = was.find(name);
    const auto b = is.find(name);
    return a != was.end() && b != is.end() && a->second != b->second &&
           WithoutSpares(a->second) == WithoutSpares(b->second);
  };
  // The spares of an array are its logical drives' spare maps: a change of
  // them alone is told by naming the array, or by naming the logical
  // drives whose maps changed.
  std::set<std::string> arraysToldByDrives;
  for (const auto& [drive, array] : arrayOf)
    if (told.changed.count(drive) != 0 && sparesAlone(drive)) arraysToldByDrives.insert(array);
  std::set<std::string> toldAsSome;
  for (const std::string& name : names) {
    const auto a = was.find(name);
    const auto b = is.find(name);
    const bool differs = a == was.end() || b == is.end() || a->second != b->second;
    const std::size_t part = name.find(kMovedPart);
    const std::string toldAs = part == std::string::npos ? name : name.substr(0, part);
    toldAsSome.insert(toldAs);
    if (told.unchanged.count(toldAs) != 0 && differs) wrong += name + " is told as left as it was, but changed; ";
    const auto array = arrayOf.find(name);
    const bool toldWithSpares =
        sparesAlone(name) && (arraysToldByDrives.count(name) != 0 ||
                              (array != arrayOf.end() && told.changed.count(array->second) != 0));
    if (differs && told.changed.count(toldAs) == 0 && told.unchanged.count(toldAs) == 0 && !toldWithSpares)
      wrong += name + " changed and is not named; ";
    if (told.deleted.count(toldAs) != 0 && b != is.end() && part == std::string::npos)
      wrong += name + " is told as deleted, but is there; ";
  }
  // A controller told as resumed is one of the command's.
  for (const std::string& name : told.resumed)
    if (toldAsSome.count(name) == 0)
      wrong += "\"" + name + "\" is named as resumed, but no device of the command's controller has that name; ";
  // A name told as changed whose device, and every part of it, is as it
  // was.
  for (const std::string& name : told.changed) {
    if (toldAsSome.count(name) == 0) {
      wrong += "\"" + name + "\" is named, but no device of the command's controller has that name; ";
      continue;
    }
    bool differs = false;
    for (const std::string& each : names) {
      if (each != name && each != name + kMovedPart) continue;
      const auto a = was.find(each);
      const auto b = is.find(each);
      differs = differs || a == was.end() || b == is.end() || a->second != b->second;
    }
    if (!differs && told.unchanged.count(name) == 0) wrong += name + " is named as changed, but is as it was; ";
  }
  return wrong;
}

// The signals a run is interrupted by, as a write is answered.
inline const char* const kSignals[] = {"SIGINT", "SIGTERM", "SIGHUP"};

// The exit code of a run a signal ended: the signal's number.
inline int SignalNumber(const std::string& name) {
  return name == "SIGINT" ? SIGINT : name == "SIGTERM" ? SIGTERM : name == "SIGHUP" ? SIGHUP : -1;
}

// The moments after each controller write: the next controller command
// sent (any opcode), as (opcode, sends of it before), with the signal it
// is swept with. The command after the last write is swept with every
// signal, the others with one each, in turn; a next command that is a
// write is swept as that write already.
inline std::vector<std::pair<std::pair<int, int>, const char*> > AfterWrites(const std::vector<SentCommand>& sent) {
  std::vector<std::pair<int, int> > commands;  // every controller command in order
  std::map<int, int> seen;
  std::vector<std::size_t> writes;
  for (const SentCommand& each : sent) {
    const int opcode = each.Opcode();
    if (opcode < 0) continue;
    if (each.IsWrite()) writes.push_back(commands.size());
    commands.emplace_back(opcode, seen[opcode]++);
  }
  std::vector<std::pair<std::pair<int, int>, const char*> > points;
  for (std::size_t w = 0; w < writes.size(); ++w) {
    const std::size_t next = writes[w] + 1;
    if (next >= commands.size()) continue;
    if (w + 1 < writes.size() && writes[w + 1] == next) continue;
    if (w + 1 == writes.size()) {
      for (const char* signal : kSignals) points.push_back({commands[next], signal});
    } else {
      points.push_back({commands[next], kSignals[w % 3]});
    }
  }
  return points;
}

// What the signal runs leave: nothing changed, a change named, a change
// the words name no device of, and words that do not tell the state.
struct SignalFigures {
  int points = 0;
  int clean = 0;
  int named = 0;
  int namedByNothing = 0;
  int wrong = 0;
};

// The console polls of a capture, and its cancel, are sent more or fewer
// times from run to run: stopped at once after its start, a one-shot
// console thread that had begun is cancelled (CancelEventNotify, 0xD1) and
// ends after the poll under way; one that had not begun runs to its first
// idle answer, and no cancel is sent. A refusal or a signal at a send of
// them that a run never made is not met. polls are the case's console
// polls; none, and every fault is met.
inline bool CaptureSendNotMade(const json& faults, const std::vector<SentCommand>& sent,
                               const std::vector<int>& polls) {
  constexpr int kCancelEventNotify = 0xD1;
  if (polls.empty() || faults.size() != 1 || !faults[0].contains("opcode")) return false;
  const int opcode = std::stoi(faults[0]["opcode"].get<std::string>(), nullptr, 16);
  if (opcode != kCancelEventNotify && std::find(polls.begin(), polls.end(), opcode) == polls.end()) return false;
  const auto sends =
      std::count_if(sent.begin(), sent.end(), [opcode](const SentCommand& each) { return each.Opcode() == opcode; });
  return sends <= faults[0].value("after", 0);
}

// Whether saved (compared form) is before but for console lines the
// controller gave up: its first lines gone, the others as they were. So
// ends a capture however many polls it sent.
inline bool OnlyConsoleLinesTaken(json before, json saved) {
  const json::json_pointer at("/controllers/0/information/console/lines");
  const json was = before.contains(at) ? before[at] : json::array();
  const json is = saved.contains(at) ? saved[at] : json::array();
  if (before.contains(at)) before[at] = json::array();
  if (saved.contains(at)) saved[at] = json::array();
  if (Normalized(before) != Normalized(saved) || is.size() > was.size()) return false;
  return std::equal(is.begin(), is.end(), was.end() - static_cast<std::ptrdiff_t>(is.size()));
}

// Sweeps c on the index-th controller of its topology, alone in it, the
// command naming that controller's slot (on a controller other than the
// case's own, with the signals alone). A controller other than the case's
// own where the command (or its set-up) fails or changes nothing does not
// take it: swept stays false.
// Which of a controller's runs a sweep makes: the refusals, the signals,
// or both.
enum class SweepRuns { kBoth, kRefusals, kSignals };

inline void SweepOnController(FaultSweepTest& test, const SweepCase& c, int index, SignalFigures& figures,
                              bool& swept, SweepRuns runs = SweepRuns::kBoth) {
  const bool own = index == c.controller;
  const json start = test.Start(c, index);
  if (start.is_null() || ::testing::Test::HasFailure()) return;
  const std::string command = FaultSweepTest::OnController(c, c.command, index);
  const FaultSweepTest::Outcome clean = test.Run(start, command, c.offline);
  const json before = Compared(start);
  const json after = Compared(clean.saved);
  if (!own && (clean.status != 0 || (!c.savesNothing && before == after))) return;
  ASSERT_EQ(0, clean.status) << clean.output;
  if (!c.savesNothing) {
    ASSERT_NE(before, after) << "the command changes nothing to sweep";
  }
  swept = true;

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
    json faults;
    int opcode;  // the opcode refused once, -1 for a device command or a refused undo
    int send;    // which send of it
    const char* signal = nullptr;  // the write is answered, and the tool gets this signal
    // The undo is refused too: what it could not write back stays, told.
    bool undoRefused = false;
    // A refused device command the command's steps ignore.
    bool ignored = false;
  };
  std::vector<Refusal> refusals;
  const auto hexOf = [](int opcode) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", opcode);
    return std::string(hex);
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& [opcode, k] = writes[i];
    const json once = {{"opcode", hexOf(opcode)}, {"commandStatus", 4}, {"after", k}, {"count", 1}};
    refusals.push_back({json::array({once}), opcode, k});
    for (const char* signal : kSignals)
      if (own || signal == kSignals[i % 3])
        refusals.push_back(
            {json::array({{{"opcode", hexOf(opcode)}, {"after", k}, {"count", 1}, {"signal", signal}}}), -1, k, signal});
    // A single send the command may lose (it sends it again) still has
    // its lasting refusal swept.
    const bool ignored = std::find(c.ignorable.begin(), c.ignorable.end(), opcode) != c.ignorable.end();
    if (!c.sweepsFailedUndo || ignored) continue;
    refusals.push_back({json::array({{{"opcode", hexOf(opcode)}, {"commandStatus", 4}, {"after", k}}}), -1, k, nullptr, true});
    // Its send again is of the same opcode: refusing others adds nothing.
    if (std::find(c.ignorableSends.begin(), c.ignorableSends.end(), writes[i]) != c.ignorableSends.end()) continue;
    // The writes sent before, each opcode refused from its next send on.
    std::map<int, int> sentBefore;
    for (std::size_t j = 0; j < i; ++j) sentBefore[writes[j].first] = writes[j].second + 1;
    for (const auto& [other, sends] : sentBefore)
      if (other != opcode)
        refusals.push_back(
            {json::array({once, {{"opcode", hexOf(other)}, {"commandStatus", 4}, {"after", sends}}}), -1, k, nullptr,
             true});
  }
  for (const auto& [point, signal] : AfterWrites(clean.sent))
    refusals.push_back({json::array({{{"opcode", hexOf(point.first)}, {"after", point.second}, {"count", 1}, {"signal", signal}}}),
                        -1, point.second, signal});
  // The signal points after the writes, so that a device command's point
  // after it is swept once.
  std::set<std::string> signalPoints;
  for (const Refusal& refusal : refusals)
    if (refusal.signal != nullptr) signalPoints.insert(refusal.faults.dump());
  for (const auto& [scsiOpcode, device] : c.sweptDeviceCommands) {
    // A physical drive's commands are those sent to its LUN (a fault
    // counts the sends to its device alone); another device's are every
    // send of the CDB.
    std::vector<std::uint8_t> lun;
    for (const json& drive : start["controllers"][0].value("physicalDrives", json::array()))
      if (drive.value("location", std::string()) == device)
        lun = Sim::PhysicalDriveLun(drive.value("number", std::uint16_t{0}));
    int k = 0;
    for (std::size_t at = 0; at < clean.sent.size(); ++at) {
      const SentCommand& sent = clean.sent[at];
      if (!sent.toDevice || sent.cdb.empty() || sent.cdb[0] != scsiOpcode) continue;
      if (!lun.empty() && sent.lun != lun) continue;
      // The first controller command after it, answered, and the tool
      // gets a signal: what the device took is told as the command goes on.
      std::size_t next = at + 1;
      while (next < clean.sent.size() && clean.sent[next].Opcode() < 0) ++next;
      if (next < clean.sent.size()) {
        const int opcode = clean.sent[next].Opcode();
        int before = 0;
        for (std::size_t i = 0; i < next; ++i) before += clean.sent[i].Opcode() == opcode ? 1 : 0;
        for (const char* signal : kSignals) {
          if (!own && signal != kSignals[k % 3]) continue;
          const json point = json::array(
              {{{"opcode", hexOf(opcode)}, {"after", before}, {"count", 1}, {"signal", signal}}});
          if (signalPoints.insert(point.dump()).second) refusals.push_back({point, -1, before, signal});
        }
      }
      refusals.push_back({json::array({{{"scsiOpcode", hexOf(scsiOpcode)},
                                        {"device", device},
                                        {"commandStatus", 4},
                                        {"after", k},
                                        {"count", 1}}}),
                          -1, k, nullptr, false,
                          std::find(c.ignorableDeviceSends.begin(), c.ignorableDeviceSends.end(), k) !=
                              c.ignorableDeviceSends.end()});
      // The device command answered, and the tool gets a signal.
      for (const char* signal : kSignals)
        if (own || signal == kSignals[k % 3])
          refusals.push_back({json::array({{{"scsiOpcode", hexOf(scsiOpcode)},
                                            {"device", device},
                                            {"after", k},
                                            {"count", 1},
                                            {"signal", signal}}}),
                              -1, k, signal});
      ++k;
    }
    EXPECT_GT(k, 0) << "no device command to refuse";
  }

  // On the other controllers the signal runs alone, which the figures
  // count, each write answered with one signal of the three in turn (as
  // after each write): the refusals there repeat the own controller's
  // steps and would take the sweep past its time.
  if (!own) runs = SweepRuns::kSignals;
  if (runs != SweepRuns::kBoth)
    refusals.erase(std::remove_if(refusals.begin(), refusals.end(),
                                  [runs](const Refusal& refusal) {
                                    return (refusal.signal == nullptr) == (runs == SweepRuns::kSignals);
                                  }),
                   refusals.end());
  for (const auto& [faults, opcode, send, signal, undoRefused, ignoredRefusal] : refusals) {
    SCOPED_TRACE(command + " with " + faults.dump() + (signal != nullptr ? "" : " refused"));
    json faulty = start;
    faulty["controllers"][0]["faults"] = faults;
    const FaultSweepTest::Outcome run = test.Run(faulty, command, c.offline);
    const json saved = Compared(run.saved);
    if (CaptureSendNotMade(faults, run.sent, c.sweptReads)) {
      // Such a run ends as a fault-free capture cut there does.
      EXPECT_EQ(0, run.status) << run.output;
      EXPECT_TRUE(OnlyConsoleLinesTaken(before, saved)) << json::diff(before, saved).dump();
      continue;
    }
    if (ignoredRefusal || std::find(c.ignorable.begin(), c.ignorable.end(), opcode) != c.ignorable.end() ||
        std::find(c.ignorableSends.begin(), c.ignorableSends.end(), std::pair<int, int>(opcode, send)) !=
            c.ignorableSends.end()) {
      if (std::find(c.sweptReads.begin(), c.sweptReads.end(), opcode) != c.sweptReads.end()) {
        // A refused console poll is sent again at once; cancelled right
        // after it, the capture ends on the refusal, which fails the
        // command. Either way only console lines are gone.
        const auto sends = std::count_if(run.sent.begin(), run.sent.end(),
                                         [opcode](const SentCommand& each) { return each.Opcode() == opcode; });
        if (sends == send + 1) {
          EXPECT_NE(0, run.status) << run.output;
          EXPECT_NE(std::string::npos, run.output.find("Error: The console of")) << run.output;
        } else {
          EXPECT_EQ(0, run.status) << run.output;
        }
        EXPECT_TRUE(OnlyConsoleLinesTaken(before, saved)) << json::diff(before, saved).dump();
        continue;
      }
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
    // Words that name a change are checked also when nothing changed.
    if (saved == before || signal != nullptr) {
      const std::string untold = UntoldChanges(run.output, before, saved);
      if (signal != nullptr) {
        EXPECT_EQ(SignalNumber(signal), run.status) << run.output;
        const Told told = ToldDevices(run.output, before["controllers"][0].value("slot", 0));
        ++figures.points;
        if (!untold.empty()) {
          ++(saved != before && told.changed.empty() && told.deleted.empty() ? figures.namedByNothing : figures.wrong);
        } else {
          ++(saved == before ? figures.clean : figures.named);
        }
      }
      EXPECT_TRUE(untold.empty()) << "words that do not tell the saved state: " << untold << "\n"
                                  << run.output << "\nchanged: " << json::diff(before, saved).dump();
      continue;
    }
    EXPECT_TRUE(c.keepsPartialState || undoRefused) << "a partial state the command is not meant to keep:\n"
                                     << run.output << "\nchanged: " << json::diff(before, saved).dump();
    if (c.failureErrorAlone != nullptr) continue;
    const std::string untold = UntoldChanges(run.output, before, saved);
    EXPECT_TRUE(untold.empty()) << "words that do not tell the partial state: " << untold << "\n"
                                << run.output << "\nchanged: " << json::diff(before, saved).dump();
  }
}

// Sweeps c on each controller of order in turn and prints the figures of
// the signals sent.
inline void SweepControllers(FaultSweepTest& test, const SweepCase& c, const std::vector<int>& order,
                             SweepRuns runs = SweepRuns::kBoth) {
  const int controllers = static_cast<int>(FaultSweepTest::Bundled(c)["controllers"].size());
  SignalFigures figures;
  int swept = 0;
  for (int index : order) {
    SCOPED_TRACE("controller " + std::to_string(index));
    bool taken = false;
    SweepOnController(test, c, index, figures, taken, runs);
    if (test.HasFailure()) break;
    swept += taken ? 1 : 0;
  }
  std::printf("signal sweep of %s on %d of %d controllers: %d points, %d clean, %d named, %d named by nothing, %d "
              "told wrong\n",
              c.name, swept, controllers, figures.points, figures.clean, figures.named, figures.namedByNothing,
              figures.wrong);
}

// The case's own controller, which must take the command: its refusals,
// then (a test of their own, for time) its signals.
TEST_P(FaultSweepTest, EveryRefusedWriteEndsInAnErrorWithTheConfigurationAsItWasOrAsTold) {
  const SweepCase& c = GetParam();
  if (c.pending != nullptr) GTEST_SKIP() << c.pending;
  EXPECT_TRUE(c.sweepsFailedUndo || c.noFailedUndo != nullptr) << "a row without the failed-undo runs says why";
  SweepControllers(*this, c, {c.controller}, SweepRuns::kRefusals);
}

TEST_P(FaultSweepTest, EverySignalOnItsOwnControllerEndsWithTheConfigurationAsItWasOrAsTold) {
  const SweepCase& c = GetParam();
  if (c.pending != nullptr) GTEST_SKIP() << c.pending;
  SweepControllers(*this, c, {c.controller}, SweepRuns::kSignals);
}

// Every other controller of the topology, where the command (its slot
// rewritten) and its set-up run there.
TEST_P(FaultSweepTest, AndSoOnEveryOtherControllerThatTakesTheCommand) {
  const SweepCase& c = GetParam();
  if (c.pending != nullptr) GTEST_SKIP() << c.pending;
  const int controllers = static_cast<int>(Bundled(c)["controllers"].size());
  std::vector<int> order;
  for (int index = 0; index < controllers; ++index)
    if (index != c.controller) order.push_back(index);
  SweepControllers(*this, c, order);
}

}  // namespace fault_sweep
