// What the README says a user meets, run as the user runs it: the built
// tool on a copy of a bundled topology. A sentence of the README that
// stops being true fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

// Runs the built command-line tool as a child process, one table row at a time, and compares its
// exit status, its output and the topology JSON it leaves behind with what the row expects. The
// topology file in a row's scratch directory carries the state: the test writes it, the tool is
// pointed at it through an environment variable, and the row's last check reads it back. A second
// test skips the table and compares a topology file before and after a show, byte for byte.
struct Example {
  const char* what;
  const char* topology;                    // bundled file, or "" for no controllers
  // Null when the bundled topology is used as it stands. The fault row uses it to give the first
  // controller a "faults" list before the tool starts.
  std::function<void(json&)> edit;         // changes to the copy before the run
  std::vector<std::string> files;          // name=contents, written beside the topology
  std::vector<std::string> args;
  int status;
  std::vector<std::string> shown;
  // Matching is by case-sensitive substring, so "Error" here does not rule out a message that
  // begins "ERROR:".
  std::vector<std::string> notShown;
  // Null when the row checks only status and output.
  std::function<void(const json&)> saved;  // what the saved topology holds afterwards
};

// A file that cannot be opened reads as empty input, on which json::parse throws, so a wrong path
// ends the test instead of yielding an empty topology.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// In the over-long row the second line is "k=" plus 509 letters, 511 characters before the newline
// and 512 with it, and the row expects a refusal, so the newline counts toward the limit.
std::vector<Example> Examples() {
  return {
      {"a fault key makes the controller refuse the creation", "create-lab.json",
       [](json& t) { t["controllers"][0]["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}}}); },
       {},
       {"ctrl", "slot=1", "create", "type=ld", "drives=1I:1:1,1I:1:2", "raid=1", "forced"},
       1,
       {"Error: This command did not complete properly."},
       {"Done."},
       [](const json& t) { EXPECT_EQ(t["controllers"][0].value("arrays", json::array()), json::array()); }},
      {"the simulated platform's own example", "single-controller.json", nullptr, {}, {"ctrl", "all", "show"}, 0,
       {"Corvex C400i in Slot 0 (Embedded)"}, {"Error"}, nullptr},
      {"\"?\" on a number gives its range", "controller-settings.json", nullptr, {},
       {"ctrl", "slot=0", "modify", "postprompttimeout=?"}, 0, {"   Max: 255\n   Min: 0\n"}, {"Error"}, nullptr},
      {"\"?\" on free text of create gives its form", "create-lab.json", nullptr, {},
       {"ctrl", "slot=1", "create", "type=ld", "drives=1I:1:1-1I:1:3", "raid=5", "ldl=?"}, 0,
       {"Available options are:\n   logicaldrivelabel=<STRING>"}, {"Error", "Current value:"}, nullptr},
      {"\"?\" on a label to modify gives its form and changes nothing", "controller-settings.json", nullptr, {},
       {"ctrl", "slot=0", "ld", "1", "modify", "ldl=?"}, 0,
       {"Available options are:\n   logicaldrivelabel=<STRING> (at most 64 bytes)"}, {"Error", "Current value:"},
       [](const json& t) { EXPECT_EQ(t["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"], "system"); }},
      {"a configuration line replaces the parameter spelled the same way", "single-controller.json", nullptr,
       {"c.conf=logicaldrivelabel=b\n"},
       {"ctrl", "slot=0", "ld", "1", "modify", "logicaldrivelabel=a", "-configfile", "c.conf"}, 0, {}, {"Error"},
       [](const json& t) {
         // The command line says "a" and the file says "b"; with no expected output in this row,
         // the saved name is what proves that the file's value won.
         EXPECT_EQ(t["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"], "b");
       }},
      {"beside another spelling it is added, a syntax error", "single-controller.json", nullptr,
       {"c.conf=logicaldrivelabel=b\n"},
       {"ctrl", "slot=0", "ld", "1", "modify", "ldl=a", "-configfile", "c.conf"}, 1,
       {"Error: Syntax error at \"logicaldrivelabel\""}, {}, nullptr},
      {"a line with a second \"=\"", "single-controller.json", nullptr, {"c.conf=ldl=a=b\n"},
       {"ctrl", "slot=0", "show", "-configfile", "c.conf"}, 1,
       {"ERROR: Contents of configfile not in key=value format."}, {"Corvex"}, nullptr},
      {"an over-long line is named by its file and line", "single-controller.json", nullptr,
       {"c.conf=ldl=a\nk=" + std::string(509, 'Q') + "\n"}, {"ctrl", "slot=0", "show", "-configfile", "c.conf"}, 1,
       {"ERROR: Line 2 of c.conf is longer than 511 characters"}, {"Corvex"}, nullptr},
      {"a configuration file that does not exist ends with its error number", "single-controller.json", nullptr,
       {}, {"ctrl", "slot=0", "show", "-configfile", "missing.conf"}, 2, {"ERROR: Cannot open missing.conf"},
       {"Corvex"}, nullptr},
      {"no controllers: the two causes", "", nullptr, {}, {"ctrl", "all", "show"}, 1,
       {"Error: No controllers detected. Possible causes:",
        "The driver for the installed controller(s) is not loaded.", "the scsi_generic (sg) driver module"},
       {}, nullptr},
      {"a controller flash ends with Done. alone", "flash-lab.json", nullptr, {},
       {"ctrl", "slot=0", "flash", "file=" + std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/ctrl-170.bin",
        "forced"},
       0, {"Done.\n"}, {"holds the new image"},
       [](const json& t) {
         // The output shows no more than "Done.", so the saved pending version is the evidence
         // that the image was accepted.
         EXPECT_EQ(t["controllers"][0]["information"]["flash"]["pendingVersion"], "1.70");
       }},
      {"a deferred drive flash ends with Done. alone", "drive-flash-lab.json", nullptr, {},
       {"ctrl", "slot=0", "pd", "1I:1:1", "flash",
        "file=" + std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/hpd9.bin", "forced"},
       0, {"Done.\n"}, {"Error", "holds the new image"}, nullptr},
      {"deleting the last logical drive clears the configuration", "single-controller.json", nullptr, {},
       {"ctrl", "slot=0", "ld", "1", "delete", "forced"}, 0, {}, {"Error"},
       [](const json& t) { EXPECT_EQ(t["controllers"][0]["arrays"], json::array()); }},
      {"diag takes \"off\" and changes nothing", "single-controller.json", nullptr, {},
       {"ctrl", "slot=0", "diag", "file=r.zip", "zip=off", "xml=off", "ris=off", "ssdrpt=off", "logs=off"}, 0,
       {"Generating diagnostic report...done"}, {"Error"}, nullptr},
  };
}

TEST(ReadmeExamplesTest, EachExampleDoesWhatTheReadmeSays) {
  for (const Example& example : Examples()) {
    // All rows share one test, so this puts the row's description into each failure message.
    SCOPED_TRACE(example.what);
    // A fresh directory per row keeps one row's c.conf and saved changes away from the next.
    ScratchDir dir;
    const std::string topology = dir.file("topology.json");
    json copy = *example.topology != '\0'
                    ? ReadJson(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + example.topology)
                    : json{{"controllers", json::array()}};
    if (example.edit) example.edit(copy);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(topology) << copy.dump(2);
    for (const std::string& file : example.files) {
      // Only the first "=" separates name from contents: "c.conf=ldl=a=b" writes "ldl=a=b" to
      // c.conf.
      const size_t equals = file.find('=');
      std::ofstream(dir.file(file.substr(0, equals))) << file.substr(equals + 1);
    }
    Child child(QMVLKCLI_PATH, example.args, {"QMVLK_SIMULATION=" + topology, "OZTCLI="}, "", dir.path());
    EXPECT_EQ(child.Wait(), example.status) << child.output();
    for (const std::string& text : example.shown) EXPECT_NE(child.output().find(text), std::string::npos) << text;
    for (const std::string& text : example.notShown)
      EXPECT_EQ(child.output().find(text), std::string::npos) << text << "\n" << child.output();
    // Read again from disk after the child has ended, so the check sees what the tool stored and
    // not the copy held in memory.
    if (example.saved) example.saved(ReadJson(topology));
  }
}

// The README's first command runs on a copy of the showcase topology: a
// show leaves the copy byte for byte as it was.
TEST(ReadmeExamplesTest, AShowLeavesTheTopologyCopyAsItWas) {
  ScratchDir dir;
  const std::string topology = dir.file("topology.json");
  // Copied as a file, not through ReadJson and dump, which could change the spacing and so break
  // the byte comparison below.
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/showcase.json", topology);
  Child child(QMVLKCLI_PATH, {"ctrl", "all", "show", "config"}, {"QMVLK_SIMULATION=" + topology, "OZTCLI="}, "",
              dir.path());
  EXPECT_EQ(child.Wait(), 0) << child.output();
  std::ifstream original(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/showcase.json");
  std::ifstream copied(topology);
  // Compares raw text, so even a rewrite with equal JSON but different formatting fails.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}),
            std::string(std::istreambuf_iterator<char>(copied), {}));
}

}  // namespace
