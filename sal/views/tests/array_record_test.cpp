// Array records as a client reads them: on views-lab.json as discovery
// leaves it, the application layer started as the tool starts it; the
// space figures and the status replacement on in-memory arrays.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/array_record.h"
#include "sal/views/device_details.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using views_test::RowOf;
using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;
// Name and value pairs kept in a vector, so Make sets them on the device in the order written and
// a repeated name is not merged as it would be in a map.
typedef std::vector<std::pair<std::string, std::string> > Attributes;

class ArrayRecordTest : public ViewsTopologyTest {
 protected:
  ArrayRecordTest() : ViewsTopologyTest("views-lab.json") {}
};

// Each array is asked for at three levels: -1 yields no sections, 2 yields exactly the L0 header
// and the status, and 3 yields the full page. The full pages are joined into one text and compared
// with the golden file after the loop.
TEST_F(ArrayRecordTest, EveryArrayAtEachLevelSendsNothing) {
  // Comes before the counter reset below, so commands sent while selecting are not held against
  // the detail requests.
  SelectEveryController();
  Core::DeviceFinder finder(Manager().GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
  Core::DeviceFinder::DeviceList arrays;
  finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
  // Without a single array the loop would check nothing, and only the golden comparison would
  // notice.
  ASSERT_FALSE(arrays.empty());
  const std::string original = ReadFile(TopologyPath());
  // From here on the counters see the detail requests alone; the topology text read just before is
  // the reference for the check that the file did not change.
  m_port->GetCounters().Reset();
  std::string all;
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    // GetDeviceDetails takes an id rather than a handle, so the array is registered under its
    // unique id first.
    Manager().AddDevice((*it)->GetUniqueId(), *it);
    const std::string id = (*it)->GetUniqueId();
    EXPECT_EQ(0u, VLKSAL::GetDeviceDetails(id, -1, false).size());
    const DevicePropertySections header = VLKSAL::GetDeviceDetails(id, 2, false);
    // An ASSERT, because the next two lines index both sections.
    ASSERT_EQ(2u, header.size());
    EXPECT_EQ("L0", header[0].first);
    EXPECT_EQ("STATUS", header[1].first);
    // The id line tells the pages apart in the golden text. Pages follow the finder's depth-first
    // order, so a change in that order changes the text even when each page stays the same.
    all += "==== " + id + "\n" + PageText(VLKSAL::GetDeviceDetails(id, 3, false));
  }
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
  CheckGolden("array_pages.txt", all);
}

// Builds a device with no parent that is not registered anywhere; tests hand it straight to
// GetArrayDetails. Key "a0" gives the unique id "TN:a0".
Handle Make(const std::string& type, const std::string& key, const Attributes& attributes = Attributes()) {
  Handle device(new SalTest::Node(type, key));
  device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:" + key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// The link runs one way: the device gets the association, while the members learn nothing of it. A
// test that needs the link from the other side has to add it there as well.
void Associate(const Handle& device, const char* name, const std::vector<Handle>& members) {
  Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
  for (const Handle& member : members) association->AddDevice(member);
  device->AddAssociation(association);
}

// The percentages are rounded to one decimal: 3000 of 7000 is 42.857 and becomes 42.9. A total of
// zero gives 0.0 instead of a division by zero.
TEST(ArrayRecordRules, SpaceFigures) {
  EXPECT_EQ("42.9", FormatArrayPercent(3000, 7000));
  EXPECT_EQ("57.1", FormatArrayPercent(4000, 7000));
  EXPECT_EQ("100.0", FormatArrayPercent(5, 5));
  EXPECT_EQ("0.0", FormatArrayPercent(0, 0)) << "no blocks at all";
  struct Case {
    // A null offset leaves the attribute unset, which is a different input from "0"; both end
    // without a used-space row.
    const char* offset;  // nullptr: none
    const char* freeBlocks;
    const char* used;    // "(none)": no row
    const char* total;
    const char* freeRow;
  };
  // The offset counts once per data drive. In the first case 1000 * 4 = 4000 used and 3000 free
  // make 7000 blocks; at 512 bytes a block that is 1.95 MiB used and 3.4 MiB in total, cut to 1
  // and 3. In the second 4194304 blocks are 2048 MiB, 99.2 percent of 4226434. The free row is
  // there with 32130 free blocks and gone with 32129.
  const Case cases[] = {
      {"1000", "3000", "STR_MIB_PERCENT|1|57.1", "STR_MIB|3", "(none)"},
      {"1048576", "32130", "STR_MIB_PERCENT|2048|99.2", "STR_GIB|2.0", "STR_MIB_PERCENT|15|0.8"},
      {nullptr, "32129", "(none)", "STR_MIB|15", "(none)"},
      {"0", "0", "(none)", "STR_MIB|0", "(none)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Attributes attributes = {{"ATTR_NAME_FREE_BLOCKS", c.freeBlocks}};
    if (c.offset != nullptr) attributes.push_back({"ATTR_NAME_NEXT_DATA_OFFSET", c.offset});
    const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a" + std::to_string(n), attributes);
    std::vector<Handle> drives;
    // Four drives in every case, the factor behind the expected used space. Case and drive number
    // together keep the keys distinct, "d00" to "d33".
    for (int d = 0; d < 4; ++d) drives.push_back(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(n) + std::to_string(d)));
    Associate(array, "ASSOCIATION_DATA_DRIVE", drives);
    const DevicePropertySections page = GetArrayDetails(array, 3);
    EXPECT_EQ(c.used, RowOf(page, "STR_ARRAY_DETAILS", "GUI_ARRAY_USED_SPACE")) << n;
    EXPECT_EQ(c.total, RowOf(page, "STR_ARRAY_DETAILS", "GUI_ARRAY_TOTAL_USABLE_SPACE")) << n;
    EXPECT_EQ(c.freeRow, RowOf(page, "STR_ARRAY_DETAILS", "ATTR_NAME_FREE_BLOCKS")) << n;
    // The header and the short section keep their free-space rows in every case, also where the
    // details section leaves its own out.
    EXPECT_NE("(none)", RowOf(page, "L0", "FREE_SPACE")) << n;
    EXPECT_NE("(none)", RowOf(page, "STR_LESS_INFO", "ATTR_NAME_FREE_BLOCKS")) << n;
    ++n;
  }
}

// An OK array names, at the worst level of the messages below it, whether
// they concern its logical drives, physical drives or both; any other
// status is passed on.
TEST(ArrayRecordRules, StatusOfAnOkArrayNamesTheDrivesOfItsWorstMessages) {
  // Statuses are written without their common prefix, which the loop adds. A NOT_CONFIGURED
  // logical drive changes only the overlay, to INFO, and the array still reads OK. In the last
  // case the array keeps its own ERASE_IN_PROGRESS text, yet the overlay is FAIL because of the
  // failed drive below it.
  struct Case {
    const char* array;
    const char* logical;   // the status of the logical drive below; nullptr: none
    const char* physical;  // of the physical drive below
    const char* status;
    const char* overlay;
  } cases[] = {
      {"OK", "INTERIM_RECOVERY", nullptr, "ATTR_VALUE_STATUS_HAS_WARNING_LOGICAL_DRIVE", "WARN"},
      {"OK", nullptr, "PREDICTIVE_FAILURE", "ATTR_VALUE_STATUS_HAS_WARNING_PHYSICAL_DRIVE", "WARN"},
      {"OK", "INTERIM_RECOVERY", "PREDICTIVE_FAILURE", "ATTR_VALUE_STATUS_HAS_WARNING_PHYSICAL_AND_LOGICAL_DRIVE", "WARN"},
      // Only the worst level counts.
      {"OK", "INTERIM_RECOVERY", "FAILED", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", "FAIL"},
      {"OK", "FAILED", nullptr, "ATTR_VALUE_STATUS_HAS_FAILED_LOGICAL_DRIVE", "FAIL"},
      {"OK", "FAILED", "FAILED", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_AND_LOGICAL_DRIVE", "FAIL"},
      {"OK", "NOT_CONFIGURED", nullptr, "ATTR_VALUE_STATUS_OK", "INFO"},
      {"OK", nullptr, nullptr, "ATTR_VALUE_STATUS_OK", "OK"},
      {"ERASE_IN_PROGRESS", "FAILED", nullptr, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "FAIL"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string key = "st" + std::to_string(n++);
    const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", key, {{"ATTR_NAME_STATUS", std::string("ATTR_VALUE_STATUS_") + c.array}});
    if (c.logical != nullptr) {
      // Here the drives hang below the array as children; the space and failed-drive tests link
      // them by association instead.
      array->AddChild(Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", key + "l",
                           {{"ATTR_NAME_STATUS", std::string("ATTR_VALUE_STATUS_") + c.logical}}));
    }
    if (c.physical != nullptr) {
      array->AddChild(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", key + "p",
                           {{"ATTR_NAME_STATUS", std::string("ATTR_VALUE_STATUS_") + c.physical}}));
    }
    const DevicePropertySections page = GetArrayDetails(array, 3);
    EXPECT_EQ(c.status, RowOf(page, "STR_ARRAY_DETAILS", "ATTR_NAME_STATUS")) << key;
    EXPECT_EQ(std::string("ICON_OVERLAY_STATUS_") + c.overlay, RowOf(page, "L0", "ICON_OVERLAY_STATUS")) << key;
  }
}

TEST(ArrayRecordRules, FailedDrivesAndTheirSpares) {
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "arr", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}});
  const Handle spare = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "spare", {{"ATTR_NAME_SERIAL_NUMBER", "S"}});
  const Handle broken = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "broken",
                             {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
                              {"ATTR_NAME_SERIAL_NUMBER", "B"}});
  // The spare is tied to the broken drive and not to the array, so it can show up only as the
  // value of that drive's row.
  Associate(broken, "ASSOCIATION_ACTIVE_SPARE", {spare});
  const Handle failedSpare = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "fs",
                                  {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {"ATTR_NAME_SERIAL_NUMBER", "F"}});
  Associate(array, "ASSOCIATION_DATA_DRIVE", {broken});
  Associate(array, "ASSOCIATION_SPARE_DRIVE", {failedSpare});
  const DevicePropertySections page = GetArrayDetails(array, 3);
  EXPECT_EQ("ICON_SATA_ARRAY", RowOf(page, "L0", "ICON"));
  // The slice runs from the physical-drives header up to the less-info header, so it also proves
  // that the first two sections are present but empty. Were the first header missing, find would
  // return npos and substr would throw std::out_of_range.
  EXPECT_EQ(
      "[STR_PHYSICAL_DRIVES]\n[STR_SPARE_DRIVES]\n[STR_FAILED_DRIVES]\n"
      "STR_PDRIVE_NAME_SN|???||B|TN:broken = STR_PDRIVE_NAME_SN|???||S|TN:spare\n"
      "STR_PDRIVE_NAME_SN|???||F|TN:fs = \n",
      PageText(page).substr(PageText(page).find("[STR_PHYSICAL_DRIVES]"),
                            PageText(page).find("[STR_LESS_INFO]") - PageText(page).find("[STR_PHYSICAL_DRIVES]")));
  // An interface value of plain "NVME" ends with the SAS icon. Level 0 is enough, as the icon is a
  // row of L0.
  EXPECT_EQ("ICON_SAS_ARRAY", RowOf(GetArrayDetails(Make("ATTR_VALUE_TYPE_ARRAY", "x", {{"ATTR_NAME_INTERFACE", "NVME"}}), 0), "L0", "ICON"));
}

}  // namespace
