// Adapter and port records as a client reads them through the details
// request, on bundled topologies with the application layer started as
// the tool starts it; the label rules of all three on in-memory devices.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/device_details.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
// Shared by the topology tests and the in-memory rules; only the former register their devices.
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// Every device of type below the root, registered as the client's lists
// register them.
std::vector<Handle> Registered(const char* type) {
  // Starts from the root of the global device tree, so it finds devices whether or not a
  // controller is selected.
  Core::DeviceFinder finder(SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  Core::DeviceFinder::DeviceList found;
  // The order matters: the adapter test compares this result index by index with the list the
  // client gets.
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  std::vector<Handle> devices;
  for (auto it = found.begin(); it != found.end(); ++it) {
    // The details request is given an id only, so a device has to be registered under its unique
    // id before its page can be asked for.
    SALGlobals.m_deviceManager.AddDevice((*it)->GetUniqueId(), *it);
    devices.push_back(*it);
  }
  return devices;
}

class AdapterRecordTest : public ViewsTopologyTest {
 protected:
  AdapterRecordTest() : ViewsTopologyTest("hba-and-aacraid.json") {}
};

// Checks the list of adapters first with nothing selected, then the page of the first adapter, and
// last that the list is empty once controllers are selected. The selection has to come last
// because it changes what the collector returns.
TEST_F(AdapterRecordTest, AdaptersAreListedOnlyWithNothingSelected) {
  Common::vector<std::string> ids;
  CollectHostBusAdapters(ids);
  const std::vector<Handle> adapters = Registered("ATTR_VALUE_TYPE_HBA");
  ASSERT_FALSE(adapters.empty());
  // Equal sizes make it valid to index both lists with i, and the check before it keeps ids[0]
  // below in range.
  ASSERT_EQ(adapters.size(), ids.size());
  for (unsigned int i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(adapters[i]->GetUniqueId(), ids[i]);
    EXPECT_TRUE(Manager().GetDevice(ids[i])) << "listed adapters are registered";
  }
  m_port->GetCounters().Reset();
  const DevicePropertySections page = VLKSAL::GetDeviceDetails(ids[0], 3, false);
  ASSERT_EQ(2u, page.size());
  // The header section is put in a page of its own so that it can be compared with the level 0
  // page. Level 0 must give exactly this section, without the status that level 3 adds.
  DevicePropertySections header;
  header.push_back(page[0]);
  EXPECT_EQ(PageText(header), PageText(VLKSAL::GetDeviceDetails(ids[0], 0, false)));
  EXPECT_EQ(QuietStatusText(), PageText(OnlySection(page[1])));
  // A level below 0 gives an empty page, without even the header.
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails(ids[0], -1, false).size());
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  SelectEveryController();
  // A second list, so that what the first call collected cannot hide or cause a result here.
  Common::vector<std::string> selected;
  CollectHostBusAdapters(selected);
  EXPECT_TRUE(selected.empty());
}

class ShowcaseRecordTest : public ViewsTopologyTest {
 protected:
  ShowcaseRecordTest() : ViewsTopologyTest("showcase.json") {}
};

TEST_F(ShowcaseRecordTest, TheAdapterIsNamedByItsMarketingName) {
  const std::vector<Handle> adapters = Registered("ATTR_VALUE_TYPE_HBA");
  ASSERT_EQ(1u, adapters.size());
  const std::string marketing = adapters[0]->GetValueFor("ATTR_NAME_MARKETING_NAME");
  // The expected name is derived from the topology by the same rule as the page: the marketing
  // name, or the type's name when that is empty.
  const std::string name = marketing.empty() ? "ATTR_VALUE_TYPE_HBA" : marketing;
  // Level 5 adds nothing over level 3 for an adapter: one name serves as NAME and LABEL, then come
  // the icon, the type, the activity row and the status section.
  EXPECT_EQ("[L0]\nNAME = " + name + "\nLABEL = " + name +
                "\nICON = ICON_STANDUP_NONCX_ARRAY_CONTROLLER\nDEVICE_TYPE = TypeHostBusAdapter\n" + kNoActivityRow + QuietStatusText(),
            PageText(VLKSAL::GetDeviceDetails(adapters[0]->GetUniqueId(), 5, false)));
}

class PortRecordTest : public ViewsTopologyTest {
 protected:
  PortRecordTest() : ViewsTopologyTest("views-lab.json") {}
};

// Each port is read below, at and above the step from level 2 to 3. Up to level 2 there are the
// header and the status; level 3 puts the port details between them, so the status moves from
// index 1 to 2.
TEST_F(PortRecordTest, PortsAtEachLevel) {
  SelectEveryController();
  const std::vector<Handle> ports = Registered("ATTR_VALUE_TYPE_PORT");
  ASSERT_FALSE(ports.empty());
  const std::string original = ReadFile(TopologyPath());
  // Only the page requests in the loop are counted; the selection and the search come before.
  m_port->GetCounters().Reset();
  for (const Handle& port : ports) {
    const std::string id = port->GetUniqueId();
    EXPECT_EQ(0u, VLKSAL::GetDeviceDetails(id, -1, false).size());
    const DevicePropertySections header = VLKSAL::GetDeviceDetails(id, 2, false);
    EXPECT_EQ("[L0]\nLABEL = Port " + port->GetValueFor("ATTR_NAME_PORT_NAME") + "\nICON = ICON_PORT\nDEVICE_TYPE = TypePort\n" + kNoActivityRow + QuietStatusText(),
              PageText(header));
    const DevicePropertySections page = VLKSAL::GetDeviceDetails(id, 3, false);
    // The titles are read by index next, so the count has to hold first.
    ASSERT_EQ(3u, page.size());
    EXPECT_EQ("STR_PORT_DETAILS", page[1].first);
    EXPECT_EQ("STATUS", page[2].first);
  }
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

// All devices get the same key "n", which does no harm as they are not registered and the record
// functions take the handle itself.
Handle Make(const std::string& type, const Attributes& attributes) {
  Handle device(new SalTest::Node(type, "n"));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Calls the three record functions directly. Their pages hold only their own sections: the
// activity row and the status section seen through the details request are absent from these
// expected texts.
TEST(AdapterPortTapeRules, LabelsAndDetailRows) {
  struct AdapterCase {
    Attributes attributes;
    // Expected for both the NAME and the LABEL row.
    const char* name;
    const char* icon;
  };
  // The first two rows have the same adapter type and differ only in the marketing name. The NVMe
  // icon appears only in the one with a name; with an empty name the page falls back to the type's
  // name and the general icon.
  const AdapterCase adapters[] = {
      {{{"ATTR_NAME_MARKETING_NAME", ""}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}}, "ATTR_VALUE_TYPE_HBA",
       "ICON_STANDUP_NONCX_ARRAY_CONTROLLER"},
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex N2"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}}, "Corvex N2",
       "ICON_NVME_CONTROLLER"},
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex H1"}}, "Corvex H1", "ICON_STANDUP_NONCX_ARRAY_CONTROLLER"},
  };
  for (const AdapterCase& c : adapters) {
    const DevicePropertySections page = GetHostBusAdapterDetails(Make("ATTR_VALUE_TYPE_HBA", c.attributes), 3);
    EXPECT_EQ(std::string("[L0]\nNAME = ") + c.name + "\nLABEL = " + c.name + "\nICON = " + c.icon +
                  "\nDEVICE_TYPE = TypeHostBusAdapter\n",
              PageText(page));
  }
  // A port without a name keeps the blank after "Port", and the details section stays on the page
  // although it has no rows.
  EXPECT_EQ("[L0]\nLABEL = Port \nICON = ICON_PORT\nDEVICE_TYPE = TypePort\n[STR_PORT_DETAILS]\n",
            PageText(GetPortDetails(Make("ATTR_VALUE_TYPE_PORT", {}), 3)));
  EXPECT_EQ(
      "[L0]\nLABEL = Port 1I\nICON = ICON_PORT\nDEVICE_TYPE = TypePort\n[STR_PORT_DETAILS]\n"
      "ATTR_NAME_MANAGED_CABLE_CONNECTED = ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE\n",
      PageText(GetPortDetails(Make("ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"},
                                                            {"ATTR_NAME_MANAGED_CABLE_CONNECTED",
                                                             "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE"}}),
                              3)));
  struct TapeCase {
    Attributes attributes;
    const char* label;
  };
  // The box decides the label. With a port, a box and a bay all three are arguments; without a
  // port the box and bay remain, and a missing bay leaves an empty last argument. Without a box
  // the label is the bare one, even if a port and a bay are known.
  const TapeCase tapes[] = {
      {{{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "4"}}, "STR_TAPE_DRIVE_PORT_BOX_BAY|2E|1|4"},
      {{{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "4"}}, "STR_TAPE_DRIVE_BOX_BAY|1|4"},
      {{{"ATTR_NAME_BOX", "1"}}, "STR_TAPE_DRIVE_BOX_BAY|1|"},
      {{{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BAY", "4"}}, "STR_TAPE_DRIVE"},
  };
  for (const TapeCase& c : tapes) {
    const DevicePropertySections page = GetTapeDriveDetails(Make("ATTR_VALUE_TYPE_TAPE_DRIVE", c.attributes), 2);
    ASSERT_EQ(1u, page.size());
    // A section is a title with its rows, and a row is a name with its value, so this is the value
    // of the header's first row, the label.
    EXPECT_EQ(c.label, page[0].second[0].second);
  }
  // The attributes are given as bay, box, port on purpose: the page must show port, box, bay, in
  // its own order and not in that of the device.
  const DevicePropertySections placed = GetTapeDriveDetails(
      Make("ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_BAY", "4"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_PORT", "2E"},
                                          {"ATTR_NAME_SERIAL_NUMBER", "CVXTV0001"}}),
      3);
  // Cuts off the header. The opening bracket is part of the search because the label in the header
  // also contains "STR_TAPE_DRIVE". A page without the section would make substr throw.
  EXPECT_EQ("[STR_TAPE_DRIVE]\nATTR_NAME_PORT = 2E\nATTR_NAME_BOX = 1\nATTR_NAME_BAY = 4\nATTR_NAME_SERIAL_NUMBER = CVXTV0001\n",
            PageText(placed).substr(PageText(placed).find("[STR_TAPE")));
  // Without a box neither the port nor the bay is shown.
  const DevicePropertySections unboxed = GetTapeDriveDetails(
      Make("ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BAY", "4"}, {"ATTR_NAME_VENDOR_ID", "CORVEX"}}), 3);
  EXPECT_EQ("[STR_TAPE_DRIVE]\nATTR_NAME_VENDOR_ID = CORVEX\n", PageText(unboxed).substr(PageText(unboxed).find("[STR_TAPE")));
  for (const char* type : {"ATTR_VALUE_TYPE_HBA", "ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_TAPE_DRIVE"}) {
    const Handle device = Make(type, {});
    // The sizes are unsigned, so the sum is 0 only if all three pages are empty. Every function is
    // tried on every type, nine calls in all.
    EXPECT_EQ(0u, GetHostBusAdapterDetails(device, -1).size() + GetPortDetails(device, -1).size() +
                      GetTapeDriveDetails(device, -1).size());
  }
}

}  // namespace
