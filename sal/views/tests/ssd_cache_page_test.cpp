// SSD cache pages on actions-lab: the cache drive's page and the page of
// the data drive it serves each read the statistics once, live from the
// controller; no other page and no lower level sends anything. A failed
// statistics read shows no statistics at all. Partition rows
// and pages on in-memory trees: this platform discovers no
// operating-system volumes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/detail_properties.h"
#include "sal/views/logical_drive_record.h"
#include "sal/views/ssd_cache_pages.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using VLKSAL::DevicePropertyRows;
using VLKSAL::DevicePropertySections;
using VLKSAL_PRIVATE::GetLogicalDriveDetails;

// Compares the text of logical-drive detail pages with literals, after flattening their rows and
// sections into plain strings. The first fixture loads a topology file, picks three drives and
// counts the commands a page causes on the controller. The second puts a registered operation with
// a fixed answer in the controller's place, so that failures and odd values can be fed in. The
// partition tests need neither and build volume and extent nodes by hand. The operation registry
// is static and shared between tests, so whoever fills it has to empty it again.
std::string RowsText(const DevicePropertyRows& rows) {
  std::string out;
  for (auto r = rows.begin(); r != rows.end(); ++r) out += r->first + " = " + r->second + "\n";
  return out;
}

// The rows of the first section named name; "(no section)" without one.
std::string Section(const DevicePropertySections& page, const std::string& name) {
  // Sections are pairs of name and rows, searched in page order; a second section of the same name
  // would go unnoticed.
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first == name) return RowsText(s->second);
  }
  // A marker rather than an empty string, because a section that exists without rows already gives
  // "".
  return "(no section)";
}

// The read half of the statistics, shared by the cache drive's page and the data drive's page. The
// rate fits the counters: 3 hits out of 3 + 1 reads is 75%.
const char kStatistics[] =
    "ATTR_NAME_READ_CACHE_HITS = 3\n"
    "ATTR_NAME_READ_CACHE_MISSES_TOTAL = 1\n"
    "ATTR_NAME_READ_CACHE_HIT_RATE = 75%\n";

class SsdCachePageTest : public ViewsTopologyTest {
 protected:
  SsdCachePageTest() : ViewsTopologyTest("actions-lab.json") {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    // Taken before any page is built; the tests compare the file with this text afterwards to show
    // that building a page changed nothing in it.
    m_original = ReadFile(TopologyPath());
    SelectEveryController();
    const Handle controller = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    ASSERT_TRUE(controller);
    // The drive numbers tie the fixture to actions-lab.json: 3 is the data drive with a cache, 4
    // is the cache drive serving it, and 0 has no part in caching.
    primary = Registered(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "3"}}, controller));
    cache = Registered(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "4"}}, controller));
    other = Registered(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "0"}}, controller));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the three
    // handles without checking them.
    ASSERT_TRUE(primary && cache && other);
    // Has to stay last: finding and registering the drives may send commands too, and the tests
    // expect exact counts for the page calls alone.
    m_port->GetCounters().Reset();
  }

  // Hands back the manager's own handle for the id, not the one passed in, so the pages are asked
  // about the registered device. A null handle passes through and is caught by the assertion in
  // SetUp.
  static Handle Registered(const Handle& device) {
    if (!device) return device;
    Manager().AddDevice(device->GetUniqueId(), device);
    return Manager().GetDevice(device->GetUniqueId());
  }
  // Counts only commands with code 0xC1, so other traffic caused by a page does not disturb the
  // expectations.
  unsigned long long StatisticsReads() { return m_port->GetCounters().Commands(0xC1); }

  std::string m_original;
  Handle primary, cache, other;
};

TEST_F(SsdCachePageTest, CacheDrivePageShowsLiveStatistics) {
  const DevicePropertySections page = GetLogicalDriveDetails(cache, 3);
  EXPECT_EQ(1u, StatisticsReads());
  // Takes the first row up to its newline and drops eight characters, a five-letter key and " = ",
  // leaving the value. Without the section the text would be "ion)", so the check fails instead of
  // throwing.
  EXPECT_EQ("STR_ACTIVE_CACHE_LDRIVE_NAME|4", Section(page, "L0").substr(0, Section(page, "L0").find('\n')).substr(8));
  EXPECT_EQ(std::string::npos, Section(page, "L0").find("RAID_LEVEL"));
  EXPECT_NE("(no section)", Section(page, "STR_ZEPHCACHE_DETAILS"));
  // The whole section is compared, so an extra row or another order fails as well. The write rate
  // is a bare 0, without the percent sign the read rate has.
  EXPECT_EQ(std::string(kStatistics) +
                "ATTR_NAME_WRITE_CACHE_HITS = 0\nATTR_NAME_WRITE_CACHE_MISSES_TOTAL = 0\nATTR_NAME_WRITE_CACHE_HIT_RATE = 0\n",
            Section(page, "STR_ZEPHCACHE_STATS"));
  EXPECT_EQ(m_original, ReadFile(TopologyPath()));
}

TEST_F(SsdCachePageTest, PrimaryAcceleratorShowsItsCacheDrive) {
  const DevicePropertySections page = GetLogicalDriveDetails(primary, 3);
  EXPECT_EQ(1u, StatisticsReads());
  const std::string accelerator = Section(page, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
  // Position 0 is required, not just presence: the accelerator kind must be the first row of the
  // section.
  EXPECT_EQ(0u, accelerator.find("STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE_SHORT\n"))
      << accelerator;
  // The RAID text is taken from the cache drive, which proves that the row does not repeat the
  // data drive's own level.
  EXPECT_NE(std::string::npos, accelerator.find("STR_ZEPHCACHE_RAID = " + cache->GetValueFor("ATTR_NAME_RAID") + "\n"));
  // Both units describe one size: 9.77 GiB times 1.0737 is 10.49 GB.
  EXPECT_NE(std::string::npos, accelerator.find("ATTR_NAME_CACHE_LUN_SIZE = 9.77 GiB (10.49 GB)\n")) << accelerator;
  EXPECT_NE(std::string::npos, accelerator.find(kStatistics)) << accelerator;
  // The data drive carries the counters inside its accelerator section, so the separate statistics
  // section must not appear too.
  EXPECT_EQ("(no section)", Section(page, "STR_ZEPHCACHE_STATS"));
  EXPECT_EQ(m_original, ReadFile(TopologyPath()));
}

TEST_F(SsdCachePageTest, NoReadBelowLevelThreeOrForOtherDrives) {
  // Four levels on two drives make eight pages, and the unrelated drive at level 3 a ninth; the
  // one count after them covers all nine.
  for (int level = -1; level <= 2; ++level) {
    GetLogicalDriveDetails(cache, level);
    GetLogicalDriveDetails(primary, level);
  }
  GetLogicalDriveDetails(other, 3);
  EXPECT_EQ(0u, StatisticsReads());
  EXPECT_EQ(m_original, ReadFile(TopologyPath()));
}

// A statistics read on an in-memory cache drive that answers result.
class StatisticsRead : public SalTest::RecordOp {
 public:
  explicit StatisticsRead(const Core::OperationReturn& result)
      : RecordOp("OPERATION_READ_SSD_CACHE_STATS", Core::DeviceOperation::KIND_WRITE), m_result(result) {}
  // Ignores the node and gives the stored answer, counting the call so that a test can tell a
  // second read from a reused result.
  Core::OperationReturn visit(SalTest::Node& /*node*/) override {
    ++runs;
    return m_result;
  }
  using RecordOp::visit;
  int runs = 0;

 private:
  Core::OperationReturn m_result;
};

class InMemoryStatisticsTest : public ::testing::Test {
 protected:
  // The registered operation would otherwise stay visible to tests that run later on the same node
  // type.
  void TearDown() override { DeviceOperationRegistry<SalTest::Node>::sm_operations.clear(); }

  // A cache drive whose statistics read answers result.
  Common::shared_ptr<Core::Device> CacheDrive(const Core::OperationReturn& result) {
    m_read = Common::shared_ptr<StatisticsRead>(new StatisticsRead(result));
    // The loop below calls this once per case; without the clearing, the operation of the previous
    // case would still be registered under the same name.
    DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(m_read);
    // Held by the fixture so that the parent lives as long as the drive is used; the failure test
    // also hangs a second drive below it.
    m_array = Common::shared_ptr<Core::Device>(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "array"));
    const Common::shared_ptr<Core::Device> drive = SalTest::Add(m_array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "cache");
    drive->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"));
    return drive;
  }

  // The operation of the latest CacheDrive call; its run count therefore starts at 0 for each
  // case.
  Common::shared_ptr<StatisticsRead> m_read;
  Common::shared_ptr<Core::Device> m_array;
};

TEST_F(InMemoryStatisticsTest, CountersAsMeasuredAndRatesRoundedToWholePercent) {
  struct Case {
    const char* rate;  // nullptr: the read gave no rate
    const char* shown;
  };
  // Halves go up, even at 0.5, which becomes 1%. A rate that is no number counts as 0 and keeps
  // its percent sign, while an absent rate is shown as a bare 0.
  const Case cases[] = {{"79.5", "80%"}, {"79.4", "79%"}, {"0.5", "1%"}, {"100", "100%"}, {"x", "0%"}, {nullptr, "0"}};
  for (const Case& c : cases) {
    Core::OperationReturn result;
    result.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HITS", "1200"));
    result.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_MISSES_TOTAL", "300"));
    if (c.rate) result.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HIT_RATE", c.rate));
    const Common::shared_ptr<Core::Device> drive = CacheDrive(result);
    ASSERT_TRUE(drive->HasOperation("OPERATION_READ_SSD_CACHE_STATS"));
    DevicePropertyRows rows;
    EXPECT_TRUE(VLKSAL_PRIVATE::AddSSDCacheStatistics(drive, rows));
    // The answer has no write attributes: the write counters then get no row, but the write rate
    // still appears as 0.
    EXPECT_EQ(std::string("ATTR_NAME_READ_CACHE_HITS = 1200\nATTR_NAME_READ_CACHE_MISSES_TOTAL = 300\n"
                          "ATTR_NAME_READ_CACHE_HIT_RATE = ") +
                  c.shown + "\nATTR_NAME_WRITE_CACHE_HIT_RATE = 0\n",
              RowsText(rows));
    EXPECT_EQ(1, m_read->runs);
  }
}

// A failed read measured nothing: no counters and no rate are shown as if
// they had been, and the cache drive's page has no statistics section.
TEST_F(InMemoryStatisticsTest, FailedReadShowsNoStatistics) {
  // The failed answer carries a hit counter on purpose, to show that the status decides and not
  // the presence of values.
  Core::OperationReturn failed("ATTR_VALUE_STATUS_FAILURE");
  failed.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HITS", "1"));
  const Common::shared_ptr<Core::Device> drive = CacheDrive(failed);
  DevicePropertyRows rows;
  EXPECT_FALSE(VLKSAL_PRIVATE::AddSSDCacheStatistics(drive, rows));
  EXPECT_EQ(0u, rows.size());
  const DevicePropertySections page = GetLogicalDriveDetails(drive, 3);
  EXPECT_EQ("(no section)", Section(page, "STR_ZEPHCACHE_STATS"));
  EXPECT_NE("(no section)", Section(page, "STR_ZEPHCACHE_DETAILS"));
  // One run from the direct call and one from the page: the failure is not remembered, the page
  // asks again.
  EXPECT_EQ(2, m_read->runs);
  // A drive without the read: false, nothing appended, nothing run.
  DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
  const Common::shared_ptr<Core::Device> plain = SalTest::Add(m_array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "plain");
  EXPECT_FALSE(VLKSAL_PRIVATE::AddSSDCacheStatistics(plain, rows));
  EXPECT_EQ(0u, rows.size());
}

// In-memory operating-system volumes below a logical drive.
Common::shared_ptr<Core::Device> Extent(const char* key, const char* number, const char* size, const char* mount) {
  Common::shared_ptr<Core::Device> extent(new SalTest::Node("ATTR_VALUE_TYPE_DISK_EXTENT", key));
  // A null argument leaves the attribute off the node altogether, which is how the tests reach the
  // fallback texts.
  if (number) extent->SetAttribute(Core::Attribute("ATTR_NAME_DISK_EXTENT_NUMBER", number));
  if (size) extent->SetAttribute(Core::Attribute("ATTR_NAME_DISK_EXTENT_SIZE", size));
  if (mount) extent->SetAttribute(Core::Attribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT", mount));
  return extent;
}

// The two volumes differ where the rows do: only the first has a disk id, and a node of another
// type sits between its extents and must be skipped. They hang on the drive by an association, not
// as children.
Common::shared_ptr<Core::Device> DriveWithTwoVolumes() {
  Common::shared_ptr<Core::Device> drive(new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ld"));
  Common::shared_ptr<Core::Device> first(new SalTest::Node("ATTR_VALUE_TYPE_STORAGE_VOLUME", "v1"));
  first->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"));
  first->SetAttribute(Core::Attribute("ATTR_NAME_VOLUME_DISK_ID", "0"));
  first->AddChild(Extent("e1", "0", "3145728", nullptr));
  first->AddChild(Common::shared_ptr<Core::Device>(new SalTest::Node("ATTR_VALUE_TYPE_OTHER", "o")));
  first->AddChild(Extent("e2", "1", "4096", "/boot"));
  Common::shared_ptr<Core::Device> second(new SalTest::Node("ATTR_VALUE_TYPE_STORAGE_VOLUME", "v2"));
  second->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdb"));
  second->AddChild(Extent("e3", "0", "4294967296", "/data"));
  Common::shared_ptr<Core::DeviceAssociation> volumes(new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
  volumes->AddDevice(first);
  volumes->AddDevice(second);
  drive->AddAssociation(volumes);
  return drive;
}

TEST(PartitionRows, TwoVolumesNumberedWithOneCounter) {
  const Common::shared_ptr<Core::Device> drive = DriveWithTwoVolumes();
  DevicePropertyRows rows;
  VLKSAL_PRIVATE::AddPartitionInformation(drive, rows);
  // Sizes are in 512-byte blocks: 3145728 make 1.5 GiB, 4096 make 2 MiB and 4294967296 make 2 TiB.
  // Partition numbers are the stored number plus one and start again for each volume. The label
  // stands on the first partition row only, and its absence carries over to the second volume.
  EXPECT_EQ(
      "ATTR_NAME_DRIVE_ACCESS_NAME = /dev/sda (Disk0)\n"
      "STR_PARTITION_INFORMATION = STR_PARTITION_INFO_TEMPLATE|1|[STR_GIB|1.5]|STR_NONE\n"
      " = STR_PARTITION_INFO_TEMPLATE|2|[STR_MIB|2]|/boot\n"
      "ATTR_NAME_DRIVE_ACCESS_NAME = /dev/sdb\n"
      " = STR_PARTITION_INFO_TEMPLATE|1|[STR_TIB|2.0]|/data\n",
      RowsText(rows));

  // The page has the same rows except that the first access name comes without "(Disk0)".
  const DevicePropertySections page = VLKSAL_PRIVATE::GetPartitionDetails(drive, 0);
  ASSERT_EQ(1u, page.size());
  EXPECT_EQ("STR_PARTITION_INFORMATION", page[0].first);
  EXPECT_EQ(
      "ATTR_NAME_DRIVE_ACCESS_NAME = /dev/sda\n"
      "STR_PARTITION_INFORMATION = STR_PARTITION_INFO_TEMPLATE|1|[STR_GIB|1.5]|STR_NONE\n"
      " = STR_PARTITION_INFO_TEMPLATE|2|[STR_MIB|2]|/boot\n"
      "ATTR_NAME_DRIVE_ACCESS_NAME = /dev/sdb\n"
      " = STR_PARTITION_INFO_TEMPLATE|1|[STR_TIB|2.0]|/data\n",
      RowsText(page[0].second));
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetPartitionDetails(drive, -1).size());
  // Without volumes: no rows, an empty page.
  const Common::shared_ptr<Core::Device> bare(new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "bare"));
  DevicePropertyRows none;
  VLKSAL_PRIVATE::AddPartitionInformation(bare, none);
  EXPECT_EQ(0u, none.size());
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetPartitionDetails(bare, 3).size());
}

TEST(PartitionRows, ExtentsBelowTheDriveAndTheDiskExtentPage) {
  const Common::shared_ptr<Core::Device> drive(new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ld"));
  drive->AddChild(Extent("e1", "x", nullptr, nullptr));
  drive->AddChild(Extent("e2", "2", "2048", "C:\\"));
  DevicePropertyRows rows;
  VLKSAL_PRIVATE::AddExtentPartitionInformation(drive, rows);
  // An extent number that does not read counts as 0 and is shown as 1, and an absent size is 0
  // MiB. For the second extent, 2 becomes 3 and 2048 blocks are 1 MiB.
  EXPECT_EQ(
      "STR_PARTITION_INFORMATION = STR_PARTITION_INFO_TEMPLATE|1|[STR_MIB|0]|STR_NONE\n"
      " = STR_PARTITION_INFO_TEMPLATE|3|[STR_MIB|1]|C:\\\n",
      RowsText(rows));

  struct Case {
    const char* mount;
    const char* shown;
  };
  const Case cases[] = {{"C:\\", "C:\\\\"}, {"\\\\srv", "\\\\\\\\srv"}, {nullptr, "STR_NONE"}};
  for (const Case& c : cases) {
    const Common::shared_ptr<Core::Device> extent = Extent("e", "0", "3145728", c.mount);
    extent->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdc1"));
    const DevicePropertySections page = VLKSAL_PRIVATE::GetDiskExtentDetails(extent, 0);
    ASSERT_EQ(1u, page.size());
    EXPECT_EQ(std::string("STR_DISK_NAME = /dev/sdc1\nPartition Number: = 1\nMount Point: = ") + c.shown +
                  "\nPartition Size: = STR_GIB|1.5\n",
              RowsText(page[0].second));
  }
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetDiskExtentDetails(drive, -1).size());
  // Not an extent: the section with the access name alone.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdd"));
  EXPECT_EQ("STR_DISK_NAME = /dev/sdd\n", RowsText(VLKSAL_PRIVATE::GetDiskExtentDetails(drive, 0)[0].second));
}

}  // namespace
