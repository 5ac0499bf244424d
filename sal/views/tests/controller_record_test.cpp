// Controller records as a client reads them through the details request:
// on bundled topologies as discovery leaves them, the application layer
// started as the tool starts it; the hardware rows one controller shape at
// a time on in-memory controllers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/controller_record.h"
#include "sal/views/device_details.h"
#include "sal/views/display_format.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using views_test::SectionNames;
using views_test::RowOf;
using views_test::HasSection;
using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
// An empty Handle stands for a device that was not found, so the tests check it before they use
// the device.
typedef Common::shared_ptr<Core::Device> Handle;
// The pairs keep the order in which they are written, and Make sets them on the device in that
// order.
typedef std::vector<std::pair<std::string, std::string> > Attributes;

class ControllerRecordTest : public ViewsTopologyTest {
 protected:
  // The default serves the tests that run on views-lab.json. Fixtures derived from this one pass
  // another topology name and inherit Page unchanged.
  explicit ControllerRecordTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
  // Asks for a page the way a client does, by id: the controller is first registered under its
  // unique id, because GetDeviceDetails receives the id and not the device. The function returns a
  // value, so gtest's ASSERT macros cannot be used here. A missing controller therefore records a
  // failure naming the slot and yields an empty page, which also makes the caller's row checks
  // fail instead of dereferencing null.
  DevicePropertySections Page(const char* slot, int level) {
    const Handle controller = Controller(slot);
    EXPECT_TRUE(controller) << slot;
    if (!controller) return DevicePropertySections();
    Manager().AddDevice(controller->GetUniqueId(), controller);
    return VLKSAL::GetDeviceDetails(controller->GetUniqueId(), level, false);
  }
};

// Walks one controller through the levels: -1 gives nothing, 0 the L0 header alone, 2 the header
// and STATUS, 3 the detail sections as well. The requests must be answered from what discovery
// already read, so the command count and the topology file are compared at the end.
TEST_F(ControllerRecordTest, EveryLevelOfTheControllersSendsNothing) {
  SelectEveryController();
  const std::string original = ReadFile(TopologyPath());
  // Reset after the selection, so that commands sent while the controllers were being selected do
  // not count against the page requests.
  m_port->GetCounters().Reset();
  EXPECT_EQ(0u, Page("2", -1).size());
  const DevicePropertySections header = Page("2", 0);
  const DevicePropertySections subtree = Page("2", 2);
  ASSERT_EQ((std::vector<std::string>{"L0", "STATUS"}), SectionNames(subtree));
  // The header must read the same at level 0 and at level 2; a higher level adds sections and
  // leaves L0 alone.
  EXPECT_EQ(PageText(header), PageText(OnlySection(subtree[0])));
  EXPECT_EQ(std::vector<std::string>{"L0"}, SectionNames(header));
  EXPECT_EQ("STR_CONTROLLER_LOCATION_SLOT|2", RowOf(header, "L0", "LOCATION"));
  EXPECT_EQ("ICON_OVERLAY_STATUS_FAIL", RowOf(header, "L0", "ICON_OVERLAY_STATUS"));
  EXPECT_EQ("ICON_STANDUP_ARRAY_CONTROLLER", RowOf(header, "L0", "ICON"));
  EXPECT_EQ("TypeCorvexController", RowOf(header, "L0", "DEVICE_TYPE"));
  // Slot 0 is the embedded controller, so the icon differs from the stand-up one that slot 2 gets.
  EXPECT_EQ("ICON_EMBEDDED_ARRAY_CONTROLLER", RowOf(Page("0", 0), "L0", "ICON"));
  const DevicePropertySections page = Page("2", 3);
  // The hardware section comes directly after L0. The bounds-checked at() throws on a page with a
  // single section, so the test fails there instead of reading past the end.
  EXPECT_EQ("STR_CONTROLLER_HARDWARE_INFO", SectionNames(page).at(1));
  EXPECT_NE("(none)", RowOf(page, "STR_CONTROLLER_PORT", "Port 1I"));
  EXPECT_NE("(none)", RowOf(page, "STR_CONTROLLER_PORT", "Port 2E"));
  EXPECT_TRUE(HasSection(page, "STR_STORAGE_ENCLOSURES"));
  std::string all;
  // The heading before each page keeps the three controllers apart in the golden text. The slot
  // order is part of that text, so changing it here means changing controller_pages.txt too.
  for (const char* slot : {"2", "10", "0"}) all += "==== slot " + std::string(slot) + "\n" + PageText(Page(slot, 3));
  // Covers all the requests since the reset, the three full pages included.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
  CheckGolden("controller_pages.txt", all);
}

class HbaModeControllerRecordTest : public ControllerRecordTest {
 protected:
  HbaModeControllerRecordTest() : ControllerRecordTest("hba-mode.json") {}
};

// Calls the builder directly instead of the details request, so the page holds the controller's
// own sections without the STATUS section that the request adds.
TEST_F(HbaModeControllerRecordTest, AControllerInHbaModeHasNoSettingsSections) {
  SelectEveryController();
  const Handle controller = Controller("2");
  ASSERT_TRUE(controller);
  const DevicePropertySections page = GetControllerDetails(controller, 3);
  EXPECT_EQ("ATTR_VALUE_CONTROLLER_MODE_HBA", RowOf(page, "L0", "CONTROLLER_MODE")) << PageText(page);
  for (const char* absent : {"STR_LABEL_CONTROLLER_SETTINGS", "STR_ENCRYPTION_SETTINGS",
                             "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS"}) {
    // The section name is printed with a failure, since the three checks share this line.
    EXPECT_FALSE(HasSection(page, absent)) << absent;
  }
  EXPECT_TRUE(HasSection(page, "STR_CONTROLLER_PORT"));
  EXPECT_TRUE(HasSection(page, "STR_CONTROLLER_STATUS"));
}

class EncryptionControllerRecordTest : public ControllerRecordTest {
 protected:
  EncryptionControllerRecordTest() : ControllerRecordTest("encryption.json") {}
};

TEST_F(EncryptionControllerRecordTest, EncryptionSettingsUnderAnEncryptingController) {
  SelectEveryController();
  // Searched by type instead of by slot, so the test does not depend on the slot number used in
  // encryption.json.
  const Handle controller = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
  ASSERT_TRUE(controller);
  const DevicePropertySections page = GetControllerDetails(controller, 3);
  EXPECT_TRUE(HasSection(page, "STR_ENCRYPTION_SETTINGS")) << PageText(page);
}

// Builds a controller that stands alone, with nothing above or below it. It has its type, a fixed
// unique id and the attributes passed in, so a row that appears on its page comes from one of
// these or from a default of the builder.
Handle Make(const Attributes& attributes, const char* type = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
  Handle device(new SalTest::Node(type, "c"));
  device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:c"));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Each case sets just the attributes one row depends on and looks that row up in the hardware
// section at level 3. Where "(none)" is expected, the inputs are incomplete, unsupported or make
// the row redundant.
TEST(ControllerRecordRules, HardwareRows) {
  struct Case {
    Attributes attributes;
    // The row to look up. The key can itself depend on the input: with a PCI domain the address
    // moves from STR_PCI_ADDRESS to STR_PCI_ADDRESS_WITH_DOMAIN.
    const char* key;
    const char* expected;  // "(none)": no row
  };
  // PCI numbers arrive in decimal and are shown in hexadecimal: device 31 becomes 1f, giving
  // 00:1f.7, and domain 1 becomes the prefix 0001. Without a function number there is no address.
  // Eight Gen3 lanes give 7880, which is 985 a lane; Gen4 or a width of 0 gives no rate. Four
  // ports with neither an internal nor an external count read as external only. A firmware build
  // is appended to the version, 2.10-214. Equal configured and operational power modes leave out
  // the operational row.
  const Case cases[] = {
      {{{"ATTR_NAME_PCI_BUS", "0"}, {"ATTR_NAME_PCI_DEVICE", "31"}, {"ATTR_NAME_PCI_FUNCTION", "7"}}, "STR_PCI_ADDRESS", "00:1f.7"},
      {{{"ATTR_NAME_PCI_BUS", "0"}, {"ATTR_NAME_PCI_DEVICE", "31"}, {"ATTR_NAME_PCI_FUNCTION", "7"}, {"ATTR_NAME_PCI_DOMAIN", "1"}},
       "STR_PCI_ADDRESS_WITH_DOMAIN", "0001:00:1f.7"},
      {{{"ATTR_NAME_PCI_BUS", "10"}, {"ATTR_NAME_PCI_DEVICE", "0"}}, "STR_PCI_ADDRESS", "(none)"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "8"}}, "STR_NEGOTIATED_PCIE_DATA_RATE",
       "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN4"}, {"ATTR_NAME_PCIE_WIDTH", "8"}}, "STR_NEGOTIATED_PCIE_DATA_RATE", "(none)"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN1"}, {"ATTR_NAME_PCIE_WIDTH", "0"}}, "STR_NEGOTIATED_PCIE_DATA_RATE", "(none)"},
      {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "0"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}}, "ATTR_NAME_PORTS",
       "STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|4"},
      {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "2"}, {"ATTR_NAME_PORTS_EXTERNAL", "2"}}, "ATTR_NAME_PORTS",
       "STR_PORT_INFO_TEMPLATE|4|2|2"},
      {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}}, "ATTR_NAME_PORTS",
       "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|4"},
      {{{"ATTR_NAME_FIRMWARE_VERSION", "2.10"}, {"ATTR_NAME_FIRMWARE_BUILD", "214"}}, "ATTR_NAME_FIRMWARE_VERSION", "2.10-214"},
      {{{"ATTR_NAME_FIRMWARE_VERSION", "1.0"}, {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO"}},
       "STR_RAID_STACK_VERSION", "1.0"},
      {{{"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"}, {"ATTR_NAME_POWER_MODE_CONFIGURED", "M"},
        {"ATTR_NAME_POWER_MODE_OPERATIONAL", "M"}},
       "ATTR_NAME_POWER_MODE_OPERATIONAL", "(none)"},
  };
  // The index identifies the failing case, because several cases share a key.
  int n = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, RowOf(GetControllerDetails(Make(c.attributes), 3), "STR_CONTROLLER_HARDWARE_INFO", c.key)) << n;
    ++n;
  }
}

// Follows the values that have fallbacks: what a controller shows when its name, slot, label or
// encryption mode is missing, and which attribute wins when two of them could fill a row.
TEST(ControllerRecordRules, IdentityAndLaterSections) {
  const DevicePropertySections nameless = GetControllerDetails(Make({}), 3);
  EXPECT_EQ("ATTR_VALUE_CONTROLLER_NAME_GENERIC", RowOf(nameless, "L0", "NAME"));
  EXPECT_EQ("ATTR_VALUE_CONTROLLER_NAME_GENERIC", RowOf(nameless, "L0", "MARKETING_NAME"));
  EXPECT_EQ("STR_CONTROLLER_LOCATION_UNKNOWN", RowOf(nameless, "L0", "LOCATION"));
  // An empty value here means that the LABEL row exists without text, which is different from
  // "(none)", where the row itself is missing.
  EXPECT_EQ("", RowOf(nameless, "L0", "LABEL"));
  EXPECT_EQ("ICON_STANDUP_ARRAY_CONTROLLER", RowOf(nameless, "L0", "ICON"));
  EXPECT_EQ("(none)", RowOf(nameless, "L0", "ICON_OVERLAY_STATE"));
  EXPECT_FALSE(HasSection(nameless, "STR_LABEL_CONTROLLER_SETTINGS")) << "no logical drive";
  // Slot 0 selects the embedded icon and the failed type its failed variant, while DEVICE_TYPE
  // stays the same as for a working controller. Level 0 is enough, because these rows are in the
  // header.
  const DevicePropertySections failed = GetControllerDetails(
      Make({{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_CONTROLLER_NAME", "C"}}, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"), 0);
  EXPECT_EQ("ICON_EMBEDDED_FAILED_ARRAY_CONTROLLER", RowOf(failed, "L0", "ICON"));
  EXPECT_EQ("TypeCorvexController", RowOf(failed, "L0", "DEVICE_TYPE"));
  const DevicePropertySections encrypted = GetControllerDetails(
      Make({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}), 0);
  EXPECT_EQ("ICON_OVERLAY_STATE_ENCRYPTION", RowOf(encrypted, "L0", "ICON_OVERLAY_STATE"));
  // Encryption that is supported but switched off still gets its settings section. The standalone
  // mode attribute is absent here, and its row says so instead of being left out.
  const DevicePropertySections notSet = GetControllerDetails(
      Make({{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
            {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}),
      3);
  EXPECT_EQ("STR_NOT_SET", RowOf(notSet, "STR_ENCRYPTION_SETTINGS", "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"));
  struct StateCase {
    const char* status;
    const char* expected;
  };
  // With an OK status the state row repeats the status and ignores the state attribute. With
  // NOT_OK the same attribute is shown, so ATTR_VALUE_CONTROLLER_STATE_X appears in the second
  // case alone.
  for (const StateCase& c : {StateCase{"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK"},
                             StateCase{"ATTR_VALUE_STATUS_NOT_OK", "ATTR_VALUE_CONTROLLER_STATE_X"}}) {
    const DevicePropertySections page =
        GetControllerDetails(Make({{"ATTR_NAME_STATUS", c.status}, {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_X"}}), 3);
    EXPECT_EQ(c.expected, RowOf(page, "STR_CONTROLLER_STATUS", "ATTR_NAME_CONTROLLER_STATE")) << c.status;
  }
  const DevicePropertySections torvik = GetControllerDetails(
      Make({{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK"},
            {"ATTR_NAME_BATTERY_PACK_COUNT", "0"}, {"ATTR_NAME_CONTROLLER_TEMPERATURE", "40"}}),
      3);
  // The controller temperature of 40 is set, yet for this firmware family it does not bring the
  // section into being.
  EXPECT_FALSE(HasSection(torvik, "STR_TEMPERATURE_SENSORS"));
  const DevicePropertySections board = GetControllerDetails(
      Make({{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK"},
            {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"},
            {"ATTR_NAME_CACHE_MODULE_TEMPERATURE", "35"}, {"ATTR_NAME_CONTROLLER_TEMPERATURE", "40"}}),
      3);
  EXPECT_EQ("STR_DEGREE_CELSIUS|35", RowOf(board, "STR_TEMPERATURE_SENSORS", "ATTR_NAME_CACHE_MODULE_TEMPERATURE"));
  // The cache board opens the section for its own 35 degrees, but the controller's 40 still stays
  // out.
  EXPECT_EQ("(none)", RowOf(board, "STR_TEMPERATURE_SENSORS", "ATTR_NAME_CONTROLLER_TEMPERATURE"));
}

// Which detail sections an in-memory controller gets, after the hardware
// section, by mode, logical drive count and what is below it.
TEST(ControllerRecordRules, DetailSectionsByModeAndCount) {
  // Given to all the cases, so that the settings and configuration sections have values to show. A
  // section missing from a page is then due to the mode, the count or the family and not to
  // missing data.
  const Attributes settings = {{"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_LOW"}, {"ATTR_NAME_QUEUE_DEPTH", "32"},
                               {"ATTR_NAME_ARRAY_COUNT", "1"}};
  struct Case {
    const char* what;
    Attributes attributes;
    std::vector<std::string> sections;
  };
  const std::vector<std::string> always = {"L0", "STR_CONTROLLER_HARDWARE_INFO"};
  // A logical drive count of 1 adds the two settings sections that a count of 0 lacks. HBA mode
  // removes them and the configuration even with one logical drive, and mixed mode support brings
  // the configuration back. The Pellor family loses the temperature section although a temperature
  // is set.
  const Case cases[] = {
      {"no logical drive", {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"}},
       {"STR_CONTROLLER_CONFIGURATION", "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS", "STR_TEMPERATURE_SENSORS"}},
      {"one logical drive", {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"}},
       {"STR_LABEL_CONTROLLER_SETTINGS", "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
        "STR_CONTROLLER_CONFIGURATION", "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS", "STR_TEMPERATURE_SENSORS"}},
      {"HBA mode", {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
       {"STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS", "STR_TEMPERATURE_SENSORS"}},
      {"HBA mode, mixed mode supported",
       {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
       {"STR_CONTROLLER_CONFIGURATION", "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS", "STR_TEMPERATURE_SENSORS"}},
      {"Pellor family", {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR"}},
       {"STR_CONTROLLER_CONFIGURATION", "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS"}},
  };
  for (const Case& c : cases) {
    Attributes attributes = settings;
    // The temperature makes the sensors section possible in all the cases, so its absence in one
    // of them means something.
    attributes.push_back({"ATTR_NAME_CONTROLLER_TEMPERATURE", "40"});
    attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
    std::vector<std::string> expected = always;
    expected.insert(expected.end(), c.sections.begin(), c.sections.end());
    const DevicePropertySections page = GetControllerDetails(Make(attributes), 3);
    // Comparing whole lists checks the order as well, and catches an unexpected extra section.
    EXPECT_EQ(expected, SectionNames(page)) << c.what;
  }
  // Mixed mode: the configuration holds the boot volume rows alone.
  const DevicePropertySections mixed = GetControllerDetails(
      Make({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}, {"ATTR_NAME_ARRAY_COUNT", "1"},
            {"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}}),
      3);
  // The array count is set on this controller, so the missing row comes from mixed mode and not
  // from a missing value.
  EXPECT_EQ("(none)", RowOf(mixed, "STR_CONTROLLER_CONFIGURATION", GetDisplayLabel("ATTR_NAME_ARRAY_COUNT")));
  // A port without a name: the key "Port " with its blank; the section is
  // there without any port.
  const Handle controller = Make({});
  // The lists above check that the section exists; this loop checks that it is empty while the
  // controller has no port.
  for (const auto& section : GetControllerDetails(controller, 3)) {
    if (section.first == "STR_CONTROLLER_PORT") {
      EXPECT_EQ(0u, section.second.size());
    }
  }
  // The page is built again after the port is added. The port has no attributes, so its row has
  // the bare key and an empty value, which RowOf tells apart from a missing row.
  SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "p");
  EXPECT_EQ("", RowOf(GetControllerDetails(controller, 3), "STR_CONTROLLER_PORT", "Port "));
}

}  // namespace
