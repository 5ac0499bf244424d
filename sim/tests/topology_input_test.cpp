// Topology files written carelessly or with ill intent: every mistyped
// value is refused with the key it belongs to, nothing throws, loops, runs
// out of stack or memory, and saving back never writes through a link or
// onto anything but a regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/simulated_port.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::SimFixture;

// Feeds spoiled topology files to the loader and awkward paths to the saver, and checks the error
// text as closely as the result. Most load tests take BaseTopology, change one thing and pass the
// text to LoadText, which writes it to the fixture's file and loads it from there, so errors begin
// with that path. The save tests call SaveTopologyFile directly, or go through a port's
// ChangeTopology, and then look at the file system or load the file again. A refused load is a
// null port with its error filled in.
class TopologyInputTest : public SimFixture {
 protected:
  // Loads text from the fixture's file; the port or null with error.
  std::shared_ptr<SimulatedPort> LoadText(const std::string& text, std::string& error) {
    // The stream is a temporary that closes at the end of this statement, so the text is flushed
    // before Load opens the file. What the file held before is replaced.
    std::ofstream(m_topologyPath) << text;
    return SimulatedPort::Load(m_topologyPath, error);
  }
};

// Table of one-fault files. A case passes when the load gives no port and the error begins with
// the file's path and then the stated key text; what follows that prefix is left open. A new check
// in the loader fits in as one more row.
TEST_F(TopologyInputTest, AMistypedValueInAnySectionNamesItsKey) {
  struct Case {
    const char* what;
    // Edits the parsed topology in place, before it is dumped to text and loaded.
    std::function<void(nlohmann::json&)> spoil;
    const char* key;  // the error, after "<file>: ", starts with it
  };
  // The return type is spelled out because a plain auto return would yield a copy of the
  // controller, and the spoiling edits would be lost with it. The rows below capture this lambda
  // by reference, so it has to outlive the table.
  auto c0 = [](nlohmann::json& t) -> nlohmann::json& { return t["controllers"][0]; };
  // In the nested braces, a list whose elements are all pairs led by a string becomes an object,
  // and another pair of braces around it makes a list holding that object: {{{"slot", "three"}}}
  // is a list of one adapter. A value such as 1e8 is a floating-point number and is dumped with a
  // decimal point, so it is refused as a fraction although it is whole. Limits are probed just
  // past the edge where possible, as with 256 for a byte.
  const Case cases[] = {
      {"aacraid revision as a word", [](nlohmann::json& t) { t["aacraidAdapters"] = {{{"revision", "x"}}}; },
       "\"aacraidAdapters\" entry 0: \"revision\""},
      {"host bus adapter slot as a word", [](nlohmann::json& t) { t["hostBusAdapters"] = {{{"slot", "three"}}}; },
       "\"hostBusAdapters\" entry 0: \"slot\""},
      {"host bus adapter bus as a fraction",
       [](nlohmann::json& t) { t["hostBusAdapters"] = {{{"pciLocation", {{"bus", 1e8}}}}}; },
       "\"hostBusAdapters\" entry 0: \"bus\""},
      {"host bus adapter bus past a byte",
       [](nlohmann::json& t) { t["hostBusAdapters"] = {{{"pciLocation", {{"bus", 300}}}}}; },
       "\"hostBusAdapters\" entry 0: \"bus\""},
      {"host bus adapters not a list", [](nlohmann::json& t) { t["hostBusAdapters"] = 5; }, "\"hostBusAdapters\""},
      {"host bus adapter phys hold a number",
       [](nlohmann::json& t) { t["hostBusAdapters"] = {{{"phys", {"d0", 4}}}}; },
       "\"hostBusAdapters\" entry 0: \"phys\""},
      {"drive behind a host bus adapter with a numeric address",
       [](nlohmann::json& t) { t["hostBusAdapters"] = {{{"devices", {{{"name", "d0"}, {"sasAddress", 5}}}}}}; },
       "\"hostBusAdapters\" entry 0: \"sasAddress\""},
      {"aacraid device channel negative",
       [](nlohmann::json& t) { t["aacraidAdapters"] = {{{"devices", {{{"channel", -1}}}}}}; },
       "\"aacraidAdapters\" entry 0: \"channel\""},
      {"aacraid supplemental as a number", [](nlohmann::json& t) { t["aacraidAdapters"] = {{{"supplemental", 1}}}; },
       "\"aacraidAdapters\" entry 0: \"supplemental\""},
      {"aacraid drive block size as a fraction",
       [](nlohmann::json& t) { t["aacraidAdapters"] = {{{"devices", {{{"blockSize", 512.5}}}}}}; },
       "\"aacraidAdapters\" entry 0: \"blockSize\""},
      {"NVMe wear past a byte", [](nlohmann::json& t) { t["nvmeDrives"] = {{{"percentageUsed", 300}}}; },
       "\"nvmeDrives\" entry 0: \"percentageUsed\""},
      {"NVMe drive not an object", [](nlohmann::json& t) { t["nvmeDrives"] = {"nvme0"}; }, "\"nvmeDrives\" entry 0"},
      {"NVMe drive of no blocks", [](nlohmann::json& t) { t["nvmeDrives"] = {{{"blocks", 0}}}; },
       "\"nvmeDrives\" entry 0: \"blocks\""},
      {"NVMe node outside /dev", [](nlohmann::json& t) { t["nvmeDrives"] = {{{"node", "/tmp/nvme0"}}}; },
       "\"nvmeDrives\" entry 0: \"node\""},
      {"NVMe node in a folder of /dev", [](nlohmann::json& t) { t["nvmeDrives"] = {{{"node", "/dev/x/nvme0"}}}; },
       "\"nvmeDrives\" entry 0: \"node\""},
      {"controller bus as a fraction", [&](nlohmann::json& t) { c0(t)["pciLocation"]["bus"] = 1e8; }, "controllers[0]: \"bus\""},
      {"controller bus past a byte", [&](nlohmann::json& t) { c0(t)["pciLocation"]["bus"] = 300; }, "controllers[0]: \"bus\""},
      {"controller slot negative", [&](nlohmann::json& t) { c0(t)["slot"] = -2; }, "controllers[0]: \"slot\""},
      {"limits not an object", [&](nlohmann::json& t) { c0(t)["limits"] = 5; }, "controllers[0]: \"limits\""},
      {"PCI ids not an object", [&](nlohmann::json& t) { c0(t)["pciIds"] = "0x1E5C"; }, "controllers[0]: \"pciIds\""},
      {"SEP not an object", [&](nlohmann::json& t) { c0(t)["enclosures"][0]["sep"] = 5; },
       "controller qmra0, enclosure 1I:1: \"sep\""},
      {"SEP group count as a word",
       [&](nlohmann::json& t) { c0(t)["enclosures"][0]["sep"] = {{"groups", {{{"type", 2}, {"count", "x"}}}}}; },
       "controller qmra0, enclosure 1I:1: \"count\""},
      {"controller memory past its field",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"identify", {{"memoryMB", 70000}}}}; },
       "controller qmra0: \"information\": \"memoryMB\""},
      {"cache section not an object", [&](nlohmann::json& t) { c0(t)["information"] = {{"cache", 5}}; },
       "controller qmra0: \"information\": \"cache\""},
      {"cache board presence as a number",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"cache", {{"boardPresent", 1}}}}; },
       "controller qmra0: \"information\": \"boardPresent\""},
      {"encryption status as a fraction",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"encryption", {{"bootStatus", 1.5}}}}; },
       "controller qmra0: \"information\": \"bootStatus\""},
      {"enclosure alarm past a byte",
       [&](nlohmann::json& t) { c0(t)["enclosures"][0]["environment"] = {{"alarmStatus", 256}}; },
       "controller qmra0: \"alarmStatus\""},
      {"zoned bay past a byte",
       [&](nlohmann::json& t) { c0(t)["enclosures"][0]["environment"] = {{"zonedBays", {256}}}; },
       "controller qmra0: \"zonedBays\""},
      {"fan status as a word",
       [&](nlohmann::json& t) { c0(t)["enclosures"][0]["environment"] = {{"fans", {"ok"}}}; },
       "controller qmra0: \"fans\""},
      {"SEP refusing a page past a byte",
       [&](nlohmann::json& t) { c0(t)["enclosures"][0]["sep"] = {{"refused", {300}}}; },
       "controller qmra0, enclosure 1I:1: \"refused\""},
      {"drive stamp as a word",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"stamped", "yes"}}; },
       "controller qmra0: \"stamped\""},
      {"drive flag byte past a byte",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"flags", {{"deviceFlags", 256}}}}; },
       "controller qmra0: \"deviceFlags\""},
      {"drive mode page shorter than its length byte",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"modePages", {"1C0A00"}}}; },
       "controller qmra0: \"modePages\""},
      {"drive mode page not hexadecimal",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"modePages", {"1C0G"}}}; },
       "controller qmra0: \"modePages\""},
      {"reserved-sector index past a byte",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"ris", {{"index", 256}}}}; },
       "controller qmra0: \"index\""},
      {"reserved-sector damage of no known kind",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["details"] = {{"ris", {{"corrupt", "all"}}}}; },
       "controller qmra0: \"corrupt\""},
      {"reserved-sector event code as a word",
       [&](nlohmann::json& t) { c0(t)["risEvents"] = {{{"class", 5}}, {{"detail", "x"}}}; },
       "controller qmra0: \"detail\""},
      // The events are read with the first drive that has a sector, after
      // that drive's own keys.
      {"reserved-sector index ahead of the events",
       [&](nlohmann::json& t) {
         // Two faults in one file, to pin the order of reading. Drive 0 is given a sector of 0
         // blocks and so does not count as having one; drive 1 is the first that does, and its own
         // bad index is reported before the bad event class.
         c0(t)["risEvents"] = {{{"class", "x"}}};
         c0(t)["physicalDrives"][0]["details"] = {{"ris", {{"sizeBlocks", 0}}}};
         c0(t)["physicalDrives"][1]["details"] = {{"ris", {{"index", "x"}}}};
       },
       "controller qmra0: \"index\""},
      // A drive without details of its own ahead of one with them.
      {"drive stamp as a word behind a drive without details",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][1]["details"] = {{"stamped", "yes"}}; },
       "controller qmra0: \"stamped\""},
      {"reserved-sector events read with a first drive without details",
       [&](nlohmann::json& t) {
         // The same two faults with drive 0 left without details. The events are now read with
         // drive 0, before drive 1's details are reached, so the event class is the one reported.
         c0(t)["risEvents"] = {{{"class", "x"}}};
         c0(t)["physicalDrives"][1]["details"] = {{"ris", {{"index", "x"}}}};
       },
       "controller qmra0: \"class\""},
      {"port mode past a byte",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"ports", {{{"name", "1I"}, {"mode", 256}}}}}; },
       "controller qmra0: \"information\": \"mode\""},
      {"ports not a list", [&](nlohmann::json& t) { c0(t)["information"] = {{"ports", 5}}; },
       "controller qmra0: \"information\": \"ports\""},
      {"cables on internal and external port of one index",
       [&](nlohmann::json& t) {
         // The names 1I and 1E differ in the letter but share the number 1, which is index 0 in
         // the message. Either port could carry a cable alone; the two together are refused.
         c0(t)["information"] = {{"ports", {{{"name", "1I"}, {"cable", {{"state", 1}}}},
                                            {{"name", "1E"}, {"external", true}, {"cable", {{"state", 1}}}}}}};
       },
       "controller qmra0: \"information\": two ports of index 0 carry a \"cable\""},
      {"supported power modes not numbers",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"powerMode", {{"supported", {"low"}}}}}; },
       "controller qmra0: \"information\": \"supported\""},
      {"lockup switch not a flag", [&](nlohmann::json& t) { c0(t)["information"] = {{"lockupOnInject", 1}}; },
       "controller qmra0: \"information\": \"lockupOnInject\""},
      {"rebuild-mode flags past 32 bits",
       [&](nlohmann::json& t) { c0(t)["information"] = {{"parameters", {{"moreConfigFlags", 4294967296}}}}; },
       "controller qmra0: \"information\": \"moreConfigFlags\""},
      {"expander number as a word", [&](nlohmann::json& t) { c0(t)["expanders"] = {{{"number", "x"}}}; },
       "controller qmra0: \"number\""},
      {"expander number past the device numbers",
       [&](nlohmann::json& t) { c0(t)["expanders"] = {{{"number", 0x3F00}}}; },
       "controller qmra0: \"number\" is not a whole number from 0 to 16127: 16128"},
      {"external controller address too short",
       [&](nlohmann::json& t) { c0(t)["externalControllers"] = {{{"number", 9}, {"enclosureAddress", "50"}}}; },
       "controller qmra0: \"enclosureAddress\""},
      {"SEP phy rate past a byte",
       [&](nlohmann::json& t) {
         // The rate sits four levels down in the enclosure's SEP data, and the error still names
         // the key itself.
         c0(t)["enclosures"][0]["sep"] = {{"identify", {{"phys", {{{"rate", 300}}}}}}};
       },
       "controller qmra0: \"rate\""},
      {"drive interface of no known kind",
       [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["interface"] = "FOO"; },
       "controller qmra0, physical drive 1I:1:1: \"interface\" is \"FOO\""},
      {"spare map as a text",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["spareMap"] = "1I:1:2"; },
       "controller qmra0, logical drive 0: \"spareMap\" is not a list"},
      {"spare map naming no drive",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["spareMap"] = {"1I:1:7"}; },
       "controller qmra0, logical drive 0: \"spareMap\" names no drive"},
      {"logical drive's own drives as a number",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["dataDrives"] = 2; },
       "controller qmra0, logical drive 0: \"dataDrives\" is not a list"},
      {"blocks as a list",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {"AB"}; },
       "controller qmra0, logical drive 0: \"blocks\" is not an object"},
      {"block as a number",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", 5}}; },
       "controller qmra0, logical drive 0: \"blocks\" entry \"0\" is not pairs of hex digits"},
      {"block of an odd number of digits",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", "ABC"}}; },
       "controller qmra0, logical drive 0: \"blocks\" entry \"0\" is not pairs of hex digits"},
      {"block address with a leading zero",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", "AB"}, {"00", "CD"}}; },
       "controller qmra0, logical drive 0: \"blocks\" entry \"00\" is not a block address"},
      {"block address in hex",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0x10", "AB"}}; },
       "controller qmra0, logical drive 0: \"blocks\" entry \"0x10\" is not a block address"},
      {"block past the drive's end",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"1000", "AB"}}; },
       "controller qmra0, logical drive 0: \"blocks\" entry \"1000\" reaches past"},
      {"last block's bytes reaching past the drive's end",
       [&](nlohmann::json& t) {
         // 2 * 513 hex digits are 513 bytes. Block 999 is the last one of the drive, as the case
         // before shows 1000 to be past the end, so one byte more than its 512 runs over.
         c0(t)["arrays"][0]["logicalDrives"][0]["blocks"] = {{"999", std::string(2 * 513, 'A')}};
       },
       "controller qmra0, logical drive 0: \"blocks\" entry \"999\" reaches past"},
      {"misspelled fault key",
       [&](nlohmann::json& t) {
         // The first fault is well formed, so the error has to point at entry 1 and not merely at
         // the list. Were the misspelled key skipped, the fault would load without its count.
         c0(t)["faults"] = {{{"opcode", "0x63"}, {"commandStatus", 1}, {"count", 1}},
                            {{"opcode", "0x63"}, {"commandStatus", 1}, {"cuont", 1}}};
       },
       "controllers[0].faults[1]: a fault takes no key \"cuont\""},
      // Values that load as their kind but are none a controller has.
      {"RAID level of no such level",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["raidLevel"] = "7"; },
       "controllers[0].arrays[0].logicalDrives[0]: \"raidLevel\" is \"7\", not one of"},
      {"RAID level as a word",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["raidLevel"] = "raid5"; },
       "controllers[0].arrays[0].logicalDrives[0]: \"raidLevel\" is \"raid5\", not one of"},
      {"logical drive larger than its drives",
       [&](nlohmann::json& t) {
         // Gives all the drives one known size, so the figure in the expected message does not
         // hang on the base topology.
         for (auto& drive : c0(t)["physicalDrives"]) drive["sizeBlocks"] = 2000;
         // The value is far beyond 32 bits, so the message also shows that the size is carried and
         // printed without being cut.
         c0(t)["arrays"][0]["logicalDrives"][0]["sizeBlocks"] = 99999999999999ull;
       },
       "controllers[0].arrays[0].logicalDrives[0]: \"sizeBlocks\" 99999999999999 needs 99999999999999 blocks of "
       "each of its drives, and the drive at 1I:1:1 has 2000"},
      {"logical drive one block larger than a smaller drive",
       [&](nlohmann::json& t) {
         // The drives differ on purpose: 1001 blocks fit the first drive's 2000 but not the
         // second's 1000. The smaller drive sets the limit, and the error must name that one,
         // 1I:1:2, rather than the first in the list.
         c0(t)["physicalDrives"][0]["sizeBlocks"] = 2000;
         c0(t)["physicalDrives"][1]["sizeBlocks"] = 1000;
         c0(t)["arrays"][0]["logicalDrives"][0]["sizeBlocks"] = 1001;
       },
       "controllers[0].arrays[0].logicalDrives[0]: \"sizeBlocks\" 1001 needs 1001 blocks of each of its drives, "
       "and the drive at 1I:1:2 has 1000"},
      {"drive size negative", [&](nlohmann::json& t) { c0(t)["physicalDrives"][1]["sizeBlocks"] = -5; },
       "controllers[0].physicalDrives[1]: \"sizeBlocks\""},
      {"block size of no drive format", [&](nlohmann::json& t) { c0(t)["physicalDrives"][1]["blockSize"] = 513; },
       "controllers[0].physicalDrives[1]: \"blockSize\" is 513, not one of"},
      {"block size 0", [&](nlohmann::json& t) { c0(t)["physicalDrives"][0]["blockSize"] = 0; },
       "controllers[0].physicalDrives[0]: \"blockSize\" is 0"},
      {"name longer than a label",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["name"] = std::string(65, 'n'); },
       "controllers[0].arrays[0].logicalDrives[0]: \"name\" is 65 bytes long, more than the 64"},
      {"name holding a NUL",
       [&](nlohmann::json& t) { c0(t)["arrays"][0]["logicalDrives"][0]["name"] = std::string("a\0b", 3); },
       "controllers[0].arrays[0].logicalDrives[0]: \"name\" holds a NUL"},
      {"driver of no such name", [&](nlohmann::json& t) { c0(t)["driver"] = "nodrv"; },
       "controllers[0]: \"driver\" is \"nodrv\", not one of"},
      {"fault of two outcomes",
       [&](nlohmann::json& t) {
         // Each outcome is valid by itself; the pair is refused because a command cannot end in
         // both ways.
         c0(t)["faults"] = {{{"opcode", "0x11"}, {"commandStatus", 4},
                             {"checkCondition", {{"senseKey", 5}, {"asc", 0x24}, {"ascq", 0}}}}};
       },
       "controllers[0].faults[0]: a command fault takes one of \"commandStatus\" and \"checkCondition\", not both"},
      {"fault of two triggers",
       [&](nlohmann::json& t) { t["faults"] = {{{"node", "/dev/qmra0"}, {"open", "EIO"}, {"opcode", "0x11"}}}; },
       "faults[0]: a fault takes one of \"open\" and \"opcode\", not both"},
      {"errno on an open fault",
       [&](nlohmann::json& t) { c0(t)["faults"] = {{{"open", "EACCES"}, {"errno", "EIO"}}}; },
       "controllers[0].faults[0]: \"errno\" belongs to an ioctl fault"},
      {"command status on an ioctl fault",
       [&](nlohmann::json& t) { c0(t)["faults"] = {{{"ioctl", "SG_IO"}, {"errno", "EIO"}, {"commandStatus", 4}}}; },
       "controllers[0].faults[0]: \"commandStatus\" belongs to a command fault"},
      {"device on a controller command fault",
       [&](nlohmann::json& t) { c0(t)["faults"] = {{{"opcode", "0x11"}, {"device", "1I:1:1"}, {"commandStatus", 4}}}; },
       "controllers[0].faults[0]: \"device\" belongs to a SCSI fault"},
      {"system ROM variable of odd hex digits",
       [&](nlohmann::json& t) {
         // A single hex digit is half a byte, so the data cannot be turned into bytes.
         t["systemRom"] = {{"variables", {{{"name", "TVHRRAC"}, {"attributes", 7}, {"data", "2"}}}}};
       },
       "systemRom.variables[0]: \"data\""},
      {"misspelled sense key of a fault",
       [&](nlohmann::json& t) {
         // The misspelling is inside the nested object, so the check on unknown keys has to reach
         // below the fault's own level. The other sense values are well formed.
         t["faults"] = {{{"node", "/dev/qmra0"}, {"scsiOpcode", "0x28"},
                         {"checkCondition", {{"senseKey", 3}, {"asc", 0x11}, {"acsq", 0}}}}};
       },
       "faults[0]: \"checkCondition\" takes no key \"acsq\""},
  };
  // The checks are EXPECT, so one failing row does not hide those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that the faults do not pile up and an earlier one cannot be
    // reported in place of the case's own.
    nlohmann::json topology = BaseTopology();
    c.spoil(topology);
    std::string error;
    EXPECT_EQ(LoadText(topology.dump(), error), nullptr);
    // With a start position of 0, rfind can match at the very beginning or not at all, which makes
    // this a test for a prefix.
    EXPECT_EQ(error.rfind(m_topologyPath + ": " + c.key, 0), 0u) << error;
  }

  // A number as decimal text stays a number.
  nlohmann::json topology = BaseTopology();
  // The accepted counterpart to the refusals above: the slot is the text "3", and the bus is 255,
  // the largest value a byte holds.
  topology["hostBusAdapters"] = {{{"slot", "3"}, {"pciLocation", {{"bus", 255}}}}};
  std::string error;
  EXPECT_NE(LoadText(topology.dump(), error), nullptr) << error;
}

// A key given twice would be read as the later one and written once by
// the next save: the file is refused, naming the key and where it stands.
TEST_F(TopologyInputTest, AKeyGivenTwiceIsRefusedWithItsPlace) {
  // The duplicate has to be made in the text, because a parsed JSON object holds a key once. The
  // indent also matters: dump(2) writes a space after the colon, which the searched string
  // contains. In a compact dump the search would find nothing and replace would throw.
  std::string text = BaseTopology().dump(2);
  const std::string serial = "\"serialNumber\": \"D2\"";
  // Puts the second value right behind the first, inside the same object, which the expected
  // message places at physicalDrives[1].
  text.replace(text.find(serial), serial.size(), serial + ", \"serialNumber\": \"D3\"");
  std::string error;
  EXPECT_EQ(LoadText(text, error), nullptr);
  EXPECT_EQ(error, m_topologyPath + ": the key \"serialNumber\" is given twice in controllers[0].physicalDrives[1]");
}

// Goes through MakeSimulatedPort instead of SimulatedPort::Load. A file that cannot be loaded must
// come out as null with the faulty key in the error, not as a port over an empty or half-read
// topology.
TEST_F(TopologyInputTest, TheProcessPortOfABrokenFileIsTheUnavailableOne) {
  nlohmann::json topology = BaseTopology();
  topology["aacraidAdapters"] = {{{"revision", "x"}}};
  std::string error;
  WriteTopology(topology);
  EXPECT_EQ(MakeSimulatedPort(m_topologyPath, error), nullptr);
  EXPECT_NE(error.find("\"revision\""), std::string::npos) << error;
}

// Two inputs that are small to write and costly to process: one aims at recursion in the parser,
// the other at the search for a free drive number.
TEST_F(TopologyInputTest, DeepNestingAndEndlessDriveListsEndInAnError) {
  // Nested lists under a key the loader keeps but does not know.
  const std::string deep = "{\"name\":\"x\",\"future\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  std::string error;
  // A parser that calls itself for each of the 200000 open brackets could run out of stack, so the
  // depth has to be limited before the text is fully parsed.
  EXPECT_EQ(LoadText(deep, error), nullptr);
  EXPECT_NE(error.find("nested"), std::string::npos) << error;
  const std::string fine = "{\"name\":\"x\",\"future\":" + std::string(40, '[') + std::string(40, ']') + "}";
  // Forty nested lists are accepted, so the limit must not be drawn so tight that ordinary unknown
  // content is lost.
  EXPECT_NE(LoadText(fine, error), nullptr) << error;

  // One more unnumbered logical drive than there are numbers.
  std::string many = "{\"name\":\"x\",\"controllers\":[{\"driver\":\"qmra\",\"arrays\":[{\"id\":\"A\",\"logicalDrives\":[";
  // Drive numbers run from 0 to 65535, which is 65536 of them; the drive with i = 65536 finds none
  // left. A search with a 16-bit counter would wrap to 0 and go on without end. The first entry
  // goes without the comma so that the list stays valid JSON.
  for (std::size_t i = 0; i < 65537; ++i) many += i == 0 ? "{}" : ",{}";
  many += "]}]}]}";
  EXPECT_EQ(LoadText(many, error), nullptr);
  EXPECT_NE(error.find("more logical drives than numbers"), std::string::npos) << error;
}

// Four paths that must end in an error naming the path: a pipe, a link to an endless device, a
// directory and an oversized file.
TEST_F(TopologyInputTest, OnlyARegularFileOfSaneSizeIsRead) {
  const std::string fifo = m_directory + "/fifo.json";
  // No process writes to this pipe. Opening it for reading in the ordinary blocking way would wait
  // for a writer, and the test would hang instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = m_directory + "/zero.json";
  // Reading /dev/zero never reaches an end. The file is reached through a link, and since links to
  // regular files are allowed, it is the kind of the target that has to decide.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string large = m_directory + "/large.json";
  std::ofstream(large) << "{}";
  // Extends the file to 17 MiB, 17825792 bytes, without writing them; the added part reads as
  // zeros. Here the size must lead to the refusal, as the file is a regular one.
  std::filesystem::resize_file(large, 17 * 1024 * 1024);
  for (const std::string& path : {fifo, zero, m_directory, large}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(SimulatedPort::Load(path, error), nullptr);
    // The path must appear as the caller gave it, so for the link its own name and not that of the
    // device.
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  // A link to a regular file is read through.
  WriteTopology(BaseTopology());
  const std::string link = m_directory + "/link.json";
  // Loading follows links while saving does not; the save test below checks the other half.
  std::filesystem::create_symlink(m_topologyPath, link);
  std::string error;
  EXPECT_NE(SimulatedPort::Load(link, error), nullptr) << error;
}

// Covers both ends of the numbering: how a missing logical drive number is filled in next to the
// highest one, and what happens to a physical drive number that is too high.
TEST_F(TopologyInputTest, DriveNumbersAtTheTopOfTheRangeSurviveSaving) {
  nlohmann::json topology = BaseTopology();
  // 65535 is the largest value of a 16-bit number. The unnumbered drive added next cannot simply
  // take the highest number plus one, since that would wrap to 0, which the base topology's own
  // drive already has.
  topology["controllers"][0]["arrays"][0]["logicalDrives"].push_back({{"number", 65535}, {"raidLevel", "0"}});
  topology["controllers"][0]["arrays"][0]["logicalDrives"].push_back({{"raidLevel", "0"}});
  SimulatedPort& port = Load(topology);
  std::string error;
  // The change itself does nothing; it is there to make the port write its topology to the file,
  // which is then loaded independently.
  ASSERT_TRUE(port.ChangeTopology([](Topology&) {}, error)) << error;
  Topology saved;
  ASSERT_TRUE(LoadTopologyFile(m_topologyPath, saved, error)) << error;
  const auto& drives = saved.controllers[0].arrays[0].logicalDrives;
  // The base topology's one drive and the two added. The count is asserted because the next lines
  // index into the list.
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[1].number, 65535);
  EXPECT_EQ(drives[2].number, 1) << "the lowest free number";

  // A physical drive numbered 65535 is past any limit, not renumbered.
  topology = BaseTopology();
  topology["controllers"][0]["physicalDrives"][1]["number"] = 65535;
  EXPECT_EQ(LoadText(topology.dump(), error), nullptr);
  EXPECT_NE(error.find("drive number 65535 beyond its limit"), std::string::npos) << error;
}

// Saving is tried on three paths that are not regular files, then on an existing file and on a new
// one. The same parsed topology is used throughout, so the path is what differs.
TEST_F(TopologyInputTest, SavingReplacesOnlyARegularFileAndKeepsItsModeAndOwner) {
  Topology topology;
  std::string error;
  ASSERT_TRUE(ParseTopology(BaseTopology().dump(), topology, error)) << error;

  // Through a link: refused, and the link and its target stay as they were.
  const std::string target = m_directory + "/target.json";
  // This content is not JSON, so a save that reached through the link would be plain to see.
  std::ofstream(target) << "target";
  const std::string link = m_directory + "/link.json";
  std::filesystem::create_symlink(target, link);
  const std::string fifo = m_directory + "/fifo.json";
  // A save that opened this pipe for writing could wait for a reader that never comes, so the kind
  // has to be found out before such an open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The third path ends in a slash and so names the directory itself, with no file name behind it.
  for (const std::string& path : {link, fifo, m_directory + "/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(SaveTopologyFile(path, topology, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  // is_symlink looks at the link and not at its target. A save that put a new file in place of the
  // path would leave the target intact, yet turn the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "target");
  struct stat info {};
  // lstat reports on the path itself, without following a link, so this shows that the pipe was
  // neither replaced nor removed.
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A regular file keeps its mode and, where the process may give it, its owner.
  const std::string file = m_directory + "/kept.json";
  std::ofstream(file) << "{}";
  // Set explicitly, because the mode at creation depends on the umask. 0640 also differs from the
  // 0644 of a new file, so a save that falls back to the default would show.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // Giving a file to another owner normally takes root. For other users the ownership part is left
  // out and the mode is still checked.
  const bool root = geteuid() == 0;
  if (root) {
    // User and group get different numbers, so exchanging the two would be noticed.
    ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
  }
  ASSERT_TRUE(SaveTopologyFile(file, topology, error)) << error;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode and keeps the permissions with the setuid, setgid
  // and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  Topology reread;
  // Keeping mode and owner is not enough: the content must have become a topology that loads again
  // in place of the empty object.
  EXPECT_TRUE(LoadTopologyFile(file, reread, error)) << error;

  // A new file is created readable by all.
  const std::string fresh = m_directory + "/fresh.json";
  // Nothing exists at this path, so there is no mode to take over.
  ASSERT_TRUE(SaveTopologyFile(fresh, topology, error)) << error;
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  // The test does not set the umask, so 0644 is expected under whichever one it runs with.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace Sim
