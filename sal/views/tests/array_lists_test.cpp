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
typedef Common::shared_ptr<Core::Device> Handle;

std::vector<std::string> Labels(const Common::vector<std::string>& ids) {
  std::vector<std::string> labels;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Handle array = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    labels.push_back(array ? array->GetParent()->GetValueFor("ATTR_NAME_SLOT") + ":" + array->GetValueFor("ATTR_NAME_ARRAY_LABEL")
                           : "(unregistered) " + ids[i]);
  }
  return labels;
}

class ArrayListTest : public ViewsTopologyTest {
 protected:
  explicit ArrayListTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
  Common::vector<std::string> List() {
    Common::vector<std::string> ids;
    GetLogicalArrayList(ids);
    return ids;
  }
};

TEST_F(ArrayListTest, TheArraysOfEachSelection) {
  SelectEveryController();
  VLKSAL::ClearSelection(false);
  const std::string original = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  const Common::vector<std::string> all = List();
  EXPECT_EQ((std::vector<std::string>{"10:A", "2:A", "2:B"}), Labels(all)) << "slots compared as text";
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  const Handle slot2 = Controller("2");
  ASSERT_TRUE(VLKSAL::SelectDevice(slot2->GetUniqueId()));
  EXPECT_EQ((std::vector<std::string>{"2:A", "2:B"}), Labels(List()));
  ASSERT_EQ(3u, all.size());
  ASSERT_TRUE(VLKSAL::SelectDevice(all[2]));
  const Common::vector<std::string> one = List();
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(all[2], one[0]);
  EXPECT_EQ(slot2->GetUniqueId(), Manager().GetMasterId(one[0])) << "the array resolves with its controller as master";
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
  const Handle caching = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
  ASSERT_TRUE(caching);
  for (unsigned int i = 0; i < ids.size(); ++i) EXPECT_NE(caching->GetUniqueId(), ids[i]);
  EXPECT_TRUE(Manager().GetDevice(caching->GetUniqueId())) << "registered all the same";
  EXPECT_FALSE(ids.empty());
}

Handle Slotted(const char* key, const char* slot) {
  Handle device(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", key));
  if (slot != nullptr) device->SetAttribute(Core::Attribute("ATTR_NAME_SLOT", slot));
  return device;
}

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
  };
  for (const Case& c : cases) {
    Common::list<Handle> controllers;
    for (const auto& k : c.controllers) controllers.push_back(Slotted(k.first, k.second));
    SortDevicesBySlot(controllers);
    std::string order;
    for (auto it = controllers.begin(); it != controllers.end(); ++it) order += (*it)->GetUniqueId().substr(3);
    EXPECT_EQ(c.order, order);
  }
}

}  // namespace
