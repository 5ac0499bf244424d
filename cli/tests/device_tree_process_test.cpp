// What the built tool shows of the device tree its start-up discovers, on
// copies of the bundled topologies changed the way a controller or a device
// could report them: the drives of a port in HBA mode on a controller in
// mixed mode, device texts that carry terminal control sequences, and the
// managed cables of the ports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

json Bundled(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
  return json::parse(in);
}

class DeviceTreeProcessTest : public ::testing::Test {
 protected:
  // Runs the tool on topology (written to the scratch directory); returns
  // its exit status.
  int Run(const json& topology, const std::vector<std::string>& args, std::string& output) {
    const std::string path = m_dir.file("topology.json");
    qmvlk_test::WriteFile(path, topology.dump(2));
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + path, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  static std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
  }

  ScratchDir m_dir;
};

// enclosures.json with the controller in mixed mode: port 1I runs in RAID
// mode (connection number 0), port 2E in HBA mode (connection number 1).
// Each drive's identify data names the connection it is reached through;
// the drives' own connector mode is left as it is, so only the port they
// are linked with tells that they are HBA drives.
json MixedMode() {
  json topology = Bundled("enclosures.json");
  json& controller = topology["controllers"][0];
  controller["information"]["identify"]["extraFlags"] = "0x9008";  // long names, mixed mode
  json& hbaPort = controller["information"]["ports"][1];
  hbaPort["mode"] = 1;
  hbaPort["pendingMode"] = 1;
  for (json& drive : controller["physicalDrives"]) {
    const bool onHbaPort = drive["location"].get<std::string>().rfind("2E:", 0) == 0;
    drive["details"]["connectors"] = json::array({onHbaPort ? 1 : 0});
  }
  return topology;
}

TEST_F(DeviceTreeProcessTest, DrivesOfAnHbaPortOfAMixedModeControllerAreListedAsHbaDrives) {
  std::string output;
  EXPECT_EQ(Run(MixedMode(), {"ctrl", "all", "show", "config"}, output), 0) << output;
  // The port's drives are found by their identify data: they stand under
  // one HBA heading, the array's drives under their array.
  EXPECT_EQ(Count(output, "\n   HBA Drives\n"), 1u) << output;
  EXPECT_EQ(Count(output, "unassigned"), 0u) << output;
  const std::size_t hba = output.find("\n   HBA Drives\n");
  ASSERT_NE(hba, std::string::npos);
  EXPECT_NE(output.find("physicaldrive 2E:1:1", hba), std::string::npos) << output;
  EXPECT_NE(output.find("physicaldrive 2E:1:2", hba), std::string::npos) << output;
  EXPECT_LT(output.find("physicaldrive 1I:1:1"), hba) << output;
  EXPECT_LT(output.find("physicaldrive 1I:1:2"), hba) << output;
}

TEST_F(DeviceTreeProcessTest, DeviceTextsReachTheTerminalPrintable) {
  // Enclosures whose product identification carries U+009B (a control
  // sequence introducer; C2 9B in UTF-8) and an escape, and whose vendor
  // identification carries a bell; the second one's enclosure processor
  // reports the same texts.
  json topology = Bundled("showcase.json");
  for (json& enclosure : topology["controllers"][0]["enclosures"]) {
    enclosure["product"] = "CAGE\xC2\x9B" "2J\x1b[0m";
    enclosure["vendor"] = "CVX\a";
  }
  const std::vector<std::vector<std::string>> commands = {
      {"ctrl", "slot=2", "enclosure", "all", "show", "status"},
      {"ctrl", "slot=2", "enclosure", "all", "show", "detail"},
      {"ctrl", "slot=2", "sep", "all", "show"},
      {"ctrl", "slot=2", "sep", "all", "show", "detail"},
      {"ctrl", "all", "show", "config", "detail"},
  };
  for (const std::vector<std::string>& command : commands) {
    std::string label;
    for (const std::string& word : command) label += word + " ";
    SCOPED_TRACE(label);
    std::string output;
    EXPECT_EQ(Run(topology, command, output), 0) << output;
    for (const char control : {'\x1b', '\a', '\xC2', '\x9B'}) {
      EXPECT_EQ(output.find(control), std::string::npos) << static_cast<int>(static_cast<unsigned char>(control));
    }
    EXPECT_NE(output.find("CAGE??2J?[0m"), std::string::npos) << output;
  }
}

// Each port reads the managed-cable entry of its index within its kind:
// internal port k and external port k show the same cable.
TEST_F(DeviceTreeProcessTest, PortsShowTheCableEntryOfTheirIndexWithinTheirKind) {
  json topology = Bundled("enclosures.json");
  json& ports = topology["controllers"][0]["information"]["ports"];
  ports = json::array({{{"name", "1I"}, {"cable", {{"state", 1}, {"serialNumber", "CABLE-A"}}}},
                       {{"name", "2I"}},
                       {{"name", "2E"}, {"external", true}},
                       {{"name", "3E"}, {"external", true}, {"cable", {{"state", 1}, {"serialNumber", "CABLE-B"}}}}});
  std::string output;
  ASSERT_EQ(Run(topology, {"ctrl", "slot=2", "show", "config", "detail"}, output), 0) << output;
  const struct {
    const char* port;
    const char* cable;
  } rows[] = {{"1I", "CABLE-A"}, {"2I", "CABLE-B"}, {"2E", "CABLE-A"}, {"3E", "CABLE-B"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.port);
    const std::size_t at = output.find(std::string("\n   Port Name: ") + row.port + "\n");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string block = output.substr(at, output.find("\n\n", at + 1) - at + 1);
    EXPECT_NE(block.find(std::string("\n         Managed Cable Serial Number: ") + row.cable + "\n"), std::string::npos)
        << block;
  }
}

// A port's texts are trimmed before they are made printable: names of
// blanks and tabs give the numbered names, a cable text of blanks and tabs
// is left out, and a control inside a text shows as '?'.
TEST_F(DeviceTreeProcessTest, PortTextsOfBlanksAndTabsGiveWayAndControlsShowAsQuestionMarks) {
  json topology = Bundled("enclosures.json");
  topology["controllers"][0]["information"]["ports"] = json::array(
      {{{"name", "\t\t"}, {"cable", {{"state", 1}, {"serialNumber", " \tSER\t"}, {"partNumber", "\t\t"}}}},
       {{"name", " \t"}, {"cable", {{"state", 1}, {"serialNumber", "\t\x1b[2J"}, {"partNumber", "PN\x07 "}}}}});
  std::string output;
  ASSERT_EQ(Run(topology, {"ctrl", "slot=2", "show", "config", "detail"}, output), 0) << output;
  const struct {
    const char* port;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } rows[] = {
      {"1I", {"\n         Managed Cable Serial Number: SER\n"}, {"Managed Cable Part Number", "?"}},
      {"2I", {"\n         Managed Cable Serial Number: ?[2J\n", "\n         Managed Cable Part Number: PN?\n"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.port);
    const std::size_t at = output.find(std::string("\n   Port Name: ") + row.port + "\n");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string block = output.substr(at, output.find("\n\n", at + 1) - at + 1);
    for (const std::string& text : row.shown) EXPECT_NE(block.find(text), std::string::npos) << block;
    for (const std::string& text : row.notShown) EXPECT_EQ(block.find(text), std::string::npos) << block;
  }
  ASSERT_EQ(Run(topology, {"ctrl", "slot=2", "show", "config"}, output), 0) << output;
  EXPECT_NE(output.find("\n   Port Name: 1I"), std::string::npos) << output;
  EXPECT_NE(output.find("\n   Port Name: 2I"), std::string::npos) << output;
  EXPECT_EQ(output.find("Port Name: ?"), std::string::npos) << output;
}

// The identity of an enclosure behind a host bus adapter comes from its
// processor: the product identification all 16 bytes as they stand, the
// revision right-trimmed (a byte outside printable ASCII shown as '?'), the
// serial number from the unit serial number page, as many bytes as the
// page length gives (a NUL inside it kept), trimmed, and never more than the 251 the 255-byte page
// holds after its header (a serial number of 255 characters gives length
// 255).
TEST_F(DeviceTreeProcessTest, AnEnclosureBehindAnAdapterShowsWhatItsProcessorReports) {
  std::string alphabet;
  for (int i = 0; i < 255; ++i) alphabet += static_cast<char>('A' + i % 26);
  const struct {
    std::string product, revision, serial;
    std::string shownProduct, shownSerial, shownRevision;
  } rows[] = {
      {"CX-ENC-12", "0102", "CVXENC000B", "CX-ENC-12       ", "CVXENC000B", "0102"},
      {std::string("CX\0ENC", 6), std::string("01\0" "2", 4), "  CVXENC000B  ", "CX?ENC          ", "CVXENC000B", "01?2"},
      {"CX-ENC-12", "01", alphabet.substr(0, 251), "CX-ENC-12       ", alphabet.substr(0, 251), "01"},
      {"CX-ENC-12", "0102", alphabet, "CX-ENC-12       ", alphabet.substr(0, 251), "0102"},
      {"CX\x1b[31mENC", "0\x1b" "02", "CVXENC000B", "CX?[31mENC      ", "CVXENC000B", "0?02"},
      {"CX-ENC-12", "0102", std::string("CVXENC\0B01\0\0", 12), "CX-ENC-12       ", "CVXENC?B01", "0102"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shownProduct + " " + row.shownRevision + " " + std::to_string(row.serial.size()));
    json topology = Bundled("hba-enclosures.json");
    for (json& device : topology["hostBusAdapters"][0]["devices"]) {
      if (device["name"] != "sesB") continue;
      device["product"] = row.product;
      device["revision"] = row.revision;
      device["serialNumber"] = row.serial;
    }
    std::string output;
    ASSERT_EQ(Run(topology, {"ctrl", "noncx", "enclosure", "all", "show", "detail"}, output), 0) << output;
    const std::string block = "\n   " + row.shownProduct + ", Box 2, Not OK: Check device status detail\n" +
                              "      Serial Number: " + row.shownSerial + "\n" +
                              "      Firmware Version: " + row.shownRevision + "\n";
    EXPECT_NE(output.find(block), std::string::npos) << output;
  }
}

// The product identification is stored as the processor sent it, NUL
// padding included; the marketing-name table is searched with its padding
// trimmed, so a NUL-padded model is named as a blank-padded one is, and the
// processor's own line trims the padding off; a control byte shows as '?'
// in both.
TEST_F(DeviceTreeProcessTest, AnEnclosureBehindAnAdapterIsNamedByItsProductIdAsItStands) {
  const struct {
    std::string product;
    std::string name;
    std::string processor;
  } rows[] = {
      {"CVX E1200 SAS", "Corvex E1200 12-Bay Storage Enclosure", "Enclosure SEP (Model CVX E1200 SAS) 0 "},
      {std::string("CVX E1200 SAS\0\0\0", 16), "Corvex E1200 12-Bay Storage Enclosure", "Enclosure SEP (Model CVX E1200 SAS) 0 "},
      {"CVX\x1b[2J", "CVX?[2J         ", "Enclosure SEP (Model CVX?[2J) 0 "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    json topology = Bundled("hba-enclosures.json");
    for (json& device : topology["hostBusAdapters"][0]["devices"]) {
      if (device["name"] == "sesA") device["product"] = row.product;
    }
    std::string output;
    ASSERT_EQ(Run(topology, {"ctrl", "noncx", "enclosure", "all", "show", "detail"}, output), 0) << output;
    EXPECT_NE(output.find("\n   " + row.name + ", Box 1, Not OK: Check device status detail\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("\n   " + row.processor + "\n      Device Number: 0\n      Firmware Version: 0210\n"),
              std::string::npos)
        << output;
  }
}

}  // namespace
