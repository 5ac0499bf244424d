// The controller-cache and cache-manager records as a client reads them
// through the details request (ids ending ":CC" and ":CM" that resolve to
// the controller), on views-lab.json; the caching-settings rules on
// in-memory controllers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/cache_records.h"
#include "sal/views/device_details.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// Cuts one section out of the page text, from its header through the newline before the next
// header, or to the end for the last section. An empty section gives just its header line, and a
// missing one gives "(none)", so a search in the result then fails too.
std::string SectionText(const DevicePropertySections& page, const std::string& name) {
  const std::string text = PageText(page);
  const std::size_t at = text.find("[" + name + "]\n");
  if (at == std::string::npos) return "(none)";
  const std::size_t end = text.find("\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

class CacheRecordTest : public ViewsTopologyTest {
 protected:
  CacheRecordTest() : ViewsTopologyTest("views-lab.json") {}
};

// Both nodes are read through the client's request by suffixed id. The test never fetches the
// lists, so it has to record the two ids itself before the first request.
TEST_F(CacheRecordTest, TheCacheNodesOfSlot2) {
  SelectEveryController();
  const Handle controller = Controller("2");
  ASSERT_TRUE(controller);
  const std::string id = controller->GetUniqueId();
  // As the cache lists register them: the controller is their master.
  Manager().SetMasterId(id + ":CC", id);
  Manager().SetMasterId(id + ":CM", id);
  m_port->GetCounters().Reset();
  // Level -1 gives no sections even though the id resolves; level 2 gives the header and the
  // status without any cache details.
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails(id + ":CC", -1, false).size());
  EXPECT_EQ("[L0]\nLABEL = STR_DEVICE_NAME_CONTROLLER_CACHE\nICON = ICON_CONTROLLER_CACHE\nDEVICE_TYPE = TypeControllerCache\n" + kNoActivityRow + QuietStatusText(),
            PageText(VLKSAL::GetDeviceDetails(id + ":CC", 2, false)));
  const DevicePropertySections page = VLKSAL::GetDeviceDetails(id + ":CC", 3, false);
  // One section more than the three GetControllerCacheDetails returns when called directly in the
  // rules below.
  ASSERT_EQ(4u, page.size());
  EXPECT_EQ("STR_CONTROLLER_CACHE_DETAILS", page[1].first);
  // Searching within the one section keeps a ratio row elsewhere on the page from satisfying the
  // check.
  EXPECT_NE(std::string::npos, SectionText(page, "STR_CACHING_SETTINGS").find("ATTR_NAME_CACHE_RATIO = STR_READ_WRITE|10|90\n"))
      << PageText(page);
  const std::string manager = "[L0]\nLABEL = STR_DEVICE_NAME_CACHE_MANAGER\nICON = ICON_CACHE_MANAGER\nDEVICE_TYPE = TypeCacheManager\n" + kNoActivityRow;
  // From level 1 the controller's status follows.
  EXPECT_EQ(0u, PageText(VLKSAL::GetDeviceDetails(id + ":CM", 5, false)).find(manager + "[STATUS]\n"));
  EXPECT_EQ(manager, PageText(VLKSAL::GetDeviceDetails(id + ":CM", 0, false)));
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
}

// The controller is neither registered nor given children, so the record can draw only on the
// attributes passed in.
Handle Make(const Attributes& attributes) {
  Handle device(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Each case adds its attributes to a common base and compares the rows of the caching-settings
// section, both which rows appear and in what order.
TEST(CacheRecordRules, CachingSettings) {
  // Present in every case, so a size row missing from the result was left out by a rule and not
  // for want of a value.
  const Attributes sizes = {{"ATTR_NAME_CACHE_SIZE_READ", "100"}, {"ATTR_NAME_CACHE_SIZE_WRITE", "200"},
                            {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"}};
  // The keys are compared in order. That order belongs to the record: the ratio row comes first
  // although its attribute is set after the sizes.
  struct Case {
    Attributes attributes;
    std::vector<std::string> keys;  // the caching-settings rows' keys
    const char* ratio;              // its value, or "(none)"
  };
  // With a split cache the ratio is dropped and the sizes stay. With neither a split cache nor a
  // logical drive count, only the battery row is left. With a count, "..._25_75" style values turn
  // into two fields, so 5_95 reads "5|95"; a cache status of NOT_CONFIGURED then removes the sizes
  // but not the ratio. A value that ends right after the prefix, or lacks the prefix, loses only
  // the ratio row.
  const std::vector<Case> cases = {
      {{{"ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"}, {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"},
        {"GUI_ATTR_NAME_CACHE_BACKUP_TYPE", "B"}},
       {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "STR_WRITE_CACHE_BACKUP_POWER_SOURCE",
        "ATTR_NAME_NO_BATTERY_WRITE_CACHE"},
       "(none)"},
      {{{"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"}}, {"ATTR_NAME_NO_BATTERY_WRITE_CACHE"}, "(none)"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"}, {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_100_0"}},
       {"ATTR_NAME_CACHE_RATIO", "ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_NO_BATTERY_WRITE_CACHE"},
       "STR_READ_WRITE|100|0"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}, {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_5_95"},
        {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}},
       {"ATTR_NAME_CACHE_RATIO", "ATTR_NAME_NO_BATTERY_WRITE_CACHE"},
       "STR_READ_WRITE|5|95"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"}, {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_"}},
       {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_NO_BATTERY_WRITE_CACHE"},
       "(none)"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"}, {"ATTR_NAME_CACHE_RATIO", "RATIO"}},
       {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_NO_BATTERY_WRITE_CACHE"},
       "(none)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Attributes attributes = sizes;
    attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
    const DevicePropertySections page = GetControllerCacheDetails(Make(attributes), 3);
    // Header, details and caching settings; the loop below reads the third by index.
    ASSERT_EQ(3u, page.size()) << n;
    std::vector<std::string> keys;
    // Stays "(none)" unless a ratio row is met, which tells an absent row from an empty value.
    std::string ratio("(none)");
    for (const auto& row : page[2].second) {
      keys.push_back(row.first);
      if (row.first == "ATTR_NAME_CACHE_RATIO") ratio = row.second;
    }
    EXPECT_EQ(c.keys, keys) << n;
    EXPECT_EQ(c.ratio, ratio) << n;
    ++n;
  }
  // Without attributes the rows go but both section headers remain.
  EXPECT_EQ("[L0]\nLABEL = STR_DEVICE_NAME_CONTROLLER_CACHE\nICON = ICON_CONTROLLER_CACHE\nDEVICE_TYPE = TypeControllerCache\n"
            "[STR_CONTROLLER_CACHE_DETAILS]\n[STR_CACHING_SETTINGS]\n",
            PageText(GetControllerCacheDetails(Make({}), 3)));
  // A null handle will do here, because at level -1 nothing is read from the device.
  EXPECT_EQ(0u, GetCacheManagerDetails(Handle(), -1).size());
  // The lowest and a high level give the same page, so the manager's record has no level-dependent
  // rows of its own.
  for (int level : {0, 5}) {
    EXPECT_EQ("[L0]\nLABEL = STR_DEVICE_NAME_CACHE_MANAGER\nICON = ICON_CACHE_MANAGER\nDEVICE_TYPE = TypeCacheManager\n",
              PageText(GetCacheManagerDetails(Make({}), level)))
        << level;
  }
}

}  // namespace
