// The unassigned drives of a selected controller and their filter, on
// views-lab.json with the application layer started as the tool starts it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_association.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sal/views/unassigned_drives.h"
#include "sim/counters.h"

namespace {

using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;

class UnassignedDrivesTest : public ViewsTopologyTest {
 protected:
  UnassignedDrivesTest() : ViewsTopologyTest("views-lab.json") {}
};

TEST_F(UnassignedDrivesTest, SlotTwoMixesInterfacesSlotZeroHasOneDrive) {
  SelectEveryController();
  const Handle slot2 = Controller("2");
  // GetUnassignedDriveList and GetUnassignedDriveFilter take no controller; they work on the
  // current selection, so this has to come first.
  ASSERT_TRUE(VLKSAL::SelectDevice(slot2->GetUniqueId()));
  // The file text and the counter reset both come after the selection, so the command check
  // further down judges the list and the filter alone.
  const std::string original = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  Common::vector<std::string> ids;
  GetUnassignedDriveList(ids);
  const Common::shared_ptr<Core::DeviceAssociation> association = slot2->GetAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE");
  ASSERT_TRUE(association);
  unsigned int i = 0;
  for (auto it = association->Begin(); it != association->End(); ++it, ++i) {
    // Ends the test when the list is shorter than the association, before ids[i] would read past
    // its end. The comparison of i with the size after the loop catches a list that is too long.
    ASSERT_LT(i, ids.size());
    EXPECT_EQ((*it)->GetUniqueId(), ids[i]) << "association order";
  }
  EXPECT_EQ(i, ids.size());
  VLKSAL::FilterInfo filter;
  GetUnassignedDriveFilter(filter);
  EXPECT_EQ("ATTR_NAME_INTERFACE", filter.name);
  // One entry for all drives and one for each of the two interfaces: 1 + 2 = 3.
  ASSERT_EQ(3u, filter.entries.size()) << FilterText(filter);
  EXPECT_EQ("STR_ALL", filter.entries[0].first);
  EXPECT_LT(filter.entries[1].first, filter.entries[2].first) << "interfaces in byte order";
  const Common::vector<VLKSAL::Group>& groups = filter.entries[0].second;
  ASSERT_EQ(3u, groups.size()) << FilterText(filter);
  EXPECT_EQ("STR_NONE", groups[0].m_Name);
  EXPECT_EQ("STR_SIZE", groups[0].m_SubGroups[0].second[0].m_Name);
  EXPECT_EQ("STR_LOCATION", groups[0].m_SubGroups[0].second[1].m_Name);
  EXPECT_EQ("ATTR_NAME_INTERFACE", groups[1].m_Name);
  EXPECT_EQ("STR_ENCLOSURE", groups[2].m_Name);
  EXPECT_EQ(2u, groups[2].m_SubGroups.size()) << "two drive-cage ids";
  // Starts at 1 to pass over the STR_ALL entry. Within one interface's entry a grouping by
  // interface would have a single group, so it is left out there.
  for (unsigned int e = 1; e < filter.entries.size(); ++e) {
    EXPECT_NE("ATTR_NAME_INTERFACE", filter.entries[e].second[1].m_Name) << "only the STR_ALL entry groups by interface";
  }
  // Checked before the next SelectDevice, because selecting a device may itself send commands.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  ASSERT_TRUE(VLKSAL::SelectDevice(Controller("0")->GetUniqueId()));
  VLKSAL::FilterInfo one;
  GetUnassignedDriveFilter(one);
  // With a single interface there is no STR_ALL entry, just that interface's own. The find below
  // that must return 0 checks that the text begins with it.
  ASSERT_EQ(1u, one.entries.size()) << FilterText(one);
  EXPECT_EQ(0u, FilterText(one).find("ATTR_NAME_INTERFACE ATTR_VALUE_INTERFACE_")) << FilterText(one);
  EXPECT_NE(std::string::npos, FilterText(one).find("{STR_NONE:none[STR_NONE=0]")) << FilterText(one);
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

// The "STR_ENCLOSURE" group of one interface's entry, on an in-memory
// controller: each drive under the first drive cage above it, the drives
// outside any cage (on the controller, or on an enclosure directly) under
// the empty id, which comes first.
TEST(UnassignedDriveRules, DrivesGroupByTheirDriveCageTheOthersUnderTheEmptyId) {
  // The selection and the device table are global to the test program, so what earlier tests left
  // there is removed before this controller goes in.
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_deviceManager.m_devices.clear();
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:c"));
  // Adds a child below parent and gives it the unique id "TN:" plus its key; the cage groups in
  // the expected text are named by these ids, such as TN:k1.
  const auto add = [](const Handle& parent, const char* type, const char* key) {
    const Handle device = SalTest::Add(parent, type, key);
    device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", std::string("TN:") + key));
    return device;
  };
  const Handle enclosure = add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e");
  const Handle cages[] = {add(enclosure, "ATTR_VALUE_TYPE_DRIVE_CAGE", "k1"), add(controller, "ATTR_VALUE_TYPE_DRIVE_CAGE", "k2")};
  struct Drive {
    Handle parent;
    const char* key;
    const char* bay;
  };
  // A drive's position in this list is its number in the expected text, since the loop below adds
  // the drives to the association in this order.
  const Drive drives[] = {
      {controller, "d0", "5"}, {cages[0], "d1", "3"}, {cages[1], "d2", "1"}, {cages[0], "d3", "2"}, {enclosure, "d4", "2"},
  };
  Common::shared_ptr<Core::DeviceAssociation> unassigned(new Core::DeviceAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"));
  for (const Drive& d : drives) {
    const Handle drive = add(d.parent, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", d.key);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_BAY", d.bay));
    unassigned->AddDevice(drive);
  }
  controller->AddAssociation(unassigned);
  // The filter reaches the controller through the globals, so it needs both the device under its
  // id and that id in the selection. The id must match the ATTR_NAME_UNIQUE_ID set above.
  SALGlobals.m_deviceManager.AddDevice("TN:c", controller);
  SALGlobals.m_selectedDeviceIds.push_back("TN:c");
  VLKSAL::FilterInfo filter;
  GetUnassignedDriveFilter(filter);
  const std::string text = FilterText(filter);
  const std::size_t group = text.find("STR_ENCLOSURE:");
  ASSERT_NE(std::string::npos, group) << text;
  // Within a group the numbers run by bay, not by list position. Outside any cage, drive 4 in bay
  // 2 comes before drive 0 in bay 5; in k1, drive 3 in bay 2 comes before drive 1 in bay 3. Cage
  // k2 holds drive 2 alone, so its group has STR_NONE in place of a bay order.
  EXPECT_EQ("STR_ENCLOSURE:[Bay=4,0]TN:k1[Bay=3,1]TN:k2[STR_NONE=2]}", text.substr(group)) << text;
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_deviceManager.m_devices.clear();
}

}  // namespace
