// The cache-manager, cache and caching-array lists and the cache filter as
// a client gets them, on logical-drive-states.json and hba-mode.json with
// the application layer started as the tool starts it; the filter's shape
// on in-memory devices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/cache_lists.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;

// Writes the global selection directly instead of going through SelectDevice, so a node id such as
// "x:CM" or an id nobody registered can be selected too. The selection outlives the test, which is
// why the in-memory tests below clear it.
void SelectOnly(const std::string& id) {
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_selectedDeviceIds.push_back(id);
}

// The topology is a parameter so that a derived fixture can run the same setup on another file.
class CacheListsTest : public ViewsTopologyTest {
 protected:
  explicit CacheListsTest(const char* topology = "logical-drive-states.json") : ViewsTopologyTest(topology) {}
};

// The calls build on each other: the manager list is fetched with the controller selected, the
// cache list and the filter with the manager node selected.
TEST_F(CacheListsTest, TheCacheNodesOfTheCachingController) {
  SelectEveryController();
  const Handle caching = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
  ASSERT_TRUE(caching);
  // The controller is reached through the caching array, so the test does not depend on a slot
  // number.
  const Handle controller = caching->GetParent();
  const std::string id = controller->GetUniqueId();
  ASSERT_TRUE(VLKSAL::SelectDevice(id));
  const std::string original = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  Common::vector<std::string> managers;
  GetCacheManagerList(managers);
  ASSERT_EQ(1u, managers.size());
  EXPECT_EQ(id + ":CM", managers[0]);
  // After the manager list was fetched both node ids resolve, and they resolve to the controller
  // itself: the device found under "<id>:CM" still reports the plain id.
  for (const char* node : {":CM", ":CC"}) {
    ASSERT_TRUE(Manager().GetDevice(id + node)) << node;
    EXPECT_EQ(id, Manager().GetDevice(id + node)->GetUniqueId()) << node;
  }
  Common::vector<std::string> arrays;
  GetZephcacheArrayList(arrays);
  ASSERT_EQ(1u, arrays.size());
  EXPECT_EQ(caching->GetUniqueId(), arrays[0]);
  // The cache list is formed from the selected id with its suffix replaced, "<id>:CM" becoming
  // "<id>:CC", so the manager node has to be selected in place of the controller.
  SelectOnly(id + ":CM");
  Common::vector<std::string> cache;
  GetCacheList(cache);
  // At least the cache node, the caching logical drive and one data drive; the lines below index
  // the first two.
  ASSERT_GE(cache.size(), 3u);
  EXPECT_EQ(id + ":CC", cache[0]);
  const Handle cacheDrive = Manager().GetDevice(cache[1]);
  ASSERT_TRUE(cacheDrive);
  EXPECT_TRUE(cacheDrive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"));
  std::string indexes;
  for (unsigned int i = 2; i < cache.size(); ++i) {
    const Handle drive = Manager().GetDevice(cache[i]);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
  }
  // The filter refers to devices by their position in the cache list. A list of four gives
  // "1,2,3"; position 0 is the cache node, whose own group holds no indexes.
  for (unsigned int i = 1; i < cache.size(); ++i) indexes += (i > 1 ? "," : "") + std::to_string(i);
  VLKSAL::FilterInfo filter;
  // Takes no ids and works from the current selection, which must still be the one the cache list
  // was read with for the indexes to match.
  GetCacheFilter(filter);
  EXPECT_EQ("STR_SHOW STR_ALL{STR_ARRAY:" + id + ":CC[None=]" + caching->GetUniqueId() + "[None=" + indexes + "]}",
            FilterText(filter));
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

class HbaModeCacheListsTest : public CacheListsTest {
 protected:
  HbaModeCacheListsTest() : CacheListsTest("hba-mode.json") {}
};

// The controller is selected just as in the caching test, so the empty list comes from the
// controller's state and not from a missing selection.
TEST_F(HbaModeCacheListsTest, AControllerInHbaModeHasNoCacheManager) {
  SelectEveryController();
  ASSERT_TRUE(VLKSAL::SelectDevice(Controller("2")->GetUniqueId()));
  Common::vector<std::string> managers;
  GetCacheManagerList(managers);
  EXPECT_TRUE(managers.empty());
}

// With the cache-manager node itself selected, the list holds that id as it
// is and no controller-cache id is recorded from it.
TEST(CacheListRules, TheSelectedCacheManagerNodeFormsNoCacheId) {
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "nodectl"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "nodectl"));
  // Registers the controller under its own id and makes the manager id an alias of it, the state
  // in which a client can select that node.
  SALGlobals.m_deviceManager.AddDevice("nodectl", controller);
  SALGlobals.m_deviceManager.SetMasterId("nodectl:CM", "nodectl");
  SelectOnly("nodectl:CM");
  Common::vector<std::string> managers;
  GetCacheManagerList(managers);
  // Cleared ahead of the first ASSERT, since a failing ASSERT returns at once and would leave the
  // selection to later tests.
  SALGlobals.m_selectedDeviceIds.clear();
  ASSERT_EQ(1u, managers.size());
  EXPECT_EQ("nodectl:CM", managers[0]);
  EXPECT_EQ(controller, SALGlobals.m_deviceManager.GetDevice("nodectl:CM"));
  // An id without a master yields an empty string, so this shows that no cache id was recorded.
  EXPECT_EQ("", SALGlobals.m_deviceManager.GetMasterId("nodectl:CC"));
}

TEST(CacheListRules, ShortIdsAndTheFilterShape) {
  // Two characters, fewer than the three of a ":CM" suffix.
  SelectOnly("ab");
  Common::vector<std::string> cache;
  GetCacheList(cache);
  EXPECT_TRUE(cache.empty()) << "no suffix to replace";
  SALGlobals.m_selectedDeviceIds.clear();
  VLKSAL::FilterInfo empty;
  // With no ids the filter keeps its title and gets no STR_ALL entry.
  BuildCacheFilter(Common::vector<std::string>(), empty);
  EXPECT_EQ("STR_SHOW", FilterText(empty));
  // Unique ids sort as text: array 10 before array 2.
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ctl"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "ctl"));
  SALGlobals.m_deviceManager.AddDevice("ctl", controller);
  SALGlobals.m_deviceManager.SetMasterId("ctl:CC", "ctl");
  Common::vector<std::string> ids;
  ids.push_back("ctl:CC");
  // Only the logical drives are registered and listed, "L2" at position 1 and "L10" at position 2;
  // their arrays are reached through the parent.
  for (const char* number : {"2", "10"}) {
    const Handle array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", std::string("A") + number);
    array->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", std::string("ctl,A:") + number));
    const Handle drive = SalTest::Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", std::string("L") + number);
    SALGlobals.m_deviceManager.AddDevice(drive->GetUniqueId(), drive);
    ids.push_back(drive->GetUniqueId());
  }
  // A spare under the first array of its spare association only, a data
  // drive under the first of its data association.
  const Handle arrays[] = {SALGlobals.m_deviceManager.GetDevice(ids[2])->GetParent(),
                          SALGlobals.m_deviceManager.GetDevice(ids[1])->GetParent()};  // A:10, A:2
  struct Drive {
    const char* key;
    const char* driveType;
  };
  // Both drives carry the same two associations, spare with A:10 then A:2 and data with A:2, so
  // only the drive type can decide where each one lands.
  for (const Drive& d : {Drive{"S", "ATTR_VALUE_DRIVE_TYPE_SPARE"}, Drive{"D", "ATTR_VALUE_DRIVE_TYPE_DATA"}}) {
    const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", d.key);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", d.driveType));
    Common::shared_ptr<Core::DeviceAssociation> spare(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
    spare->AddDevice(arrays[0]);
    spare->AddDevice(arrays[1]);
    drive->AddAssociation(spare);
    Common::shared_ptr<Core::DeviceAssociation> data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    data->AddDevice(arrays[1]);
    drive->AddAssociation(data);
    SALGlobals.m_deviceManager.AddDevice(drive->GetUniqueId(), drive);
    ids.push_back(drive->GetUniqueId());
  }
  VLKSAL::FilterInfo filter;
  BuildCacheFilter(ids, filter);
  // Positions are 0 for the cache node, 1 for L2, 2 for L10, 3 for S and 4 for D. S goes to A:10
  // and D to A:2, which gives [2,3] and [1,4]. The cache node is not sorted in with the arrays: as
  // text "ctl:CC" would follow "ctl,A:10", yet it stands first.
  EXPECT_EQ("STR_SHOW STR_ALL{STR_ARRAY:ctl:CC[None=]ctl,A:10[None=2,3]ctl,A:2[None=1,4]}", FilterText(filter));
}

}  // namespace
