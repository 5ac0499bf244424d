// Port discovery on the simulated controller: ports are numbered internal
// first, named from their long or short names or their number, carry their
// modes when the controller offers HBA and mixed mode, and their managed
// cable for the managed-cable firmware families; counts beyond the reply's
// tables are cut to them, and each port reads the cable entry of its index
// within its kind.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_port.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_port.h"
#include "schema/port.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PortNames = Interface::StorageMod::Port;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

// As expected values, "-" means that the attribute must be absent; ExpectAttributes gives it that
// meaning.
typedef std::map<std::string, std::string> Expected;

// What a case can vary about the controller. The names, modes and family are set as attributes on
// the discovered controller, while the subsystem and parameter bytes go into the topology before
// it is loaded. The defaults turn on long names, port modes and managed cables, so a case names
// only what it changes.
struct Options {
  bool longNames = true;
  bool mixedModes = true;
  const char* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL;
  // While empty, the bundled topology's own subsystem data stays in place.
  nlohmann::json subsystem = nlohmann::json::object();
  // Bytes of the controller parameters (0x64) by offset; the rest zeros.
  std::map<std::size_t, std::uint8_t> parameterBytes = {};
};

// Builds the hex text of a 512-byte record, two digits a byte with the high half first. Offset 227
// with value 2 sets characters 454 and 455 to "02". Offsets must be below 512, as the text does
// not grow; the largest used here is 462.
std::string ParameterBytes(const std::map<std::size_t, std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(1024, '0');
  for (const auto& [offset, value] : bytes) {
    text[2 * offset] = kDigits[value >> 4];
    text[2 * offset + 1] = kDigits[value & 0xF];
  }
  return text;
}

class PortDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // Builds a controller with the given ports under a new root. The order matters: the topology is
  // loaded before the controller is discovered, and the attributes are set once the controller
  // exists but before Discover() runs, since the port discovery depends on them. Ports found
  // through an earlier call must not be used after this one, because m_root lets go of their tree.
  DevicePtr Controller(const nlohmann::json& ports, const Options& options = Options()) {
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
    topology["controllers"][0]["information"]["ports"] = ports;
    if (!options.subsystem.empty()) topology["controllers"][0]["information"]["subsystem"] = options.subsystem;
    if (!options.parameterBytes.empty())
      topology["controllers"][0]["information"]["parameters"]["rawBytes"] = ParameterBytes(options.parameterBytes);
    LoadText(topology.dump());
    m_root = (new Schema::ModRoot())->GetSelf();
    m_root->Perform(OperationPtr(new Operations::DiscoverArrayController()));
    EXPECT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
    DevicePtr controller = *m_root->ChildrenBegin();
    // These three are set by hand, whatever the simulated controller reports, so that a case can
    // combine capabilities and firmware family freely.
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                                             options.longNames ? "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"
                                                               : "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                             options.mixedModes ? AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE
                                                                : AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, options.family));
    return controller;
  }

  // Runs the port discovery, which must succeed, and returns the ports in child order, which the
  // tests use as id order. It can run again on the same controller. The pointers are borrowed from
  // the tree and not owned by the caller.
  static std::vector<Schema::Port*> Discover(const DevicePtr& controller) {
    EXPECT_TRUE(controller->Perform(OperationPtr(new Operations::DiscoverPorts())).IsSuccess());
    std::vector<Schema::Port*> out;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it) {
      if (auto* port = dynamic_cast<Schema::Port*>(it->get())) out.push_back(port);
    }
    return out;
  }

  // Checks just the attributes named. For "-" it asks for presence, so an attribute with an empty
  // value does not pass as absent.
  static void ExpectAttributes(Core::Device& device, const Expected& expected) {
    for (const auto& [name, value] : expected) {
      if (value == "-") {
        EXPECT_FALSE(device.HasAttribute(name)) << name << " = " << device.GetValueFor(name);
      } else {
        EXPECT_EQ(value, device.GetValueFor(name)) << name;
      }
    }
  }

  // Keeps the tree alive after Controller() returns, and with it the raw port pointers that the
  // tests hold.
  DevicePtr m_root;
};

// One entry of the topology's port list. The extra fields are merged last, so a key that repeats
// "name" or "external" wins over the argument.
nlohmann::json Port(const std::string& name, bool external, const nlohmann::json& more = nlohmann::json::object()) {
  nlohmann::json port = {{"name", name}, {"external", external}};
  port.update(more);
  return port;
}

TEST_F(PortDiscoveryTest, NumberingNamesAndLocations) {
  // The second port has no short name and a blank long name, so both naming modes must fall back
  // to its number, giving "2I". The number counts from 1 within the kind, while the port id counts
  // from 0 over both kinds.
  const nlohmann::json ports = nlohmann::json::array({Port("1I", false, {{"longName", "Port 1"}, {"sasAddress", "0123456789ABCDEF"}}),
                                Port("", false, {{"longName", "   "}}),
                                Port("3E", true, {{"longName", "EXTERNAL"}})});
  struct Case {
    const char* what;
    bool longNames;
    // Indexed by port id: two internal ports, then the external one.
    Expected expected[3];
  };
  const Case cases[] = {
      {"long names",
       true,
       {{{PortNames::ATTR_NAME_PORT_ID, "0"}, {PortNames::ATTR_NAME_PORT_NAME, "Port 1"},
         {PortNames::ATTR_NAME_PORT_LOCATION, PortNames::ATTR_VALUE_PORT_LOCATION_INTERNAL},
         {PortNames::ATTR_NAME_SAS_ADDRESS, "0123456789ABCDEF"}},
        {{PortNames::ATTR_NAME_PORT_ID, "1"}, {PortNames::ATTR_NAME_PORT_NAME, "2I"}},
        {{PortNames::ATTR_NAME_PORT_ID, "2"}, {PortNames::ATTR_NAME_PORT_NAME, "EXTERNAL"},
         {PortNames::ATTR_NAME_PORT_LOCATION, PortNames::ATTR_VALUE_PORT_LOCATION_EXTERNAL}}}},
      {"short names",
       false,
       {{{PortNames::ATTR_NAME_PORT_NAME, "1I"}},
        {{PortNames::ATTR_NAME_PORT_NAME, "2I"}},
        {{PortNames::ATTR_NAME_PORT_NAME, "3E"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.longNames = c.longNames;
    DevicePtr controller = Controller(ports, options);
    std::vector<Schema::Port*> found = Discover(controller);
    // Guards the indexing below; with fewer ports the loop would read past the end of the vector.
    ASSERT_EQ(3u, found.size());
    for (std::size_t k = 0; k < 3; ++k) ExpectAttributes(*found[k], c.expected[k]);
  }
  // Only external ports: ids from 0, numbered names.
  DevicePtr controller = Controller(nlohmann::json::array({Port("", true), Port("", true)}));
  // Without internal ports the external ones start at id 0, and the fallback name is still the
  // index plus one with "E" for external: id 1 becomes "2E".
  std::vector<Schema::Port*> found = Discover(controller);
  ASSERT_EQ(2u, found.size());
  ExpectAttributes(*found[0], {{PortNames::ATTR_NAME_PORT_ID, "0"}, {PortNames::ATTR_NAME_PORT_NAME, "1E"}});
  ExpectAttributes(*found[1], {{PortNames::ATTR_NAME_PORT_ID, "1"}, {PortNames::ATTR_NAME_PORT_NAME, "2E"}});
  // Found again, the ports keep their nodes.
  Schema::Port* kept = found[0];
  // Compares addresses, so a port replaced by an equal new node would fail.
  EXPECT_EQ(kept, Discover(controller)[0]);
  // A third run still leaves two ports, so repeated discovery adds no duplicates.
  EXPECT_EQ(2u, Discover(controller).size());
}

TEST_F(PortDiscoveryTest, ModesInOperationAndConfigured) {
  struct Case {
    const char* what;
    nlohmann::json port;
    bool mixedModes;
    Expected expected;
    // Defaulted so that cases which describe their modes through the port fields can leave it out.
    std::map<std::size_t, std::uint8_t> parameterBytes = {};
  };
  // The changed flag compares the mode in operation with the configured one: 2 against 0 is a
  // change, 1 against 1 is not. Codes 4 and 7 differ, but both read as unknown and count as
  // unchanged. For connection number 20, byte 227 holds 2 (mixed) and byte 211, the entry of 20 %
  // 16, holds 1 (HBA); a wrapped index would show HBA and no change. For 255 the decoy is byte
  // 222. Without HBA and mixed mode, the given connection number 3 is published as 0 and the mode
  // attributes are absent.
  const Case cases[] = {
      {"HBA and pending HBA", {{"connectionNumber", 3}, {"mode", 1}, {"pendingMode", 1}, {"modeSupport", 7}}, true,
       {{PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER, "3"}, {PortNames::ATTR_NAME_PORT_MODE, PortNames::ATTR_VALUE_PORT_MODE_HBA},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, PortNames::ATTR_VALUE_PENDING_PORT_MODE_HBA},
        {PortNames::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, "7"},
        {PortNames::ATTR_NAME_PORT_MODE_CHANGED, PortNames::ATTR_VALUE_PORT_MODE_CHANGED_FALSE}}},
      {"mixed, pending RAID", {{"mode", 2}, {"pendingMode", 0}}, true,
       {{PortNames::ATTR_NAME_PORT_MODE, PortNames::ATTR_VALUE_PORT_MODE_MIXED},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, PortNames::ATTR_VALUE_PENDING_PORT_MODE_CORVEX},
        {PortNames::ATTR_NAME_PORT_MODE_CHANGED, PortNames::ATTR_VALUE_PORT_MODE_CHANGED_TRUE}}},
      {"codes above 3 are unknown", {{"mode", 4}, {"pendingMode", 7}}, true,
       {{PortNames::ATTR_NAME_PORT_MODE, PortNames::ATTR_VALUE_PORT_MODE_UNKNOWN},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, PortNames::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN},
        {PortNames::ATTR_NAME_PORT_MODE_CHANGED, PortNames::ATTR_VALUE_PORT_MODE_CHANGED_FALSE}}},
      // Past the 16-byte table the configured mode is still the record's
      // byte 207 + c: 227 for 20, 462 for 255 (entry c % 16 says otherwise).
      {"connection number 20 reads byte 227", {{"connectionNumber", 20}, {"mode", 1}}, true,
       {{PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER, "20"},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, PortNames::ATTR_VALUE_PENDING_PORT_MODE_MIXED},
        {PortNames::ATTR_NAME_PORT_MODE_CHANGED, PortNames::ATTR_VALUE_PORT_MODE_CHANGED_TRUE}},
       {{207 + 20, 2}, {207 + 4, 1}}},
      {"connection number 255 reads byte 462", {{"connectionNumber", 255}, {"mode", 1}}, true,
       {{PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER, "255"},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, PortNames::ATTR_VALUE_PENDING_PORT_MODE_HBA},
        {PortNames::ATTR_NAME_PORT_MODE_CHANGED, PortNames::ATTR_VALUE_PORT_MODE_CHANGED_FALSE}},
       {{207 + 255, 1}, {207 + 15, 2}}},
      {"no HBA and mixed mode", {{"connectionNumber", 3}, {"mode", 1}}, false,
       {{PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER, "0"}, {PortNames::ATTR_NAME_PORT_MODE, "-"},
        {PortNames::ATTR_NAME_PENDING_PORT_MODE, "-"}, {PortNames::ATTR_NAME_PORT_MODE_CHANGED, "-"},
        {PortNames::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.mixedModes = c.mixedModes;
    options.parameterBytes = c.parameterBytes;
    // A single internal port, so found[0] is the port that the case describes.
    DevicePtr controller = Controller(nlohmann::json::array({Port("1I", false, c.port)}), options);
    std::vector<Schema::Port*> found = Discover(controller);
    ASSERT_EQ(1u, found.size());
    ExpectAttributes(*found[0], c.expected);
    // Held as the 8-bit number the drive association compares, not as text.
    const Core::AttributeValue number = found[0]->GetValue(PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER);
    // The cast gives null for any other held type, even one with the same text. It runs for the
    // case without port modes too, so the 0 published there must have this type as well.
    EXPECT_NE(nullptr, dynamic_cast<const Common::Any::Value<unsigned char>*>(number.GetHolder()));
  }
}

TEST_F(PortDiscoveryTest, ManagedCables) {
  struct Case {
    const char* what;
    std::uint32_t state;
    const char* family;
    Expected expected;
  };
  // Bit 0 of the state means connected. 0x20001 adds bit 17, firmware disabled; 0x3000D has bits
  // 0, 2, 3, 16 and 17 and must show the remaining faults. 0x4 leaves bit 0 clear, so the port
  // shows only that no cable is connected: neither the fault nor the length appears, although the
  // topology gives a length. For the last family even a connected cable publishes nothing.
  const Case cases[] = {
      {"connected, firmware disabled", 0x20001, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
       {{PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
        {PortNames::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, PortNames::ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE},
        {PortNames::ATTR_NAME_MANAGED_CABLE_NON_QM_CABLE_CONNECTED, "-"},
        {PortNames::ATTR_NAME_MANAGED_CABLE_LENGTH, "3"}, {PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO, "CBL0001"},
        {PortNames::ATTR_NAME_MANAGED_CABLE_REVISION, "B"}, {PortNames::ATTR_NAME_MANAGED_CABLE_PARTNO, "CVX-CBL-2M"}}},
      {"every fault", 0x3000D, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
       {{PortNames::ATTR_NAME_MANAGED_CABLE_NON_QM_CABLE_CONNECTED,
         PortNames::ATTR_VALUE_MANAGED_CABLE_NON_QM_CABLE_CONNECTED_TRUE},
        {PortNames::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, PortNames::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE},
        {PortNames::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
         PortNames::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE}}},
      {"not connected", 0x4, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
       {{PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE},
        {PortNames::ATTR_NAME_MANAGED_CABLE_NON_QM_CABLE_CONNECTED, "-"}, {PortNames::ATTR_NAME_MANAGED_CABLE_LENGTH, "-"}}},
      {"another firmware family", 0x1, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR,
       {{PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, "-"}, {PortNames::ATTR_NAME_MANAGED_CABLE_LENGTH, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.family = c.family;
    // The same cable texts serve every case, so only state and family decide what is published.
    // The part number has a blank on both sides, and the first case expects it trimmed.
    const nlohmann::json cable = {{"state", c.state}, {"partNumber", " CVX-CBL-2M "}, {"revision", "B"},
                                  {"serialNumber", "CBL0001"}, {"length", 3}};
    DevicePtr controller = Controller(nlohmann::json::array({Port("1I", false, {{"cable", cable}})}), options);
    std::vector<Schema::Port*> found = Discover(controller);
    ASSERT_EQ(1u, found.size());
    ExpectAttributes(*found[0], c.expected);
  }
}

// Each text field is trimmed first, then made printable: a field of blanks
// and tabs is empty (a name falls back to its number, a cable text is
// left out), and a control inside the text shows as '?'.
TEST_F(PortDiscoveryTest, TextFieldsAreTrimmedBeforeTheyAreMadePrintable) {
  // The order shows in the serial number: made printable first, its tabs would turn into '?' and
  // could no longer be trimmed, giving "?SER?" instead of "SER".
  const nlohmann::json blankCable = {{"state", 1}, {"partNumber", "\t\t"}, {"revision", " \t"},
                                     {"serialNumber", " \tSER\t"}};
  // Escape and bell are controls but not blanks, so trimming stops at them. The revision loses its
  // tab and keeps the escape, which becomes "?"; the part number loses its tab and last space and
  // becomes "PN?".
  const nlohmann::json controlCable = {{"state", 1}, {"partNumber", "\tPN\x07 "}, {"revision", "\x1b\t"},
                                       {"serialNumber", "\t\x1b[2J"}};
  // The first port has nothing but blanks in both names and gets its number. The second has a long
  // name with text in it, so only its short name is blank.
  const nlohmann::json ports = nlohmann::json::array(
      {Port("\t\t", false, {{"longName", " \t\t "}, {"cable", blankCable}}),
       Port(" \t", false, {{"longName", "\t\x1b[2J\t"}, {"cable", controlCable}})});
  // The controller is a temporary here; the ports stay valid after this statement because m_root
  // still holds the tree.
  std::vector<Schema::Port*> found = Discover(Controller(ports));
  ASSERT_EQ(2u, found.size());
  ExpectAttributes(*found[0], {{PortNames::ATTR_NAME_PORT_NAME, "1I"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO, "SER"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_REVISION, "-"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_PARTNO, "-"}});
  ExpectAttributes(*found[1], {{PortNames::ATTR_NAME_PORT_NAME, "?[2J"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO, "?[2J"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_REVISION, "?"},
                               {PortNames::ATTR_NAME_MANAGED_CABLE_PARTNO, "PN?"}});
  // Without long names the short name of blanks and tabs falls back too.
  Options shortNames;
  shortNames.longNames = false;
  // Building the new controller drops the old tree, so the earlier pointers are replaced in the
  // same statement.
  found = Discover(Controller(ports, shortNames));
  ASSERT_EQ(2u, found.size());
  ExpectAttributes(*found[0], {{PortNames::ATTR_NAME_PORT_NAME, "1I"}});
  ExpectAttributes(*found[1], {{PortNames::ATTR_NAME_PORT_NAME, "2I"}});
}

TEST_F(PortDiscoveryTest, CableEntryIsTheIndexWithinTheKindAndCountsStayInTheTables) {
  // Two internal ports and one external: the external port (id 2, the
  // first of its kind) reads cable entry 0, the internal port 0's cable;
  // internal port 1 reads entry 1, which the controller leaves empty.
  const nlohmann::json cable = {{"state", 1}, {"serialNumber", "CABLE-0"}, {"length", 5}};
  // Only the first internal port describes a cable. The external port has none of its own, so any
  // cable data it shows must come from the entry it shares with internal port 0.
  DevicePtr controller =
      Controller(nlohmann::json::array({Port("1I", false, {{"cable", cable}}), Port("2I", false), Port("1E", true)}));
  std::vector<Schema::Port*> found = Discover(controller);
  ASSERT_EQ(3u, found.size());
  struct Row {
    const char* id;
    const char* connected;
    const char* serial;
  };
  // Were the entry chosen by port id, the external port would read entry 2 and not show "CABLE-0".
  // Its index is id 2 less the two internal ports, which is 0.
  const Row rows[] = {{"0", PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE, "CABLE-0"},
                      {"1", PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE, "-"},
                      {"2", PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE, "CABLE-0"}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectAttributes(*found[k], {{PortNames::ATTR_NAME_PORT_ID, rows[k].id},
                                 {PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, rows[k].connected},
                                 {PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO, rows[k].serial}});
  }

  // The controller claims 20 internal and 255 external ports: the reply
  // describes 8 of each, and each reads the cable entry of its index.
  Options options;
  // These counts overrule the single port listed below, so the other fifteen ports have no
  // description and take their names from their numbers.
  options.subsystem = {{"internalPorts", 20}, {"externalPorts", 255}};
  controller = Controller(nlohmann::json::array({Port("1I", false, {{"cable", cable}})}), options);
  found = Discover(controller);
  // 20 and 255 are each cut to 8, so ids 0 to 7 are internal and 8 to 15 external.
  ASSERT_EQ(16u, found.size());
  // Id 15 less 8 internal ports is index 7 within its kind: the name is "8E", and cable entry 7 is
  // empty.
  ExpectAttributes(*found[15], {{PortNames::ATTR_NAME_PORT_ID, "15"}, {PortNames::ATTR_NAME_PORT_NAME, "8E"},
                                {PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED,
                                 PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE}});
  // The first external port has index 0 and so repeats internal port 0's cable.
  ExpectAttributes(*found[8], {{PortNames::ATTR_NAME_PORT_ID, "8"}, {PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO, "CABLE-0"}});
}

TEST_F(PortDiscoveryTest, RefusedCommands) {
  // Identify refused: its failure is the result and no port is made.
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
  topology["controllers"][0]["information"]["ports"] = nlohmann::json::array({Port("1I", false)});
  LoadText(topology.dump());
  m_root = (new Schema::ModRoot())->GetSelf();
  // The controller is discovered before any fault is loaded, so a refused opcode can affect only
  // the port discoveries in the loop.
  m_root->Perform(OperationPtr(new Operations::DiscoverArrayController()));
  ASSERT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
  DevicePtr controller = *m_root->ChildrenBegin();
  // One controller serves all three passes, with one opcode refused in each.
  for (const char* opcode : {"0x11", "0x66", "0x64"}) {
    SCOPED_TRACE(opcode);
    // Assigning the list replaces the fault of the pass before, so refusals do not add up.
    topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", opcode}, {"commandStatus", 4}}});
    LoadText(topology.dump());
    // Compared as a string, since == on two character pointers would compare addresses.
    const bool identifyRefused = std::string(opcode) == "0x11";
    // Only a refused identify is reported as a failure. With 0x66 or 0x64 refused the operation
    // still succeeds, but it makes no port. Discover() cannot be used here because it expects
    // success.
    EXPECT_EQ(!identifyRefused, controller->Perform(OperationPtr(new Operations::DiscoverPorts())).IsSuccess());
    bool anyPort = false;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
      anyPort = anyPort || dynamic_cast<Schema::Port*>(it->get()) != nullptr;
    EXPECT_FALSE(anyPort);
  }
}

}  // namespace
