// The built tool on bad input it does not control: standard output that
// cannot be written, and simulated topologies with one value changed. A
// value of the wrong kind or out of range refuses the topology with its
// key named; a number written as text counts as the number; the file is
// never changed by a refused run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;
using qmvlk_test::WriteFile;

constexpr char kRefused[] = "Error: The simulated controllers could not be loaded: ";
constexpr int kAnyFailure = -1;

enum class Output { kCollected, kFullDevice, kClosedPipe };

struct Case {
  const char* topology;  // a bundled topology
  std::string pointer;   // the value changed, as a JSON pointer; empty: none
  const char* value;     // its new JSON text, written as is (so 1e400 stays 1e400)
  std::vector<std::string> args;
  Output output;
  int status;  // kAnyFailure: any status but 0
  std::vector<std::string> shown;
  std::vector<std::string> notShown;
};

// The bundled topology with the value at pointer replaced by the text value.
std::string Mutated(const Case& c) {
  const std::string text = ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + c.topology);
  if (c.pointer.empty()) return text;
  constexpr char kPlaceholder[] = "@@value@@";
  json root = json::parse(text);
  root[json::json_pointer(c.pointer)] = kPlaceholder;
  std::string out = root.dump(2);
  const std::string quoted = std::string("\"") + kPlaceholder + "\"";
  out.replace(out.find(quoted), quoted.size(), c.value);
  return out;
}

// Runs the case on its own copy of the topology; the exit status, with
// what the tool wrote (its error output alone when standard output goes
// elsewhere) in output.
int RunCase(const Case& c, const ScratchDir& dir, const std::string& topology, std::string& output) {
  const std::vector<std::string> env = {"QMVLK_SIMULATION=" + topology, "OZTCLI="};
  int standardOutput = -1;
  if (c.output == Output::kFullDevice) standardOutput = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (c.output == Output::kClosedPipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -2;
    ::close(ends[0]);  // nobody reads
    standardOutput = ends[1];
  }
  Child child(QMVLKCLI_PATH, c.args, env, "", dir.path(), standardOutput);
  if (standardOutput >= 0) ::close(standardOutput);
  const int status = child.Wait();
  output = child.output();
  return status;
}

TEST(QmvlkcliBadInputTest, OutputAndTopologyFaultsEndTheRunWithTheirCause) {
  const std::vector<std::string> showConfig = {"ctrl", "all", "show", "config"};
  const std::vector<std::string> showTapes = {"ctrl", "slot=1", "tapedrive", "all", "show", "detail"};
  const std::vector<std::string> showEnclosures = {"ctrl", "slot=2", "enclosure", "all", "show", "detail"};
  const std::string tape = "/controllers/0/tapeDrives/";
  const std::string drive = "/controllers/0/physicalDrives/0/details/";
  const std::string encryption = "/controllers/0/information/encryption/";
  const Case cases[] = {
      // Output that cannot be written fails the run, and says why; a reader
      // that went away ends it without a word.
      {"two-arrays.json", "", "", showConfig, Output::kFullDevice, 1,
       {"Error: The output could not be written: No space left on device\n"}, {}},
      {"two-arrays.json", "", "", {"set", "view=l", ";", "ctrl", "all", "show", "config"}, Output::kFullDevice, 1,
       {"Error: The output could not be written: No space left on device\n"}, {}},
      // Output larger than the console's buffer fails while the command
      // still prints, and is named by the same cause.
      {"showcase.json", "", "", {"ctrl", "all", "show", "config", "detail"}, Output::kFullDevice, 1,
       {"Error: The output could not be written: No space left on device\n"}, {}},
      {"two-arrays.json", "", "", showConfig, Output::kClosedPipe, kAnyFailure, {}, {"Error"}},
      {"two-arrays.json", "", "", showConfig, Output::kCollected, 0, {"array A"}, {"Error"}},

      // Tape drives are read when the file is loaded, as every section is.
      {"hba-enclosures.json", tape + "1/blockSize", "\"512B\"", showTapes, Output::kCollected, 1,
       {kRefused, "controller qmra0: \"tapeDrives\": \"blockSize\" is not a whole number from 0 to 65535: \"512B\""},
       {"Device Number"}},
      {"hba-enclosures.json", tape + "1/paths/boxes", "[300, \"0x2\"]", showTapes, Output::kCollected, 1,
       {kRefused, "\"boxes\" holds a number out of range: 300"}, {"Box: 44"}},
      {"hba-enclosures.json", tape + "1/paths/boxes", "[1, \"0x2\"]", showTapes, Output::kCollected, 0,
       {"Port: 2E Box: 2 Bay: 1  -  Path Failure"}, {"Error"}},
      {"hba-enclosures.json", tape + "1/paths", "[]", showTapes, Output::kCollected, 1,
       {kRefused, "\"paths\" is not an object: []"}, {}},
      {"hba-enclosures.json", tape + "1/number", "\"0xD2\"", showTapes, Output::kCollected, 0,
       {"Device Number: 210"}, {"Error", "Device Number: 200"}},
      {"hba-enclosures.json", tape + "1/number", "-1", showTapes, Output::kCollected, 1,
       {kRefused, "\"number\" is not a whole number from 0 to 65535: -1"}, {}},
      {"hba-enclosures.json", tape + "1", "{\"port\": \"1E\"}", showTapes, Output::kCollected, 1,
       {kRefused, "\"tapeDrives\": an entry has no \"number\""}, {}},
      {"hba-enclosures.json", "/controllers/0/tapeDrives", "{}", showTapes, Output::kCollected, 1,
       {kRefused, "\"tapeDrives\" is not a list: {}"}, {}},

      // A number written as text is read as the number it writes.
      {"enclosures.json", "/controllers/0/enclosures/0/sep/number", "\"0x3E05\"", showEnclosures,
       Output::kCollected, 0, {"Device Number: 15877"}, {"Error", "Device Number: 15872"}},
      {"enclosures.json", "/controllers/0/enclosures/0/sep/number", "\"0x3F00\"", showEnclosures,
       Output::kCollected, 1, {kRefused, "\"number\" is not a whole number from 0 to 16127: \"0x3F00\""}, {}},

      // One rule for every key: the wrong kind refuses the file.
      {"encryption.json", encryption + "recoveryQuestion", "5", showConfig, Output::kCollected, 1,
       {kRefused, "\"information\": \"recoveryQuestion\" is not a text: 5"}, {}},
      {"encryption.json", encryption + "refusedSubFunctions", "\"3\"", showConfig, Output::kCollected, 1,
       {kRefused, "\"refusedSubFunctions\" is not a list of numbers: \"3\""}, {}},
      {"encryption.json", encryption + "refusedSubFunctions", "[\"x\"]", showConfig, Output::kCollected, 1,
       {kRefused, "\"refusedSubFunctions\" holds a number out of range: \"x\""}, {}},
      {"enclosures.json", drive + "sanitize", "5", showConfig, Output::kCollected, 1,
       {kRefused, "controller qmra0: \"sanitize\" is not an object: 5"}, {}},
      {"enclosures.json", drive + "mnp", "[]", showConfig, Output::kCollected, 1,
       {kRefused, "\"mnp\" is not an object: []"}, {}},
      {"enclosures.json", drive + "erase", "\"yes\"", showConfig, Output::kCollected, 1,
       {kRefused, "\"erase\" is not an object: \"yes\""}, {}},
      {"enclosures.json", "/controllers/0/physicalDrives/0/details", "{\"erasing\": true, \"erase\": \"yes\"}",
       showConfig, Output::kCollected, 1, {kRefused, "\"erase\" is not an object: \"yes\""}, {}},
      {"enclosures.json", drive + "erase", "{\"kind\": 9}", showConfig, Output::kCollected, 1,
       {kRefused, "\"kind\" is not a whole number from 0 to 7: 9"}, {}},
      {"enclosures.json", drive + "ncq", "1", showConfig, Output::kCollected, 1,
       {kRefused, "\"ncq\" is not one of enabled, capable, none: 1"}, {}},
      {"enclosures.json", "/controllers/0/enclosures/0/environment/backplane", "7", showConfig, Output::kCollected,
       1, {kRefused, "\"backplane\" is not an object: 7"}, {}},
      {"enclosures.json", "/controllers/0/externalControllers/0/unit", "\"one\"", showConfig, Output::kCollected, 1,
       {kRefused, "\"unit\" is not a whole number from 0 to 63: \"one\""}, {}},
      {"enclosures.json", "/controllers/0/externalControllers/0/unit", "64", showConfig, Output::kCollected, 1,
       {kRefused, "\"unit\" is not a whole number from 0 to 63: 64"}, {}},

      // A number too large to hold is named with its key.
      {"two-arrays.json", "/controllers/0/slot", "1e400", showConfig, Output::kCollected, 1,
       {kRefused, "\"slot\" holds a number too large to read: 1e400"}, {"nested at most"}},
      {"two-arrays.json", "/controllers/0/physicalDrives/0/details", "{\"phys\": [-1e999]}", showConfig,
       Output::kCollected, 1, {kRefused, "\"phys\" holds a number too large to read: -1e999"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + " " + c.pointer + " = " + c.value + " (case " +
                 std::to_string(&c - cases) + ")");
    ScratchDir dir;
    const std::string topology = dir.file("topology.json");
    const std::string written = Mutated(c);
    WriteFile(topology, written);
    std::string output;
    const int status = RunCase(c, dir, topology, output);
    if (c.status == kAnyFailure) {
      EXPECT_NE(status, 0);
    } else {
      EXPECT_EQ(status, c.status) << output;
    }
    // The printer wraps long messages: a line end and its indentation read
    // as one blank.
    std::string flat;
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (output[i] != '\n' || i + 1 == output.size() || output[i + 1] != ' ') {
        flat += output[i];
        continue;
      }
      while (i + 1 < output.size() && output[i + 1] == ' ') ++i;
      flat += ' ';
    }
    for (const std::string& text : c.shown) EXPECT_NE(flat.find(text), std::string::npos) << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(flat.find(text), std::string::npos) << output;
    EXPECT_EQ(ReadFile(topology), written);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
