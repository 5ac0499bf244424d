// The built tool from its command line: options, the configuration file,
// ";"-joined commands and their exit statuses, every show form on every
// bundled topology, on the simulated controllers and against a scripted
// command server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::CommandServer;
using qmvlk_test::Raw;
using qmvlk_test::Reply;
using qmvlk_test::ScratchDir;

constexpr char kInteractive[] = "   ERROR: This application cannot be run in interactive mode under this environment.";
constexpr char kStopNotice[] =
    "The \"exitonerror\" feature has been enabled and therefore the\nlast command-line entry caused the application "
    "to exit.";

class QmvlkcliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json", m_topology);
  }

  // Runs the tool on the simulated controllers; returns its exit status.
  int Run(const std::vector<std::string>& args, std::string& output, const std::vector<std::string>& env = {},
          const std::string& input = "") {
    std::vector<std::string> environment = {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="};
    environment.insert(environment.end(), env.begin(), env.end());
    Child child(QMVLKCLI_PATH, args, environment, input, m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(QmvlkcliTest, CommandsRunInTurnAndTheLastResultIsTheExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } cases[] = {
      // No command: the interactive-mode error, and the run ends with 0.
      {{}, 0, {kInteractive}, {}},
      {{"set", "view=physical"}, 0, {"\n   view=physical\n\n"}, {"Error"}},
      // Words are folded to lower case before they are read.
      {{"set", "view=Physical"}, 0, {"   view=physical"}, {"Error"}},
      {{"set"}, 1, {"Syntax error"}, {"view="}},
      {{"set", "eoe=enable"}, 0, {"   exitonerror=enabled"}, {}},
      // A failing piece does not stop the others; the last one decides.
      {{"nonsense", ";", "set", "view=l"}, 0, {"Error: Invalid command.", "   view=logical"}, {}},
      {{"nonsense", ";"}, 0, {"Error: Invalid command."}, {}},
      {{"set", "view=l", ";", "nonsense"}, 1, {"   view=logical", "Invalid command"}, {}},
      {{"set", "view=l", ";"}, 0, {"   view=logical"}, {}},
      // A value with a '"' of its own does not swallow the rest of the line.
      {{"nonsense", "ldl=12\"disk", ";", "set", "view=p"}, 0, {"Error: Invalid command.", "   view=physical"}, {}},
      // The configuration of the simulated controller.
      {{"ctrl", "all", "show", "config"}, 0, {"\n   array A (SAS, Unused Space: ", "\n   array B ("}, {"Error"}},
      // "exit" ends the run.
      {{"exit", ";", "set", "view=p"}, 0, {}, {"view="}},
      {{"   quit", ";", "set", "view=p"}, 0, {}, {"view="}},
      // The stop on error: armed by "set exitonerror=enable" only; the
      // option alone leaves it off.
      {{"set", "eoe=enable", ";", "nonsense", ";", "set", "view=p"}, 1, {kStopNotice}, {"view=physical"}},
      {{"-exitonerror", "nonsense", ";", "set", "view=p"}, 0, {"view=physical"}, {kStopNotice}},
      {{"-eoe", "set", "eoe=disable", ";", "nonsense", ";", "set", "view=p"}, 0, {"view=physical"}, {kStopNotice}},
      // Report commands check their parameters before any file is opened
      // (r.zip never appears); a report that passes them is written.
      {{"ctrl", "all", "diag"}, 1, {"You must provide a filename to obtain diagnostic information."}, {}},
      {{"ctrl", "all", "diag", "file=r.zip", "bogus=1"}, 1, {"Error: Syntax error at \"bogus\""}, {"Invalid parameters"}},
      {{"ctrl", "all", "diag", "file=r.zip", "raid=5"}, 1, {"Error: Invalid parameters."}, {}},
      {{"ctrl", "all", "diag", "file=r.zip", "logs=on", "zip=on"}, 1, {"Error: Invalid for this report type."}, {}},
      {{"ctrl", "all", "diag", "file=made.zip"}, 0, {"Generating diagnostic report...done"}, {"Error"}},
      {{"rescan"}, 0, {}, {"Error"}},
      {{"-mopup", "set", "view=p"}, 0, {}, {"view"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    SCOPED_TRACE(label);
    std::string output;
    EXPECT_EQ(Run(c.args, output), c.status);
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(output.find(text), std::string::npos) << output;
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("r.zip")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("made.zip")));
}

TEST_F(QmvlkcliTest, ConfigurationFileJoinsTheCommand) {
  qmvlk_test::WriteFile(m_dir.file("settings.conf"), "view=physical\n");
  std::string output;
  EXPECT_EQ(Run({"set", "view=logical", "-configfile", "settings.conf"}, output), 0);
  EXPECT_NE(output.find("   view=physical"), std::string::npos) << output;
  EXPECT_EQ(output.find("   view=logical"), std::string::npos) << output;
  // A line the tool cannot take ends the run before any command.
  qmvlk_test::WriteFile(m_dir.file("settings.conf"), "view=physical\nnot a setting\n");
  EXPECT_EQ(Run({"set", "view=logical", "-configfile", "settings.conf"}, output), 1);
  EXPECT_NE(output.find("ERROR: Contents of configfile not in key=value format."), std::string::npos);
  EXPECT_EQ(output.find("view="), std::string::npos) << output;

  EXPECT_EQ(Run({"set", "-configfile", "missing.conf"}, output), ENOENT);
  EXPECT_NE(output.find("ERROR: Cannot open missing.conf"), std::string::npos);
}

// A configuration line holding a second "=", or longer than 511
// characters, ends the run with 1 before any command: nothing is sent to
// the controller, the saved topology is as it was, and no piece of the line
// stands in for the command's own parameters.
TEST_F(QmvlkcliTest, AConfigurationLineNotTakenWholeEndsTheRunBeforeAnyCommand) {
  std::filesystem::remove(m_topology);
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/single-controller.json", m_topology);
  const std::string before = qmvlk_test::ReadFile(m_topology);
  const std::string log = m_dir.file("commands.log");
  const std::vector<std::string> create = {"-configfile", "settings.conf", "ctrl", "slot=0", "array", "A",
                                           "create", "type=ld", "size=16", "raid=0"};
  const struct {
    std::string line;
    const char* message;
  } cases[] = {
      {"logicaldrivelabel=" + std::string(493, 'Q') + "stripsize=8\n", "longer than 511 characters"},
      {"logicaldrivelabel=" + std::string(493, 'Q') + "size=32\n", "longer than 511 characters"},
      {"logicaldrivelabel=a=b\n", "ERROR: Contents of configfile not in key=value format."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 30));
    qmvlk_test::WriteFile(m_dir.file("settings.conf"), c.line);
    std::filesystem::remove(log);
    std::string output;
    EXPECT_EQ(Run(create, output, {"QMVLK_SIMULATION_LOG=" + log}), 1);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(output.find("Strip Size"), std::string::npos) << output;
    EXPECT_TRUE(qmvlk_test::ReadCommandLog(log).empty());
    EXPECT_EQ(before, qmvlk_test::ReadFile(m_topology));
  }
  // The same command with a line it takes creates the drive, labelled.
  qmvlk_test::WriteFile(m_dir.file("settings.conf"), "logicaldrivelabel=" + std::string(492, 'Q') + "\n");
  std::string output;
  EXPECT_EQ(Run(create, output), 0) << output;
  EXPECT_NE(qmvlk_test::ReadFile(m_topology).find(std::string(64, 'Q')), std::string::npos);
}

// The configuration file is read as given: a pipe (standard input named
// as /dev/stdin or /dev/fd/0, a FIFO with its writer) as a file is. An
// input without end stops at 1 MiB; a directory cannot be read.
TEST_F(QmvlkcliTest, AConfigurationFileIsReadAsGivenUpToItsBound) {
  const std::string fifo = m_dir.file("settings.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = m_dir.file("big.conf");
  {
    std::ofstream out(big);
    for (int i = 0; out && i < 120000; ++i) out << "key" << i << "=value\n";
  }
  ASSERT_GT(std::filesystem::file_size(big), 1024u * 1024u);
  struct Case {
    std::string file;
    std::string input;  // the standard input
    bool fifoWriter;    // a writer gives the FIFO its line
    int status;
    std::string shown;
  } cases[] = {
      {"/dev/stdin", "view=physical\n", false, 0, "   view=physical"},
      {"/dev/fd/0", "view=physical\n", false, 0, "   view=physical"},
      {fifo, "", true, 0, "   view=physical"},
      {"/dev/zero", "", false, EFBIG, "ERROR: Cannot read /dev/zero: it is larger than 1048576 bytes."},
      {big, "", false, EFBIG, "ERROR: Cannot read " + big + ": it is larger than 1048576 bytes."},
      {m_dir.path(), "", false, EISDIR, "ERROR: Cannot read " + m_dir.path() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::thread writer;
    if (c.fifoWriter) writer = std::thread([&fifo] { std::ofstream(fifo) << "view=physical\n"; });
    std::string output;
    EXPECT_EQ(Run({"set", "view=l", "-configfile", c.file}, output, {}, c.input), c.status);
    if (writer.joinable()) writer.join();
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    EXPECT_EQ(output.find("view=logical"), std::string::npos) << output;
  }
}

TEST_F(QmvlkcliTest, ATopologyThatCannotBeLoadedFailsEveryCommand) {
  std::string output;
  EXPECT_EQ(Run({"rescan", ";", "set", "view=p"}, output, {"QMVLK_SIMULATION=" + m_dir.file("absent.json")}), 1);
  size_t count = 0;
  for (size_t at = output.find("Error: The simulated controllers could not be loaded"); at != std::string::npos;
       at = output.find("Error: The simulated controllers could not be loaded", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u) << output;
  EXPECT_EQ(output.find("view=physical"), std::string::npos);
}

TEST_F(QmvlkcliTest, LocalModeNeedsRoot) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", QMVLKCLI_PATH};
  std::vector<std::string> args = asNobody;
  args.push_back("rescan");
  Child refused("/usr/bin/setpriv", args, {"QMVLK_SIMULATION=" + m_topology}, "", "/");
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(refused.output().find("Error: qmvlkcli must be run as root"), std::string::npos) << refused.output();
  Child noCommand("/usr/bin/setpriv", asNobody, {"QMVLK_SIMULATION=" + m_topology}, "", "/");
  EXPECT_EQ(noCommand.Wait(), 0);
  EXPECT_NE(noCommand.output().find(kInteractive), std::string::npos);
}

// ---- Every show form, through the start-up ----------------------------------

// What a bundled topology holds, as the show forms must report it.
struct TopologyFacts {
  const char* topology;
  std::vector<std::string> controllers;  // the name line of each Corvex controller
  const char* drive;                     // a drive of a controller ("" when none has drives)
  int solidState;                        // the SSDs behind its Corvex controllers
};

const TopologyFacts kTopologies[] = {
    {"empty-controller.json", {"Corvex C420i in Slot 3"}, "", 0},
    {"enclosures.json", {"Corvex C800e in Slot 2"}, "1I:1:1", 0},
    {"encryption.json", {"Corvex C400i in Slot 1"}, "1I:1:1", 0},
    {"hba-and-aacraid.json", {"Corvex C400i in Slot 0 (Embedded)"}, "1I:1:1", 0},
    {"hba-enclosures.json", {"Corvex C420i in Slot 1"}, "", 0},
    {"hba-mode.json", {"Corvex C420i in Slot 2 (HBA Mode)"}, "1I:1:1", 0},
    {"logical-drive-states.json", {"Corvex C400i in Slot 0 (Embedded)"}, "1I:1:1", 0},
    {"physical-drive-states.json", {"Corvex C400i in Slot 2"}, "1I:1:1", 3},
    {"showcase.json", {"Corvex C400i in Slot 2"}, "1I:1:1", 2},
    {"single-controller.json", {"Corvex C400i in Slot 0 (Embedded)"}, "1I:1:1", 0},
    {"two-arrays.json", {"Corvex C400i in Slot 2"}, "1I:1:1", 0},
    {"two-controllers.json", {"Corvex C400i in Slot 0 (Embedded)", "Corvex C800e in Slot 1"}, "1I:1:1", 0},
};

// A drive's summary line and the head of its detail block, as a listing
// below its controller prints them.
std::string DriveLine(const std::string& drive) {
  const std::string port = drive.substr(0, drive.find(':'));
  return "      physicaldrive " + drive + " (port " + port + ":box ";
}
std::string DriveDetail(const std::string& drive) {
  return "      physicaldrive " + drive + "\n         Port: " + drive.substr(0, drive.find(':')) + "\n";
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ShowFormsTest : public QmvlkcliTest {
 protected:
  // Runs the tool on a fresh copy of a bundled topology.
  int RunOn(const std::string& topology, const std::vector<std::string>& args, std::string& output) {
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology, m_topology,
                               std::filesystem::copy_options::overwrite_existing);
    return Run(args, output);
  }

  // "ctrl all show <words>" on every bundled topology: exit status 0, no
  // error, and the lines that facts say the form prints.
  void CheckEveryTopology(const std::vector<std::string>& words,
                          const std::function<std::vector<std::string>(const TopologyFacts&)>& shown,
                          const std::function<std::vector<std::string>(const TopologyFacts&)>& notShown = {}) {
    std::vector<std::string> args = {"ctrl", "all", "show"};
    args.insert(args.end(), words.begin(), words.end());
    for (const TopologyFacts& facts : kTopologies) {
      SCOPED_TRACE(facts.topology);
      std::string output;
      EXPECT_EQ(RunOn(facts.topology, args, output), 0) << output;
      EXPECT_EQ(output.find("Error"), std::string::npos) << output;
      for (const std::string& text : shown(facts)) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
      if (!notShown) continue;
      for (const std::string& text : notShown(facts)) EXPECT_EQ(output.find(text), std::string::npos) << text << "\n" << output;
    }
  }
};

// Each controller's name line, then (below the controller) text.
std::vector<std::string> EachController(const TopologyFacts& facts, const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& name : facts.controllers) lines.push_back("\n" + name + text);
  return lines;
}

TEST_F(ShowFormsTest, PlainShowNamesEveryController) {
  CheckEveryTopology({}, [](const TopologyFacts& f) { return EachController(f, " "); });
}

TEST_F(ShowFormsTest, DetailShowsEveryControllerInFull) {
  CheckEveryTopology({"detail"}, [](const TopologyFacts& f) {
    std::vector<std::string> lines = EachController(f, "\n");
    lines.push_back("\n   Bus Interface: PCI\n");
    lines.push_back("\n   Controller Status: OK\n");
    return lines;
  });
}

TEST_F(ShowFormsTest, StatusGivesEachControllerItsBlock) {
  CheckEveryTopology({"status"}, [](const TopologyFacts& f) { return EachController(f, "\n   Controller Status: OK\n"); });
}

TEST_F(ShowFormsTest, ConfigListsTheDrivesTheControllerHolds) {
  CheckEveryTopology({"config"}, [](const TopologyFacts& f) {
    std::vector<std::string> lines = EachController(f, " ");
    if (*f.drive != '\0') lines.push_back(DriveLine(f.drive));
    return lines;
  });
}

TEST_F(ShowFormsTest, ConfigDetailListsEachDriveInFull) {
  CheckEveryTopology({"config", "detail"}, [](const TopologyFacts& f) {
    std::vector<std::string> lines = EachController(f, "\n");
    lines.push_back("\n   Bus Interface: PCI\n");
    if (*f.drive != '\0') lines.push_back(DriveDetail(f.drive));
    return lines;
  });
}

// The SSD counts of one controller's report.
std::vector<std::string> SolidStateCounts(const TopologyFacts& f) {
  std::vector<std::string> lines = EachController(f, "\n   Total Solid State Drives with Wearout Status: 0\n");
  if (f.solidState != 0) {
    lines.push_back("\n   Total Corvex Solid State Drives: " + std::to_string(f.solidState) + "\n");
    lines.push_back("\n   Total Solid State Drives: " + std::to_string(f.solidState) + "\n");
  }
  return lines;
}

TEST_F(ShowFormsTest, SsdInfoCountsTheSolidStateDrives) {
  CheckEveryTopology({"ssdinfo"}, [](const TopologyFacts& f) {
    std::vector<std::string> lines = SolidStateCounts(f);
    if (f.solidState != 0) lines.push_back(", Solid State ");
    return lines;
  });
}

TEST_F(ShowFormsTest, SsdInfoDetailListsEachSolidStateDriveInFull) {
  CheckEveryTopology({"ssdinfo", "detail"}, [](const TopologyFacts& f) {
    std::vector<std::string> lines = SolidStateCounts(f);
    if (f.solidState != 0) lines.push_back("\n         Interface Type: Solid State ");
    return lines;
  });
}

TEST_F(ShowFormsTest, SsdInfoSummaryAddsUpEveryController) {
  CheckEveryTopology(
      {"ssdinfo", "summary"},
      [](const TopologyFacts& f) {
        return std::vector<std::string>{"\n   Total Corvex Solid State Drives: " + std::to_string(f.solidState) + "\n",
                                        "\n   Total Solid State Drives: " + std::to_string(f.solidState) + "\n"};
      },
      [](const TopologyFacts& f) { return EachController(f, "\n"); });
}

// Reading a controller of 128 drives is slow under the sanitizers: one
// controller per form.
TEST_F(ShowFormsTest, AControllerOfTheLargeTopologyListsAllItsDrives) {
  std::string output;
  ASSERT_EQ(RunOn("large-8x128.json", {"ctrl", "slot=8", "show", "config"}, output), 0) << output;
  EXPECT_NE(output.find("\nCorvex C400i in Slot 8 "), std::string::npos) << output.substr(0, 2000);
  EXPECT_EQ(CountOf(output, "\n      physicaldrive "), 128u) << output.substr(0, 2000);
  EXPECT_EQ(CountOf(output, "\n   array "), 16u) << output.substr(0, 2000);

  ASSERT_EQ(RunOn("large-8x128.json", {"ctrl", "slot=3", "show", "ssdinfo"}, output), 0) << output;
  EXPECT_NE(output.find("\nCorvex C800e in Slot 3\n   Total Solid State Drives with Wearout Status: 0\n"),
            std::string::npos)
      << output;
}

TEST_F(ShowFormsTest, FormsBelowTheController) {
  struct Case {
    const char* topology;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, size_t>> counted;
  } cases[] = {
      // "all" takes the physical drives of a controller of the family: the
      // drives behind a host bus adapter outside it are none of them. The
      // NVMe drive behind its own nvme controller is listed, in full, by
      // the SSD report.
      {"hba-and-aacraid.json",
       {"ctrl", "noncx", "pd", "all", "show"},
       1,
       {"Error: The specified controller does not have any physical drives on it."},
       {{"Non Corvex SA", 0}, {"Non Corvex NVMe", 0}}},
      // The nvme controller's namespace is no storage volume of the
      // platform: its adapter lists no solid state drive.
      {"hba-and-aacraid.json",
       {"ctrl", "noncx", "show", "ssdinfo", "detail"},
       0,
       {"\nNon Corvex Controller: Corvex N100\n   Total Solid State Drives with Wearout Status: 0\n"},
       {{"         Non Corvex ", 0}, {"CVXN0001", 0}}},
      {"hba-and-aacraid.json",
       {"ctrl", "noncx", "show"},
       0,
       {"\nNon Corvex Controller: Host Bus Adapter\n", "\nNon Corvex Controller: Corvex N100\n"},
       {}},
      {"hba-enclosures.json",
       {"ctrl", "noncx", "show", "ssdinfo"},
       0,
       {"\n   Total Non Corvex Solid State Drives: 2\n", "\n   Total Solid State Drives: 2\n",
        "\n         Non Corvex Solid State SAS, 4 MB\n"},
       {}},
      {"hba-enclosures.json",
       {"ctrl", "noncx", "show", "ssdinfo", "summary"},
       0,
       {"\n   Total Non Corvex Solid State Drives: 2\n"},
       {{"Non Corvex Controller", 0}}},
      // A controller named by its slot.
      {"physical-drive-states.json",
       {"ctrl", "slot=2", "show", "ssdinfo", "summary"},
       0,
       {"\n   Total Corvex Solid State Drives: 3\n"},
       {}},
      {"physical-drive-states.json",
       {"ctrl", "slot=2", "ssdpd", "all", "show"},
       0,
       {"physicaldrive 1I:1:3 (port 1I:box 1:bay 3, Solid State SAS, 800 GB, OK)"},
       {{", Solid State ", 3}}},
      {"logical-drive-states.json",
       {"ctrl", "slot=0", "ld", "all", "show"},
       0,
       {"      logicaldrive 1 (190.7 GB, RAID 5, Recovering, 75% complete)\n"},
       {}},
      {"two-arrays.json",
       {"ctrl", "slot=2", "array", "all", "show"},
       0,
       {"\n   array A (SAS, Unused Space: ", "\n   array B (SAS, Unused Space: "},
       {}},
      {"enclosures.json",
       {"ctrl", "slot=2", "enclosure", "all", "show"},
       0,
       {"\n   Corvex E1200 12-Bay Storage Enclosure at Port 1I, Box 1, OK\n"},
       {}},
      {"enclosures.json",
       {"ctrl", "slot=2", "port", "all", "show"},
       0,
       {"\n   Port Name: 1I (RAID)\n", "\n   Port Name: 2E (RAID)\n"},
       {}},
      {"enclosures.json",
       {"ctrl", "slot=2", "sep", "all", "show"},
       0,
       {"\n   Corvex E1200 Enclosure Processor  (WWID: "},
       {}},
      // The unassigned heading is given when the group changes: a drive
      // whose type is HBA mode, on a controller whose HBA mode is only
      // pending and a port not in HBA mode, is headed "unassigned" and leaves
      // the unassigned group as the last one, so the next such drive is
      // headed again; drives of the unassigned type share one heading.
      {"create-lab.json",
       {"ctrl", "slot=3", "show", "config"},
       0,
       {"\n   unassigned\n\n      physicaldrive 1I:1:1 ", "\n   unassigned\n\n      physicaldrive 1I:1:2 "},
       {{"\n   unassigned\n\n", 2}, {"HBA Drives", 0}}},
      // A controller that gives no current mode takes its HBA mode from
      // the configured HBA-mode flag: with that flag set its unassigned
      // drives are HBA-mode drives, before as after the restart; without it
      // they stay unassigned.
      {"create-lab.json",
       {"ctrl", "slot=3", "pd", "all", "show", "detail"},
       0,
       {"\n         Drive Type: HBA Mode Drive\n"},
       {{"Drive Type: HBA Mode Drive\n", 2}, {"Drive Type: HBA Mode Pending Drive", 0}, {"Drive Type: Unassigned", 0}}},
      {"create-lab.json",
       {"ctrl", "slot=4", "pd", "all", "show", "detail"},
       0,
       {"\n         Drive Type: Unassigned Drive\n"},
       {{"Drive Type: Unassigned Drive\n", 2}, {"HBA Mode", 0}}},
      {"create-lab.json",
       {"ctrl", "slot=4", "show", "config"},
       0,
       {"\n   unassigned\n\n      physicaldrive 1I:1:1 "},
       {{"\n   unassigned\n\n", 1}, {"      physicaldrive ", 2}}},
      {"two-arrays.json",
       {"ctrl", "slot=2", "show", "pdctrlinfo"},
       0,
       {"Corvex C400i in Slot 2 Controller Serial Number: CVX4I0TWOARR\n",
        "\n   physicaldrive 1I:1:1 Creating Controller Serial Number: CVX4I0TWOARR\n"},
       {}},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.topology) + ":";
    for (const std::string& arg : c.args) label += " " + arg;
    SCOPED_TRACE(label);
    std::string output;
    EXPECT_EQ(RunOn(c.topology, c.args, output), c.status) << output;
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    for (const auto& [text, count] : c.counted) EXPECT_EQ(CountOf(output, text), count) << text << "\n" << output;
  }
}

// The spare 1I:1:7 of the showcase serves arrays A and B.
TEST_F(ShowFormsTest, ASharedSpareIsListedOnceUnderEachArray) {
  const std::string spare = "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, 1200.2 GB, OK, spare)\n";
  auto data = [](int bay) {
    return "      physicaldrive 1I:1:" + std::to_string(bay) + " (port 1I:box 1:bay " + std::to_string(bay) +
           ", SAS, 1200.2 GB, OK)\n";
  };
  const std::string arrayA = "\n   array A\n\n" + data(1) + data(2) + spare;
  const std::string arrayB = "\n   array B\n\n" + data(3) + data(4) + data(5) + data(6) + spare;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
    size_t spares;
  } cases[] = {
      {{"ctrl", "slot=2", "pd", "all", "show"}, {arrayA + arrayB + "\n   unassigned\n"}, 2},
      {{"ctrl", "slot=2", "array", "A", "pd", "all", "show"}, {arrayA}, 1},
      {{"ctrl", "slot=2", "array", "B", "pd", "all", "show"}, {arrayB}, 1},
      // The physical view groups by enclosure: the drive is there once.
      {{"set", "view=physical", ";", "ctrl", "slot=2", "pd", "all", "show"}, {"   CAGE-8SFF "}, 1},
      // A status line per drive, a spare's once.
      {{"ctrl", "slot=2", "pd", "all", "show", "status"},
       {"   physicaldrive 1I:1:7 (port 1I:box 1:bay 7, 1200.2 GB, spare): OK\n"},
       1},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    SCOPED_TRACE(label);
    std::string output;
    EXPECT_EQ(RunOn("showcase.json", c.args, output), 0) << output;
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    EXPECT_EQ(CountOf(output, "physicaldrive 1I:1:7 "), c.spares) << output;
  }
}

// ---- Remote mode ------------------------------------------------------------

const json kVersion = Reply({{"Version", "8.4.13.0"}});
const json kDone = Reply({{"Result", "0"}, {"ReturnCode", "0"}});

TEST_F(QmvlkcliTest, RemoteStartUpAsksForTheVersionAndEndsWithTheExitRequest) {
  CommandServer server(json::array({kVersion, Reply({})}));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address()}, output), 0);
  EXPECT_NE(output.find("Connected to server at " + server.address() + "\nServer version is 8.4.13.0\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(kInteractive), std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], "/GetVariables.json");
  EXPECT_EQ(requests[1]["path"], "/ExitApplication.json");
}

TEST_F(QmvlkcliTest, RemotePromptsAreAnsweredAndConfirmationsRefused) {
  CommandServer server(json::array({
      kVersion,
      Reply({{"Result", "7"}, {"ParamOut", "Name: "}}),
      Reply({{"Result", "0"}, {"ReturnCode", "0"}, {"OutputBuffer", "hello\\n"}}),
      Reply({{"Result", "6"}, {"ParamOut", "Delete everything?"}}),
      Reply({{"ReturnCode", "0"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename", ";", "ctrl", "slot=0", "delete"}, output,
                {}, "bob\n"),
            1);
  EXPECT_NE(output.find("Name: "), std::string::npos);
  EXPECT_NE(output.find("hello\n"), std::string::npos);
  EXPECT_NE(output.find("Warning: The command was not executed. Under this environment you must use the "
                        "\"forced\" flag to complete the operation."),
            std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[1]["body"], "PN0=Command&PV0=ctrl slot=\"0\" rename ");
  EXPECT_EQ(requests[2]["path"], "/ContinueCLICommand.json");
  EXPECT_EQ(requests[2]["body"], "PN0=ParamIn&PV0=bob");
  EXPECT_EQ(requests[3]["body"], "PN0=Command&PV0= ctrl slot=\"0\" delete");
  EXPECT_EQ(requests[4]["path"], "/AbortCLICommand.json");
  EXPECT_EQ(requests[4]["body"], "PN0=Reason&PV0=ARUserPromptingNotAllowed,");
}

// The first controller's confirmation is refused under its own heading
// and ends the command: the warning once, the other controller said to be
// left untouched, no controller changed, and a failed run.
TEST_F(QmvlkcliTest, ARefusedConfirmationEndsTheCommandAndTheRestAreSaid) {
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-controllers.json", m_topology,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string before = qmvlk_test::ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(Run({"ctrl", "all", "modify", "dwc=enable"}, output), 1);
  const std::size_t first = output.find("Corvex C400i in Slot 0");
  const std::size_t warning = output.find("Warning: The command was not executed. Under this environment you must use "
                                          "the \"forced\" flag to complete the operation.\n\n\n");
  const std::size_t second = output.find("Corvex C800e in Slot 1");
  const std::size_t untouched = output.find("Left untouched: the command stopped at the failure above.");
  EXPECT_LT(first, warning) << output;
  EXPECT_LT(warning, second) << output;
  EXPECT_LT(second, untouched) << output;
  EXPECT_NE(std::string::npos, untouched) << output;
  EXPECT_EQ(CountOf(output, "Warning: The command was not executed."), 1u) << output;
  EXPECT_EQ(qmvlk_test::ReadFile(m_topology), before);
}

TEST_F(QmvlkcliTest, APromptAtTheEndOfTheInputIsAnsweredWithTheEmptyLine) {
  CommandServer server(json::array({kVersion, Reply({{"Result", "7"}, {"ParamOut", "Name: "}}), kDone, Reply({})}));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename"}, output, {}, ""), 0);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2]["path"], "/ContinueCLICommand.json");
  EXPECT_EQ(requests[2]["body"], "PN0=ParamIn&PV0=");
}

// A reply without "Result" leaves the question asked: while input lasts it
// is asked again; answered at the end of the input, it ends the command as
// an error, where the runner would answer it with the empty line for ever.
TEST_F(QmvlkcliTest, AQuestionLeftOpenAtTheEndOfTheInputEndsTheCommand) {
  const json open = Reply({{"ReturnCode", "0"}});
  const struct {
    const char* result;       // the question's status
    std::string input;
    std::vector<std::string> answers;  // the bodies of the continues
    json reply;               // the reply to each continue
    int status;
  } cases[] = {
      {"7", "", {"PN0=ParamIn&PV0="}, open, 1},
      {"7", "bob\n", {"PN0=ParamIn&PV0=bob", "PN0=ParamIn&PV0="}, open, 1},
      // The server's own failure code stands.
      {"7", "", {"PN0=ParamIn&PV0="}, Reply({{"ReturnCode", "5"}, {"OutputBuffer", "said\\n"}}), 5},
      {"8", "", {"PN0=ParamIn&PV0="}, open, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.result) + " " + c.input);
    json script = json::array({kVersion, Reply({{"Result", c.result}, {"ParamOut", "Name: "}})});
    for (std::size_t i = 0; i < c.answers.size(); ++i) script.push_back(c.reply);
    script.push_back(Reply({}));
    CommandServer server(script);
    // Without a terminal of its own the password is read from the input.
    Child child("/usr/bin/setsid", {QMVLKCLI_PATH, "-server", server.address(), "ctrl", "slot=0", "rename"},
                {"QMVLK_SIMULATION=" + m_topology}, c.input, m_dir.path());
    EXPECT_EQ(child.Wait(), c.status);
    const std::string output = child.output();
    EXPECT_EQ(CountOf(output, "Error: The command server at " + server.address() +
                                  " sent no status for the answer given at the end of the input; the command was "
                                  "ended."),
              1u)
        << output;
    EXPECT_EQ(output.find("could not be reached"), std::string::npos) << output;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.answers.size() + 3) << output;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_EQ(requests[2 + i]["path"], "/ContinueCLICommand.json");
      EXPECT_EQ(requests[2 + i]["body"], c.answers[i]);
    }
    EXPECT_EQ(requests.back()["path"], "/ExitApplication.json");
  }
}

TEST_F(QmvlkcliTest, RemoteReportGoesOnlyToTheFileTheUserNamed) {
  const std::string planted = m_dir.file("planted.txt");
  CommandServer server(json::array({
      kVersion,
      Reply({{"Result", "5"}, {"ParamOut", planted}}),
      Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "REPORT"}}),
      Reply({{"Result", "5"}, {"ParamOut", planted}}),
      Reply({{"ReturnCode", "0"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "all", "diag", "file=r.zip", ";", "ctrl", "all", "diag"}, output),
            1);
  EXPECT_EQ(qmvlk_test::ReadFile(m_dir.file("r.zip")), "REPORT");
  EXPECT_FALSE(std::filesystem::exists(planted));
  EXPECT_NE(output.find("\n   Generating diagnostic report...done\n\n"), std::string::npos) << output;
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[4]["body"], "PN0=Reason&PV0=ARFileNameNeeded");
}

// A server that refuses connections, or whose replies cannot be read: the
// start-up prints nothing, every command returns 0 and prints nothing of
// the client's own, and the exit request fails silently.
TEST_F(QmvlkcliTest, AnUnreachableOrGarbledServerRunsNothingAndSaysNothing) {
  int closedPort = 0;
  {
    CommandServer gone(json::array());
    closedPort = gone.port();
  }
  std::string output;
  EXPECT_EQ(Run({"-server", "127.0.0.1:" + std::to_string(closedPort), "set", "view=p", ";", "set", "view=l"}, output),
            0);
  EXPECT_EQ(output, "");

  const json garbled = Raw("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nnope");
  CommandServer server(json::array({garbled, garbled, Reply({})}));
  EXPECT_EQ(Run({"-server", server.address(), "set", "view=p"}, output), 0);
  EXPECT_EQ(output, "");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1]["path"], "/BeginCLICommand.json");
  EXPECT_EQ(requests[2]["path"], "/ExitApplication.json");
}

// An answer whose reply cannot be read ends the command as an error that
// says so, never as a server that could not be reached.
TEST_F(QmvlkcliTest, AReplyThatCannotBeReadIsNotCalledUnreachable) {
  const std::string head = "HTTP/1.0 200 OK\r\n";
  const std::string cases[] = {
      head + "Content-Length: -5\r\n\r\n{}",
      head + "Content-Length: 99999999999\r\n\r\n{}",
      head + "Content-Length: 900000000\r\n\r\n{}",
      // The server closes after fewer bytes than it announced.
      head + "Content-Length: 100\r\n\r\n{\"Result\":\"0\"}",
      // The header block does not end within the first 8 KiB.
      head + "X-Padding: " + std::string(9000, 'a') + "\r\nContent-Length: 2\r\n\r\n{}",
  };
  for (const std::string& reply : cases) {
    SCOPED_TRACE(reply.substr(0, 60));
    CommandServer server(json::array({kVersion, Reply({{"Result", "7"}, {"ParamOut", "Name: "}}), Raw(reply), Reply({})}));
    std::string output;
    EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename"}, output, {}, "bob\n"), 1);
    EXPECT_NE(output.find("Error: The command server at " + server.address() + " sent a reply that cannot be read."),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("could not be reached"), std::string::npos) << output;
  }
}

TEST_F(QmvlkcliTest, ServerTextReachesTheTerminalWithoutControlSequences) {
  CommandServer server(json::array({
      Reply({{"Version", "8.4\x1b[2J"}}),
      Reply({{"Result", "7"}, {"ParamOut", "Name\x1b]0;owned\x07: "}}),
      Reply({{"Result", "0"}, {"ReturnCode", "0"}, {"OutputBuffer", "\x1b[2Jhello\\n\x1b[31mred\\r\\n"}}),
      Reply({{"Result", "5"}, {"ParamOut", "r.zip"}}),
      Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "PK\x1b\x03"}}),
      Reply({}),
  }));
  std::string output;
  EXPECT_EQ(Run({"-server", server.address(), "ctrl", "slot=0", "rename", ";", "ctrl", "all", "diag", "file=r.zip"},
                output, {}, "bob\n"),
            0);
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_EQ(output.find('\x07'), std::string::npos) << output;
  EXPECT_NE(output.find("Server version is 8.4?[2J\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Name?]0;owned?: "), std::string::npos) << output;
  EXPECT_NE(output.find("?[2Jhello\n?[31mred\r\n"), std::string::npos) << output;
  // A report file gets the bytes as they were sent.
  EXPECT_EQ(qmvlk_test::ReadFile(m_dir.file("r.zip")), "PK\x1b\x03");
}

TEST_F(QmvlkcliTest, RemoteRunGoesOnAfterAFailureUnderTheExitOnErrorOption) {
  CommandServer server(json::array({kVersion, Reply({{"Result", "3"}, {"ReturnCode", "1"}}), kDone, Reply({})}));
  std::string output;
  // The run's status is its last command's: b's reply holds no code.
  EXPECT_EQ(Run({"-eoe", "-server", server.address(), "a", ";", "b"}, output), 0);
  EXPECT_EQ(output.find(kStopNotice), std::string::npos);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2]["path"], "/BeginCLICommand.json");
  EXPECT_EQ(requests[3]["path"], "/ExitApplication.json");
}

TEST_F(QmvlkcliTest, SecretsLeaveTheProcessListAndASignalEndsTheRun) {
  CommandServer server(json::array({kVersion, json{{"json", {{"Result", "0"}}}, {"delay", 30}}}));
  Child child(QMVLKCLI_PATH,
              {"-server", server.address(), "ctrl", "slot=0", "setmasterkey", "masterkey=k3y", "password=s3cret"},
              {"QMVLK_SIMULATION=" + m_topology});
  ASSERT_TRUE(server.WaitForRequests(2));
  std::string commandLine = qmvlk_test::ReadFile("/proc/" + std::to_string(child.pid()) + "/cmdline");
  std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
  EXPECT_NE(commandLine.find("setmasterkey"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("s3cret"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("k3y"), std::string::npos) << commandLine;
  EXPECT_NE(server.Requests()[1]["body"].get<std::string>().find("password=\"s3cret\""), std::string::npos);
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.Wait(), SIGTERM);
}

// A state written and read back within one run reads its latest value at
// every turn (the texts of such states are held once for the process).
TEST_F(QmvlkcliTest, AStateWrittenTwiceInOneRunReadsItsLatestValue) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=2", "ld", "1", "modify", "caching=disable", ";", "ctrl", "slot=2", "ld", "1", "show", ";",
                 "ctrl", "slot=2", "ld", "1", "modify", "caching=enable", ";", "ctrl", "slot=2", "ld", "1", "show"},
                output),
            0)
      << output;
  const std::size_t disabled = output.find("Caching:  Disabled");
  ASSERT_NE(disabled, std::string::npos) << output;
  EXPECT_NE(output.find("Caching:  Enabled", disabled), std::string::npos) << output;
  EXPECT_EQ(output.find("Caching:  Enabled"), output.find("Caching:  Enabled", disabled)) << output;
}

}  // namespace
