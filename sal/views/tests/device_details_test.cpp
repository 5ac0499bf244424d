// The details request as the client meets it: on copies of bundled
// topologies with the application layer started as the tool starts it,
// every kind of device at every level, its header's activity and its
// status section; the shapes the topologies lack on in-memory devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/active_tasks.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/array_record.h"
#include "sal/views/cache_records.h"
#include "sal/views/controller_record.h"
#include "sal/views/device_details.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/logical_drive_record.h"
#include "sal/views/physical_drive_record.h"
#include "sal/views/ssd_cache_pages.h"
#include "sal/views/storage_enclosure_record.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;
// The common shape of the page builders, device and level in, sections out. It lets
// ExpectComposedPages run the same checks on a different builder for each kind of device.
typedef std::function<DevicePropertySections(const Handle&, int)> Builder;

// Turns a page into text with section names in brackets and one line per row, so two pages can be
// compared as strings and a difference is readable.
std::string PageText(const DevicePropertySections& page) {
  std::string out;
  for (auto s = page.begin(); s != page.end(); ++s) {
    out += "[" + s->first + "]\n";
    for (auto r = s->second.begin(); r != s->second.end(); ++r) out += r->first + " = " + r->second + "\n";
  }
  return out;
}

// Returns the first matching row. Sections that share a name are searched in turn, so a key
// missing from the first can be found in a later one. "(none)" marks a missing row, because an
// empty string is a legitimate value.
std::string RowOf(const DevicePropertySections& page, const std::string& section, const std::string& key) {
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != section) continue;
    for (auto r = s->second.begin(); r != s->second.end(); ++r) {
      if (r->first == key) return r->second;
    }
  }
  return "(none)";
}

// The positions matter to ExpectStatusSection: 0 is the total, 1 to 5 are the counts it sums, and
// from 6 on each codes row is followed by its messages row. Tasks come first among the counts but
// last among the lists.
const std::vector<std::string> kStatusKeys = {
    "STATUS_COUNT_TOTAL",   "STATUS_COUNT_TASKS",    "STATUS_COUNT_INFO",  "STATUS_COUNT_WARN",
    "STATUS_COUNT_FAIL",    "STATUS_COUNT_FATAL",    "STATUS_CODES_INFO",  "STATUS_MESSAGES_INFO",
    "STATUS_CODES_WARN",    "STATUS_MESSAGES_WARN",  "STATUS_CODES_FAIL",  "STATUS_MESSAGES_FAIL",
    "STATUS_CODES_FATAL",   "STATUS_MESSAGES_FATAL", "STATUS_CODES_TASKS", "STATUS_MESSAGES_TASKS"};

// The sixteen rows in their order, the counts adding up and the codes
// matching the messages.
void ExpectStatusSection(const VLKSAL::DevicePropertySection& section, const std::string& what) {
  // A failed ASSERT leaves this helper but not the test that called it, so the caller's remaining
  // checks still run.
  ASSERT_EQ("STATUS", section.first) << what;
  // The code below reads fixed positions up to 15, so a section of another length has to stop
  // here.
  ASSERT_EQ(kStatusKeys.size(), section.second.size()) << what;
  for (unsigned int i = 0; i < kStatusKeys.size(); ++i) EXPECT_EQ(kStatusKeys[i], section.second[i].first) << what;
  unsigned long sum = 0;
  // The total must equal the five counts. A value that does not start with a number makes stoul
  // throw, which fails the test.
  for (unsigned int i = 1; i <= 5; ++i) sum += std::stoul(section.second[i].second);
  EXPECT_EQ(std::to_string(sum), section.second[0].second) << what;
  for (unsigned int i = 6; i < 16; i += 2) {
    const std::string& codes = section.second[i].second;
    const std::string& messages = section.second[i + 1].second;
    // Codes are joined by single bars, so "902|925|962" has two bars and three codes. Empty text
    // has to be handled apart, since zero bars would otherwise count as one code.
    const size_t codeCount = codes.empty() ? 0 : std::count(codes.begin(), codes.end(), '|') + 1;
    size_t messageCount = messages.empty() ? 0 : 1;
    // Messages contain single bars between their own arguments, so they are separated by a double
    // one: "STR_A|LABEL|d||STR_B|LABEL|d" is two messages. The search resumes two characters on,
    // past the separator it has just found.
    for (size_t at = messages.find("||"); at != std::string::npos; at = messages.find("||", at + 2)) ++messageCount;
    EXPECT_EQ(codeCount, messageCount) << what << " " << section.second[i].first;
  }
}

class DeviceDetailsTest : public ViewsTopologyTest {
 protected:
  explicit DeviceDetailsTest(std::string topology) : ViewsTopologyTest(std::move(topology)) {}

  // The base class goes first, because the topology path is read right after it. The file is read
  // before the controllers are selected, so the later comparison also covers what the selection
  // does.
  void SetUp() override {
    ViewsTopologyTest::SetUp();
    m_original = ReadFile(TopologyPath());
    SelectEveryController();
  }

  // Every device of the type, registered as the client's device lists do.
  static std::vector<Handle> Registered(const char* type) {
    // Searches the whole tree from the root. The devices come back in depth-first order, so an
    // index such as [0] means the first one met in that order.
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    std::vector<Handle> devices;
    for (auto it = found.begin(); it != found.end(); ++it) {
      // Registration makes the id known to the details request; a test that passes an id gets its
      // device through here.
      Manager().AddDevice((*it)->GetUniqueId(), *it);
      devices.push_back(*it);
    }
    return devices;
  }

  // The request's page at each level against its type builder's: the
  // builder's sections, the header closed by the activity rows, from level
  // 1 the status section.
  void ExpectComposedPages(const std::string& id, const Handle& device, const Builder& builder) {
    // Levels above 9 stand for the level ten lower with a refresh, so 12 has to give the sections
    // of level 2. The values -1 and 0 lie below the first level with a status section.
    for (int level : {-1, 0, 1, 2, 3, 12}) {
      const int detail = level > 9 ? level - 10 : level;
      const std::string what = id + " at " + std::to_string(level);
      // Built before the request, so at level 12 the expected page dates from before the refresh.
      // The comparison then also requires that the refresh leaves the page unchanged.
      DevicePropertySections expected = builder(device, detail);
      const DevicePropertySections page = VLKSAL::GetDeviceDetails(id, level, false);
      if (detail < 1) {
        ASSERT_EQ(expected.size(), page.size()) << what;
      } else {
        // An ASSERT, because the next line indexes the last section and the page must not be empty
        // there.
        ASSERT_EQ(expected.size() + 1, page.size()) << what;
        ExpectStatusSection(page[page.size() - 1], what);
      }
      // Without sections there is no header to add the activity rows to, and expected[0] would be
      // out of range.
      if (expected.empty()) continue;
      Common::vector<VLKSAL::ActiveTask> tasks;
      CollectActiveTasks(id, device, tasks, false);
      // Only the first task feeds the header. Its progress adds a COMPLETION_PERCENTAGE row if it
      // has any, and that row must precede the overlay icon, which closes the header even when no
      // task is active.
      if (!tasks.empty() && !tasks[0].m_progress.empty()) {
        expected[0].second.push_back(VLKSAL::DevicePropertyRow("COMPLETION_PERCENTAGE", tasks[0].m_progress));
      }
      expected[0].second.push_back(VLKSAL::DevicePropertyRow(
          "ICON_OVERLAY_ACTIVITY", tasks.empty() ? "ICON_OVERLAY_ACTIVITY_NONE" : GetActivityOverlayIcon(tasks[0])));
      DevicePropertySections head;
      // Copies the page without its trailing status section, which was checked above. The extra
      // one is added to i instead of being subtracted from the unsigned size, which would wrap
      // around on an empty page.
      for (unsigned int i = 0; i + (detail >= 1 ? 1 : 0) < page.size(); ++i) head.push_back(page[i]);
      EXPECT_EQ(PageText(expected), PageText(head)) << what;
    }
  }

  void ExpectTopologyUnchanged() { EXPECT_EQ(m_original, ReadFile(TopologyPath())); }

  std::string m_original;
};

class ViewsLabDetailsTest : public DeviceDetailsTest {
 protected:
  ViewsLabDetailsTest() : DeviceDetailsTest("views-lab.json") {}
};

// Compares the composed page of each kind with its own builder. The controller is requested under
// four ids, because the suffix of the id decides which of its pages is returned.
TEST_F(ViewsLabDetailsTest, EveryKindOfDeviceAtEveryLevel) {
  const std::vector<Handle> controllers = Registered("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
  ASSERT_FALSE(controllers.empty());
  const Handle controller = controllers[0];
  const std::string cid = Id(controller);
  // The three suffixed ids lead to the same controller object. The page then depends on the id the
  // client sends and not on the device behind it.
  for (const char* suffix : {":CC", ":CM", ":EM"}) Manager().AddDevice(cid + suffix, controller);
  struct Kind {
    const char* type;
    Builder builder;
  };
  // Types that have one builder each; the controller is handled apart because of its suffixed ids.
  const std::vector<Kind> kinds = {
      {"ATTR_VALUE_TYPE_ARRAY", GetArrayDetails},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", GetLogicalDriveDetails},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", GetPhysicalDriveDetails},
      {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", GetStorageEnclosureDetails},
      {"ATTR_VALUE_TYPE_TAPE_DRIVE", GetTapeDriveDetails},
      {"ATTR_VALUE_TYPE_PORT", GetPortDetails},
  };
  m_port->GetCounters().Reset();
  ExpectComposedPages(cid, controller, GetControllerDetails);
  ExpectComposedPages(cid + ":CC", controller, GetControllerCacheDetails);
  ExpectComposedPages(cid + ":CM", controller, GetCacheManagerDetails);
  ExpectComposedPages(cid + ":EM", controller, GetEncryptionManagerDetails);
  for (const Kind& kind : kinds) {
    const std::vector<Handle> devices = Registered(kind.type);
    // Makes sure the topology has a device of each listed kind, so that no kind drops out
    // unnoticed and devices[0] exists.
    ASSERT_FALSE(devices.empty()) << kind.type;
    ExpectComposedPages(Id(devices[0]), devices[0], kind.builder);
  }
  // The views' own pages differ from the controller's.
  EXPECT_NE(PageText(VLKSAL::GetDeviceDetails(cid, 3, false)), PageText(VLKSAL::GetDeviceDetails(cid + ":EM", 3, false)));
  EXPECT_NE(PageText(VLKSAL::GetDeviceDetails(cid, 3, false)), PageText(VLKSAL::GetDeviceDetails(cid + ":CM", 3, false)));
  ExpectTopologyUnchanged();
}

// An empty id means the current selection: nothing selected gives an empty page, one device its
// own page, two arrays just their number. An unknown id gives an empty page too, and each request
// logs one line whatever its outcome.
TEST_F(ViewsLabDetailsTest, SelectionsAndUnknownIdsAreLogged) {
  SalTest::LogCapture log;
  const std::vector<Handle> arrays = Registered("ATTR_VALUE_TYPE_ARRAY");
  ASSERT_GE(arrays.size(), 2u);
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails("no-such-device", 3, false).size());
  EXPECT_EQ(std::vector<std::string>{"SAL: Details Requested"}, log.Take());

  SALGlobals.m_selectedDeviceIds.clear();
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails("", 3, false).size());
  SALGlobals.m_selectedDeviceIds.push_back(Id(arrays[0]));
  EXPECT_EQ(PageText(VLKSAL::GetDeviceDetails(Id(arrays[0]), 3, false)), PageText(VLKSAL::GetDeviceDetails("", 3, false)));
  SALGlobals.m_selectedDeviceIds.push_back(Id(arrays[1]));
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\n", PageText(VLKSAL::GetDeviceDetails("", 1, false)));
  // Four requests since the previous Take: one with nothing selected, two in the comparison of
  // pages, one with two arrays. The line of the first request is not among them, so Take also
  // empties the capture.
  EXPECT_EQ(std::vector<std::string>(4, "SAL: Details Requested"), log.Take());
}

TEST_F(ViewsLabDetailsTest, SeveralUnassignedDrivesGetTheArrayTheyWouldMake) {
  m_port->GetCounters().Reset();
  // Two SATA SSDs of 937703088 blocks of 512 bytes: twice the smaller.
  SelectDrivesAt("2", {"2E:1:1", "2E:1:2"});
  // One drive is 937703088 times 512 bytes, 480103981056. Twice that is 960207962112 bytes, hence
  // 960.21 GB and 894.26 GiB.
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\nSTR_SIZE = 894.26 GiB (960.21 GB)\n",
            PageText(VLKSAL::GetDeviceDetails("", 3, false)));
  // A SAS drive and an SSD fall in two drive groups of the creation.
  SelectDrivesAt("2", {"1I:1:8", "2E:1:1"});
  // Incompatible drives are still counted, but an information row takes the place of the size.
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\nSTR_INFORMATION = STR_CANNOT_CREATE_ARRAY_INCOMPATIBLE_DRIVES\n",
            PageText(VLKSAL::GetDeviceDetails("", 1, false)));
  // Covers both selections as well as both requests, since the counters were reset before the
  // first one.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  ExpectTopologyUnchanged();
}

class LogicalDriveStatesDetailsTest : public DeviceDetailsTest {
 protected:
  LogicalDriveStatesDetailsTest() : DeviceDetailsTest("logical-drive-states.json") {}

  // Finds a logical drive by its number and, through Registered, registers all the logical drives
  // on the way, so the result's id can be requested at once. An unknown number gives an empty
  // handle, which callers need to check before using it.
  Handle Drive(const char* number) {
    for (const Handle& drive : Registered("ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
      if (drive->HasAttributeAndIs("ATTR_NAME_DRIVE_NUMBER", number)) return drive;
    }
    return Handle();
  }
};

// Follows one rebuilding drive through the header, the task lists and the status counts, then
// measures what a refresh level costs in commands.
TEST_F(LogicalDriveStatesDetailsTest, ActivityAndTaskMessagesOfTheRebuildingDrive) {
  const Handle drive = Drive("0");
  ASSERT_TRUE(drive);
  const std::string id = Id(drive);
  m_port->GetCounters().Reset();
  const DevicePropertySections page = VLKSAL::GetDeviceDetails(id, 2, false);
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  ASSERT_EQ(2u, page.size());
  const VLKSAL::DevicePropertyRows& header = page[0].second;
  // Guards the indexes below: on an unsigned size, subtracting 2 from a shorter header would wrap
  // around.
  ASSERT_GE(header.size(), 2u);
  const std::string progress = header[header.size() - 2].second;
  EXPECT_EQ("COMPLETION_PERCENTAGE", header[header.size() - 2].first);
  EXPECT_EQ(VLKSAL::DevicePropertyRow("ICON_OVERLAY_ACTIVITY", "ICON_OVERLAY_ACTIVITY_REBUILD"), header[header.size() - 1]);
  // The exact progress is not fixed here; it has to look like a fraction. The value is kept,
  // because the task message further down must repeat the same text.
  EXPECT_NE(std::string::npos, progress.find('.')) << progress;
  EXPECT_EQ("1", RowOf(page, "STATUS", "STATUS_COUNT_TASKS"));
  EXPECT_EQ("1", RowOf(page, "STATUS", "STATUS_CODES_TASKS"));
  EXPECT_EQ("STR_MSG_DEVICE_REBUILDING_WITH_PROGRESS|LABEL|" + id + "|" + progress,
            RowOf(page, "STATUS", "STATUS_MESSAGES_TASKS"));
  // The status part is the evaluation's: its codes by level.
  _StatusSummary summary;
  // Evaluates the same drive directly, so the expected warning and failure counts follow the
  // topology instead of being written into the test.
  EvaluateStatusMessages(id, drive, summary, true);
  EXPECT_EQ(std::to_string(LevelCount(summary, kStatusWarn)), RowOf(page, "STATUS", "STATUS_COUNT_WARN"));
  EXPECT_EQ(std::to_string(LevelCount(summary, kStatusFail)), RowOf(page, "STATUS", "STATUS_COUNT_FAIL"));
  ExpectStatusSection(page[1], id);

  // Level 12 is level 2 with a refresh: the same page, and the commands of
  // one refresh.
  Manager().RefreshDevice(drive);
  // The refresh just before this is left uncounted. The measured refresh and the one made by level
  // 12 then both start from a device that has already been refreshed, and their command counts can
  // be compared.
  m_port->GetCounters().Reset();
  Manager().RefreshDevice(drive);
  const unsigned long refreshCommands = m_port->GetCounters().TotalCommands();
  EXPECT_GT(refreshCommands, 0u);
  m_port->GetCounters().Reset();
  // The same text as the level 2 page from before the refreshes, so refreshing changes no row.
  EXPECT_EQ(PageText(page), PageText(VLKSAL::GetDeviceDetails(id, 12, false)));
  EXPECT_EQ(refreshCommands, m_port->GetCounters().TotalCommands());
  m_port->GetCounters().Reset();
  // Nine is the last level below the refresh range, so it must not send anything.
  VLKSAL::GetDeviceDetails(id, 9, false);
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  ExpectTopologyUnchanged();
}

// Level 1 reports the controller's own tasks, of which there are none; level 2 adds those below
// it, three here. The rest covers the one page that does send a command and a selection of three
// arrays.
TEST_F(LogicalDriveStatesDetailsTest, ControllerSubtreeTasksAndSelectionOfThreeArrays) {
  const Handle controller = Manager().GetMasterDevice();
  ASSERT_TRUE(controller);
  m_port->GetCounters().Reset();
  const DevicePropertySections alone = VLKSAL::GetDeviceDetails(Id(controller), 1, false);
  EXPECT_EQ("0", RowOf(alone, "STATUS", "STATUS_COUNT_TASKS"));
  const DevicePropertySections subtree = VLKSAL::GetDeviceDetails(Id(controller), 2, false);
  EXPECT_EQ("3", RowOf(subtree, "STATUS", "STATUS_COUNT_TASKS"));
  EXPECT_EQ("1|2|3", RowOf(subtree, "STATUS", "STATUS_CODES_TASKS"));
  const std::string messages = RowOf(subtree, "STATUS", "STATUS_MESSAGES_TASKS");
  // A position of 0 means that the rebuild message opens the list. The searches after it include
  // the leading double bar, so they match later messages in the list.
  EXPECT_EQ(0u, messages.find("STR_MSG_DEVICE_REBUILDING_WITH_PROGRESS|LABEL|" + Id(Drive("0")) + "|")) << messages;
  EXPECT_NE(std::string::npos, messages.find("||STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|" + Id(Drive("1")) + "|"));
  EXPECT_NE(std::string::npos, messages.find("||STR_MSG_DEVICE_INITIALIZING"));
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());

  // The caching drive's full page reads its cache statistics once.
  const Handle cached = Drive("3");
  ASSERT_TRUE(cached);
  // Reset again, so that the counts below belong to this one request.
  m_port->GetCounters().Reset();
  VLKSAL::GetDeviceDetails(Id(cached), 3, false);
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0xC1));
  // Together with the line above, this shows that the page sends that one command and no other.
  EXPECT_EQ(1u, m_port->GetCounters().TotalCommands());

  const std::vector<Handle> arrays = Registered("ATTR_VALUE_TYPE_ARRAY");
  ASSERT_GE(arrays.size(), 3u);
  SALGlobals.m_selectedDeviceIds.clear();
  for (unsigned int i = 0; i < 3; ++i) SALGlobals.m_selectedDeviceIds.push_back(Id(arrays[i]));
  // Even at level 3, several arrays give their number alone; the size row belongs to unassigned
  // drives that could form a new array.
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 3\n", PageText(VLKSAL::GetDeviceDetails("", 3, false)));
  ExpectTopologyUnchanged();
}

class AdapterDetailsTest : public DeviceDetailsTest {
 protected:
  AdapterDetailsTest() : DeviceDetailsTest("hba-and-aacraid.json") {}
};

TEST_F(AdapterDetailsTest, AdapterPageWithActivityAndStatus) {
  // Registers the adapters too, so the id of the first one can be requested.
  const std::vector<Handle> adapters = Registered("ATTR_VALUE_TYPE_HBA");
  ASSERT_FALSE(adapters.empty());
  ExpectComposedPages(Id(adapters[0]), adapters[0], GetHostBusAdapterDetails);
}

// ---- Shapes the topologies lack, on in-memory devices.

TEST_F(ViewsLabDetailsTest, FailedControllersUnlistedTypesAndDiskExtents) {
  // This device is not attached to the tree. Registering it under an id is enough for the details
  // request to find it.
  const Handle failed(new SalTest::Node("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "failed"));
  failed->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:failed"));
  // A failed controller has its controller page whatever the id's suffix.
  for (const char* id : {"TN:failed", "TN:failed:CC", "TN:failed:CM", "TN:failed:EM"}) {
    // The same device is registered under each id in turn, so a difference between the pages could
    // only come from the suffix.
    Manager().AddDevice(id, failed);
    ExpectComposedPages(id, failed, GetControllerDetails);
  }
  // A type without a page of its own: level 0 is empty and level 1 holds the status section alone,
  // with its sixteen rows present and a total of 0.
  const Handle other(new SalTest::Node("ATTR_VALUE_TYPE_EXPANDER", "x"));
  Manager().AddDevice("TN:x", other);
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails("TN:x", 0, false).size());
  const DevicePropertySections statusOnly = VLKSAL::GetDeviceDetails("TN:x", 1, false);
  ASSERT_EQ(1u, statusOnly.size());
  ExpectStatusSection(statusOnly[0], "unlisted type");
  EXPECT_EQ("0", RowOf(statusOnly, "STATUS", "STATUS_COUNT_TOTAL"));
  // The row is there with empty text; a missing row would read "(none)".
  EXPECT_EQ("", RowOf(statusOnly, "STATUS", "STATUS_MESSAGES_FAIL"));

  const Handle extent(new SalTest::Node("ATTR_VALUE_TYPE_DISK_EXTENT", "e"));
  Manager().AddDevice("TN:e", extent);
  ExpectComposedPages("TN:e", extent, GetPartitionDetails);
}

// Checks the text form of the lists: codes joined by one bar, messages by two, each call adding a
// codes row and a messages row under the keys it is given.
TEST(StatusMessageLists, CodesAndTextsOfOneLevel) {
  GroupedStatusMessages lists;
  // The outer index is the status level, so three entries cover levels 0 to 2 and a request for
  // level 3 goes past the end.
  lists.resize(3);
  lists[2].push_back(Common::pair<int, std::string>(902, "STR_A|LABEL|d"));
  lists[2].push_back(Common::pair<int, std::string>(925, "STR_B|LABEL|d"));
  lists[2].push_back(Common::pair<int, std::string>(962, "STR_C|LABEL|d"));
  VLKSAL::DevicePropertySection section;
  AddStatusMessageLists(section, lists, 2, "C", "M");
  AddStatusMessageLists(section, lists, 3, "C3", "M3");  // absent level: created, both rows empty
  ASSERT_EQ(4u, section.second.size());
  EXPECT_EQ(VLKSAL::DevicePropertyRow("C", "902|925|962"), section.second[0]);
  EXPECT_EQ(VLKSAL::DevicePropertyRow("M", "STR_A|LABEL|d||STR_B|LABEL|d||STR_C|LABEL|d"), section.second[1]);
  EXPECT_EQ(VLKSAL::DevicePropertyRow("C3", ""), section.second[2]);
  EXPECT_EQ(VLKSAL::DevicePropertyRow("M3", ""), section.second[3]);
  // The call for level 3 has enlarged the caller's own list from three entries to four.
  EXPECT_EQ(4u, lists.size());
}

}  // namespace
