// The configured drives of a selected controller and their filter, on
// views-lab.json and logical-drive-states.json with the application layer
// started as the tool starts it; the array order and the view filter on
// in-memory devices.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/configured_drives.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;

// "LD:n", a drive's "port:box:bay", or the type, per id.
std::vector<std::string> Names(const Common::vector<std::string>& ids) {
  std::vector<std::string> names;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // The lookup goes through the global registry, so an id that was listed but never registered
    // shows up as "(unregistered)" in a failed comparison instead of ending in a null dereference.
    const Handle d = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    if (!d) {
      names.push_back("(unregistered)");
    } else if (d->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
      names.push_back("LD:" + d->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    } else {
      // A drive at port 1I, box 1, bay 7 reads "1I:1:7".
      names.push_back(d->GetValueFor("ATTR_NAME_PORT") + ":" + d->GetValueFor("ATTR_NAME_BOX") + ":" + d->GetValueFor("ATTR_NAME_BAY"));
    }
  }
  return names;
}

class ConfiguredDrivesTest : public ViewsTopologyTest {
 protected:
  explicit ConfiguredDrivesTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
};

// Slot 2 has two arrays that share one spare. The list must hold that spare once, while the filter
// has to show it under both arrays.
TEST_F(ConfiguredDrivesTest, SlotTwosDrivesAndTheirFilter) {
  SelectEveryController();
  const Handle controller = Controller("2");
  ASSERT_TRUE(VLKSAL::SelectDevice(controller->GetUniqueId()));
  const std::string original = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  Common::vector<std::string> ids;
  GetConfiguredDriveList(ids);
  const std::vector<std::string> names = Names(ids);
  // Guards the indexing below: two logical drives and the spare at the least.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ("LD:0", names[0]);
  EXPECT_EQ("LD:1", names[1]);
  EXPECT_EQ("1I:1:7", names.back()) << "the shared spare last, once";
  EXPECT_EQ(1, std::count(names.begin(), names.end(), "1I:1:7"));
  VLKSAL::FilterInfo filter;
  GetConfiguredDriveFilter(filter);
  // An ASSERT, since the loop below indexes the three entries.
  ASSERT_EQ(3u, filter.entries.size()) << FilterText(filter);
  EXPECT_EQ("STR_ALL", filter.entries[0].first);
  EXPECT_EQ("STR_LOGICAL_VIEW", filter.entries[1].first);
  EXPECT_EQ("STR_PHYSICAL_VIEW", filter.entries[2].first);
  // Filter indexes are positions in the id list, and names runs parallel to it, so the spare
  // checked above as last in the list has this index.
  const std::size_t spare = static_cast<std::size_t>(names.size() - 1);
  for (unsigned int e = 0; e < 3; ++e) {
    const VLKSAL::Group& group = filter.entries[e].second[0];
    EXPECT_EQ("STR_ARRAY", group.m_Name);
    ASSERT_EQ(2u, group.m_SubGroups.size()) << FilterText(filter);
    for (unsigned int item = 0; item < 2; ++item) {
      const Common::vector<unsigned int>& order = group.m_SubGroups[item].second[0].m_Indexes;
      bool hasSpare = false;
      for (unsigned int k = 0; k < order.size(); ++k) hasSpare = hasSpare || order[k] == spare;
      // The spare belongs in every view but the logical one, entry 1. The check runs for both
      // arrays, so a spare shown under only its first array fails.
      EXPECT_EQ(e != 1, hasSpare) << filter.entries[e].first << " item " << item;
      if (e == 0) {
        // find returning 0 means the name starts with "LD:"; npos or a later position would fail.
        EXPECT_EQ(0u, names[order[0]].find("LD:")) << "logical drives first";
        EXPECT_EQ(spare, order[order.size() - 1]) << "the spare last";
      }
    }
  }
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

class CachingConfiguredDrivesTest : public ConfiguredDrivesTest {
 protected:
  CachingConfiguredDrivesTest() : ConfiguredDrivesTest("logical-drive-states.json") {}
};

// Covers both the list, which must leave out the caching array's data drives, and the order of the
// arrays in the filter built from the same selection.
TEST_F(CachingConfiguredDrivesTest, TheCachingArraysDataDrivesAreNotListed) {
  SelectEveryController();
  const Handle caching = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
  ASSERT_TRUE(caching);
  ASSERT_TRUE(VLKSAL::SelectDevice(caching->GetParent()->GetUniqueId()));
  Common::vector<std::string> ids;
  GetConfiguredDriveList(ids);
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Handle drive = Manager().GetDevice(ids[i]);
    ASSERT_TRUE(drive);
    // Logical drives and pure spares have no data association and cannot break the rule, so they
    // are passed over.
    if (!drive->HasAssociation("ASSOCIATION_DATA_DRIVE")) continue;
    const Common::shared_ptr<Core::DeviceAssociation> arrays = drive->GetAssociation("ASSOCIATION_DATA_DRIVE");
    // The first array of the association is the one compared.
    EXPECT_NE(caching->GetUniqueId(), (*arrays->Begin())->GetUniqueId()) << "a caching array's data drive listed";
  }
  VLKSAL::FilterInfo filter;
  GetConfiguredDriveFilter(filter);
  const VLKSAL::Group& all = filter.entries[0].second[0];
  // Compares each array with the one before it, hence the start at 1. The predicate must hold
  // strictly, so two groups for the same array would fail as well.
  for (unsigned int item = 1; item < all.m_SubGroups.size(); ++item) {
    EXPECT_TRUE(_ArraySortPredicate()(all.m_SubGroups[item - 1].first, all.m_SubGroups[item].first)) << FilterText(filter);
  }
}

TEST(ConfiguredDriveRules, ArrayOrderAndViews) {
  // The part after "A:" is compared as a number: 9 comes before 10, though as text "10" would come
  // first. With equal numbers the predicate is false, even where the controller parts differ.
  EXPECT_TRUE(_ArraySortPredicate()("AC:1,A:9", "AC:1,A:10"));
  EXPECT_FALSE(_ArraySortPredicate()("AC:1,A:10", "AC:1,A:9"));
  EXPECT_FALSE(_ArraySortPredicate()("AC:1,A:2", "AC:2,A:2"));
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  std::vector<Handle> arrays;
  // Created as 2, 10, 1 so that neither the creation order nor the text order 1, 10, 2 can pass
  // for the numeric order expected below.
  for (const char* number : {"2", "10", "1"}) {
    const Handle array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", std::string("x,A:") + number);
    array->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", std::string("x,A:") + number));
    array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_NUMBER", number));
    arrays.push_back(array);
  }
  Common::vector<std::string> ids;
  for (unsigned int a = 0; a < arrays.size(); ++a) {
    const Handle drive(new SalTest::Node("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(a)));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
    // A drive linked only as transient data still has to be placed under its array.
    Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE"));
    association->AddDevice(arrays[a]);
    drive->AddAssociation(association);
    SALGlobals.m_deviceManager.AddDevice("TN:d" + std::to_string(a), drive);
    ids.push_back("TN:d" + std::to_string(a));
  }
  VLKSAL::FilterInfo filter;
  BuildArrayViewFilter(ids, filter);
  // The ids stand at 0 for array 2, 1 for array 10 and 2 for array 1, so in numeric order the
  // indexes read 2, 0, 1. With no logical drive among the ids there is no STR_LOGICAL_VIEW entry.
  EXPECT_EQ(
      "STR_SHOW STR_ALL{STR_ARRAY:x,A:1[None=2]x,A:2[None=0]x,A:10[None=1]} "
      "STR_PHYSICAL_VIEW{STR_ARRAY:x,A:1[None=2]x,A:2[None=0]x,A:10[None=1]}",
      FilterText(filter));
  VLKSAL::FilterInfo empty;
  BuildArrayViewFilter(Common::vector<std::string>(), empty);
  EXPECT_EQ("STR_SHOW", FilterText(empty));
}

// The selection and the registry of the started topology are put back at
// the end.
struct SavedSelection {
  // Takes full copies, so whatever a test does to the globals cannot reach the saved state.
  SavedSelection() : manager(SALGlobals.m_deviceManager), selected(SALGlobals.m_selectedDeviceIds) {}
  // Runs however the test is left, also when an ASSERT returns early.
  ~SavedSelection() {
    SALGlobals.m_deviceManager = manager;
    SALGlobals.m_selectedDeviceIds = selected;
  }
  const VLKSAL_PRIVATE::_SALDeviceManager manager;
  const Common::vector<std::string> selected;
};

// Adds a physical drive below the controller and links it to the array from the drive's side only.
// With a null association the array argument is not used.
Handle Drive(const Handle& controller, const char* key, const char* driveType, const char* association, const Handle& array) {
  const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", key);
  drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", driveType));
  if (association != nullptr) {
    Common::shared_ptr<Core::DeviceAssociation> arrays(new Core::DeviceAssociation(association));
    arrays->AddDevice(array);
    drive->AddAssociation(arrays);
  }
  return drive;
}

// In-memory controller c: spare s1 and data drive d1 (of a1) first, then
// array a1 (logical drive l1), caching array ca (caching logical drive
// k1), then d2 (transient data of a1) and d3 (data of ca).
TEST(ConfiguredDriveRules, TheListOfTheOneSelectedController) {
  // Has to come before the first change to the globals, as it restores what it finds here.
  const SavedSelection saved;
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  // Created loose and attached only after s1 and d1, which puts those two drives ahead of their
  // array among the controller's children. The expected list then shows that the order is logical
  // drives, data drives, spares, whatever the order of the children.
  Handle a1(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "a1"));
  Drive(controller, "s1", "ATTR_VALUE_DRIVE_TYPE_SPARE", "ASSOCIATION_SPARE_DRIVE", a1);
  Drive(controller, "d1", "ATTR_VALUE_DRIVE_TYPE_DATA", "ASSOCIATION_DATA_DRIVE", a1);
  controller->AddChild(a1);
  SalTest::Add(a1, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l1");
  const Handle ca = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "ca");
  ca->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
  const Handle k1 = SalTest::Add(ca, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "k1");
  k1->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"));
  Drive(controller, "d2", "ATTR_VALUE_DRIVE_TYPE_DATA", "ASSOCIATION_TRANSIENT_DATA_DRIVE", a1);
  Drive(controller, "d3", "ATTR_VALUE_DRIVE_TYPE_DATA", "ASSOCIATION_DATA_DRIVE", ca);

  // The list is filled only when exactly one id is selected and it is a controller. Nothing
  // selected, a controller together with an array, and an array alone each give an empty list. The
  // controller case has to stay last, because the check after the loop reads the registry it
  // leaves behind.
  struct Case {
    std::vector<const char*> selected;
    const char* listed;
  } cases[] = {
      {{}, ""},
      {{"TN:c", "TN:a1"}, ""},
      {{"TN:a1"}, ""},
      {{"TN:c"}, "l1 d1 d2 s1"},
  };
  for (const Case& c : cases) {
    // A fresh registry per case, so that devices registered by one case are not found by the next.
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_deviceManager.AddDevice("TN:c", controller);
    SALGlobals.m_deviceManager.AddDevice("TN:a1", a1);
    SALGlobals.m_selectedDeviceIds.clear();
    for (const char* id : c.selected) SALGlobals.m_selectedDeviceIds.push_back(id);
    Common::vector<std::string> ids;
    GetConfiguredDriveList(ids);
    std::string listed;
    // Drops the leading "TN:" and joins the rest, so "TN:l1" and "TN:d1" read "l1 d1".
    for (unsigned int i = 0; i < ids.size(); ++i) listed += (i ? " " : "") + ids[i].substr(3);
    EXPECT_EQ(c.listed, listed) << c.selected.size();
  }
  // The caching array's data drive is registered all the same.
  EXPECT_TRUE(SALGlobals.m_deviceManager.GetDevice("TN:d3"));
}

}  // namespace
