// The device lists and filters of every category through the client's two
// entry points, on bundled topologies with the application layer started
// as the tool starts it: what each category lists for a selection, that
// listing neither changes the selection nor sends a command, and the
// filters' positions into the lists.

#include <gtest/gtest.h>


#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/root_settings.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/array_lists.h"
#include "sal/views/array_type_filter.h"
#include "sal/views/assigned_drives.h"
#include "sal/views/cache_lists.h"
#include "sal/views/device_lists.h"
#include "sal/views/configured_drives.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/unassigned_drives.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/views/device_list_entry_points.h"
#include "sal/views/sal_categories.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

// A readable name per listed id: "slot N" for a controller, "LD:n" for a
// logical drive, "port:box:bay" for a drive, else the type's last word
// and the id.
std::string Names(const Common::vector<std::string>& ids) {
  std::string out;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // Ids are resolved through the device manager, so a builder that lists a device without
    // registering it shows up as "(unregistered)".
    const Handle d = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetDevice(ids[i]);
    std::string name;
    if (!d) {
      name = "(unregistered)";
    } else if (d->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
      name = "slot " + d->GetValueFor("ATTR_NAME_SLOT");
    } else if (d->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
      name = "LD:" + d->GetValueFor("ATTR_NAME_DRIVE_NUMBER");
    } else if (d->HasAttribute("ATTR_NAME_BAY")) {
      name = d->GetValueFor("ATTR_NAME_PORT") + ":" + d->GetValueFor("ATTR_NAME_BOX") + ":" + d->GetValueFor("ATTR_NAME_BAY");
    } else if (d->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT")) {
      name = "port " + d->GetValueFor("ATTR_NAME_PORT_NAME");
    } else if (d->HasAttribute("ATTR_NAME_SERIAL_NUMBER")) {
      name = d->GetValueFor("ATTR_NAME_SERIAL_NUMBER");
    } else {
      name = d->GetValueFor("ATTR_NAME_TYPE") + "=" + ids[i];
    }
    out += (i ? "," : "") + name;
  }
  return out;
}


// Keeps the topology file's text from the start of the test and counts the commands sent through
// the port, so a test can show that listing neither wrote nor sent anything. The counters are
// reset after each selection, because selecting a device may send commands of its own.
class EntryPointsTest : public ViewsTopologyTest {
 protected:
  explicit EntryPointsTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
  void SetUp() override {
    ViewsTopologyTest::SetUp();
    // Read after the base class has set the topology up and before the test body runs, as the text
    // later comparisons are made against.
    m_original = ReadFile(TopologyPath());
  }
  // A client opens every controller and adapter once (each is read when it
  // is selected), then clears the selection.
  void OpenEveryControllerAndAdapter() {
    SelectEveryController();
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"));
    Core::DeviceFinder::DeviceList adapters;
    finder.Find(adapters, Core::DeviceFinder::kDepthFirst);
    for (auto it = adapters.begin(); it != adapters.end(); ++it) Select(*it);
    VLKSAL::ClearSelection(false);
    // Last, so that neither the selections nor the clearing count as commands of the lists under
    // test.
    m_port->GetCounters().Reset();
  }
  void Select(const Handle& device) {
    // A failed ASSERT returns from Select alone; the calling test goes on with the selection it
    // had.
    ASSERT_TRUE(device);
    // Registered under its unique id first, because the selection is made by id.
    Manager().AddDevice(device->GetUniqueId(), device);
    ASSERT_TRUE(VLKSAL::SelectDevice(device->GetUniqueId()));
    m_port->GetCounters().Reset();
  }
  static std::string List(const char* category) { return Names(VLKSAL::GetDevices(category)); }
  // Covers the commands since the last counter reset, which Select and
  // OpenEveryControllerAndAdapter both do as their final step.
  void ExpectNothingSentOrSaved() {
    EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
    EXPECT_EQ(m_original, ReadFile(TopologyPath()));
  }
  std::string m_original;
};

TEST_F(EntryPointsTest, CategoriesWithoutABuilderListNothingAndEveryCallIsLogged) {
  OpenEveryControllerAndAdapter();
  // Created after the controllers are opened, so the log lines of opening them are not among those
  // counted.
  SalTest::LogCapture log;
  // Category names are matched exactly: a different case, a trailing space or an empty text finds
  // no builder.
  for (const char* category : {"TypeControllerCache", "TypeZephcache", "typecorvexcontroller", "TypeCorvexController ", ""}) {
    EXPECT_TRUE(VLKSAL::GetDevices(category).empty()) << category;
    // Take also empties the capture, which is why each round can expect exactly one line.
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(1u, lines.size()) << category;
    EXPECT_NE(std::string::npos, lines[0].find("SAL: Devices Enumerated")) << lines[0];
  }
  // TypeCorvexController has a list but no filter, so its filter record keeps the name
  // EMPTY_FILTER and no entries, just like an unknown category's.
  for (const char* category : {"TypeCorvexController", "TypeControllerCache", "typelogicaldrive"}) {
    const VLKSAL::FilterInfo filter = VLKSAL::GetFilterInfo(category);
    EXPECT_EQ("EMPTY_FILTER", filter.name) << category;
    EXPECT_TRUE(filter.entries.empty()) << category;
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(1u, lines.size()) << category;
    EXPECT_NE(std::string::npos, lines[0].find("SAL: Filter Info Requested")) << lines[0];
  }
  // Shows that the empty filter above did not come from an unknown category: the same name does
  // list controllers.
  EXPECT_FALSE(VLKSAL::GetDevices("TypeCorvexController").empty());
  EXPECT_NE(std::string::npos, log.Take().at(0).find("SAL: Devices Enumerated"));
  ExpectNothingSentOrSaved();
}

// Nothing selected: the whole system, read where it stands. Listing the
// solid state devices neither selects a controller nor changes the master
// device (which would end an encryption login and re-read each one).
TEST_F(EntryPointsTest, NothingSelectedListsTheWholeSystemAndLeavesTheSelection) {
  OpenEveryControllerAndAdapter();
  // Kept to compare after the lists are built; a change of master device would show that a builder
  // had selected a controller on its way.
  const std::string master = Manager().GetMasterDeviceId();
  EXPECT_EQ("slot 0,slot 10,slot 2", List("TypeCorvexController"));
  EXPECT_EQ("CVXHBA00009", List("TypeHostBusAdapter"));
  EXPECT_EQ("2E:1:1,2E:1:2,CVXH0001,CVXH0002", List("TypeSolidStateDevice"))
      << "the controller's SSDs by location, the adapter's by serial number (found CVXH0002 first), its SAS disk left out";
  EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.empty());
  EXPECT_EQ(master, Manager().GetMasterDeviceId());
  EXPECT_EQ("2E:1:12", List("TypeTapeDrive"));
  // The two LD:0 entries are different drives, since drive numbers repeat from one controller to
  // the next.
  EXPECT_EQ("LD:0,LD:0,LD:1", List("TypeLogicalDrive")) << "slot 10's, then slot 2's, in tree order";
  EXPECT_EQ("port 1I,port 1I,port 1I,port 2E", List("TypePort"));
  // These categories need a selected device; with nothing selected they list nothing instead of
  // the whole system.
  for (const char* category : {"TypePhysicalDrive", "TypePhysicalDevices", "TypeLogicalDrivePartition", "TypeAssignedDrive"}) {
    EXPECT_EQ("", List(category)) << category;
  }
  EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.empty());
  EXPECT_EQ(master, Manager().GetMasterDeviceId());
  ExpectNothingSentOrSaved();
}

TEST_F(EntryPointsTest, AnArraySelectedNarrowsToItsControllerAndDrives) {
  OpenEveryControllerAndAdapter();
  const Handle slot2 = Controller("2");
  // An array's id is its controller's id with ",A:" and a number behind it; ",A:1" on slot 2 is
  // the array that holds LD:1.
  Select(Find({{"ATTR_NAME_UNIQUE_ID", slot2->GetUniqueId() + ",A:1"}}));
  // The array itself is no controller, so the list gives the one it belongs to.
  EXPECT_EQ("slot 2", List("TypeCorvexController"));
  EXPECT_EQ("", List("TypeHostBusAdapter"));
  EXPECT_EQ("LD:1", List("TypeLogicalDrive"));
  EXPECT_EQ("", List("TypeTapeDrive"));
  // These lists do not climb from the array to its controller, not even the assigned drives,
  // although the array has drives of its own.
  for (const char* category : {"TypePort", "TypeStorageEnclosure", "TypePhysicalDrive", "TypeAssignedDrive", "TypeSolidStateDevice"}) {
    EXPECT_EQ("", List(category)) << category;
  }
  ExpectNothingSentOrSaved();
}

// A selected id that no longer resolves lists nothing and dereferences
// nothing.
TEST_F(EntryPointsTest, ASelectedIdThatNoLongerResolvesListsNothing) {
  OpenEveryControllerAndAdapter();
  Common::vector<std::string> gone;
  gone.push_back(Controller("2")->GetUniqueId() + ",A:9");
  // Written straight into the global selection and not through SelectDevice, to leave an id there
  // that has no device behind it.
  VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds = gone;
  for (const char* category : {"TypeCorvexController", "TypeLogicalDrive", "TypePhysicalDrive", "TypePhysicalDevices", "TypePort",
                               "TypeStorageEnclosure", "TypeAssignedDrive", "TypeTapeDrive", "TypeSolidStateDevice",
                               "TypeLogicalDrivePartition"}) {
    EXPECT_EQ("", List(category)) << category;
  }
  // These two filters set their name before they look for a controller, so the name is there
  // without entries; the logical drive filter leaves the record as it was.
  EXPECT_EQ("Array Type", VLKSAL::GetFilterInfo("TypeAssignedDrive").name);
  EXPECT_EQ("STR_SHOW", VLKSAL::GetFilterInfo("TypePhysicalDevices").name);
  EXPECT_EQ("EMPTY_FILTER", VLKSAL::GetFilterInfo("TypeLogicalDrive").name);
}

TEST_F(EntryPointsTest, SlotTwoSelectedListsItsDrivesPortsAndEnclosures) {
  OpenEveryControllerAndAdapter();
  const Handle slot2 = Controller("2");
  Select(slot2);
  const std::string id = slot2->GetUniqueId();
  // Drive 1I:1:7 is a spare of both arrays and is listed once for each, at positions 2 and 6. The
  // list therefore holds seven positions for six drives, and a filter must speak of positions, not
  // of drives.
  EXPECT_EQ("1I:1:1,1I:1:2,1I:1:7,1I:1:3,1I:1:4,1I:1:5,1I:1:7", List("TypeAssignedDrive"))
      << "A's data drives, the shared spare, B's data drives, the spare again";
  // Positions 0 and 1 are array A's data drives and 3 to 5 array B's. The spare's positions 2 and
  // 6 both go to A, so B's bucket ends at 5 even though the second listing was made for B.
  EXPECT_EQ("Array Type STR_ALL{None:none[None=0,1,2,3,4,5,6]Array:" + id + ",A:0[None=0,1,2,6]" + id + ",A:1[None=3,4,5]}",
            FilterText(VLKSAL::GetFilterInfo("TypeAssignedDrive")))
      << "both spare positions under the array its own association names first";
  const std::string drives = "1I:1:1,1I:1:2,1I:1:3,1I:1:4,1I:1:5,1I:1:6,1I:1:7,1I:1:8,2E:1:1,2E:1:2";
  EXPECT_EQ(drives, List("TypePhysicalDrive"));
  // The same drives in the same order with the enclosures behind them, which are named by serial
  // number because they have no bay.
  EXPECT_EQ(drives + ",CVXCG0V01,CVXEN0V02", List("TypePhysicalDevices"));
  EXPECT_EQ("port 1I,port 2E", List("TypePort"));
  EXPECT_EQ("CVXCG0V01,CVXEN0V02", List("TypeStorageEnclosure"));
  EXPECT_EQ("slot 2", List("TypeCorvexController"));
  EXPECT_EQ("2E:1:1,2E:1:2", List("TypeSolidStateDevice"));
  EXPECT_EQ("2E:1:12", List("TypeTapeDrive"));
  EXPECT_EQ("LD:0,LD:1", List("TypeLogicalDrive"));
  // The lists above were all built from the one selected controller, and none of them added to the
  // selection or cleared it.
  EXPECT_EQ(1u, VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.size());
  ExpectNothingSentOrSaved();
}

// The categories of the earlier builders reach them through the same entry
// points.
TEST_F(EntryPointsTest, EveryOtherCategoryReachesItsBuilder) {
  OpenEveryControllerAndAdapter();
  Select(Controller("2"));
  typedef void (*ListBuilder)(Common::vector<std::string>&);
  // Pairs a category name with the builder it must reach. Both are run on the same selection, so
  // equal results show that the entry point passes the builder's list on unchanged.
  const std::vector<std::pair<const char*, ListBuilder> > lists = {
      {"TypeLogicalArray", VLKSAL_PRIVATE::GetLogicalArrayList},
      {"TypeUnassignedDrive", VLKSAL_PRIVATE::GetUnassignedDriveList},
      {"TypeConfiguredDrive", VLKSAL_PRIVATE::GetConfiguredDriveList},
      {"TypeCacheManager", VLKSAL_PRIVATE::GetCacheManagerList},
      {"TypeCache", VLKSAL_PRIVATE::GetCacheList},
      {"TypeZephcacheArray", VLKSAL_PRIVATE::GetZephcacheArrayList},
      {"TypeEncryptionManager", VLKSAL_PRIVATE::ListEncryptionManagerEntries},
  };
  bool anyListed = false;
  for (const auto& entry : lists) {
    Common::vector<std::string> direct;
    entry.second(direct);
    const Common::vector<std::string> listed = VLKSAL::GetDevices(entry.first);
    EXPECT_EQ(Names(direct), Names(listed)) << entry.first;
    // Two empty lists are equal as well, so at least one category has to list something for the
    // comparisons to mean anything.
    anyListed = anyListed || !listed.empty();
  }
  EXPECT_TRUE(anyListed);
  typedef void (*FilterBuilder)(VLKSAL::FilterInfo&);
  const std::vector<std::pair<const char*, FilterBuilder> > filters = {
      {"TypeUnassignedDrive", VLKSAL_PRIVATE::GetUnassignedDriveFilter},
      {"TypeConfiguredDrive", VLKSAL_PRIVATE::GetConfiguredDriveFilter},
      {"TypeLogicalArray", VLKSAL_PRIVATE::GetLogicalArrayFilter},
      {"TypeCache", VLKSAL_PRIVATE::GetCacheFilter},
  };
  // The filters are compared as text, which takes in their names, groups and positions together.
  for (const auto& entry : filters) {
    VLKSAL::FilterInfo direct;
    entry.second(direct);
    EXPECT_EQ(FilterText(direct), FilterText(VLKSAL::GetFilterInfo(entry.first))) << entry.first;
  }
  ExpectNothingSentOrSaved();
}

TEST_F(EntryPointsTest, TheModuleRootSelectedReadsTheTreeOnceForTheDrivesOnly) {
  SelectEveryController();
  Select(Manager().GetRootDevice());
  EXPECT_EQ("", List("TypeCorvexController")) << "the module root is no controller";
  // Select has just reset the counters, so this counts the controller list alone.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands()) << "the controller list reads no controller";
  // What the selection read stays in the read cache; emptied, the reads
  // of the tree reach the controllers and are counted.
  VLKCOMMON::FlushDeviceCache(Manager().GetRootDevice());
  // Reset after the flush, so that the count below belongs to the drive list alone.
  m_port->GetCounters().Reset();
  // The list itself is dropped; what matters is the number of commands sent while it was built.
  VLKSAL::GetDevices("TypeLogicalDrive");
  const std::uint64_t once = m_port->GetCounters().TotalCommands();
  EXPECT_GT(once, 0u) << "the drive lists read the whole tree first";
  m_port->GetCounters().Reset();
  // The counters were reset before this call, so clearing the selection has to send nothing
  // either.
  VLKSAL::ClearSelection(false);
  VLKSAL::GetDevices("TypeLogicalDrive");
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands()) << "with nothing selected the tree is only read";
}

class EnclosuresEntryPointsTest : public EntryPointsTest {
 protected:
  EnclosuresEntryPointsTest() : EntryPointsTest("enclosures.json") {}
};

TEST_F(EnclosuresEntryPointsTest, PhysicalDevicesFilterByInterfaceEnclosureAndPort) {
  OpenEveryControllerAndAdapter();
  Core::DeviceFinder finder(Manager().GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  // This topology is searched for its first controller in depth-first order, so the test depends
  // on no slot number.
  Select(finder.FindFirst(Core::DeviceFinder::kDepthFirst));
  const std::string c = Manager().GetDevice(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds[0])->GetUniqueId();
  EXPECT_EQ("1I:1:1,1I:1:2,2E:1:1,2E:1:2,CVXEN0001,CVXEN0002", List("TypePhysicalDevices"));
  EXPECT_EQ("port 1I,port 2E", List("TypePort"));
  // Views in byte order (the interface text before "STR_ALL"); a bucket per
  // enclosure and per port; the enclosures' positions belong to no view.
  const std::string groups = "{STR_ENCLOSURE:" + c + ",SE:CVXEN0001:0:0[None=0,1]" + c + ",SE:CVXEN0002:1:0[None=2,3]STR_PORT:" + c +
                             ",Port:0[None=0,1]" + c + ",Port:1[None=2,3]}";
  // All four drives are SAS, so the view of that interface and STR_ALL hold the same groups.
  EXPECT_EQ("STR_SHOW ATTR_VALUE_INTERFACE_SAS" + groups + " STR_ALL" + groups, FilterText(VLKSAL::GetFilterInfo("TypePhysicalDevices")));
  VLKSAL::ClearSelection(false);
  EXPECT_EQ("STR_SHOW", FilterText(VLKSAL::GetFilterInfo("TypePhysicalDevices"))) << "no controller selected: the name alone";
  ExpectNothingSentOrSaved();
}

class LogicalDriveStatesEntryPointsTest : public EntryPointsTest {
 protected:
  LogicalDriveStatesEntryPointsTest() : EntryPointsTest("logical-drive-states.json") {}
};

TEST_F(LogicalDriveStatesEntryPointsTest, LogicalDriveFilterByTypeAndArray) {
  OpenEveryControllerAndAdapter();
  // LD:4 is the cache drive that is left out, so number and position part from there on: LD:5
  // stands at position 4 and LD:8 at position 7.
  EXPECT_EQ("LD:0,LD:1,LD:2,LD:3,LD:5,LD:6,LD:7,LD:8", List("TypeLogicalDrive")) << "every logical drive but the cache drive";
  const std::string c = Controller("0")->GetUniqueId();
  // Writes the Array group from pairs of array number and position: {5, 4} means that the bucket
  // of array ",A:5" holds position 4.
  auto arrays = [&c](std::initializer_list<std::pair<int, int> > buckets) {
    std::string out = "Array:";
    for (const auto& b : buckets) out += c + ",A:" + std::to_string(b.first) + "[Location=" + std::to_string(b.second) + "]";
    return out;
  };
  // Positions 4 and 5 are the split mirror primary and backup, so the data view skips them and
  // each gets a view of its own with a single bucket.
  EXPECT_EQ("Drive Type STR_ALL{None:none[None=0,1,2,3,4,5,6,7]" +
                arrays({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}}) +
                "} ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA{None:none[None=0,1,2,3,6,7]" + arrays({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 6}, {8, 7}}) +
                "} ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP{None:none[None=5]" + arrays({{6, 5}}) +
                "} ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY{None:none[None=4]" + arrays({{5, 4}}) + "}",
            FilterText(VLKSAL::GetFilterInfo("TypeLogicalDrive")));
  // Positions count within the current list. LD:7 was at 6 for the whole system and is at 0 once
  // its array is selected, and with one type left STR_ALL is gone.
  Select(Find({{"ATTR_NAME_UNIQUE_ID", c + ",A:7"}}));
  EXPECT_EQ("LD:7", List("TypeLogicalDrive")) << "array H: its drive alone";
  EXPECT_EQ("Drive Type ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA{None:none[None=0]" + arrays({{7, 0}}) + "}",
            FilterText(VLKSAL::GetFilterInfo("TypeLogicalDrive")));
  EXPECT_EQ("", List("TypeLogicalDrivePartition")) << "no operating-system volumes here";
  ExpectNothingSentOrSaved();
}

// A controller with a plain drive, a 4Kn drive and an enclosure: the
// physical-drive list ends with the 4Kn drive, the physical-devices list
// holds the plain drive, then the enclosure. The filter's positions are
// those of the physical-drive list: the 4Kn drive at 1 is counted in every
// view and bucket, and the enclosure is a bucket, never a position.
TEST(PhysicalDevicesFilterTest, The4KnDriveIsCountedAfterThePlainDrives) {
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  // Left without an interface attribute on purpose, to form the view of the empty text in the
  // filter.
  SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d");
  SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "k")
      ->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
  SalTest::Add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e");
  // No topology is loaded here, so the controller is registered and selected by hand through the
  // globals the builders read.
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
  Common::vector<std::string>& selection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  // The selection is global and may still hold what an earlier test selected.
  selection.clear();
  selection.push_back(controller->GetUniqueId());
  const Common::vector<std::string> drives = VLKSAL::GetDevices("TypePhysicalDrive");
  ASSERT_EQ(2u, drives.size());
  // A node's unique id is "TN:" with its key behind it.
  EXPECT_EQ("TN:k", drives[1]);
  const Common::vector<std::string> ids = VLKSAL::GetDevices("TypePhysicalDevices");
  ASSERT_EQ(2u, ids.size());
  EXPECT_EQ("TN:d", ids[0]);
  EXPECT_EQ("TN:e", ids[1]);
  const VLKSAL::FilterInfo filter = VLKSAL::GetFilterInfo("TypePhysicalDevices");
  // Both drives hang directly on the controller, so their enclosure bucket is keyed by TN:c, while
  // the real enclosure TN:e has a bucket without positions. Drive d is position 0 in the view of
  // the empty text, k is position 1 in the SAS view, and STR_ALL holds 0,1.
  EXPECT_EQ("STR_SHOW {STR_ENCLOSURE:TN:c[None=0]TN:e[None=]STR_PORT:STR_UNKNOWN[None=0]}"
            " ATTR_VALUE_INTERFACE_SAS{STR_ENCLOSURE:TN:c[None=1]TN:e[None=]STR_PORT:STR_UNKNOWN[None=1]}"
            " STR_ALL{STR_ENCLOSURE:TN:c[None=0,1]TN:e[None=]STR_PORT:STR_UNKNOWN[None=0,1]}",
            FilterText(filter))
      << "the drive without an interface forms the view of the empty text";
}

// A spare ahead of a data drive in the list and by every location field
// (ports no controller of the topologies has):
// in each bucket the data drive comes first all the same.
TEST(PhysicalDevicesFilterTest, ADataDriveComesBeforeASpareWhateverItsLocation) {
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  // The spare is added first and has the lower port and bay, 7I and 1 against 8I and 5, with the
  // box equal. Order by list or by location would both give 0,1.
  const struct {
    const char* key;
    const char* type;
    const char* port;
    const char* bay;
  } drives[] = {{"s", "ATTR_VALUE_DRIVE_TYPE_SPARE", "7I", "1"}, {"d", "ATTR_VALUE_DRIVE_TYPE_DATA", "8I", "5"}};
  for (const auto& d : drives) {
    const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", d.key);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", d.type));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_PORT", d.port));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_BOX", "1"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_BAY", d.bay));
  }
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
  Common::vector<std::string>& selection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  selection.clear();
  selection.push_back(controller->GetUniqueId());
  // Position 1, the data drive, comes before position 0, the spare, in each bucket. Both drives
  // carry a port name and still fall under STR_UNKNOWN, as this tree has no port devices.
  const std::string groups = "{STR_ENCLOSURE:TN:c[None=1,0]STR_PORT:STR_UNKNOWN[None=1,0]}";
  EXPECT_EQ("STR_SHOW ATTR_VALUE_INTERFACE_SAS" + groups + " STR_ALL" + groups,
            FilterText(VLKSAL::GetFilterInfo("TypePhysicalDevices")));
}

// A logical drive selected lists the extents below it, behind what the
// list held; a drive selected lists none.
TEST(PartitionListTest, ASelectedLogicalDriveListsItsExtents) {
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  const Handle array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
  const Handle volume = SalTest::Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "v");
  SalTest::Add(volume, "ATTR_VALUE_TYPE_DISK_EXTENT", "e1");
  SalTest::Add(volume, "ATTR_VALUE_TYPE_DISK_EXTENT", "e2");
  // Belongs to the array and not to the logical drive, so it must not be listed: the search starts
  // at the selected drive, not at its parent.
  SalTest::Add(array, "ATTR_VALUE_TYPE_DISK_EXTENT", "stray");
  const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d");
  VLKSAL_PRIVATE::_SALDeviceManager& manager = VLKSAL_PRIVATE::SALGlobals.m_deviceManager;
  // Only the two devices to be selected are registered here. The extents are left out, so the
  // lookup of TN:e2 further down can succeed only if the list registered it.
  manager.AddDevice(volume->GetUniqueId(), volume);
  manager.AddDevice(drive->GetUniqueId(), drive);
  Common::vector<std::string>& selection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  selection.clear();
  selection.push_back(volume->GetUniqueId());
  Common::vector<std::string> ids;
  // An id already in the list shows that the builder appends and does not clear what it is given.
  ids.push_back("kept");
  VLKSAL_PRIVATE::CollectLogicalDrivePartitions(ids);
  ASSERT_EQ(3u, ids.size());
  EXPECT_EQ("kept", ids[0]);
  EXPECT_EQ("TN:e1", ids[1]);
  EXPECT_EQ("TN:e2", ids[2]);
  EXPECT_EQ("TN:e2", manager.GetDevice("TN:e2")->GetUniqueId()) << "registered";
  selection.clear();
  selection.push_back(drive->GetUniqueId());
  EXPECT_TRUE(VLKSAL::GetDevices("TypeLogicalDrivePartition").empty());
  selection.clear();
  EXPECT_TRUE(VLKSAL::GetDevices("TypeLogicalDrivePartition").empty()) << "nothing selected";
}

// What one selection gives the controller, solid state and tape lists: a
// controller's SAS and SATA SSDs by location (its NVMe drive and hard disk
// left out), an array's or enclosure's parent controller, no tapes below
// an array, and nothing for two selected devices.
TEST(ControllerListsTest, EachSelectionNarrowsTheLists) {
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  const Handle array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
  const Handle enclosure = SalTest::Add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e");
  SalTest::Add(controller, "ATTR_VALUE_TYPE_TAPE_DRIVE", "t");
  struct Drive {
    const char* key;
    const char* interface;
    const char* bay;
  };
  // Added in an order other than that of their bays, so the sorting shows: sas2 in bay 2 has to
  // come before sata3 in bay 3. The hard disk "sas" has the same location as sas2, which leaves
  // the interface as the one thing that can keep it out.
  for (const Drive& d : {Drive{"nvme", "ATTR_VALUE_INTERFACE_NVME", "1"}, Drive{"sata3", "ATTR_VALUE_INTERFACE_SATA_SSD", "3"},
                         Drive{"sas", "ATTR_VALUE_INTERFACE_SAS", "2"}, Drive{"sas2", "ATTR_VALUE_INTERFACE_SAS_SSD", "2"}}) {
    const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", d.key);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", d.interface));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_PORT", "1I"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_BOX", "1"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_BAY", d.bay));
  }
  VLKSAL_PRIVATE::_SALDeviceManager& manager = VLKSAL_PRIVATE::SALGlobals.m_deviceManager;
  for (const Handle& d : {controller, array, enclosure}) manager.AddDevice(d->GetUniqueId(), d);
  struct Case {
    std::vector<Handle> selected;
    const char* controllers;
    const char* solidState;
    const char* tapes;
  };
  // An array or an enclosure leads up to its controller for the controller list only; the solid
  // state and tape lists stay empty. Two selected devices give nothing even when one of them is
  // the controller, so the lists do not fall back to the first.
  const Case cases[] = {
      {{controller}, "TN:c", "TN:sas2,TN:sata3", "TN:t"},
      {{array}, "TN:c", "", ""},
      {{enclosure}, "TN:c", "", ""},
      {{controller, array}, "", "", ""},
  };
  Common::vector<std::string>& selection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  for (const Case& c : cases) {
    selection.clear();
    for (const Handle& d : c.selected) selection.push_back(d->GetUniqueId());
    const std::string what = selection[0] + " of " + std::to_string(selection.size());
    // Joins the bare ids instead of using Names, which would call both sas and sas2 "1I:1:2" and
    // hide which of them was listed.
    auto joined = [](const char* category) {
      std::string out;
      for (const std::string& id : VLKSAL::GetDevices(category)) out += (out.empty() ? "" : ",") + id;
      return out;
    };
    EXPECT_EQ(c.controllers, joined("TypeCorvexController")) << what;
    EXPECT_EQ(c.solidState, joined("TypeSolidStateDevice")) << what;
    EXPECT_EQ(c.tapes, joined("TypeTapeDrive")) << what;
    // Listing must leave the number of selected devices as it was.
    EXPECT_EQ(c.selected.size(), selection.size()) << what;
  }
  // Empties the global selection, so that the ids of this tree do not reach the next test.
  selection.clear();
}

}  // namespace

namespace {

// A machine with an NVMe drive beside its controller: the drive's nvme
// controller is listed with the host bus adapters; its namespace is no
// storage volume of the platform, so no solid state device of it is listed,
// whether nothing or its adapter is selected.
class NvmeEntryPointsTest : public EntryPointsTest {
 protected:
  NvmeEntryPointsTest() : EntryPointsTest("hba-and-aacraid.json") {}
  // The host bus adapter whose adapter type is NVMe.
  Handle NvmeAdapter() {
    // Searches by adapter type from the root, because the NVMe adapter is one of several host bus
    // adapters and has no slot to ask for.
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
};

TEST_F(NvmeEntryPointsTest, TheNvmeAdapterIsListedAndNoSolidStateDeviceOfIt) {
  OpenEveryControllerAndAdapter();
  const Handle adapter = NvmeAdapter();
  ASSERT_TRUE(adapter);
  // Makes sure the search met the expected adapter before its absence from the other lists is
  // taken as a result.
  EXPECT_EQ("Corvex N100", adapter->GetValueFor("ATTR_NAME_MARKETING_NAME"));
  const std::string adapters = List("TypeHostBusAdapter");
  // The serial number is searched for as part of the text, so other adapters in the list do not
  // matter.
  EXPECT_NE(std::string::npos, adapters.find("CVXN0001")) << adapters;
  const std::string ssds = List("TypeSolidStateDevice");
  EXPECT_EQ(std::string::npos, ssds.find("CVXN0001")) << ssds;
  // With the adapter selected the list is narrowed to it, and must then be empty as a whole, not
  // just lack this serial number.
  Select(adapter);
  EXPECT_EQ("", List("TypeSolidStateDevice"));
  ExpectNothingSentOrSaved();
}

// The assigned drives' filter keys each bucket by the unique id of the
// array a drive's own association names, as the id stands: an array whose
// id is the empty text still has its bucket, so two arrays give the
// "Array" group. A spare whose own association names no array is grouped
// under "STR_ALL" only.
TEST(AssignedDriveFilterTest, BucketsAreKeyedByTheArraysIdsAsTheyStand) {
  // Copies, not references: the rounds below change both globals, and the copies are assigned back
  // after the last one.
  const VLKSAL_PRIVATE::_SALDeviceManager savedManager = VLKSAL_PRIVATE::SALGlobals.m_deviceManager;
  const Common::vector<std::string> savedSelection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  struct Case {
    const char* firstArrayId;  // nullptr: the id the tree gives it
    const char* filter;
  };
  const Case cases[] = {
      {nullptr, "Array Type STR_ALL{None:none[None=0,1,2]Array:TN:a1[None=0]TN:a2[None=1]}"},
      {"", "Array Type STR_ALL{None:none[None=0,1,2]Array:[None=0]TN:a2[None=1]}"},
  };
  for (const Case& c : cases) {
    const Handle root = (new Schema::ModRoot())->GetSelf();
    const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    const Handle a1 = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a1");
    const Handle a2 = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a2");
    // Replaces the id the tree gave the array with an empty text. The attribute is present all the
    // same, which is what the bucket key depends on.
    if (c.firstArrayId != nullptr) a1->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", c.firstArrayId));
    // Makes a link in one direction only, so a drive and its array need two calls to know each
    // other.
    const auto associate = [](const Handle& from, const char* name, const Handle& to) {
      Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
      association->AddDevice(to);
      from->AddAssociation(association);
    };
    for (const auto& d : {std::make_pair("d1", a1), std::make_pair("d2", a2)}) {
      const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", d.first);
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
      // The link from the drive to its array decides the drive's bucket; the link back from the
      // array is the one through which the assigned drives are listed.
      associate(drive, "ASSOCIATION_DATA_DRIVE", d.second);
      associate(d.second, "ASSOCIATION_DATA_DRIVE", drive);
    }
    const Handle spare = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "s");
    spare->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"));
    // The array names the spare, but the spare names no array. It is therefore listed at position
    // 2 and counted under STR_ALL, yet it is in no array's bucket.
    associate(a2, "ASSOCIATION_SPARE_DRIVE", spare);
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
    Common::vector<std::string>& selection = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
    selection.clear();
    selection.push_back(controller->GetUniqueId());
    Common::vector<std::string> ids;
    // The list is built first to fix what the positions mean: 0 is d1, 1 is d2 and 2 is the spare.
    VLKSAL_PRIVATE::CollectAssignedDrives(ids);
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ("TN:s", ids[2]) << "the second array's spare after its data drive";
    VLKSAL::FilterInfo filter;
    VLKSAL_PRIVATE::GroupAssignedDrivesByArray(filter);
    // In the second round the first bucket reads "[None=0]" with nothing before the bracket: that
    // is the empty id used as a key, and d1 is not dropped for it.
    EXPECT_EQ(c.filter, FilterText(filter)) << (c.firstArrayId == nullptr ? "tree id" : "empty id");
  }
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager = savedManager;
  VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds = savedSelection;
}

}  // namespace
