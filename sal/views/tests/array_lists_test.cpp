// The array lists a client gets for its selection, on views-lab.json and
// logical-drive-states.json with the application layer started as the tool
// starts it; the slot order on in-memory controllers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/list.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/array_lists.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using namespace VLKSAL_PRIVATE;
// Null for an id that is not registered, which Labels turns into text instead of following it.
typedef Common::shared_ptr<Core::Device> Handle;

// Turns ids into "slot:label" texts, such as "2:A", by way of the registry and the array's parent,
// the controller that knows the slot.
std::vector<std::string> Labels(const Common::vector<std::string>& ids) {
  std::vector<std::string> labels;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Handle array = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    // An id missing from the registry shows up as such in the comparison, so listing an array
    // without registering it fails with a readable text.
    labels.push_back(array ? array->GetParent()->GetValueFor("ATTR_NAME_SLOT") + ":" + array->GetValueFor("ATTR_NAME_ARRAY_LABEL")
                           : "(unregistered) " + ids[i]);
  }
  return labels;
}

class ArrayListTest : public ViewsTopologyTest {
 protected:
  explicit ArrayListTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
  // Each call starts with an empty list, so the results of two selections cannot run together.
  Common::vector<std::string> List() {
    Common::vector<std::string> ids;
    GetLogicalArrayList(ids);
    return ids;
  }
};

// Goes through the selections in turn: nothing, a controller, one array, two arrays. Each step
// builds on the one before, so their order cannot be changed freely.
TEST_F(ArrayListTest, TheArraysOfEachSelection) {
  SelectEveryController();
  VLKSAL::ClearSelection(false);
  const std::string original = ReadFile(TopologyPath());
  // After the selection, so that only the commands of listing with nothing selected are counted.
  m_port->GetCounters().Reset();
  const Common::vector<std::string> all = List();
  EXPECT_EQ((std::vector<std::string>{"10:A", "2:A", "2:B"}), Labels(all)) << "slots compared as text";
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  const Handle slot2 = Controller("2");
  ASSERT_TRUE(VLKSAL::SelectDevice(slot2->GetUniqueId()));
  EXPECT_EQ((std::vector<std::string>{"2:A", "2:B"}), Labels(List()));
  // Needed before all[1] and all[2] are used. By the comparison above these are arrays A and B of
  // slot 2.
  ASSERT_EQ(3u, all.size());
  // Selecting the array replaces the controller selected before; with both selected the list would
  // be empty, as the last step shows.
  ASSERT_TRUE(VLKSAL::SelectDevice(all[2]));
  const Common::vector<std::string> one = List();
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(all[2], one[0]);
  EXPECT_EQ(slot2->GetUniqueId(), Manager().GetMasterId(one[0])) << "the array resolves with its controller as master";
  // Added to the selection directly because SelectDevice would replace the first array instead of
  // joining it.
  SALGlobals.m_selectedDeviceIds.push_back(all[1]);
  EXPECT_EQ(0u, List().size()) << "two selected";
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

class CachingArrayListTest : public ArrayListTest {
 protected:
  CachingArrayListTest() : ArrayListTest("logical-drive-states.json") {}
};

TEST_F(CachingArrayListTest, ACachingArrayIsRegisteredButNotListed) {
  SelectEveryController();
  VLKSAL::ClearSelection(false);
  const Common::vector<std::string> ids = List();
  // Looked up in the tree by its type attributes, independently of the list under test.
  const Handle caching = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
  ASSERT_TRUE(caching);
  for (unsigned int i = 0; i < ids.size(); ++i) EXPECT_NE(caching->GetUniqueId(), ids[i]);
  EXPECT_TRUE(Manager().GetDevice(caching->GetUniqueId())) << "registered all the same";
  // Without this the loop above would also pass on an empty list.
  EXPECT_FALSE(ids.empty());
}

// A null slot leaves the attribute out, which is not the same as an empty slot text.
Handle Slotted(const char* key, const char* slot) {
  Handle device(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", key));
  if (slot != nullptr) device->SetAttribute(Core::Attribute("ATTR_NAME_SLOT", slot));
  return device;
}

// Only neighbours are compared and exchanged. Three equal slots a, b, c go to bac and bca in the
// first pass and to cba in the second. A controller without a slot is not exchanged with either
// neighbour, so slots 3, none, 1 stay as they are although 1 should sort before 3.
TEST(ArrayListRules, ControllersBySlotAsText) {
  struct Case {
    std::vector<std::pair<const char*, const char*> > controllers;  // key, slot (nullptr: none)
    const char* order;
  };
  const Case cases[] = {
      {{{"a", "3"}, {"b", "1"}, {"c", "2"}}, "bca"},
      {{{"a", "9"}, {"b", "10"}}, "ba"},
      {{{"a", "3"}, {"n", nullptr}, {"b", "1"}}, "anb"},
      {{{"a", "2"}}, "a"},
      // Equal slots are exchanged whenever a pass compares them.
      {{{"a", "1"}, {"b", "1"}}, "ba"},
      {{{"a", "1"}, {"b", "1"}, {"c", "1"}}, "cba"},
  };
  for (const Case& c : cases) {
    Common::list<Handle> controllers;
    for (const auto& k : c.controllers) controllers.push_back(Slotted(k.first, k.second));
    // Copied before either sort runs, so that both start from the same order. The two lists share
    // the devices but not their sequence.
    Common::list<Handle> whole = controllers;
    // One function takes a range and the other a whole list; both must give the same order.
    SortControllersBySlot(controllers.begin(), controllers.end());
    SortDevicesBySlot(whole);
    std::string order;
    // Drops the leading "TN:" of the unique id, which leaves the one-letter key.
    for (auto it = controllers.begin(); it != controllers.end(); ++it) order += (*it)->GetUniqueId().substr(3);
    std::string wholeOrder;
    for (auto it = whole.begin(); it != whole.end(); ++it) wholeOrder += (*it)->GetUniqueId().substr(3);
    EXPECT_EQ(c.order, order);
    EXPECT_EQ(c.order, wholeOrder);
  }
}

// The devices of one type below a device, on an in-memory controller:
// array a1 (logical drive l1), caching array ca (caching logical drives
// k1, k2), array a2.
// The registry of the started topology is put back at the end.
struct SavedDeviceManager {
  // Keeps a full copy, as the test replaces the global registry for every case.
  SavedDeviceManager() : saved(SALGlobals.m_deviceManager) {}
  // Done in the destructor so that the registry comes back even when a failed ASSERT leaves the
  // test early.
  ~SavedDeviceManager() { SALGlobals.m_deviceManager = saved; }
  const VLKSAL_PRIVATE::_SALDeviceManager saved;
};

TEST(CollectByType, CachingDevicesAreListedOnlyWhileUnsupported) {
  // Must stand before the first replacement of the registry below, or there would be nothing left
  // to put back.
  const SavedDeviceManager saved;
  const char* const kUnsupported = "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER";
  const Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  const Handle a1 = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a1");
  SalTest::Add(a1, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l1");
  const Handle ca = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "ca");
  // The array and its logical drives are marked as caching by different attributes, so both kinds
  // need their own mark here.
  ca->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
  std::vector<Handle> caching;
  for (const char* key : {"k1", "k2"}) {
    caching.push_back(SalTest::Add(ca, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", key));
    caching.back()->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"));
  }
  SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a2");

  // A caching array is listed as soon as one of its drives has the unsupported status: OK and
  // unsupported give a1 ca a2. A caching logical drive goes by its own status alone, so with only
  // k1 unsupported the list is l1 k1. What is registered does not depend on the status.
  struct Case {
    const char* k1;  // statuses of the caching logical drives
    const char* k2;
    const char* type;
    bool fromA1;             // searched from a1 instead of the controller
    const char* listed;      // after the entry already in the list
    const char* registered;  // every device found
  } cases[] = {
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_TYPE_ARRAY", false, "a1 a2", "a1 ca a2"},
      {kUnsupported, kUnsupported, "ATTR_VALUE_TYPE_ARRAY", false, "a1 ca a2", "a1 ca a2"},
      {"ATTR_VALUE_STATUS_OK", kUnsupported, "ATTR_VALUE_TYPE_ARRAY", false, "a1 ca a2", "a1 ca a2"},
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", false, "l1", "l1 k1 k2"},
      {kUnsupported, "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", false, "l1 k1", "l1 k1 k2"},
      // The parent itself is the first device found.
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_TYPE_ARRAY", true, "a1", "a1"},
      // Nothing of the type: nothing listed, nothing registered.
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_TYPE_PORT", false, "", ""},
  };
  for (const Case& c : cases) {
    // An empty registry for each case, so that the devices found in it at the end were put there
    // by this call alone.
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    // The tree is shared by all cases, so both statuses are set anew every time, replacing those
    // of the case before.
    caching[0]->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.k1));
    caching[1]->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.k2));
    Common::vector<std::string> ids;
    // Shows that the function appends: this entry must still be first afterwards, and nothing else
    // may be added when no device matches.
    ids.push_back("already");
    CollectArraysAndLogicalDrives(c.fromA1 ? a1 : controller, c.type, ids);
    std::string listed;
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ("already", ids[0]);
    // Starts behind the entry put in beforehand and joins the keys without their "TN:", giving a
    // text such as "a1 ca a2".
    for (unsigned int i = 1; i < ids.size(); ++i) listed += (listed.empty() ? "" : " ") + ids[i].substr(3);
    EXPECT_EQ(c.listed, listed) << c.type << " " << c.k1 << " " << c.k2;
    std::string registered;
    // Asks for every device of the tree in a fixed order, so the text does not depend on the order
    // of registration. Devices of another type, and the controller itself, would show up here if
    // they were registered too.
    for (const char* key : {"c", "a1", "l1", "ca", "k1", "k2", "a2"}) {
      if (SALGlobals.m_deviceManager.GetDevice(std::string("TN:") + key)) {
        registered += (registered.empty() ? "" : " ") + std::string(key);
      }
    }
    EXPECT_EQ(c.registered, registered) << c.type << " " << c.k1 << " " << c.k2;
  }
}

}  // namespace
