// The mode switches and maintenance keywords of "modify" as a user meets
// them: the built tool on a copy of a bundled topology, what the simulated
// controllers keep read back from the saved file, and a simulated reboot
// between runs where a change waits for one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "sim/controller_maintenance.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

class ModifyModesTest : public ::testing::Test {
 protected:
  // The bundled topology, changed by edit before it is written.
  void UseTopology(const std::string& name, const std::function<void(json&)>& edit = nullptr) {
    m_topology = m_dir.file("topology.json");
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    if (edit) edit(topology);
    std::ofstream(m_topology) << topology.dump(2);
  }
  void SetUp() override { UseTopology("controller-modes.json"); }

  int Run(const std::vector<std::string>& args, std::string& output, const std::string& input = "") {
    std::filesystem::remove(m_log);
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log, "OZTCLI="},
                input, m_dir.path());
    const int status = child.Wait();
    output = child.output();
    m_sent = qmvlk_test::ReadCommandLog(m_log);
    return status;
  }
  // How many controller commands of opcode the last run wrote.
  std::size_t Writes(int opcode) const {
    std::size_t count = 0;
    for (const auto& sent : m_sent) count += sent.Opcode() == opcode && sent.IsWrite();
    return count;
  }
  std::size_t ParameterWrites() const { return Writes(0x63); }

  std::string FileText() { return qmvlk_test::ReadFile(m_topology); }
  json Saved(std::size_t controller) {
    std::ifstream in(m_topology);
    return json::parse(in)["controllers"][controller];
  }
  json Information(std::size_t controller) { return Saved(controller)["information"]; }

  void Reboot() {
    std::string error;
    ASSERT_TRUE(Sim::RebootTopologyFile(m_topology, error)) << error;
  }

  ScratchDir m_dir;
  std::string m_topology;
  std::string m_log = m_dir.file("commands.log");
  std::vector<qmvlk_test::SentCommand> m_sent;
};

TEST_F(ModifyModesTest, HbaModeWaitsForTheRebootThenExposesTheDrives) {
  std::string output;
  // The command line asks no question: the switch is not made unless
  // forced, and the refusal is a failure (a question asked and declined
  // is not: declined_questions_test.cpp).
  const std::string before = FileText();
  EXPECT_NE(Run({"ctrl", "slot=1", "modify", "hbamode=on"}, output, "n\n"), 0) << output;
  EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);

  ASSERT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, output), 0) << output;
  EXPECT_EQ(Information(1)["parameters"]["nvramFlags"], 0x0C);
  ASSERT_EQ(Run({"ctrl", "slot=1", "show", "detail"}, output), 0) << output;
  EXPECT_NE(output.find("Controller Mode Reboot: Required"), std::string::npos) << output;
  // Asked again before the reboot: the controller still runs in RAID mode,
  // so the question comes again and the change is sent again.
  const std::string pending = FileText();
  EXPECT_NE(Run({"ctrl", "slot=1", "modify", "hbamode=on"}, output), 0) << output;
  EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 0u);
  ASSERT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, output), 0) << output;
  EXPECT_EQ(ParameterWrites(), 1u);
  EXPECT_EQ(FileText(), pending);

  Reboot();
  ASSERT_EQ(Run({"ctrl", "slot=1", "show", "config"}, output), 0) << output;
  EXPECT_NE(output.find("in Slot 1 (HBA Mode)"), std::string::npos) << output;
  EXPECT_NE(output.find("physicaldrive 1I:1:1"), std::string::npos) << output;
  EXPECT_NE(output.find("physicaldrive 1I:1:2"), std::string::npos) << output;

  // In HBA mode with nothing pending, hbamode=on is reported as an error,
  // asks nothing, and the change is still sent.
  const std::string rebooted = FileText();
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on"}, output), 1) << output;
  EXPECT_NE(output.find("Error: Invalid parameters. hbamode The controller will remain in HBA mode. No\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(ParameterWrites(), 1u);
  EXPECT_EQ(FileText(), rebooted);
}

// In HBA mode with RAID mode set for the next reboot, hbamode=on says the
// controller stays in HBA mode, asks nothing and sends the change; a
// raidmode request for the setting already made is refused unsent.
TEST_F(ModifyModesTest, ARequestAgainstAPendingSwitchIsSaidAndSent) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, output), 0) << output;
  Reboot();
  ASSERT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=off", "forced"}, output), 0) << output;
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on"}, output, "n\n"), 0) << output;
  EXPECT_NE(output.find("The controller will remain in HBA mode. No reboot is required for changes to take effect."),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  EXPECT_EQ(output.find("forced"), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 1u) << output;

  ASSERT_EQ(Run({"ctrl", "slot=3", "modify", "raidmode=on", "forced"}, output), 0) << output;
  const std::string pending = FileText();
  EXPECT_EQ(Run({"ctrl", "slot=3", "modify", "raidmode=on", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("Error: Invalid parameters. Raid Mode is already enabled."), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 0u) << output;
  EXPECT_EQ(FileText(), pending);
}

// A request for the mode the controller runs in and keeps says so, asks
// nothing and is still sent.
TEST_F(ModifyModesTest, AModeTheControllerKeepsIsSaidAndStillSent) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  } cases[] = {
      {{"ctrl", "slot=1", "modify", "hbamode=off"}, 0,
       "The controller will remain in RAID mode. No reboot is requried for the change to take effect."},
      {{"ctrl", "slot=3", "modify", "raidmode=off"}, 1, "Invalid parameters. Raid Mode is already disabled."},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.args, output), c.status) << output;
    EXPECT_NE(output.find(c.text), std::string::npos) << output;
    EXPECT_EQ(ParameterWrites(), c.status == 0 ? 1u : 0u) << output;
  }
}

// A switch that takes effect at the reboot is asked about: without
// "forced" a process cannot answer, so nothing is sent.
TEST_F(ModifyModesTest, ASwitchAtTheRebootIsAskedAbout) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"ctrl", "slot=1", "modify", "hbamode=on"}, {"ctrl", "slot=3", "modify", "raidmode=on"}}) {
    std::string output;
    EXPECT_EQ(Run(args, output), 1) << output;
    EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
    EXPECT_EQ(ParameterWrites(), 0u) << output;
  }
}

TEST_F(ModifyModesTest, HbaModeAndRaidModeRefuseWhatTheyCannotDo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"ctrl", "all", "modify", "hbamode=on", "forced"}, "The specified target must be a single device."},
      {{"ctrl", "slot=3", "modify", "hbamode=on", "forced"}, "HBA mode is only supported on Corvex controllers."},
      {{"ctrl", "slot=1", "modify", "raidmode=on", "forced"}, "Raid mode is only supported on Dunmoor HBA controllers."},
      {{"ctrl", "slot=1", "modify", "hbamode=yes"},
       "Error: Invalid parameters. hbamode\n       Available options are:\n          on\n          off\n\n"},
      {{"ctrl", "slot=3", "modify", "raidmode=yes"},
       "Error: Invalid parameters. raidmode\n       Available options are:\n          on\n          off\n\n"},
      // Slot 0 sets its ports one by one.
      {{"ctrl", "slot=0", "modify", "hbamode=on", "forced"}, "HBA Mode NOT supported"},
  };
  const std::string before = FileText();
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.args, output), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  EXPECT_EQ(FileText(), before);

  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=?"}, output), 0);
  EXPECT_NE(output.find("Available options are:\n   on\n   off"), std::string::npos) << output;
}

// The controller refuses the switch: the command says so and fails, where
// an unread result would end it in exit 0 with the mode unchanged.
TEST_F(ModifyModesTest, ASwitchTheControllerRefusesFailsTheCommand) {
  UseTopology("controller-modes.json", [](json& t) {
    t["controllers"][1]["faults"] = json::parse(R"([{"opcode": "0x63", "commandStatus": 4}])");
  });
  const std::string before = FileText();
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("This command did not complete properly"), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);
}

// The switch is the one write: the controller is not read again after it.
TEST_F(ModifyModesTest, AModeSwitchEndsWithItsWrite) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, {"ctrl", "slot=3", "modify", "raidmode=on", "forced"}}) {
    UseTopology("controller-modes.json");
    std::string output;
    ASSERT_EQ(Run(args, output), 0) << output;
    ASSERT_FALSE(m_sent.empty()) << output;
    EXPECT_EQ(m_sent.back().Opcode(), 0x63) << output;
    EXPECT_TRUE(m_sent.back().IsWrite()) << output;
    EXPECT_EQ(ParameterWrites(), 1u) << output;
  }
}

// raidmode asks before it finds the switch unsupported: from a script the
// question is refused; with "forced" the support check then says so.
TEST_F(ModifyModesTest, RaidModeAsksBeforeTheSupportCheck) {
  UseTopology("controller-modes.json", [](json& t) {
    for (json& c : t["controllers"])
      if (c["slot"] == 3) c["information"]["identify"]["yetMoreFlags"] = "0x18520210";  // bit 25 (HBA mode) clear
  });
  const std::string before = FileText();
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=3", "modify", "raidmode=on"}, output), 1) << output;
  EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
  EXPECT_EQ(output.find("HBA Mode NOT supported"), std::string::npos) << output;
  EXPECT_EQ(Run({"ctrl", "slot=3", "modify", "raidmode=on", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("Error: HBA Mode NOT supported"), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 0u) << output;
  EXPECT_EQ(FileText(), before);
}

TEST_F(ModifyModesTest, RaidModeClearsOnlyTheDunmoorBit) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=3", "modify", "raidmode=on", "forced"}, output), 0) << output;
  EXPECT_EQ(Information(2)["parameters"]["nvramFlags"], 0);
}

// A Brisalt controller's firmware version is read as a decimal number:
// "0x5" is below 4.86 and the switch is refused, nothing written.
TEST_F(ModifyModesTest, HbaModeReadsTheFirmwareVersionAsDecimal) {
  const struct {
    const char* version;
    int status;
  } cases[] = {{"0x5", 1}, {"4.85", 1}, {"4.86", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    UseTopology("controller-modes.json", [&c](json& t) { t["controllers"][1]["firmwareVersion"] = c.version; });
    std::string output;
    EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "hbamode=on", "forced"}, output), c.status) << output;
    EXPECT_EQ(ParameterWrites(), c.status == 0 ? 1u : 0u) << output;
    EXPECT_EQ(output.find("Reason: Not supported") != std::string::npos, c.status != 0) << output;
  }
}

TEST_F(ModifyModesTest, AConfiguredControllerNeverGetsHbaMode) {
  // The bundled controller cannot switch at all; made able to, its logical
  // drives still keep it in RAID mode. Nothing is written either way.
  for (const bool capable : {false, true}) {
    UseTopology("two-arrays.json", [capable](json& t) {
      if (!capable) return;
      t["controllers"][0]["firmwareVersion"] = "5.10";
      t["controllers"][0]["information"]["identify"]["yetMoreFlags"] = "0x1A520210";
    });
    const std::string before = FileText();
    std::string output;
    EXPECT_EQ(Run({"ctrl", "slot=2", "modify", "hbamode=on", "forced"}, output), 1) << output;
    EXPECT_NE(output.find(capable ? "Has Logical Volumes" : "HBA Mode NOT supported"), std::string::npos) << output;
    EXPECT_EQ(FileText(), before);
  }
}

// Switched whole to HBA mode through its port mode, a controller without
// mixed mode support is sent its sensed parameter block back with the HBA
// bits set; the controller's identify data is not read again on the way.
TEST_F(ModifyModesTest, AWholeControllerPortModeSwitchSetsWhatItSensed) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=1", "modify", "portmode=hba", "forced"}, output), 0) << output;
  EXPECT_EQ(Information(1)["parameters"]["nvramFlags"], 0x0C);
  std::vector<int> opcodes;
  for (const auto& sent : m_sent)
    if (sent.slot == 1 && sent.Opcode() >= 0) opcodes.push_back(sent.Opcode());
  const auto set = std::find(opcodes.begin(), opcodes.end(), 0x63);
  ASSERT_NE(set, opcodes.end()) << output;
  const auto sense = std::find(std::make_reverse_iterator(set), opcodes.rend(), 0x64);
  ASSERT_NE(sense, opcodes.rend()) << output;
  EXPECT_EQ(std::find(sense.base(), set, 0x11), set) << "no identify read between the sense and the set";
}

// Over several controllers a port mode or power mode change is one
// request, the controllers in the order they were selected (slot 3
// first): the question stage is passed once, so no controller after the
// first says "No reboot is required", and each change is told by its own
// line only; a power mode the first controller does not offer stops the
// command before any controller is changed.
TEST_F(ModifyModesTest, SeveralControllersAreOneModeRequest) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "all", "modify", "portmode=raid", "forced"}, output), 0) << output;
  EXPECT_NE(output.find("\nSetting all ports to portmode=raid\nSetting all ports to portmode=raid\n"
                        "Setting all ports to portmode=raid\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("No reboot"), std::string::npos) << output;
  EXPECT_EQ(output.find("was changed"), std::string::npos) << output;

  UseTopology("controller-modes.json");
  const std::string before = FileText();
  EXPECT_EQ(Run({"ctrl", "all", "modify", "powermode=minpower", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("Power mode not supported."), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);
}

TEST_F(ModifyModesTest, PortModeChecksEveryPortThenChangesThemTogether) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "port", "2i", "modify", "portmode=mixed", "forced"}, output), 0) << output;
  EXPECT_NE(output.find("Setting port 2I to portmode=mixed"), std::string::npos) << output;
  json ports = Information(0)["ports"];
  EXPECT_EQ(ports[1]["pendingMode"], 2);
  for (std::size_t i : {0u, 2u, 3u}) EXPECT_FALSE(ports[i].contains("pendingMode")) << i;

  // The array's port cannot hand its drives to the host: refused, whether
  // asked of the port or of every port, and no port changes.
  const std::string before = FileText();
  EXPECT_EQ(Run({"ctrl", "slot=0", "port", "1i", "modify", "portmode=hba", "forced"}, output), 1) << output;
  // The options are part of the error's text.
  EXPECT_NE(output.find("Error: Invalid parameters. portmode\n       Available options are:\n"
                        "          raid (current value) (default value)\n          mixed\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "portmode=hba", "forced"}, output), 1) << output;
  EXPECT_EQ(FileText(), before);

  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "portmode=raid", "forced"}, output), 0) << output;
  EXPECT_NE(output.find("Setting all ports to portmode=raid"), std::string::npos) << output;
  ports = Information(0)["ports"];
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ports[i].value("pendingMode", 0), 0) << i;

  ASSERT_EQ(Run({"ctrl", "slot=0", "port", "3i", "modify", "portmode=?"}, output), 0) << output;
  EXPECT_NE(output.find("Available options are:"), std::string::npos) << output;
  EXPECT_NE(output.find("mixed"), std::string::npos) << output;
}

// A spare on a port whose mode the controller reports as unknown: the
// offered modes judge spares only on ports in RAID or mixed mode and still
// offer HBA, yet the controller-wide request checks each port as the port's
// own request does: nothing is sent, no port changes, not even the free
// ones before the spare's.
TEST_F(ModifyModesTest, AControllerWideHbaRequestKeepsASpareFromTheHost) {
  UseTopology("controller-modes.json", [](json& t) {
    json& c = t["controllers"][0];
    c["arrays"][0]["spares"] = json::array({"2I:1:1"});
    // The array's own port is not reported; the spare's port 2I comes
    // after the free ports 3I and 4I.
    json& ports = c["information"]["ports"];
    json spared = ports[1];
    spared["mode"] = 3;
    ports = json::array({ports[2], ports[3], spared});
  });
  const std::string before = FileText();
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "portmode=?"}, output), 0) << output;
  EXPECT_NE(output.find("   hba"), std::string::npos) << output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "portmode=hba", "forced"}, output), 1) << output;
  EXPECT_EQ(ParameterWrites(), 0u) << output;
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(Run({"ctrl", "slot=0", "port", "2i", "modify", "portmode=hba", "forced"}, output), 1) << output;
  EXPECT_EQ(FileText(), before);
}

TEST_F(ModifyModesTest, SeveralPortsAreAskedAboutOnce) {
  std::string output;
  // One question for every port that changes; not confirmed, no port
  // changes.
  const std::string before = FileText();
  EXPECT_NE(Run({"ctrl", "slot=0", "port", "all", "modify", "portmode=mixed"}, output, "n\n"), 0) << output;
  EXPECT_EQ(output.find("Ports to change"), std::string::npos) << output;
  const std::string warning = "The command was not executed.";
  EXPECT_EQ(output.find(warning), output.rfind(warning)) << output;
  EXPECT_EQ(output.find("Setting port"), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);
  ASSERT_EQ(Run({"ctrl", "slot=0", "port", "all", "modify", "portmode=mixed", "forced"}, output), 0) << output;
  const json ports = Information(0)["ports"];
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ports[i]["pendingMode"], 2) << i;
}

// The first port passes the question stage with its "will remain" line:
// no later port is asked about, and each is sent its change in turn.
TEST_F(ModifyModesTest, APortAlreadyInTheModeEndsTheQuestionForTheNext) {
  // 1I runs in RAID mode already; 2I in mixed mode changes.
  UseTopology("controller-modes.json",
              [](json& t) { t["controllers"][0]["information"]["ports"][1]["mode"] = 2; });
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "port", "all", "modify", "portmode=raid"}, output), 0) << output;
  EXPECT_EQ(output.find("Continue?"), std::string::npos) << output;
  EXPECT_EQ(output.find("forced"), std::string::npos) << output;
  EXPECT_EQ(Information(0)["ports"][1]["pendingMode"], 0);
  // The port already in the mode is sent the change too, after its line.
  const std::string unwrapped = qmvlk_test::Unwrapped(output);
  const std::size_t remain = unwrapped.find("Port 1I: The port will remain in RAID mode.");
  ASSERT_NE(remain, std::string::npos) << output;
  const std::size_t first = unwrapped.find("Setting port 1I to portmode=raid", remain);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_NE(unwrapped.find("Setting port 2I to portmode=raid", first), std::string::npos) << output;
}

// The question comes at the first target that reaches it, after what the
// targets before it said: a port without the change is reported first,
// and a refused question (from a script, without "forced") then stops that
// port and every later one.
TEST_F(ModifyModesTest, TheQuestionComesAtTheFirstPortThatReachesIt) {
  // Drive 2I:1:2 is wired to 2I and 1I: 1I, the first port, is dual
  // domain.
  UseTopology("controller-modes.json",
              [](json& t) { t["controllers"][0]["physicalDrives"][4]["details"]["connectors"] = {1, 0, 255, 255}; });
  const std::string before = FileText();
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "port", "all", "modify", "portmode=mixed"}, output, "n\n"), 1) << output;
  const std::string unwrapped = qmvlk_test::Unwrapped(output);
  const std::size_t reason = unwrapped.find("Reason: Port is dual domain");
  const std::size_t question = unwrapped.find("The command was not executed.");
  ASSERT_NE(reason, std::string::npos) << output;
  ASSERT_NE(question, std::string::npos) << output;
  EXPECT_LT(reason, question) << output;
  EXPECT_EQ(output.find("Setting port"), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 0u) << output;
  EXPECT_EQ(FileText(), before);
}

// Each port is handled in turn: its "will remain" line, then its change,
// before the next port's line.
TEST_F(ModifyModesTest, EachPortSaysItsLineThenGetsItsChangeInTurn) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "port", "all", "modify", "portmode=raid"}, output), 0) << output;
  EXPECT_EQ(output.find("Continue?"), std::string::npos) << output;
  std::size_t at = 0;
  for (const char* port : {"1I", "2I", "3I", "4I"}) {
    const std::string remain =
        std::string("Port ") + port + ": The port will remain in RAID mode. No reboot is requried for the change to take effect.";
    const std::string setting = std::string("Setting port ") + port + " to portmode=raid";
    const std::size_t line = qmvlk_test::Unwrapped(output).find(remain, at);
    ASSERT_NE(line, std::string::npos) << port << "\n" << output;
    at = qmvlk_test::Unwrapped(output).find(setting, line);
    ASSERT_NE(at, std::string::npos) << port << "\n" << output;
  }
}

// A port already in the mode asked for, nothing pending: its "will remain"
// line, no question, and the change is still sent; the controller keeps
// nothing new.
TEST_F(ModifyModesTest, APortAlreadyInTheModeIsStillSentTheChange) {
  struct Case {
    const char* port;
    int mode;  // as the controller keeps it: 0 RAID, 1 HBA, 2 mixed
    const char* word;
    const char* remain;
  };
  const Case cases[] = {
      {"2I", 1, "hba", "Port 2I: The port will remain in HBA mode. No reboot is required for changes to take effect."},
      {"3I", 2, "mixed", "Port 3I: The port will remain in Mixed mode. No reboot is requried for the change to take effect."},
      {"4I", 0, "raid", "Port 4I: The port will remain in RAID mode. No reboot is requried for the change to take effect."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    UseTopology("controller-modes.json", [&](json& t) {
      for (json& port : t["controllers"][0]["information"]["ports"])
        if (port["name"] == c.port) port["mode"] = c.mode;
    });
    const std::string before = FileText();
    std::string output;
    const std::string port = c.port;
    ASSERT_EQ(qmvlk_test::RunTool({"ctrl", "slot=0", "port", port, "modify", std::string("portmode=") + c.word}, m_topology,
                                  m_dir, output),
              0)
        << output;
    const std::size_t remain = qmvlk_test::Unwrapped(output).find(c.remain);
    ASSERT_NE(remain, std::string::npos) << output;
    EXPECT_NE(qmvlk_test::Unwrapped(output).find("Setting port " + port + " to portmode=" + c.word, remain),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Continue?"), std::string::npos) << output;
    std::size_t writes = 0;
    for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(m_dir.file("commands.log")))
      writes += sent.IsWrite();
    EXPECT_EQ(writes, 1u) << output;
    EXPECT_EQ(FileText(), before);
  }
}

// A port that cannot take the change (its drives are wired to a second
// port too) is reported; the other ports of the command are still changed,
// one write each, and the command fails.
TEST_F(ModifyModesTest, APortWithoutTheChangeIsReportedAndTheOthersChange) {
  // Drive 2I:1:2 is wired to 2I and 4I: 4I is dual domain (and a change of
  // 2I sets 4I with it).
  UseTopology("controller-modes.json",
              [](json& t) { t["controllers"][0]["physicalDrives"][4]["details"]["connectors"] = {1, 3, 255, 255}; });
  std::string output;
  EXPECT_EQ(qmvlk_test::RunTool({"ctrl", "slot=0", "port", "all", "modify", "portmode=mixed", "forced"}, m_topology,
                                m_dir, output),
            1)
      << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Reason: Port is dual domain")) << output;
  // In turn: the three changes, then the port that cannot take one, then
  // what was changed and what not.
  std::size_t at = 0;
  for (const char* name : {"1I", "2I", "3I"}) {
    at = output.find(std::string("Setting port ") + name + " to portmode=mixed", at);
    EXPECT_NE(at, std::string::npos) << name << output;
  }
  const std::string unwrapped = qmvlk_test::Unwrapped(output);
  EXPECT_LT(unwrapped.find("Setting port 3I"), unwrapped.find("Reason: Port is dual domain")) << output;
  // The "Setting port" lines tell what was sent: no summary follows.
  EXPECT_EQ(unwrapped.find(" was left as it was."), std::string::npos) << output;
  EXPECT_EQ(unwrapped.find(" was changed"), std::string::npos) << output;
  EXPECT_EQ(output.find("Setting port 4I"), std::string::npos) << output;
  // One SET for each of 1I, 2I and 3I, and one more right after 2I's for
  // 4I, which 2I's drive also reaches.
  std::vector<std::string> writes;
  for (const qmvlk_test::SentCommand& sent : qmvlk_test::ReadCommandLog(m_dir.file("commands.log")))
    if (sent.IsWrite()) writes.push_back(std::string(sent.data.begin() + 207, sent.data.begin() + 211));
  EXPECT_EQ(writes, (std::vector<std::string>{std::string("\2\0\0\0", 4), std::string("\2\2\0\0", 4),
                                               std::string("\2\2\0\2", 4), std::string("\2\2\2\2", 4)}))
      << output;
  const json ports = Information(0)["ports"];
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ports[i]["pendingMode"], 2) << i;
}

// A port change the controller refuses: its failure follows its "Setting
// port" line, the change of the port before it stays, and nothing more is
// said.
TEST_F(ModifyModesTest, AFailedPortChangeIsToldAfterItsSettingLine) {
  UseTopology("led-lab.json", [](json& t) {
    for (json& c : t["controllers"])
      if (c["slot"] == 2) c["faults"] = json::parse(R"([{"opcode": "0x63", "commandStatus": 4, "after": 1}])");
  });
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=2", "port", "all", "modify", "portmode=mixed", "forced"}, output), 1) << output;
  const std::size_t first = output.find("Setting port 1I to portmode=mixed\n");
  const std::size_t second = output.find("Setting port 2I to portmode=mixed\n");
  const std::size_t failure = output.find("Error: This command did not complete properly.");
  ASSERT_NE(first, std::string::npos) << output;
  ASSERT_NE(second, std::string::npos) << output;
  ASSERT_NE(failure, std::string::npos) << output;
  EXPECT_LT(first, second) << output;
  EXPECT_LT(second, failure) << output;
  EXPECT_EQ(output.find("Error: ", failure + 1), std::string::npos) << output;
  EXPECT_EQ(output.find("AC:"), std::string::npos) << output;
  EXPECT_EQ(ParameterWrites(), 2u) << output;
}

TEST_F(ModifyModesTest, PowerModeSendsTheModeTheControllerOffers) {
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=maxperformance", "forced"}, output), 0) << output;
  EXPECT_EQ(Information(0)["powerMode"]["configured"], 4);
  // The mode the controller is configured for is sent again without the
  // warning, though the running mode changes only at the reboot; another
  // mode is warned of.
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=maxperformance"}, output), 0) << output;
  EXPECT_EQ(Writes(0xEE), 1u);
  EXPECT_EQ(output.find("forced"), std::string::npos) << output;
  EXPECT_NE(Run({"ctrl", "slot=0", "modify", "powermode=balanced"}, output), 0) << output;
  EXPECT_NE(output.find("forced"), std::string::npos) << output;
  EXPECT_EQ(Information(0)["powerMode"]["configured"], 4);

  const std::string before = FileText();
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=invalid", "forced"}, output), 1) << output;
  // The question comes before the word and the target are checked.
  const std::vector<std::vector<std::string>> asked = {{"ctrl", "slot=0", "modify", "powermode=fast"},
                                                       {"ctrl", "slot=0", "ld", "1", "modify", "powermode=minpower"}};
  for (const std::vector<std::string>& args : asked) {
    EXPECT_NE(Run(args, output), 0) << output;
    EXPECT_NE(output.find("you must use the \"forced\" flag"), std::string::npos) << output;
    EXPECT_EQ(output.find("is not a valid option"), std::string::npos) << output;
    EXPECT_EQ(output.find("The specified target"), std::string::npos) << output;
  }
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=fast", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("\"powermode=fast\" is not a valid option"), std::string::npos) << output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "ld", "1", "modify", "powermode=minpower", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("The specified target must be a controller."), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);

  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=?"}, output), 0) << output;
  EXPECT_NE(output.find("balanced"), std::string::npos) << output;

  // The controller refuses a mode it reported: the command says so and
  // fails.
  UseTopology("controller-modes.json",
              [](json& t) { t["controllers"][0]["information"]["powerMode"]["supported"] = {2}; });
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=minpower", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("This command did not complete properly"), std::string::npos) << output;
}

TEST_F(ModifyModesTest, ManualRebuildModeThenAManualRebuild) {
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "startrebuild"}, output), 1) << output;
  EXPECT_NE(output.find("This controller is not currently in manual rebuild mode."), std::string::npos) << output;

  const json before = Information(0)["parameters"];
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "rebuildmode=manual"}, output), 0) << output;
  // Every other field goes back as sensed: the defaults of the bundled
  // controller, which names none.
  ASSERT_TRUE(before.is_null());
  // Only the field the command changed is saved.
  EXPECT_EQ(Information(0)["parameters"], (json{{"moreConfigFlags", 4}}));
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "rebuildmode=automatic"}, output), 0) << output;
  EXPECT_EQ(Information(0)["parameters"]["moreConfigFlags"], 0);

  // In one run: the start sees the mode the first command set.
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "rebuildmode=manual", ";", "ctrl", "slot=0", "modify", "startrebuild"},
                output),
            0)
      << output;
  const json logical = Saved(0)["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(logical["status"], 5);
  EXPECT_EQ(logical["details"]["rebuildingDrive"], "1I:1:3");

  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "rebuildmode=?"}, output), 0) << output;
  EXPECT_NE(output.find("Available options are:\n   automatic\n   manual"), std::string::npos) << output;
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "rebuildmode=manual"}, output), 1) << output;
  EXPECT_NE(output.find("does not support changing the disable automatic"), std::string::npos) << output;
}

// The mode change is a read-modify-write of the controller parameters:
// its read is answered by what the target's selection read afresh once
// the command held the controller, then one write, and nothing is read
// after it. Counted against a run that only asks for the options, which
// makes the same discovery.
TEST_F(ModifyModesTest, RebuildModeSendsBackTheParametersItsSelectionReadAndWritesThemOnce) {
  const auto count = [&](const std::vector<std::string>& args, const char* cdbPrefix, const char* opcode) {
    const std::string log = m_dir.file("commands.log");
    std::filesystem::remove(log);
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + log, "OZTCLI="}, "",
                m_dir.path());
    EXPECT_EQ(child.Wait(), 0) << child.output();
    int n = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.compare(0, 2, cdbPrefix) == 0 && cdb.compare(12, 2, opcode) == 0) ++n;
    }
    return n;
  };
  const std::vector<std::string> query = {"ctrl", "slot=0", "modify", "rebuildmode=?"};
  const std::vector<std::string> change = {"ctrl", "slot=0", "modify", "rebuildmode=manual"};
  const int readsOfDiscovery = count(query, "26", "64");
  EXPECT_EQ(count(query, "27", "63"), 0);
  EXPECT_EQ(count(change, "26", "64"), readsOfDiscovery);
  UseTopology("controller-modes.json");
  EXPECT_EQ(count(change, "27", "63"), 1);
  EXPECT_EQ(Information(0)["parameters"]["moreConfigFlags"], 4);
}

// The rebuild mode's answers on controller 0 (automatic unless the case
// sets the flag): what is printed, the exit status, and whether the
// parameters were written.
TEST_F(ModifyModesTest, RebuildModeAnswersAndWhenItWrites) {
  const struct {
    const char* command;
    std::uint32_t structureLength;
    std::uint32_t flags;
    int status;
    std::vector<std::string> shown;  // in this order
    std::size_t writes;
  } cases[] = {
      {"ctrl slot=0 modify rebuildmode=?", 512, 0, 0, {"Available options are:\n   automatic\n   manual"}, 0},
      // A leftover and a word that is no mode: both are told.
      {"ctrl slot=0 modify rebuildmode=bogus duration=5", 512, 0, 1,
       {"\"duration\"  See help for usage.", "Invalid parameters. rebuildmode\nAvailable options are:"}, 0},
      // Already the mode asked for: nothing is sent, nothing printed.
      {"ctrl slot=0 modify rebuildmode=manual", 512, 4, 0, {}, 0},
      // The flag lies beyond what the controller's block covers: refused
      // after the read, nothing written.
      {"ctrl slot=0 modify rebuildmode=manual", 196, 0, 1,
       {"This controller does not support changing the disable automatic rebuild flag."}, 0},
      {"ctrl slot=0 modify rebuildmode=manual", 200, 0, 0, {}, 1},
      // Only the first controller would change: several are refused.
      {"ctrl all modify rebuildmode=manual", 512, 0, 1, {"The specified target must be a single device."}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " length " + std::to_string(c.structureLength));
    UseTopology("controller-modes.json", [&](json& t) {
      t["controllers"][0]["information"]["parameters"] = {{"structureLength", c.structureLength},
                                                         {"moreConfigFlags", c.flags}};
    });
    std::vector<std::string> args;
    std::istringstream words(c.command);
    for (std::string word; words >> word;) args.push_back(word);
    std::string output;
    EXPECT_EQ(Run(args, output), c.status) << output;
    const std::string flat = qmvlk_test::Unwrapped(output);
    std::size_t at = 0;
    for (const std::string& text : c.shown) {
      const std::string want = qmvlk_test::Unwrapped(text);
      const std::size_t found = flat.find(want, at);
      EXPECT_NE(found, std::string::npos) << text << "\n" << output;
      if (found != std::string::npos) at = found + want.size();
    }
    if (c.shown.empty()) {
      EXPECT_EQ(flat.find("Error"), std::string::npos) << output;
    }
    EXPECT_EQ(ParameterWrites(), c.writes) << output;
  }
}

TEST_F(ModifyModesTest, LockupOnlyOnTestFirmwareAndWithoutAQuestion) {
  std::string output;
  EXPECT_EQ(Run({"ctrl", "slot=1", "modify", "lockup", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("Cannot perform lockup on this controller"), std::string::npos) << output;

  // "?" only answers.
  const std::string before = FileText();
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "lockup=?"}, output), 0) << output;
  EXPECT_NE(output.find("There are no options currently available."), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);
  // Only the first controller would take it: several are refused, and
  // slot 0's test firmware is not locked up either.
  EXPECT_EQ(Run({"ctrl", "all", "modify", "lockup", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("The specified target must be a single device."), std::string::npos) << output;
  EXPECT_EQ(FileText(), before);
  // The lockup of the test firmware is injected as asked, "forced" or not.
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "lockup"}, output, "n\n"), 0) << output;
  EXPECT_EQ(output.find("Continue?"), std::string::npos) << output;
  EXPECT_EQ(Information(0)["injectedFault"]["failureType"], 2);
  UseTopology("controller-modes.json");
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "lockup", "forced"}, output), 0) << output;
  EXPECT_EQ(Information(0)["injectedFault"]["failureType"], 2);

  // A controller that refuses the injection: not reported as done.
  UseTopology("controller-modes.json", [](json& t) {
    t["controllers"][0]["faults"] = json::parse(R"([{"opcode": "0xFA", "commandStatus": 4}])");
  });
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "lockup", "forced"}, output), 1) << output;
  EXPECT_NE(output.find("This command did not complete properly"), std::string::npos) << output;

  // One that locks up answers nothing afterwards, until the reboot.
  UseTopology("controller-modes.json", [](json& t) { t["controllers"][0]["information"]["lockupOnInject"] = true; });
  ASSERT_EQ(Run({"ctrl", "slot=0", "modify", "lockup", "forced"}, output), 0) << output;
  EXPECT_NE(Run({"ctrl", "slot=0", "modify", "powermode=minpower", "forced"}, output), 0) << output;
  Reboot();
  EXPECT_EQ(Run({"ctrl", "slot=0", "modify", "powermode=minpower", "forced"}, output), 0) << output;
}

}  // namespace
