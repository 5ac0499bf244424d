// The physical-drive page and the drive texts: on copies of bundled
// topologies as discovery leaves them, the application layer started as
// the tool starts it, and the rules one device shape at a time on small
// in-memory trees.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/list.h"
#include "common/map.h"
#include "core/attribute_value.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/device_details.h"
#include "sal/views/physical_drive_display_name.h"
#include "sal/views/physical_drive_location.h"
#include "sal/views/physical_drive_record.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using views_test::RowOf;
using views_test::SectionNames;
using VLKSAL::DevicePropertySections;
using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// physical-drive-states.json with the states it lacks: a second array
// that shares array A's spare, a drive queued for erase, a dual-domain
// drive reporting its two phys.
class PhysicalDrivePageTest : public ViewsTopologyTest {
 protected:
  PhysicalDrivePageTest() : ViewsTopologyTest("physical-drive-states.json") {}

  void PrepareTopology(const std::string& path) override {
    std::ifstream in(path);
    nlohmann::json topology = nlohmann::json::parse(in);
    // The same path is opened for writing at the end, so the input is closed first.
    in.close();
    // A reference into topology, as are the drives in the loop below: with copies the edits would
    // not reach the text written out.
    nlohmann::json& controller = topology["controllers"][0];
    // Array B takes drive 1I:1:9 as data and lists 1I:1:4, a spare of array A, as its own spare
    // too, which makes that spare a shared one. In these brace lists a list of key-value pairs
    // becomes an object, and a list such as {"1I:1:9"} an array of one.
    controller["arrays"].push_back({{"id", "B"},
                                    {"dataDrives", {"1I:1:9"}},
                                    {"spares", {"1I:1:4"}},
                                    {"logicalDrives", {{{"number", 1}, {"raidLevel", "0"}, {"sizeBlocks", 2344225792}}}}});
    for (auto& drive : controller["physicalDrives"]) {
      // RowsOfTheDrivesInTheirStates expects this drive to show as queued for erase.
      if (drive["location"] == "1I:1:6") drive["details"]["erase"] = {{"state", 1}, {"kind", 0}};
      if (drive["location"] == "1I:1:10") {
        // The phys report different rates so that their order shows: the transfer speed row must
        // read 12.0 Gbps for index 0, then 6.0 for index 1.
        drive["details"]["phys"] = {{{"type", 2}, {"index", 0}, {"rate", 11}, {"maxRate", 11}},
                                    {{"type", 2}, {"index", 1}, {"rate", 10}, {"maxRate", 11}}};
      }
    }
    // The unnamed stream is closed at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(path) << topology.dump(2);
  }

  // Every drive of the controller in slot 2 by its location, registered
  // as the client's drive lists register them.
  std::map<std::string, Handle> Drives() {
    SelectEveryController();
    // The search starts at one controller because the map's keys hold no controller: the same
    // port, box and bay below another one would replace an entry.
    Core::DeviceFinder finder(Controller("2"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    std::map<std::string, Handle> drives;
    for (auto it = found.begin(); it != found.end(); ++it) {
      // Registration is what lets GetDeviceDetails find the drive by its id later.
      Manager().AddDevice((*it)->GetUniqueId(), *it);
      drives[(*it)->GetValueFor("ATTR_NAME_PORT") + ":" + (*it)->GetValueFor("ATTR_NAME_BOX") + ":" +
             (*it)->GetValueFor("ATTR_NAME_BAY")] = *it;
    }
    return drives;
  }
};

TEST_F(PhysicalDrivePageTest, EveryDrivePageAsTheClientReadsItSendsNothing) {
  std::map<std::string, Handle> drives = Drives();
  ASSERT_EQ(12u, drives.size());
  // Finding the drives is left out of the count; building the pages in the loop must send nothing.
  m_port->GetCounters().Reset();
  std::string all;
  // The fixed list keeps the golden text in bay order; the map sorts its keys as text and would
  // put 1I:1:10 ahead of 1I:1:2.
  for (const char* location : {"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8",
                               "1I:1:9", "1I:1:10", "1I:1:11", "1I:1:12"}) {
    // The subscript adds an empty handle for a location that isn't in the map; the assertion stops
    // the test before such a handle is used.
    const Handle drive = drives[location];
    ASSERT_TRUE(drive) << location;
    const std::string id = drive->GetUniqueId();
    // Goes through the entry point that takes an id, so the lookup in the registry is covered as
    // well as the page.
    const DevicePropertySections page = VLKSAL::GetDeviceDetails(id, 3, false);
    EXPECT_EQ(0u, VLKSAL::GetDeviceDetails(id, -1, false).size()) << location;
    const DevicePropertySections summary = VLKSAL::GetDeviceDetails(id, 2, false);
    // This entry point adds a STATUS section at level 2; without it the page equals the one of
    // level 0.
    EXPECT_EQ((std::vector<std::string>{"L0", "STATUS"}), SectionNames(summary)) << location;
    EXPECT_EQ(PageText(OnlySection(summary[0])), PageText(VLKSAL::GetDeviceDetails(id, 0, false))) << location;
    all += "==== " + std::string(location) + "\n" + PageText(page);
  }
  // Checked ahead of the level 13 request below, which reads the drive again and so isn't covered
  // by the rule that pages send nothing.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands()) << "building the pages sent controller commands";
  // Above 9 the level is 10 less, with the drive read again first.
  const std::string id = drives["1I:1:10"]->GetUniqueId();
  EXPECT_EQ(PageText(VLKSAL::GetDeviceDetails(id, 3, false)), PageText(VLKSAL::GetDeviceDetails(id, 13, false)));
  // An id the registry doesn't know gives an empty page.
  EXPECT_EQ(0u, VLKSAL::GetDeviceDetails("no such id", 3, false).size());
  CheckGolden("physical_drive_pages.txt", all);
}

TEST_F(PhysicalDrivePageTest, RowsOfTheDrivesInTheirStates) {
  std::map<std::string, Handle> drives = Drives();
  // Calls the page function directly, without a lookup by id. At level 3 these pages have four
  // sections: summary, details, path and the reduced view.
  auto page = [&](const char* location) { return GetPhysicalDriveDetails(drives[location], 3); };
  // A data drive of array A under the controller in slot 2.
  const DevicePropertySections data = page("1I:1:1");
  // The location is a message inside the label's message; the square brackets mark its bounds.
  EXPECT_EQ("STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|1]", RowOf(data, "L0", "LABEL"));
  EXPECT_EQ("ICON_SAS_PHYSICAL_DRIVE", RowOf(data, "L0", "ICON"));
  EXPECT_EQ("ICON_OVERLAY_TYPE_DATA", RowOf(data, "L0", "ICON_OVERLAY_TYPE"));
  EXPECT_EQ("NO", RowOf(data, "L0", "IS_NONCX"));
  EXPECT_EQ("TypePhysicalDrive", RowOf(data, "L0", "DEVICE_TYPE"));
  const std::vector<std::string> sections = SectionNames(data);
  ASSERT_EQ(4u, sections.size());
  EXPECT_EQ("STR_DEVICE_PATH", sections[2]);
  const auto& path = data[2].second;
  // One row for the controller and one for the array, in that order; the count is asserted before
  // the rows are indexed.
  ASSERT_EQ(2u, path.size());
  EXPECT_EQ(drives["1I:1:1"]->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  // The controller's name is left open; just its id has to follow a bar in the text.
  EXPECT_NE(std::string::npos, path[0].first.find("|" + Controller("2")->GetUniqueId()));
  EXPECT_EQ(0u, path[1].first.find("STR_ARRAY_NAME")) << path[1].first;
  // The spare of arrays A and B is a shared spare, listed under both.
  const DevicePropertySections spare = page("1I:1:4");
  EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED", RowOf(spare, "L0", "DEVICE_DRIVE_TYPE"));
  EXPECT_EQ("ICON_OVERLAY_TYPE_SPARE", RowOf(spare, "L0", "ICON_OVERLAY_TYPE"));
  EXPECT_EQ("ICON_SATASSD_PHYSICAL_DRIVE", RowOf(spare, "L0", "ICON"));
  // Controller, array A and array B make 1 + 2 rows, where the data drive above has 1 + 1.
  EXPECT_EQ(3u, spare[2].second.size());
  // The queued drive and the sanitizing one.
  EXPECT_EQ("ICON_OVERLAY_INACTIVE_TASK_QUEUED", RowOf(page("1I:1:6"), "L0", "ICON_OVERLAY_INACTIVE_TASK"));
  const DevicePropertySections sanitizing = page("1I:1:8");
  // Position 0 fixes just the start of the text; the percent isn't part of this check.
  EXPECT_EQ(0u, RowOf(sanitizing, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_STATUS").find("GUI_VALUE_STATUS_WITH_PERCENT|"));
  // A dual-domain drive: its active path, then the redundant one, each
  // with its status.
  const DevicePropertySections dual = page("1I:1:10");
  EXPECT_EQ("STR_PORT_BOX_BAY|1I|1|10", RowOf(dual, "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_ACTIVE_PATH"));
  EXPECT_EQ("STR_PORT_BOX_BAY|2I|1|10", RowOf(dual, "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_REDUNDANT_PATH"));
  EXPECT_EQ("STR_TRANSFER_RATE_2_PHYS|ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS|ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS",
            RowOf(dual, "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_TRANSFER_SPEED"));
  // The reduced view repeats the details' size.
  EXPECT_EQ(RowOf(data, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_USEABLE_BLOCKS"),
            RowOf(data, "STR_LESS_INFO", "ATTR_NAME_MARKETING_BLOCKS"));
}

// ---- The rules on in-memory drives.

Handle Make(const std::string& type, const std::string& key, const Attributes& attributes = Attributes()) {
  Handle device(new SalTest::Node(type, key));
  // The id is the key behind "TN:", so expected texts can name a device as TN:c or TN:spare. It is
  // set ahead of the caller's attributes.
  device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:" + key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Adds one association with the members in the given order. An empty list still adds an
// association, one without members, which is not the same as having none; SpareKinds tries both.
void Associate(const Handle& device, const char* name, const std::vector<Handle>& members) {
  Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
  for (const Handle& member : members) association->AddDevice(member);
  device->AddAssociation(association);
}

// The master device is a global that the page functions read, so it is cleared before and after
// each test. A test that sets it can't affect the next, not even when it stops at a failed
// assertion, since TearDown still runs.
class DrivePageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { SALGlobals.m_deviceManager.m_masterDevice = Handle(); }
  void TearDown() override { SALGlobals.m_deviceManager.m_masterDevice = Handle(); }
};

TEST_F(DrivePageRulesTest, SpareKinds) {
  const Handle plain = Make("ATTR_VALUE_TYPE_ARRAY", "a");
  const Handle other = Make("ATTR_VALUE_TYPE_ARRAY", "b");
  const Handle roaming = Make("ATTR_VALUE_TYPE_ARRAY", "r", {{"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"}});
  struct Case {
    const char* driveType;
    bool active;
    std::vector<Handle> arrays;
    // Tells an association with no members from no association at all.
    bool associated;
    const char* expected;
  };
  // The first rule that fits decides: an active spare, then a roaming one (here its first array
  // has the roaming mode), then a shared one, then the plain type. {plain, other} is shared, but
  // {plain, plain, other}, with the same array in the first two places, is not. A data drive keeps
  // its type although it has a spare association with two arrays.
  const Case cases[] = {
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", true, {roaming, other}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {roaming, other}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {plain, other}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {plain, plain, other}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {plain}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {}, true, "ATTR_VALUE_DRIVE_TYPE_SPARE"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", false, {}, false, "ATTR_VALUE_DRIVE_TYPE_SPARE"},
      {"ATTR_VALUE_DRIVE_TYPE_DATA", false, {plain, other}, true, "ATTR_VALUE_DRIVE_TYPE_DATA"},
      {"", false, {}, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    Attributes attributes;
    // An empty type means the attribute is left out; the row must then be there with an empty
    // value.
    if (*c.driveType != '\0') attributes.push_back({"ATTR_NAME_DRIVE_TYPE", c.driveType});
    if (c.active) attributes.push_back({"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"});
    // n is raised here, so the number in a failure message counts the cases from 1.
    const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(n++), attributes);
    if (c.associated) Associate(drive, "ASSOCIATION_SPARE_DRIVE", c.arrays);
    const DevicePropertySections page = GetPhysicalDriveDetails(drive, 0);
    EXPECT_EQ(c.expected, RowOf(page, "L0", "DEVICE_DRIVE_TYPE")) << n;
  }
}

TEST_F(DrivePageRulesTest, SummaryOverlaysAndFamily) {
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a");
  const Handle both = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "both", {{"ATTR_NAME_SERIAL_NUMBER", "  S1 "}});
  Associate(both, "ASSOCIATION_DATA_DRIVE", {array});
  // The drive is now both data drive and spare of one array; the spare overlay wins.
  Associate(both, "ASSOCIATION_SPARE_DRIVE", {array});
  const DevicePropertySections page = GetPhysicalDriveDetails(both, 1);
  EXPECT_EQ("ICON_OVERLAY_TYPE_SPARE", RowOf(page, "L0", "ICON_OVERLAY_TYPE"));
  // The serial number is shown without the blanks around it.
  EXPECT_EQ("S1", RowOf(page, "L0", "SERIAL_NUMBER"));
  EXPECT_EQ("(none)", RowOf(page, "L0", "ICON_OVERLAY_STATE"));
  const Handle encrypted = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "enc",
                                {{"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"}});
  EXPECT_EQ("ICON_OVERLAY_STATE_ENCRYPTION", RowOf(GetPhysicalDriveDetails(encrypted, 0), "L0", "ICON_OVERLAY_STATE"));
  // The two YES or NO rows follow from the device's type: this type sets IS_NONCX, the 4Kn type
  // below sets IS_4KN.
  const Handle foreign = Make("ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "x");
  EXPECT_EQ("YES", RowOf(GetPhysicalDriveDetails(foreign, 0), "L0", "IS_NONCX"));
  EXPECT_EQ("NO", RowOf(GetPhysicalDriveDetails(foreign, 0), "L0", "IS_4KN"));
  const Handle fourKn = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "k");
  EXPECT_EQ("YES", RowOf(GetPhysicalDriveDetails(fourKn, 0), "L0", "IS_4KN"));
  // An erase that is running is no inactive task; queued and completed ones do get an overlay.
  const Handle erasing = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "e", {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}});
  EXPECT_EQ("(none)", RowOf(GetPhysicalDriveDetails(erasing, 0), "L0", "ICON_OVERLAY_INACTIVE_TASK"));
  // The text "undefined" removes the drive-type row from the summary and from the details. A
  // missing attribute is different: the summary then has an empty row, and the details show the
  // drive as unassigned.
  const Handle undefined = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "u", {{"ATTR_NAME_DRIVE_TYPE", "undefined"}});
  EXPECT_EQ("(none)", RowOf(GetPhysicalDriveDetails(undefined, 0), "L0", "DEVICE_DRIVE_TYPE"));
  EXPECT_EQ("(none)", RowOf(GetPhysicalDriveDetails(undefined, 3), "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_DRIVE_TYPE"));
}

// Every row of the summary, in its order, and which sections each level
// adds.
TEST_F(DrivePageRulesTest, TheSummaryRowsInOrderAndTheSectionsOfEachLevel) {
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a");
  // With these attributes the optional overlay rows appear: encryption gives the state overlay,
  // the completed erase the task overlay, and the data association added below the type overlay.
  const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "full",
                            {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"},
                             {"ATTR_NAME_SERIAL_NUMBER", "S9"},
                             {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
                             {"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"},
                             {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}});
  Associate(drive, "ASSOCIATION_DATA_DRIVE", {array});
  const DevicePropertySections summary = GetPhysicalDriveDetails(drive, 0);
  ASSERT_EQ(1u, summary.size());
  std::string keys;
  // Each key is followed by a blank, so the expected text ends with one too.
  for (auto r = summary[0].second.begin(); r != summary[0].second.end(); ++r) keys += r->first + " ";
  EXPECT_EQ(
      "SIZE SERIAL_NUMBER LOCATION LOCATION_BAY LABEL ICON ICON_OVERLAY_STATUS ICON_OVERLAY_STATE "
      "ICON_OVERLAY_INACTIVE_TASK ICON_OVERLAY_TYPE IS_NONCX IS_4KN DEVICE_TYPE DEVICE_DRIVE_TYPE DEVICE_INTERFACE ",
      keys);
  EXPECT_EQ("ICON_OVERLAY_INACTIVE_TASK_COMPLETED", RowOf(summary, "L0", "ICON_OVERLAY_INACTIVE_TASK"));
  EXPECT_EQ("ICON_OVERLAY_TYPE_DATA", RowOf(summary, "L0", "ICON_OVERLAY_TYPE"));
  EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_DATA", RowOf(summary, "L0", "DEVICE_DRIVE_TYPE"));
  EXPECT_EQ("ATTR_VALUE_INTERFACE_SAS_SSD", RowOf(summary, "L0", "DEVICE_INTERFACE"));
  EXPECT_EQ("(none)", RowOf(summary, "L0", "GUI_NAME_STATUS_TYPE"));
  EXPECT_EQ(0u, GetPhysicalDriveDetails(drive, -1).size());
  // Levels 1 and 2 add nothing here; the STATUS section that GetDeviceDetails has at level 2
  // doesn't come from this function.
  for (int level : {1, 2}) EXPECT_EQ(PageText(summary), PageText(GetPhysicalDriveDetails(drive, level))) << level;
  // A master device that checks drive carriers adds their section.
  SALGlobals.m_deviceManager.m_masterDevice =
      Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c",
           {{"ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT", "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE"}});
  // The carrier section goes between the details and the path, so with such a master device the
  // path moves from index 2 to 3.
  EXPECT_EQ((std::vector<std::string>{"L0", "STR_PHYSICAL_DRIVE_DETAILS", "STR_PHYSICAL_DRIVE_AUTHENTICATION",
                                      "STR_DEVICE_PATH", "STR_LESS_INFO"}),
            SectionNames(GetPhysicalDriveDetails(drive, 3)));
}

// The icon by interface and the status overlay by the worst message the
// drive's evaluation files.
TEST_F(DrivePageRulesTest, TheIconByInterfaceAndTheStatusOverlayByTheWorstMessage) {
  struct Case {
    Attributes attributes;
    const char* icon;
    const char* overlay;
  };
  // A drive without an interface gets the SAS icon. A failed status gives FAIL, a predicted
  // failure WARN, the 56-day warning INFO, and a drive with none of these OK.
  const Case cases[] = {
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}, "ICON_SAS_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_OK"},
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
       "ICON_SASSSD_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_FAIL"},
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}},
       "ICON_SATA_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_WARN"},
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"}},
       "ICON_SATASSD_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_INFO"},
      // An information and a failure: the failure shows.
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
        {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
       "ICON_NVME_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_FAIL"},
      {{}, "ICON_SAS_PHYSICAL_DRIVE", "ICON_OVERLAY_STATUS_OK"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const DevicePropertySections page =
        GetPhysicalDriveDetails(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "i" + std::to_string(n++), c.attributes), 0);
    EXPECT_EQ(c.icon, RowOf(page, "L0", "ICON")) << n;
    EXPECT_EQ(c.overlay, RowOf(page, "L0", "ICON_OVERLAY_STATUS")) << n;
  }
}

TEST_F(DrivePageRulesTest, StatusRows) {
  struct Case {
    Attributes attributes;
    const char* expected;  // the status and pattern rows, "key = value" a line
  };
  // An erase status comes before the drive's own status, even when the erase has completed and the
  // drive is OK. While erasing, the percent is added, with 37.129 shown as 37%. A needed firmware
  // update replaces an OK status but not a failed one. The pattern row appears for the running
  // sanitize, and not for the completed erase, although that drive has a pattern.
  const Case cases[] = {
      {{{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
       "ATTR_NAME_STATUS = ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE\n"},
      {{{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "37.129"},
        {"ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"}},
       "ATTR_NAME_STATUS = GUI_VALUE_STATUS_WITH_PERCENT|ATTR_VALUE_ERASE_STATUS_ERASING|37%\n"
       "ATTR_NAME_ERASE_PATTERN = STR_SANITIZE_ERASE\n"},
      {{{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_ZERO"}},
       "ATTR_NAME_STATUS = ATTR_VALUE_ERASE_STATUS_COMPLETED\n"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}},
       "ATTR_NAME_STATUS = ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE\n"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
        {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}},
       "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_FAILED\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "s" + std::to_string(n++), c.attributes);
    const DevicePropertySections page = GetPhysicalDriveDetails(drive, 3);
    std::string rows;
    // page[1] is the details section, behind L0. Collecting in page order makes the comparison
    // fail on a changed order or a repeated row as well.
    for (const auto& row : page[1].second) {
      if (row.first == "ATTR_NAME_STATUS" || row.first == "ATTR_NAME_ERASE_PATTERN") rows += row.first + " = " + row.second + "\n";
    }
    EXPECT_EQ(c.expected, rows) << n;
  }
}

// Builds the value of ATTR_NAME_MULTI_DOMAIN_PATHS: a list of maps, one for each path, in the
// given order. An attribute left out of a path is missing from its map, not present as an empty
// text.
Core::AttributeValue Paths(const std::vector<Attributes>& paths) {
  Common::list<Core::AttributeValue> list;
  for (const Attributes& path : paths) {
    Common::map<std::string, Core::AttributeValue> record;
    for (const auto& a : path) record[a.first] = Core::AttributeValue(a.second);
    list.push_back(Core::AttributeValue::Of(record));
  }
  return Core::AttributeValue::Of(list);
}

// Returns the level 3 detail rows that have one of the keys, a line each. The lines come in page
// order, not in the order of keys, and a key with several rows gives several lines. An empty
// result means that no such row exists.
std::string DetailRows(const Handle& drive, const std::vector<std::string>& keys) {
  const DevicePropertySections page = GetPhysicalDriveDetails(drive, 3);
  std::string out;
  for (const auto& row : page[1].second) {
    for (const std::string& key : keys) {
      if (row.first == key) out += row.first + " = " + row.second + "\n";
    }
  }
  return out;
}

TEST_F(DrivePageRulesTest, PathsAndTransferSpeed) {
  const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p");
  // The first path is flagged active and brings its status row. The second has no flag, so it is
  // redundant, and no status, so that row is missing. The third has a port but no box and is left
  // out together with its status LOST. The fourth has a box without port or bay, the fifth lacks
  // the bay alone; both still get a row, with different texts.
  drive->SetAttribute(Core::Attribute(
      "ATTR_NAME_MULTI_DOMAIN_PATHS",
      Paths({{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"},
              {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}, {"ATTR_NAME_MULTI_DOMAIN_STATUS", "OK"}},
             {{"ATTR_NAME_PORT", "2I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}},
             {{"ATTR_NAME_PORT", "3I"}, {"ATTR_NAME_BAY", "3"}, {"ATTR_NAME_MULTI_DOMAIN_STATUS", "LOST"}},
             {{"ATTR_NAME_BOX", "2"}},
             {{"ATTR_NAME_PORT", "4I"}, {"ATTR_NAME_BOX", "2"}}})));
  // The drive reports two phys while just phy 0 is added at first, so the second rate in the speed
  // text is empty.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_PHY_COUNT", "2"));
  const Handle phy0 = SalTest::Add(drive, "ATTR_VALUE_TYPE_PHY", "p0");
  phy0->SetAttribute(Core::Attribute("ATTR_NAME_PHY_NUMBER", "0"));
  phy0->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
  phy0->SetAttribute(Core::Attribute("ATTR_NAME_NEGOTIATED_LINK_RATE", "RATE12"));
  const std::vector<std::string> keys = {"GUI_NAME_ACTIVE_PATH", "GUI_NAME_REDUNDANT_PATH", "GUI_NAME_PATH_STATUS",
                                         "GUI_NAME_TRANSFER_SPEED"};
  EXPECT_EQ(
      "GUI_NAME_ACTIVE_PATH = STR_PORT_BOX_BAY|1I|1|3\n"
      "GUI_NAME_PATH_STATUS = OK\n"
      "GUI_NAME_REDUNDANT_PATH = STR_PORT_BOX_BAY|2I|1|3\n"
      "GUI_NAME_REDUNDANT_PATH = STR_BOX_BAY|2|\n"
      "GUI_NAME_REDUNDANT_PATH = STR_PORT_BOX_NOBAY|4I|2\n"
      "GUI_NAME_TRANSFER_SPEED = STR_TRANSFER_RATE_2_PHYS|RATE12|\n",
      DetailRows(drive, keys));
  // Now phy 1 exists but has failed; its place in the text says not attached, where phy 0 shows
  // its rate.
  const Handle phy1 = SalTest::Add(drive, "ATTR_VALUE_TYPE_PHY", "p1");
  phy1->SetAttribute(Core::Attribute("ATTR_NAME_PHY_NUMBER", "1"));
  phy1->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
  EXPECT_NE(std::string::npos, DetailRows(drive, keys).find("RATE12|ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED\n"));
  // With a count of 4 the speed row disappears altogether, although phys 0 and 1 are still there.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_PHY_COUNT", "4"));
  EXPECT_EQ(std::string::npos, DetailRows(drive, keys).find("GUI_NAME_TRANSFER_SPEED"));
  // Text instead of a path list, and a drive from outside the family.
  const Handle text = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "t", {{"ATTR_NAME_MULTI_DOMAIN_PATHS", "1I"}});
  EXPECT_EQ("", DetailRows(text, keys));
  const Handle foreign = Make("ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "f", {{"ATTR_NAME_ROTATIONAL_SPEED", "7200"}});
  foreign->SetAttribute(Core::Attribute("ATTR_NAME_MULTI_DOMAIN_PATHS",
                                        Paths({{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}}})));
  // The drive has both attributes set, so an empty result shows that the rows are withheld because
  // of its type.
  EXPECT_EQ("", DetailRows(foreign, {"GUI_NAME_REDUNDANT_PATH", "ATTR_NAME_ROTATIONAL_SPEED"}));
}

TEST_F(DrivePageRulesTest, SsdWear) {
  const std::string yes56 = "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE";
  struct Case {
    Attributes attributes;
    const char* expected;
  };
  // Support is decided first: without that attribute there are no rows, and an unsupported drive
  // shows its message alone, though it has power-on hours. A full log also leaves just its
  // message. Otherwise the trip comes before the utilization warning, and the 56-day warning joins
  // a 5 percent warning in one text but stands alone beside an unknown one.
  const Case cases[] = {
      {{}, ""},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"}, {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "5"}},
       "STR_SSD_STATUS_MESSAGE = ATTR_VALUE_STATUS_NOT_SUPPORTED\n"},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
        {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}},
       "STR_SSD_STATUS_MESSAGE = STR_TELVARSSD_WEAR_GAUGE_LOG_FULL_WARNING\n"},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
        {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
        {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"},
        {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "8760"},
        {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "40"},
        {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "96.505"}},
       "STR_SSD_STATUS_MESSAGE = STR_MSG_SSD_SMART_TRIP\nATTR_NAME_EXINFO_POWER_ON_HOURS = 8760\n"
       "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT = STR_UNITS_DAYS|40\n"
       "ATTR_NAME_EXINFO_SSD_UTILIZATION = 96.50%\n"},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}, {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", yes56},
        {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
       "STR_SSD_STATUS_MESSAGE = STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING\nATTR_NAME_EXINFO_SSD_UTILIZATION = 0.00%\n"},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}, {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", yes56},
        {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "OTHER"}},
       "STR_SSD_STATUS_MESSAGE = STR_MSG_SSD_56DAY_WARNING\nATTR_NAME_EXINFO_SSD_UTILIZATION = 0.00%\n"},
      {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}},
       "STR_SSD_STATUS_MESSAGE = STR_OK\nATTR_NAME_EXINFO_SSD_UTILIZATION = 0.00%\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "w" + std::to_string(n++), c.attributes);
    // On a supported drive whose log isn't full, utilization has a row even when it is missing,
    // reading 0.00%; 96.505 reads 96.50%. Hours and remaining days have a row just where the drive
    // reports them.
    EXPECT_EQ(c.expected, DetailRows(drive, {"STR_SSD_STATUS_MESSAGE", "ATTR_NAME_EXINFO_POWER_ON_HOURS",
                                             "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                                             "ATTR_NAME_EXINFO_SSD_UTILIZATION"}))
        << n;
  }
}

// The details' drive-type, spare rebuild, native block size, firmware and
// encryption rows by the drive's attributes and the master's encryption
// support.
TEST_F(DrivePageRulesTest, DriveTypeBlockSizeFirmwareAndEncryptionRows) {
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a", {{"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"}});
  // Shared by the two firmware cases, which differ in the recommended revision: with C105 given
  // the row names both versions, without it just C101.
  const Attributes needsFirmware = {{"ATTR_NAME_FIRMWARE_REVISION", "C101"},
                                    {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}};
  struct Case {
    const char* type;
    Attributes attributes;
    const char* spareOf;  // the association the array is a member of, or nullptr
    bool encryptionSupported;
    const char* expected;
  };
  // Drives of type "undefined" have no drive-type row, which leaves the row under test alone in
  // the expectation. A missing type reads as unassigned. Native block sizes 512 and 0 give no row,
  // 4096 does. The last two cases have the same attributes and differ in whether the master device
  // supports encryption, which decides about the encryption row.
  const Case cases[] = {
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}, {"ATTR_NAME_NATIVE_BLOCK_SIZE", "512"}},
       nullptr, false, "ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_DATA\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {{"ATTR_NAME_NATIVE_BLOCK_SIZE", "0"}, {"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"}}, nullptr, false,
       "ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_UNASSIGNED\nATTR_NAME_DRIVE_EXPOSED_TO_OS = ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}, {"ATTR_NAME_NATIVE_BLOCK_SIZE", "4096"}},
       "ASSOCIATION_SPARE_DRIVE", false,
       "ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING\n"
       "ATTR_NAME_SPARE_REBUILD_MODE = ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING\nATTR_NAME_NATIVE_BLOCK_SIZE = 4096\n"},
      // A 4Kn drive has no drive-type rows, but its spare rebuild mode.
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}}, "ASSOCIATION_SPARE_DRIVE", false,
       "ATTR_NAME_SPARE_REBUILD_MODE = ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {needsFirmware[0], needsFirmware[1], {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "C105"}, {"ATTR_NAME_DRIVE_TYPE", "undefined"}},
       nullptr, false, "ATTR_NAME_FIRMWARE_REVISION = STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION|C101|C105\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {needsFirmware[0], needsFirmware[1], {"ATTR_NAME_DRIVE_TYPE", "undefined"}}, nullptr, false,
       "ATTR_NAME_FIRMWARE_REVISION = C101\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {{"ATTR_NAME_DRIVE_TYPE", "undefined"},
        {"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"}},
       nullptr, true, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE\n"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {{"ATTR_NAME_DRIVE_TYPE", "undefined"},
        {"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"}},
       nullptr, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Set anew for each case, as the encryption row is decided by this global and not by the drive
    // alone.
    SALGlobals.m_deviceManager.m_masterDevice = Make(
        "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c",
        {{"ATTR_NAME_ENCRYPTION_SUPPORTED",
          c.encryptionSupported ? "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE" : "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"}});
    const Handle drive = Make(c.type, "t" + std::to_string(n++), c.attributes);
    if (c.spareOf != nullptr) Associate(drive, c.spareOf, {array});
    // STR_ASSOCIATED_ARRAY stands in no expectation, so asking for it makes a case fail if that
    // row appears.
    EXPECT_EQ(c.expected, DetailRows(drive, {"ATTR_NAME_DRIVE_TYPE", "STR_ASSOCIATED_ARRAY", "ATTR_NAME_DRIVE_EXPOSED_TO_OS",
                                             "ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_NAME_NATIVE_BLOCK_SIZE",
                                             "ATTR_NAME_FIRMWARE_REVISION", "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"}))
        << n;
  }
}

// The carrier's authentication rows by its status, and the device path:
// the controller first (an empty name where it lacks its slot and name),
// then a data drive's first array alone, even when it is a spare too.
TEST_F(DrivePageRulesTest, AuthenticationRowsAndTheDevicePath) {
  // Needed for the carrier section to exist at all; without it the page has four sections and the
  // path is at index 2.
  SALGlobals.m_deviceManager.m_masterDevice =
      Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c",
           {{"ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT", "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE"}});
  // Each case carries both versions, so where they are missing from the rows it is the status that
  // hides them: they show with OK, not with a missing status or NOT_SUPPORTED.
  const Attributes versions = {{"ATTR_NAME_CARRIER_APPLICATION_VERSION", "1.2"}, {"ATTR_NAME_CARRIER_BOOTLOADER_VERSION", "0.9"}};
  struct Case {
    const char* status;  // nullptr: the drive carries none
    const char* rows;
  };
  // A drive without a status is reported as failed, not as unknown.
  const Case cases[] = {
      {nullptr, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS = ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL\n"},
      {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK",
       "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS = ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK\n"
       "ATTR_NAME_CARRIER_APPLICATION_VERSION = 1.2\nATTR_NAME_CARRIER_BOOTLOADER_VERSION = 0.9\n"},
      {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_SUPPORTED",
       "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS = ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_SUPPORTED\n"},
  };
  for (const Case& c : cases) {
    Attributes attributes = versions;
    if (c.status != nullptr) attributes.push_back({"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", c.status});
    const DevicePropertySections page = GetPhysicalDriveDetails(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d", attributes), 3);
    ASSERT_EQ(5u, page.size());
    EXPECT_EQ(std::string("[STR_PHYSICAL_DRIVE_AUTHENTICATION]\n") + c.rows, PageText(OnlySection(page[2])));
  }

  const Handle data = Make("ATTR_VALUE_TYPE_ARRAY", "a", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
  const Handle spared = Make("ATTR_VALUE_TYPE_ARRAY", "b", {{"ATTR_NAME_ARRAY_LABEL", "B"}});
  const Handle both = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "both");
  Associate(both, "ASSOCIATION_DATA_DRIVE", {data});
  Associate(both, "ASSOCIATION_SPARE_DRIVE", {spared});
  // The first key is the controller's empty name, a bar and its id. Array B, known through the
  // spare association, must not appear.
  EXPECT_EQ("[STR_DEVICE_PATH]\n|TN:c = \nSTR_ARRAY_NAME|A|0|TN:a = \n", PageText(OnlySection(GetPhysicalDriveDetails(both, 3)[3])));
}

TEST_F(DrivePageRulesTest, WithoutAMasterDeviceNoControllerRows) {
  // The drive is encrypted, but with no master device to say that encryption is supported its row
  // stays out.
  const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "m", {{"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"}});
  const DevicePropertySections page = GetPhysicalDriveDetails(drive, 3);
  EXPECT_EQ((std::vector<std::string>{"L0", "STR_PHYSICAL_DRIVE_DETAILS", "STR_DEVICE_PATH", "STR_LESS_INFO"}),
            SectionNames(page));
  EXPECT_EQ("(none)", RowOf(page, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"));
  // The path section itself remains, without rows.
  EXPECT_EQ(0u, page[2].second.size());
  EXPECT_EQ(1u, page[3].second.size()) << "no status: the size row alone";
}

TEST_F(DrivePageRulesTest, EraseConfirmationNamesAndActiveSpare) {
  // 976,773,168 blocks of 512 bytes are 500,107,862,016 bytes, shown as 500 GB.
  const Attributes located = {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"},
                              {"ATTR_NAME_TOTAL_BLOCKS", "976773168"}, {"ATTR_NAME_INTERFACE", "SAS"}};
  struct Case {
    const char* estimate;  // nullptr: no estimate
    const char* pattern;
    const char* expected;
  };
  // The estimate is split into hours and minutes by 60: 135 gives 2 and 15, 59 gives 0 and 59,
  // -135 gives -2 and -15. The plain name is used when the estimate is missing, 0 or not a number,
  // and for the crypto scramble pattern, which has no timed text even with an estimate of 135.
  const Case cases[] = {
      {"135", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
       "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|2|15"},
      {"90", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
       "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|1|30"},
      {"0", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", "STR_PDRIVE_NAME|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
      // Any estimate but 0 is told, divided with truncation toward zero.
      {"-135", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
       "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|-2|-15"},
      {"x", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", "STR_PDRIVE_NAME|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
      {"59", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
       "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|0|59"},
      {"135", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE", "STR_PDRIVE_NAME|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
      {nullptr, "ATTR_VALUE_ERASE_PATTERN_OVERWRITE", "STR_PDRIVE_NAME|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Attributes attributes = located;
    if (c.estimate != nullptr) attributes.push_back({"ATTR_NAME_SANITIZE_ESTIMATED_TIME", c.estimate});
    const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "n" + std::to_string(n++), attributes);
    EXPECT_EQ(c.expected, GetPhysicalDriveSanitizeDisplayName(drive, c.pattern)) << n;
  }
  const Handle unplaced = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "k", {{"ATTR_NAME_INTERFACE", "SAS"}});
  EXPECT_EQ("STR_PDRIVE_NAME|???|SAS|[]", GetPhysicalDriveSanitizeDisplayName(unplaced, "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"));

  const Handle spare = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "spare", located);
  const Handle data = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "data", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
  Associate(data, "ASSOCIATION_ACTIVE_SPARE", {spare});
  // The text is the spare's display name, a bar and its id.
  EXPECT_EQ("STR_PDRIVE_NAME|500 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|TN:spare", GetActiveSpareText(data));
  // Takes what follows the last bar of the row, which has to be the spare's id; the name before it
  // is checked above on the function itself.
  EXPECT_EQ("TN:spare", RowOf(GetPhysicalDriveDetails(data, 3), "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_MAPPED_SPARE_DRIVE")
                            .substr(RowOf(GetPhysicalDriveDetails(data, 3), "STR_PHYSICAL_DRIVE_DETAILS",
                                          "GUI_NAME_MAPPED_SPARE_DRIVE").rfind('|') + 1));
  const Handle unspared = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "e", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
  EXPECT_EQ("", GetActiveSpareText(unspared));
  // The association is followed from the data drive to its spare and not back, so asking the spare
  // itself gives nothing.
  EXPECT_EQ("", GetActiveSpareText(spare));
}

TEST_F(DrivePageRulesTest, LocationTexts) {
  struct Case {
    Attributes attributes;
    const char* bay;
    const char* location;
  };
  // The bay text depends on the bay alone. The location needs a known port and a box attribute.
  // Box "0" or unknown counts as no box and switches to a NOBOX text, while a missing box
  // attribute empties the location. Without a bay, box 2 still gives the port-box-bay text, with
  // its last part empty.
  const Case cases[] = {
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}, "STR_BAY_NUMBER|3", "STR_PORT_BOX_BAY|1I|1|3"},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "3"}}, "STR_BAY_NUMBER|3", "STR_PORT_NOBOX_BAY|1I|3"},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"}}, "", "STR_PORT_NOBOX_NOBAY|1I"},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}}, "", "STR_PORT_BOX_BAY|1I|2|"},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "3"}}, "STR_BAY_NUMBER|3", ""},
      {{{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"}, {"ATTR_NAME_BOX", "1"}}, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "l" + std::to_string(n++), c.attributes);
    EXPECT_EQ(c.bay, GetPhysicalDriveBayText(drive)) << n;
    EXPECT_EQ(c.location, GetPhysicalDriveLocationText(drive)) << n;
  }
}

// The holder of a drive: its parent, or the parent of a drive cage it
// sits in; the device itself when it has no parent.
TEST_F(DrivePageRulesTest, HolderIdSkipsOneDriveCageWithAParent) {
  const Handle root = Make("ATTR_VALUE_TYPE_ROOT", "root");
  const Handle controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  const Handle enclosure = SalTest::Add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e");
  const Handle cage = SalTest::Add(enclosure, "ATTR_VALUE_TYPE_DRIVE_CAGE", "cage");
  const Handle inner = SalTest::Add(cage, "ATTR_VALUE_TYPE_DRIVE_CAGE", "inner");
  struct Case {
    Handle drive;
    const char* holder;
  };
  // The caged drive sits in cage, whose parent e is the holder. The deep one sits in inner, whose
  // parent is cage, so the answer is TN:cage although that is itself a cage. A drive with no
  // parent is its own holder.
  const Case cases[] = {
      {SalTest::Add(cage, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "caged"), "TN:e"},
      {SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "direct"), "TN:c"},
      {Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "alone"), "TN:alone"},
      // One cage is skipped, never two.
      {SalTest::Add(inner, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "deep"), "TN:cage"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.holder, GetDriveHolderId(c.drive)) << c.drive->GetUniqueId();
}

TEST_F(DrivePageRulesTest, PortIdByAssociationThenByExactName) {
  const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  // Ports "2I " and "2i" are added before the exact "2I", so a search that trimmed blanks or
  // ignored case could stop at the wrong one.
  const Handle blank = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "blank");
  blank->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "2I "));
  const Handle lower = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "lower");
  lower->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "2i"));
  const Handle port = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "2I");
  port->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "2I"));
  const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d", {{"ATTR_NAME_PORT", "2I"}});
  EXPECT_EQ("STR_UNKNOWN", GetPhysicalDrivePortId(drive)) << "no master device, no search";
  // The name search runs below the master device, so from here on it can find ports.
  SALGlobals.m_deviceManager.m_masterDevice = controller;
  EXPECT_EQ("TN:2I", GetPhysicalDrivePortId(drive));
  const Handle other = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "o", {{"ATTR_NAME_PORT", "3I"}});
  EXPECT_EQ("STR_UNKNOWN", GetPhysicalDrivePortId(other));
  // Has no port attribute, so the name search can't match; once the association is added, the same
  // drive gets TN:lower.
  const Handle unnamed = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "u");
  EXPECT_EQ("STR_UNKNOWN", GetPhysicalDrivePortId(unnamed));
  Associate(unnamed, "ASSOCIATION_PORT_DEVICE", {lower});
  EXPECT_EQ("TN:lower", GetPhysicalDrivePortId(unnamed));
  // An associated port whose id reads as the unknown text is no answer:
  // the search by name goes on.
  const Handle odd = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "odd");
  odd->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "STR_UNKNOWN"));
  const Handle named = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "n", {{"ATTR_NAME_PORT", "2I"}});
  Associate(named, "ASSOCIATION_PORT_DEVICE", {odd});
  EXPECT_EQ("TN:2I", GetPhysicalDrivePortId(named));
}

}  // namespace
