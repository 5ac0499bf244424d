// Logical drive pages as the client receives them, on bundled topologies
// with the application layer started as the tool starts it and each drive
// taken from the device registry by its id. Only a page of a cache drive,
// or of the data drive it serves, reads from the controller (the SSD cache
// statistics, once per page); the topology file never changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>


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

std::string SectionNames(const DevicePropertySections& page) {
  std::string out;
  for (auto s = page.begin(); s != page.end(); ++s) out += (out.empty() ? "" : ",") + s->first;
  return out;
}

class LogicalDrivePageTest : public ViewsTopologyTest {
 protected:
  explicit LogicalDrivePageTest(std::string topology) : ViewsTopologyTest(std::move(topology)) {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    m_original = ReadFile(TopologyPath());
    SelectEveryController();
  }

  // Every logical drive, registered under its id as the client's drive
  // list does, then taken back from the registry.
  std::vector<Handle> Drives() {
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    std::vector<Handle> drives;
    for (auto it = found.begin(); it != found.end(); ++it) {
      Manager().AddDevice((*it)->GetUniqueId(), *it);
      drives.push_back(Manager().GetDevice((*it)->GetUniqueId()));
    }
    return drives;
  }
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
  m_port->GetCounters().Reset();
  std::string all;
  for (const Handle& drive : drives) {
    EXPECT_EQ(0u, GetLogicalDriveDetails(drive, -1).size()) << Id(drive);
    const DevicePropertySections summary = GetLogicalDriveDetails(drive, 0);
    EXPECT_EQ("L0", SectionNames(summary)) << Id(drive);
    EXPECT_EQ(PageText(summary), PageText(GetLogicalDriveDetails(drive, 2))) << Id(drive);
    const DevicePropertySections full = GetLogicalDriveDetails(drive, 3);
    DevicePropertySections head;
    head.push_back(full[0]);
    EXPECT_EQ(PageText(summary), PageText(head));
    all += "==== " + drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") + "\n" + PageText(full);
  }
  CheckGolden("logical_drive_pages.txt", all);
  // The full pages of the cache pair (drives 3 and 4) read the statistics
  // once each; nothing else is sent.
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0xC1));
  EXPECT_EQ(2u, m_port->GetCounters().TotalCommands());
  ExpectTopologyUnchanged();
}

TEST_F(LogicalDriveStatesPageTest, LabelsLevelsSizesAndOverlays) {
  struct Case {
    const char* number;
    const char* label;
    const char* raid;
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
  EXPECT_EQ("512", expanding->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  EXPECT_EQ("381.47 GiB (409.60 GB)", RowOf(GetLogicalDriveDetails(expanding, 0), "L0", "SIZE"));
}

TEST_F(LogicalDriveStatesPageTest, DetailsOfEachState) {
  const Handle rebuilding = Drive("0");
  const Handle expanding = Drive("1");
  const Handle initializing = Drive("2");
  ASSERT_TRUE(rebuilding && expanding && initializing);
  DevicePropertySections page = GetLogicalDriveDetails(initializing, 3);
  EXPECT_EQ("STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_PARITY_INITIALIZATION_STATUS"));
  // RAID 5 on three drives with a strip of 128 blocks: two strips of data.
  EXPECT_EQ("<0strip> / <1stripe>|[STR_KIB|64]|[STR_KIB|128]",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STRIPE_SIZE"));
  // The embedded controller's template and id, then the array's.
  const Handle array = initializing->GetParent();
  const Handle controller = array->GetParent();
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
  EXPECT_EQ("STR_RAID_WITH_NPG|ATTR_VALUE_RAID_50|2", RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_RAID"));
  std::vector<std::string> labels;
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != "STR_PARITY_GROUPS") continue;
    for (auto r = s->second.begin(); r != s->second.end(); ++r) {
      if (!r->first.empty()) labels.push_back(r->first);
      EXPECT_EQ(0u, r->second.find("STR_PDRIVE_NAME|")) << r->second;
    }
  }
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
  loose->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", "4"));
  loose->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"));
  const DevicePropertySections page = GetLogicalDriveDetails(loose, 3);
  EXPECT_EQ("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED|",
            RowOf(page, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_STATUS"));
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first == "STR_DEVICE_PATH") {
      EXPECT_EQ(0u, s->second.size());
    }
  }
  EXPECT_EQ("(none)", RowOf(page, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "STR_ZEPHCACHE_RAID"));
}

TEST(RequestedWritePolicy, ShownOnlyWhileItDiffersAndShortTextsComparedWhole) {
  struct Case {
    const char* policy;
    const char* requested;
    bool shown;
  };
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
    VLKSAL::DevicePropertyRows rows;
    VLKSAL_PRIVATE::AddRequestedWritePolicy(drive, rows);
    EXPECT_EQ(c.shown ? 1u : 0u, rows.size()) << c.policy << " " << c.requested;
  }
}

}  // namespace
