// Logical drive pages as the client receives them, on bundled topologies
// with the application layer started as the tool starts it and each drive
// taken from the device registry by its id. Only a page of a cache drive,
// or of the data drive it serves, reads from the controller (the SSD cache
// statistics, once per page); the topology file never changes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/display_format.h"
#include "sal/views/logical_drive_record.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using views_test::HasSection;
using views_test::RowOf;
using VLKSAL::DevicePropertySections;
using VLKSAL_PRIVATE::GetLogicalDriveDetails;

// Joins the section names with commas in page order, so one string comparison checks both which
// sections are there and how they are ordered. An empty page gives an empty string.
std::string SectionNames(const DevicePropertySections& page) {
  std::string out;
  for (auto s = page.begin(); s != page.end(); ++s) out += (out.empty() ? "" : ",") + s->first;
  return out;
}

// Takes the topology name as a constructor argument, so gtest, which needs a default constructor,
// can't run tests on this class itself; a derived class supplies the file.
class LogicalDrivePageTest : public ViewsTopologyTest {
 protected:
  explicit LogicalDrivePageTest(std::string topology) : ViewsTopologyTest(std::move(topology)) {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    // The file is read before any controller is selected or page built, so that
    // ExpectTopologyUnchanged also catches a write made by the selection.
    m_original = ReadFile(TopologyPath());
    SelectEveryController();
  }

  // Every logical drive, registered under its id as the client's drive
  // list does, then taken back from the registry.
  std::vector<Handle> Drives() {
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    // The depth-first order becomes the order of the returned vector and so of the pages in the
    // golden text; another search order could make that comparison fail.
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    std::vector<Handle> drives;
    for (auto it = found.begin(); it != found.end(); ++it) {
      Manager().AddDevice((*it)->GetUniqueId(), *it);
      drives.push_back(Manager().GetDevice((*it)->GetUniqueId()));
    }
    return drives;
  }
  // Compares the drive number as text. The numbers count from 0 while the labels count from 1, so
  // Drive("0") is the drive labelled 1. An empty handle comes back when no drive matches, which
  // the callers assert on before use. Every call searches the tree and registers the drives again.
  Handle Drive(const char* number) {
    for (const Handle& drive : Drives()) {
      if (drive->HasAttributeAndIs("ATTR_NAME_DRIVE_NUMBER", number)) return drive;
    }
    return Handle();
  }

  void ExpectTopologyUnchanged() { EXPECT_EQ(m_original, ReadFile(TopologyPath())); }

  std::string m_original;
};

class LogicalDriveStatesPageTest : public LogicalDrivePageTest {
 protected:
  LogicalDriveStatesPageTest() : LogicalDrivePageTest("logical-drive-states.json") {}
};

TEST_F(LogicalDriveStatesPageTest, SummaryAtLowLevelsAndFullPagesAtLevelThree) {
  const std::vector<Handle> drives = Drives();
  ASSERT_EQ(9u, drives.size());
  // Reset after the drives are found and before the first page, so the counts at the end cover
  // page building alone.
  m_port->GetCounters().Reset();
  std::string all;
  for (const Handle& drive : drives) {
    EXPECT_EQ(0u, GetLogicalDriveDetails(drive, -1).size()) << Id(drive);
    const DevicePropertySections summary = GetLogicalDriveDetails(drive, 0);
    EXPECT_EQ("L0", SectionNames(summary)) << Id(drive);
    EXPECT_EQ(PageText(summary), PageText(GetLogicalDriveDetails(drive, 2))) << Id(drive);
    const DevicePropertySections full = GetLogicalDriveDetails(drive, 3);
    // PageText renders a list of sections, so the first section goes into a list of its own to be
    // compared with the summary.
    DevicePropertySections head;
    head.push_back(full[0]);
    EXPECT_EQ(PageText(summary), PageText(head));
    all += "==== " + drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") + "\n" + PageText(full);
  }
  CheckGolden("logical_drive_pages.txt", all);
  // The full pages of the cache pair (drives 3 and 4) read the statistics
  // once each; nothing else is sent.
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0xC1));
  // Four pages are requested for each of nine drives, 36 in all, yet the total is 2. As 0xC1 also
  // counts 2, no other command was sent, and the requests at levels -1, 0 and 2 add nothing.
  EXPECT_EQ(2u, m_port->GetCounters().TotalCommands());
  ExpectTopologyUnchanged();
}

// The number used to pick a drive is zero-based and the one in its label one-based, so 0 gives 1
// and 6 gives 7.
TEST_F(LogicalDriveStatesPageTest, LabelsLevelsSizesAndOverlays) {
  struct Case {
    const char* number;
    const char* label;
    const char* raid;
    // A null overlay means the overlay isn't checked for that case, not that the page must lack
    // one.
    const char* overlay;
  };
  const Case cases[] = {
      {"0", "STR_LDRIVE_NAME|1", "ATTR_VALUE_RAID_5", "ICON_OVERLAY_STATUS_WARN"},
      {"6", "STR_BACKUP_LDRIVE_NAME|7", "ATTR_VALUE_RAID_0", nullptr},
  };
  for (const Case& c : cases) {
    const Handle drive = Drive(c.number);
    ASSERT_TRUE(drive) << c.number;
    const DevicePropertySections page = GetLogicalDriveDetails(drive, 0);
    EXPECT_EQ(c.label, RowOf(page, "L0", "LABEL")) << c.number;
    EXPECT_EQ(c.raid, RowOf(page, "L0", "RAID_LEVEL")) << c.number;
    if (c.overlay) {
      EXPECT_EQ(c.overlay, RowOf(page, "L0", "ICON_OVERLAY_STATUS")) << c.number;
    }
    EXPECT_EQ("TypeLogicalDrive", RowOf(page, "L0", "DEVICE_TYPE")) << c.number;
  }
  // The usable blocks of drive 1 (RAID 6 over four drives) in the size text.
  const Handle expanding = Drive("1");
  ASSERT_TRUE(expanding);
  // The size text depends on the block size, so that is pinned first. The expected figures agree
  // with 800,000,000 blocks: times 512 that is 409,600,000,000 bytes, or 409.60 GB, and divided by
  // 1,073,741,824 it is 381.47 GiB.
  EXPECT_EQ("512", expanding->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  EXPECT_EQ("381.47 GiB (409.60 GB)", RowOf(GetLogicalDriveDetails(expanding, 0), "L0", "SIZE"));
}

TEST_F(LogicalDriveStatesPageTest, DetailsOfEachState) {
  const Handle rebuilding = Drive("0");
  const Handle expanding = Drive("1");
  const Handle initializing = Drive("2");
  ASSERT_TRUE(rebuilding && expanding && initializing);
  // This page also serves the strip and path checks further down. In the strip row, 128 blocks of
  // 512 bytes make 64 KiB, and two data strips make 128 KiB.
  DevicePropertySections page = GetLogicalDriveDetails(initializing, 3);
  EXPECT_EQ("STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_PARITY_INITIALIZATION_STATUS"));
  // RAID 5 on three drives with a strip of 128 blocks: two strips of data.
  EXPECT_EQ("<0strip> / <1stripe>|[STR_KIB|64]|[STR_KIB|128]",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STRIPE_SIZE"));
  // The embedded controller's template and id, then the array's.
  const Handle array = initializing->GetParent();
  const Handle controller = array->GetParent();
  // Without this flag a page that has no path section would skip the checks in the loop and still
  // pass.
  bool seen = false;
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != "STR_DEVICE_PATH") continue;
    seen = true;
    ASSERT_EQ(2u, s->second.size());
    EXPECT_EQ("STR_CONTROLLER_NAME_EMBEDDED_SLOT|" + controller->GetValueFor("ATTR_NAME_MARKETING_NAME") + "|" +
                  controller->GetUniqueId(),
              s->second[0].first);
    EXPECT_EQ("STR_ARRAY_NAME|C|1|" + array->GetUniqueId(), s->second[1].first);
    EXPECT_EQ("", s->second[0].second);
  }
  EXPECT_TRUE(seen) << PageText(page);
  EXPECT_TRUE(HasSection(page, "STR_LESS_INFO"));

  // The expected percent is made with FormatAttributeValue, so this pins which attribute feeds the
  // row and how status and percent are combined, not how the number is written.
  EXPECT_EQ("GUI_VALUE_STATUS_WITH_PERCENT|ATTR_VALUE_STATUS_EXPANDING|" +
                VLKSAL_PRIVATE::FormatAttributeValue("ATTR_NAME_EXPAND_PERCENT_COMPLETE",
                                                     expanding->GetValueFor("ATTR_NAME_EXPAND_PERCENT_COMPLETE")),
            RowOf(GetLogicalDriveDetails(expanding, 3), "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STATUS"));
  EXPECT_EQ("GUI_VALUE_STATUS_WITH_PERCENT|GUI_VALUE_STATUS_RECOVERING_FAULT_TOLERANCE|" +
                VLKSAL_PRIVATE::FormatAttributeValue(
                    "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE",
                    rebuilding->GetValueFor("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE")),
            RowOf(GetLogicalDriveDetails(rebuilding, 3), "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STATUS"));
  ExpectTopologyUnchanged();
}

TEST_F(LogicalDriveStatesPageTest, NestedParityAndMirrorGroups) {
  const Handle raid50 = Drive("7");
  ASSERT_TRUE(raid50);
  DevicePropertySections page = GetLogicalDriveDetails(raid50, 3);
  // The 2 is the number of parity groups, which the two labels collected below confirm.
  EXPECT_EQ("STR_RAID_WITH_NPG|ATTR_VALUE_RAID_50|2", RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_RAID"));
  std::vector<std::string> labels;
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != "STR_PARITY_GROUPS") continue;
    for (auto r = s->second.begin(); r != s->second.end(); ++r) {
      // A group's label is the key of a row, and the rows that go on with the same group have an
      // empty key. Collecting the nonempty keys thus gives the labels once each, in page order.
      if (!r->first.empty()) labels.push_back(r->first);
      // Position 0 means that the value starts with a drive name; a match further in would fail.
      EXPECT_EQ(0u, r->second.find("STR_PDRIVE_NAME|")) << r->second;
    }
  }
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::vector<std::string>{"STR_PARITY_GROUP_ASSIGNMENT_LABEL|1", "STR_PARITY_GROUP_ASSIGNMENT_LABEL|2"}),
            labels);
  EXPECT_FALSE(HasSection(page, "STR_MIRROR_GROUPS"));

  const Handle raid1 = Drive("3");
  ASSERT_TRUE(raid1);
  page = GetLogicalDriveDetails(raid1, 3);
  EXPECT_TRUE(HasSection(page, "STR_MIRROR_GROUPS")) << PageText(page);
  EXPECT_FALSE(HasSection(page, "STR_PARITY_GROUPS"));
}

// A drive outside the tree's usual shape: no array, no controller. Its
// page leaves the missing names empty and the missing path entries out.
TEST_F(LogicalDriveStatesPageTest, DriveWithoutArrayOrController) {
  const Handle placed = Drive("0");
  ASSERT_TRUE(placed);
  Handle loose = placed->CloneTree();
  ASSERT_TRUE(loose);
  ASSERT_FALSE(loose->GetParent());
  // This status names the array in its text. For a drive in array A it ends in "|A"; here nothing
  // follows the bar.
  loose->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"));
  // Together with the next two lines this makes the clone a cached data drive whose cache drive is
  // 4, while there is no controller to find drive 4 under. The page must come out without the
  // cache's RAID row.
  loose->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", "4"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"));
  const DevicePropertySections page = GetLogicalDriveDetails(loose, 3);
  EXPECT_EQ("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED|",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STATUS"));
  // The path section may be absent or present; what it must not have is an entry.
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first == "STR_DEVICE_PATH") {
      EXPECT_EQ(0u, s->second.size());
    }
  }
  EXPECT_EQ("(none)", RowOf(page, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "STR_ZEPHCACHE_RAID"));
}

// A logical drive below an array labelled A below a controller, all in
// memory, with the drive's and the controller's attributes given.
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// Builds the tree in the constructor and keeps root, controller and drive, so these nodes live as
// long as the struct. The array has no member of its own, but tests see it through its label, as
// in a status text that ends in "|A".
struct InMemoryDrive {
  explicit InMemoryDrive(const Attributes& attributes, const Attributes& controllerAttributes = {}) {
    root = Handle(new SalTest::Node("ATTR_VALUE_TYPE_ROOT", "r"));
    controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    for (const auto& a : controllerAttributes) controller->SetAttribute(Core::Attribute(a.first, a.second));
    const Handle array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
    array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "A"));
    drive = SalTest::Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ld");
    for (const auto& a : attributes) drive->SetAttribute(Core::Attribute(a.first, a.second));
  }
  typedef Common::shared_ptr<Core::Device> Handle;
  Handle root, controller, drive;
};

// The rows of the first section named name, "(no section)" without one.
std::string SectionRows(const DevicePropertySections& page, const std::string& name) {
  // Ends at the first match. A section that is there but has no rows gives "", which differs from
  // the text for a missing section; the accelerator cases rely on that difference.
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != name) continue;
    std::string out;
    for (auto r = s->second.begin(); r != s->second.end(); ++r) out += r->first + " = " + r->second + "\n";
    return out;
  }
  return "(no section)";
}

TEST(InMemoryLogicalDrivePage, LabelsByDriveKind) {
  struct Case {
    Attributes attributes;
    const char* label;
  };
  // The number in the label is the drive number plus one, kept in 16 bits: 0 gives 1, 65535 gives
  // 0, and a missing number counts as 0. A cache drive is numbered by the primary it serves, so
  // PRIMARY_LUN 0 gives 1, and without one the label has a question mark.
  const Case cases[] = {
      {{{"ATTR_NAME_DRIVE_NUMBER", "0"}}, "STR_LDRIVE_NAME|1"},
      {{{"ATTR_NAME_DRIVE_NUMBER", "65535"}}, "STR_LDRIVE_NAME|0"},
      {{}, "STR_LDRIVE_NAME|1"},
      {{{"ATTR_NAME_DRIVE_NUMBER", "2"}, {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
       "STR_BACKUP_LDRIVE_NAME|3"},
      {{{"ATTR_NAME_DRIVE_NUMBER", "4"}, {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}},
       "STR_CACHED_LDRIVE_NAME|5"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}, {"ATTR_NAME_PRIMARY_LUN", "0"}},
       "STR_ACTIVE_CACHE_LDRIVE_NAME|1"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}}, "STR_ACTIVE_CACHE_LDRIVE_NAME|?"},
  };
  for (const Case& c : cases) {
    const InMemoryDrive tree(c.attributes);
    EXPECT_EQ(c.label, RowOf(GetLogicalDriveDetails(tree.drive, 0), "L0", "LABEL"));
  }
}

// The summary of an encrypted drive queued for erase whose first
// operating-system volume is in use, without a RAID value: the empty RAID
// level, the locked overlay, then the encryption and queued-erase overlays.
TEST(InMemoryLogicalDrivePage, SummaryOverlaysInOrder) {
  const InMemoryDrive tree({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"},
                            {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}});
  const Common::shared_ptr<Core::Device> volume(new SalTest::Node("ATTR_VALUE_TYPE_STORAGE_VOLUME", "v"));
  volume->SetAttribute(Core::Attribute("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"));
  Common::shared_ptr<Core::DeviceAssociation> volumes(new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
  volumes->AddDevice(volume);
  tree.drive->AddAssociation(volumes);
  // Comparing the whole section text pins the order of the rows and refuses extra ones. RAID_LEVEL
  // keeps its row with an empty value, and with no block count the size reads 0 MiB (0 MB).
  EXPECT_EQ(
      "LABEL = STR_LDRIVE_NAME|1\nRAID_LEVEL = \nSIZE = 0 MiB (0 MB)\nICON = ICON_DATA_LOGICAL_DRIVE\n"
      "ICON_OVERLAY_STATUS = ICON_OVERLAY_STATUS_LOCKED\nICON_OVERLAY_STATE = ICON_OVERLAY_STATE_ENCRYPTION\n"
      "ICON_OVERLAY_INACTIVE_TASK = ICON_OVERLAY_INACTIVE_TASK_QUEUED\nDEVICE_TYPE = TypeLogicalDrive\n",
      SectionRows(GetLogicalDriveDetails(tree.drive, 0), "L0"));
}

TEST(InMemoryLogicalDrivePage, AcceleratorSection) {
  // Put in front of each case's own attributes, because a drive without a logical-drive type gets
  // no accelerator section.
  const Attributes data = {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}};
  const std::string shortKey = "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = ";
  struct Case {
    Attributes attributes;
    Attributes controller;
    std::string rows;
  };
  // An empty expectation means a section without rows: no accelerator, or a value the page doesn't
  // know. For the controller cache the second row depends on the array accelerator. Disabled shows
  // the accelerator itself; enabled shows the controller's cache status while that is temporarily
  // or permanently disabled, and the enabled value when the status is OK.
  const Case cases[] = {
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}},
       {},
       shortKey + "STR_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS_SHORT\n"},
      {{}, {}, ""},
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_OTHER"}}, {}, ""},
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}},
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}},
       shortKey + "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT\n"
                  "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE\n"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}},
       shortKey + "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT\n"
                  "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED\n"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"}},
       shortKey + "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT\n"
                  "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED\n"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
        {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"}},
       shortKey + "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT\n"
                  "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED\n"},
  };
  for (const Case& c : cases) {
    Attributes attributes = data;
    attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
    const InMemoryDrive tree(attributes, c.controller);
    EXPECT_EQ(c.rows, SectionRows(GetLogicalDriveDetails(tree.drive, 3), "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"));
  }
  // No logical-drive type, or a cache drive: no accelerator section.
  EXPECT_EQ("(no section)", SectionRows(GetLogicalDriveDetails(InMemoryDrive(Attributes()).drive, 3),
                                        "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"));
  const InMemoryDrive cache(Attributes{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                                       {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}});
  const DevicePropertySections page = GetLogicalDriveDetails(cache.drive, 3);
  EXPECT_EQ("(no section)", SectionRows(page, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"));
  // substr(3) drops "L0,", and the rest must match exactly. A cache drive has its own details
  // section in place of STR_LOGICAL_DRIVE_DETAILS.
  EXPECT_EQ("STR_ZEPHCACHE_DETAILS,STR_DEVICE_PATH,STR_LESS_INFO", SectionNames(page).substr(3));
}

TEST(InMemoryLogicalDrivePage, DetailsRows) {
  struct Case {
    Attributes attributes;
    const char* key;
    const char* value;
  };
  // The improperly connected status carries the label of the array, A. Parity initialization
  // without a percent shows the plain value, and its row is gone while the status is
  // RPI_IN_PROGRESS. Cylinders, heads and sectors together make one geometry row.
  const Case cases[] = {
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"}}, "ATTR_NAME_STATUS",
       "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED|A"},
      {{{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
       "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
       "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "(none)"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}, {"ATTR_NAME_CYLINDERS", "1024"},
        {"ATTR_NAME_HEADS", "255"}, {"ATTR_NAME_SECTORS", "32"}},
       "ATTR_NAME_DRIVE_GEOMETRY", "1024 / 255 / 32"},
  };
  for (const Case& c : cases) {
    const InMemoryDrive tree(c.attributes);
    EXPECT_EQ(c.value, RowOf(GetLogicalDriveDetails(tree.drive, 3), "STR_LOGICAL_DRIVE_DETAILS", c.key)) << c.key;
  }
  // Without sectors: heads, then cylinders; the short section of a drive
  // without an access name holds the RAID entry alone.
  const InMemoryDrive tree({{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
                            {"ATTR_NAME_CYLINDERS", "1024"}, {"ATTR_NAME_HEADS", "255"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}});
  const DevicePropertySections page = GetLogicalDriveDetails(tree.drive, 3);
  const std::string details = SectionRows(page, "STR_LOGICAL_DRIVE_DETAILS");
  // Searching for both lines as one text requires them to be adjacent and in this order.
  EXPECT_NE(std::string::npos, details.find("ATTR_NAME_HEADS = 255\nATTR_NAME_CYLINDERS = 1024\n")) << details;
  EXPECT_EQ("ATTR_NAME_RAID = ATTR_VALUE_RAID_5\n", SectionRows(page, "STR_LESS_INFO"));
  EXPECT_FALSE(HasSection(page, "STR_MIRROR_GROUPS") || HasSection(page, "STR_PARITY_GROUPS"));
}

TEST(RequestedWritePolicy, ShownOnlyWhileItDiffersAndShortTextsComparedWhole) {
  struct Case {
    const char* policy;
    const char* requested;
    bool shown;
  };
  // The two attributes use different prefixes, the requested one having REQUESTED_ added, so equal
  // policies still have different full texts; what counts is the part after the prefix. WRITEBACK
  // against WRITETHROUGH gives a row, WRITEBACK against WRITEBACK none. SHORT has no prefix to
  // drop and is compared as it stands.
  const Case cases[] = {
      {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH", true},
      {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK", false},
      {"", "", false},
      {"SHORT", "SHORT", false},
      {"SHORT", "OTHER", true},
  };
  for (const Case& c : cases) {
    Common::shared_ptr<Core::Device> drive(new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ld"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_WRITE_POLICY", c.policy));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", c.requested));
    // AddRequestedWritePolicy appends to the list it is given, so a fresh list for each case makes
    // the size the number of rows added.
    VLKSAL::DevicePropertyRows rows;
    VLKSAL_PRIVATE::AddRequestedWritePolicy(drive, rows);
    EXPECT_EQ(c.shown ? 1u : 0u, rows.size()) << c.policy << " " << c.requested;
  }
}

}  // namespace
