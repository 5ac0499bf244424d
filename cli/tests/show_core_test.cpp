// The show operation's shared primitives and blocks on small trees: the
// header-once rule, the attribute line, the enclosure heading, the drive
// group headings, the multi-domain paths, the SSD wear-out lines, the
// ssdinfo summary, and the operating-system disk names.
#include <gtest/gtest.h>

#include <string>

#include "cli/show/show_op.h"
#include "cli/targets/display_order.h"
#include "cli/tests/show_test_tree.h"
#include "common/map.h"

namespace {

using ShowTest::Associate;
using ShowTest::Capture;
using ShowTest::Handle;
using ShowTest::Tree;

// Type value for ordinary drives in these trees. The 4K drives further down use a separate type
// value, which puts them in a group of their own.
const char kPhysicalDrive[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

// The show object remembers the last header it returned and answers a repeat with an empty string.
// Callers can therefore ask before every device and print whatever comes back.
TEST(ShowHeaderTest, AHeaderIsPrintedOnceAndNeverInTheConfigurationTree) {
  Capture out;
  CShowOp show = out.Show(false);
  EXPECT_EQ(show.GetDeviceHeader("Corvex C1 in Slot 1"), "Corvex C1 in Slot 1\n");
  EXPECT_EQ(show.GetDeviceHeader("Corvex C1 in Slot 1"), "");
  // An empty header prints nothing and keeps the remembered one.
  EXPECT_EQ(show.GetDeviceHeader(""), "");
  EXPECT_EQ(show.GetLastHeader(), "Corvex C1 in Slot 1");
  EXPECT_EQ(show.GetDeviceHeader("Corvex C2 in Slot 2"), "Corvex C2 in Slot 2\n");
  // Seeding the remembered text has the same effect as having printed it: Slot 1 is now suppressed
  // although the last header returned was the one for Slot 2.
  show.SetLastHeader("Corvex C1 in Slot 1");
  EXPECT_EQ(show.GetDeviceHeader("Corvex C1 in Slot 1"), "");

  // The second flag selects the configuration tree. There the header is neither returned nor
  // remembered, so GetLastHeader stays empty after the call.
  CShowOp config = out.Show(false, true);
  EXPECT_EQ(config.GetDeviceHeader("Corvex C1 in Slot 1"), "");
  EXPECT_EQ(config.GetLastHeader(), "");
}

TEST(ShowHeaderTest, CopiesCarryTheFlagsAndTheRememberedTexts) {
  Capture out;
  // The first flag is detail and the third is the physical view, as the two checks on the copy
  // show. The configuration tree flag between them stays off.
  CShowOp show = out.Show(true, false, true);
  show.SetTarget("B");
  show.SetLastHeader("H");
  show.SetLastEnclosure("E");
  CShowOp copy(show);
  EXPECT_TRUE(copy.IsDetail());
  EXPECT_TRUE(copy.IsPhysicalView());
  EXPECT_EQ(copy.GetTarget(), "B");
  EXPECT_EQ(copy.GetLastHeader(), "H");
  EXPECT_EQ(copy.GetLastEnclosure(), "E");
  // The copy writes to the same capture as its source, so output from a copied show lands in the
  // sequence the test reads.
  copy.Printer().Print("through the copy");
  EXPECT_EQ(out.Take(), "through the copy");
  // A show asks for no operation.
  Common::shared_ptr<Core::DeviceOperation> operation;
  // The temporary Tree lives until the end of this full expression, which keeps the tree alive for
  // the duration of the call. Perform returns false and leaves the operation pointer null.
  EXPECT_FALSE(copy.Perform(Tree().controller, operation));
  EXPECT_FALSE(operation);
}

TEST(ShowAttributeLineTest, IndentLabelItemsSuffixAndWidth) {
  Tree tree;
  // Each value exercises one rule of the line printer: outer blanks are trimmed, a value of
  // nothing but blanks counts as absent, "*-*" separates the items of a list, and control
  // characters are replaced. In the last value the '[' also ends the hex escape, which would
  // otherwise take in any hex digit that followed.
  Handle drive = tree.Add(tree.controller, "D", kPhysicalDrive,
                          {{"ATTR_NAME_SERIAL_NUMBER", "  SN1  "},
                           {"ATTR_NAME_BLANK", "   "},
                           {"ATTR_NAME_POINTS", "/a*-*/b"},
                           {"ATTR_NAME_NOISY", "A\x1b[2JB\x7f"}});
  Capture out;
  CShowOp show = out.Show(false);
  struct Case {
    const char* attribute;
    const char* label;
    const char* suffix;
    // Indent depth in steps of three blanks: level 1 gives three and level 2 gives six.
    int level;
    // Minimum length of the printed piece, with 0 for no padding. The suffix counts towards it:
    // "S: SN1," is 7 characters, so width 20 adds 13 blanks after the comma.
    int width;
    const char* printed;
  } cases[] = {
      {"ATTR_NAME_MISSING", "Missing: ", "\n", 3, 0, ""},
      {"ATTR_NAME_BLANK", "Blank: ", "\n", 3, 0, ""},
      {"ATTR_NAME_SERIAL_NUMBER", "Serial Number: ", "\n", 0, 0, "Serial Number: SN1\n"},
      {"ATTR_NAME_SERIAL_NUMBER", "S: ", "\n", 2, 0, "      S: SN1\n"},
      {"ATTR_NAME_POINTS", "P: ", "\n", 1, 0, "   P: /a\n   P: /b\n"},
      {"ATTR_NAME_SERIAL_NUMBER", "S: ", ",", 0, 20, "S: SN1,             "},
      {"ATTR_NAME_NOISY", "", "", 0, 0, "A?[2JB?"},
  };
  for (const Case& c : cases) {
    show.PrintAttributeLine(drive, c.attribute, c.label, c.suffix, c.level, c.width);
    // Take hands over the text and empties the capture, so each case is compared with its own
    // output alone.
    EXPECT_EQ(out.Take(), c.printed) << c.attribute << " at level " << c.level;
  }
  out.Printer().SetEnabled(false);
  show.Printer().SetEnabled(false);
  // The serial number is present and would give "S: SN1" with printing on, so the empty result
  // comes from the disabled printer and not from the attribute.
  show.PrintAttributeLine(drive, "ATTR_NAME_SERIAL_NUMBER", "S: ", "\n", 0, 0);
  EXPECT_EQ(out.Take(), "");
}

TEST(ShowEnclosureHeadingTest, TheSameEnclosureTwiceInARowIsHeadedOnce) {
  Tree tree;
  // The heading is built from these values: the internal location becomes "Internal Drive Cage",
  // port and box follow, and the OK status becomes the closing "OK".
  Handle cage = tree.Add(tree.controller, "E1", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                         {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
                          {"ATTR_NAME_PORT", "1I"},
                          {"ATTR_NAME_BOX", "1"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
  Handle first = tree.Add(cage, "D1", kPhysicalDrive);
  Handle second = tree.Add(cage, "D2", kPhysicalDrive);
  // With a product ID and no location, the product ID names the enclosure. There is no status here
  // on purpose: anything not known to be OK is headed "Not OK: Check device status detail".
  Handle other = tree.Add(tree.controller, "E2", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                          {{"ATTR_NAME_PRODUCT_ID", "JBOD 12"}, {"ATTR_NAME_SERIAL_NUMBER", "S"},
                           {"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}});
  Handle third = tree.Add(other, "D3", kPhysicalDrive);
  Capture out;
  CShowOp show = out.Show(false);
  // The call receives a drive, and the heading describes the enclosure above it. D2 sits in the
  // same cage as D1, so the next call returns nothing.
  EXPECT_EQ(show.GetEnclosureHeader(first), "\n   Internal Drive Cage at Port 1I, Box 1, OK\n\n");
  EXPECT_EQ(show.GetEnclosureHeader(second), "");
  EXPECT_EQ(show.GetEnclosureHeader(third), "\n   JBOD 12 at Port 2E, Box 1, Not OK: Check device status detail\n\n");
  // Forgetting the enclosure makes the heading due again for the same drive, which shows that the
  // suppression rests on this remembered text.
  show.SetLastEnclosure("");
  EXPECT_EQ(show.GetEnclosureHeader(third), "\n   JBOD 12 at Port 2E, Box 1, Not OK: Check device status detail\n\n");
}

// ---- Drive group headings -------------------------------------------------

class ShowGroupHeadingTest : public ::testing::Test {
 protected:
  // Arrays hang directly under the controller. The extra attributes are set after the number and
  // label, so a test can add a status or an array type without repeating the basics.
  Handle Array(const std::string& id, const std::string& number, const std::string& label,
               const ShowTest::Attributes& more = {}) {
    Handle array = tree.Add(tree.controller, id, "ATTR_VALUE_TYPE_ARRAY",
                            {{"ATTR_NAME_ARRAY_NUMBER", number}, {"ATTR_NAME_ARRAY_LABEL", label}});
    for (const auto& [name, value] : more) array->SetAttribute(Core::Attribute(name, value));
    return array;
  }
  // The drive's parent is the controller, never an array. Its group has to come from the drive
  // type or from associations that a test adds.
  Handle Drive(const std::string& id, const std::string& driveType) {
    return tree.Add(tree.controller, id, kPhysicalDrive, {{"ATTR_NAME_DRIVE_TYPE", driveType}});
  }
  // Links drive and array in both directions, so either one can be reached from the other. The
  // drive type alone would not tell which array the drive belongs to.
  Handle DataDrive(const std::string& id, const Handle& array) {
    Handle drive = Drive(id, "ATTR_VALUE_DRIVE_TYPE_DATA");
    Associate(drive, "ASSOCIATION_DATA_DRIVE", array);
    Associate(array, "ASSOCIATION_DATA_DRIVE", drive);
    return drive;
  }
  // The show is taken by reference because the last group is remembered inside it. A copy would
  // lose that memory after each call, and repeated headings would never be suppressed.
  std::string Heading(CShowOp& show, Handle device) { return show.GetConfigGroupHeading(device); }

  // The test framework builds a new fixture for each test, so devices and captured text do not
  // carry over from one test to the next.
  Tree tree;
  Capture out;
};

TEST_F(ShowGroupHeadingTest, RunsOfUnassignedDrivesAndArraysShareOneHeading) {
  Handle a = Array("A", "0", "A");
  Handle b = Array("B", "1", "B");
  CShowOp show = out.Show(false);
  EXPECT_EQ(Heading(show, Drive("U1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")), "\n   unassigned\n\n");
  EXPECT_EQ(Heading(show, Drive("U2", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")), "");
  EXPECT_EQ(Heading(show, DataDrive("A1", a)), "\n   array A\n\n");
  EXPECT_EQ(Heading(show, DataDrive("A2", a)), "");
  EXPECT_EQ(Heading(show, DataDrive("B1", b)), "\n   array B\n\n");
  // Only the latest group is remembered, not every group seen: after array B, another drive of
  // array A brings the array A heading back. Callers must pass devices already sorted by group to
  // get one heading per group.
  EXPECT_EQ(Heading(show, DataDrive("A3", a)), "\n   array A\n\n");
  // A logical drive finds its array through its parent.
  Handle logical = tree.Add(b, "L", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  // The previous heading was array A, so array B is due again. The logical drive has no data drive
  // association; its parent link to the array is enough.
  EXPECT_EQ(Heading(show, logical), "\n   array B\n\n");
  // A tape drive belongs to no group.
  EXPECT_EQ(Heading(show, tree.Add(tree.controller, "T", "ATTR_VALUE_TYPE_TAPE_DRIVE")), "");
}

TEST_F(ShowGroupHeadingTest, TheConfigurationTreeHeadsOnlyTheGroupsOutsideArrays) {
  Handle a = Array("A", "0", "A");
  CShowOp show = out.Show(false, true);
  // Drives inside an array get no heading in the configuration tree, while the unassigned drive
  // below still gets one from the same show object.
  EXPECT_EQ(Heading(show, DataDrive("A1", a)), "");
  EXPECT_EQ(Heading(show, Drive("U1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")), "\n   unassigned\n\n");
}

TEST_F(ShowGroupHeadingTest, HbaPendingAndFourKGroups) {
  CShowOp show = out.Show(false);
  EXPECT_EQ(Heading(show, Drive("P1", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING")), "\n   Pending HBA Drives\n\n");
  // This drive differs from the others in its device type as well as its drive type.
  Handle fourK = tree.Add(tree.controller, "K1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
                          {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_4KN"}});
  // The blank before the line breaks is part of the expected text and must survive any change to
  // the heading.
  EXPECT_EQ(Heading(show, fourK), "\n   4K Blocksize Physical Drive \n\n");
  // K2 carries no drive type attribute, yet it adds no second heading after K1.
  EXPECT_EQ(Heading(show, tree.Add(tree.controller, "K2", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")), "");

  // A port in HBA mode makes its drives HBA drives; a mixed port does not.
  Handle hbaPort = tree.Add(tree.controller, "PORT1", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
  Handle mixedPort = tree.Add(tree.controller, "PORT2", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}});
  // Both drives are marked unassigned, so the difference in their headings comes from the mode of
  // the associated port alone.
  Handle onHba = Drive("H1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  Associate(onHba, "ASSOCIATION_PORT_DEVICE", hbaPort);
  Handle onMixed = Drive("M1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  Associate(onMixed, "ASSOCIATION_PORT_DEVICE", mixedPort);
  EXPECT_EQ(Heading(show, onHba), "\n   HBA Drives\n\n");
  // What is remembered is the drive type value of the group, not the heading text. H1 is stored as
  // an HBA drive although its own attribute says unassigned.
  EXPECT_EQ(show.GetLastConfigGroup(), "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
  EXPECT_EQ(Heading(show, onMixed), "\n   unassigned\n\n");

  // A controller in HBA mode: every drive outside arrays is an HBA drive.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"));
  // M1 left the unassigned group as the last one, so the HBA heading is due again here, and H3
  // then falls under it silently.
  EXPECT_EQ(Heading(show, Drive("H2", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE")), "\n   HBA Drives\n\n");
  EXPECT_EQ(Heading(show, Drive("H3", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE")), "");
}

TEST_F(ShowGroupHeadingTest, ArrayHeadingsTellCacheArraysFailuresAndNotices) {
  // The cache type changes the wording in front of the array label, and the failed status adds
  // "(Failed)" behind it.
  Handle cache = Array("B", "1", "B",
                       {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
  Handle gaps = Array("C", "2", "C", {{"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"}});
  // An initializing logical drive is reported through the array's status, but it yields a notice
  // below the heading instead of a mark on the heading line.
  Handle rpi = Array("D", "3", "D", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}});
  CShowOp show = out.Show(false);
  EXPECT_EQ(Heading(show, DataDrive("B1", cache)), "\n   Zephcache array B (Failed)\n\n");
  // The notice is part of the returned heading, so it is suppressed together with the heading for
  // further drives of the same array. Line breaks and the blank after "free" are compared exactly.
  EXPECT_EQ(Heading(show, DataDrive("C1", gaps)),
            "\n   array C\n\n"
            "This array contains unclaimed free space. The space is located before or\n"
            "between logical drives and cannot be used until it is consolidated at the end\n"
            "of the array.  This condition does not affect the reliability or performance of\n"
            "existing logical drives in the array controller. Some array and logical drive\n"
            "operations will be unavailable until the space is consolidated and reclaimed.\n"
            "Use the \"modify consolidatespace\" command on the array to consolidate the free \n"
            "space in the array.\n\n");
  EXPECT_EQ(Heading(show, DataDrive("D1", rpi)),
            "\n   array D\n\n"
            "This array contains a logical drive that is undergoing rapid parity\n"
            "initialization. Most operations on this array will not be available until the\n"
            "parity initialization process completes.\n\n");
}

TEST_F(ShowGroupHeadingTest, ASharedSpareGoesUnderTheArrayNamedByTheTarget) {
  Handle a = Array("A", "0", "A");
  Handle b = Array("B", "1", "B");
  // The spare points to both arrays, which makes its group ambiguous. The order of the two
  // associations below matters for the expected headings.
  Handle spare = Drive("S", "ATTR_VALUE_DRIVE_TYPE_SPARE");
  Associate(spare, "ASSOCIATION_SPARE_DRIVE", a);
  Associate(spare, "ASSOCIATION_SPARE_DRIVE", b);
  // Listed once under each array, in the order the display order hands
  // them out.
  ClearSortKeyLists();
  CShowOp first = out.Show(false);
  // Asking twice for the same spare gives A and then B, because the first call uses up the place
  // under array A. That record is kept outside the show object, which is why it is cleared before
  // each half of the test.
  EXPECT_EQ(Heading(first, spare), "\n   array A\n\n");
  EXPECT_EQ(Heading(first, spare), "\n   array B\n\n");
  // Without this reset the calls above would still count, and the targeted show would not start
  // from a fresh order.
  ClearSortKeyLists();
  CShowOp targeted = out.Show(false);
  // With no target the first answer after a reset is array A. Naming B as the target makes B the
  // first answer.
  targeted.SetTarget("B");
  EXPECT_EQ(Heading(targeted, spare), "\n   array B\n\n");
}

// ---- Multi-domain paths ---------------------------------------------------

Core::AttributeValue PathRecord(const std::string& port, const std::string& box, const std::string& bay,
                                const std::string& status, const std::string& active) {
  // An empty argument leaves its key out instead of storing an empty value. PathRecord("1I", "",
  // "3", "", "") therefore holds a port and a bay and nothing else.
  Common::map<std::string, Core::AttributeValue> record;
  if (!port.empty()) record["ATTR_NAME_PORT"] = Core::AttributeValue(port);
  if (!box.empty()) record["ATTR_NAME_BOX"] = Core::AttributeValue(box);
  if (!bay.empty()) record["ATTR_NAME_BAY"] = Core::AttributeValue(bay);
  if (!status.empty()) record["ATTR_NAME_MULTI_DOMAIN_STATUS"] = Core::AttributeValue(status);
  if (!active.empty()) record["ATTR_NAME_IS_PATH_ACTIVE"] = Core::AttributeValue(active);
  return Core::AttributeValue::Of(record);
}

std::string Paths(const Common::list<Core::AttributeValue>& paths) {
  Tree tree;
  Handle drive = tree.Add(tree.controller, "D", kPhysicalDrive);
  // The whole list goes into one attribute as a structured value, not as text joined by
  // separators.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue::Of(paths)));
  Capture out;
  CShowOp show = out.Show(true);
  show.PrintMultiDomainPaths(drive);
  return out.Take();
}

TEST(ShowMultiDomainPathsTest, ActiveAndRedundantPathsWithTheFailureMark) {
  Common::list<Core::AttributeValue> paths;
  paths.push_back(PathRecord("1I", "1", "3", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"));
  paths.push_back(PathRecord("2I", "1", "3", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"));
  // The active flag decides the section and the status decides the mark: an OK status adds
  // nothing, while a path failure appends its text after the bay.
  EXPECT_EQ(Paths(paths),
            "         Active Path:\n"
            "            Port: 1I Box: 1 Bay: 3 \n"
            "         Redundant Path(s):\n"
            "            Port: 2I Box: 1 Bay: 3  -  Path Failure\n");
}

TEST(ShowMultiDomainPathsTest, OneKindOfPathPiecesLeftOutAndOddElements) {
  Common::list<Core::AttributeValue> none;
  // An empty list prints no section headings either.
  EXPECT_EQ(Paths(none), "");
  {
    Tree tree;
    Handle drive = tree.Add(tree.controller, "D", kPhysicalDrive, {{"ATTR_NAME_MULTI_DOMAIN_PATHS", "text"}});
    Capture out;
    CShowOp show = out.Show(true);
    // Two inputs share one check: a plain text value where a list is expected, and below it a
    // drive without the attribute. Both must print nothing.
    show.PrintMultiDomainPaths(drive);
    show.PrintMultiDomainPaths(tree.Add(tree.controller, "E", kPhysicalDrive));
    EXPECT_EQ(out.Take(), "");
  }
  Common::list<Core::AttributeValue> redundant;
  // No active flag is given, so the path counts as redundant. The missing box drops out together
  // with its label.
  redundant.push_back(PathRecord("1I", "", "3", "", ""));
  redundant.push_back(Core::AttributeValue("not a record"));
  // The element that is not a record still takes a line holding just the indent, and no "Active
  // Path:" heading appears because no path is active.
  EXPECT_EQ(Paths(redundant),
            "         Redundant Path(s):\n"
            "            Port: 1I Bay: 3 \n"
            "            \n");
  Common::list<Core::AttributeValue> active;
  active.push_back(PathRecord("1I", "1", "1", "", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"));
  active.push_back(PathRecord("2I", "1", "1", "", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"));
  EXPECT_EQ(Paths(active),
            "         Active Path:\n"
            "            Port: 1I Box: 1 Bay: 1 \n"
            "            Port: 2I Box: 1 Bay: 1 \n");
}

// ---- SSD wear-out and summary ---------------------------------------------

std::string Wear(const ShowTest::Attributes& attributes) {
  // Each call builds a new drive from the given attributes alone, so a line in the result can be
  // traced to the attributes in that call.
  Tree tree;
  Handle drive = tree.Add(tree.controller, "D", kPhysicalDrive, attributes);
  Capture out;
  CShowOp show = out.Show(true);
  show.PrintSSDWearInfo(drive);
  return out.Take();
}

TEST(ShowSSDWearTest, HardDisksAndSSDsWithoutAGauge) {
  // The SAS value without the SSD ending marks a hard disk. It prints nothing even though the
  // extended information is reported as supported.
  EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                  {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}}),
            "");
  EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}}),
            "         SSD Smart Trip Wearout: Not Supported\n");
  // Without the supported flag the result is the single "Not Supported" line, and even an active
  // read-only warning is left out.
  EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
                  {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"}}),
            "         SSD Smart Trip Wearout: Not Supported\n");
}

TEST(ShowSSDWearTest, GaugeLinesAndMessagesInOrder) {
  // Usage remaining is 100 minus the utilization, with two decimals: 100 - 3.5 gives 96.50. The
  // smart trip flag produces two lines, the "True" line and the status message.
  EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"},
                  {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
                  {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "3.5"},
                  {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "1200"},
                  {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "40"},
                  {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
                  {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
                  {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"},
                  {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}}),
            "         Usage remaining: 96.50%\n"
            "         Power On Hours: 1200\n"
            "         Estimated Life Remaining based on workload to date: 40 days\n"
            "         SSD Smart Trip Wearout: True\n"
            "         SSD Status Message: SSD is approaching the maximum usage limit for writes (wear out) and "
            "should be replaced immediately.\n"
            "         SSD has less than an estimated 56 days of life remaining before wearout and should be "
            "replaced as soon as possible.\n"
            "         SSD has less than 2% life remaining before wearout.\n"
            "         The TelvarSSD Wear Gauge log is full. Wear gauge parameters are not available.\n");
  // A utilization that is not a number counts as nothing used, hence 100.00%. Hours, days and the
  // smart trip line vanish with their attributes, and the read-only warning set to FALSE adds no
  // message.
  EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
                  {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
                  {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "worn"},
                  {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"},
                  {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
                   "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE"},
                  {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
                   "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"},
                  {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE"}}),
            "         Usage remaining: 100.00%\n"
            "         SSD has less than 5% life remaining before wearout.\n"
            "         NVMe SSD - temperature exceeded critical threshold.\n"
            "         NVMe SSD - volatile memory backup device failed.\n");
  // Past its rated endurance a drive has nothing remaining, not a negative share.
  for (const char* used : {"105", "120.25", "100"}) {
    // The remainder is held at zero: 105 would give -5 and 120.25 would give -20.25, and both
    // print 0.00%, as does the exact limit of 100.
    EXPECT_EQ(Wear({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                    {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
                    {"ATTR_NAME_EXINFO_SSD_UTILIZATION", used}}),
              "         Usage remaining: 0.00%\n")
        << used;
  }
}

TEST(ShowSSDSummaryTest, CountersArePrintedThenCleared) {
  Capture out;
  CShowOp show = out.Show(false);
  // The counters are static members shared by all show objects, so a new CShowOp does not start
  // them at zero. Printing the summary is what resets them.
  CShowOp::m_numSSDWearout_summary = 1;
  CShowOp::m_numSSDs_summary = 3;
  CShowOp::m_totalSSDSATA_summary = 1;
  CShowOp::m_totalSSDSAS_summary = 2;
  CShowOp::m_totalSSDNVMe_summary = 4;  // shown only with drives outside the family
  show.PrintSSDInfoSummary();
  EXPECT_EQ(out.Take(),
            "   Total Solid State Drives with Wearout Status: 1\n"
            "   Total Corvex Solid State Drives: 3\n"
            "   Total Solid State SATA Drives: 1\n"
            "   Total Solid State SAS Drives: 2\n"
            "   Total Solid State Drives: 3\n"
            "\n");
  // The other counters are deliberately not set again: the zeros expected for them below prove
  // that the first summary cleared them. A non-zero count here also brings in the NVMe line, which
  // the first summary left out despite a count of 4.
  CShowOp::m_totalNonCXSSDs_summary = 2;
  CShowOp::m_totalSSDNVMe_summary = 2;
  show.PrintSSDInfoSummary();
  EXPECT_EQ(out.Take(),
            "   Total Solid State Drives with Wearout Status: 0\n"
            "   Total Corvex Solid State Drives: 0\n"
            "   Total Non Corvex Solid State Drives: 2\n"
            "   Total Solid State NVMe Drives: 2\n"
            "   Total Solid State SATA Drives: 0\n"
            "   Total Solid State SAS Drives: 0\n"
            "   Total Solid State Drives: 0\n"
            "\n");
  // A third summary without the outside-family line shows that its counter was cleared as well.
  show.PrintSSDInfoSummary();
  EXPECT_EQ(out.Take().find("Non Corvex"), std::string::npos);
}

// ---- Operating-system disks -----------------------------------------------

class ShowOSDiskTest : public ::testing::Test {
 protected:
  // The volume's parent is the tree root, not the drive; the association is what ties them
  // together. The counter gives each volume its own ID within the test.
  Handle Volume(const ShowTest::Attributes& attributes) {
    Handle volume = tree.Add(tree.root, ShowTest::Id("V", ++m_volumes), "ATTR_VALUE_TYPE_STORAGE_VOLUME", attributes);
    Associate(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE", volume);
    return volume;
  }
  // Extents are children of their volume, so the partitions are found by going from the drive to
  // the volume and then down.
  Handle Extent(const Handle& volume, const ShowTest::Attributes& attributes) {
    return tree.Add(volume, ShowTest::Id("X", ++m_extents), "ATTR_VALUE_TYPE_DISK_EXTENT", attributes);
  }
  std::string Print() {
    // Level 3 matches the nine blanks of the prefix at three blanks per level.
    int level = 3;
    show.PrintOSDiskInfo(drive, level, "         ");
    return out.Take();
  }

  Tree tree;
  // Members are initialized in declaration order, so the tree must stay above the drive that is
  // added to it.
  Handle drive = tree.Add(tree.controller, "D", kPhysicalDrive);
  Capture out;
  // Needs the capture declared above it: the show is created from the capture and, by reverse
  // order of destruction, is gone before it.
  CShowOp show = out.Show(true);
  int m_volumes = 0;
  int m_extents = 0;
};

TEST_F(ShowOSDiskTest, NoVolumeNoLines) { EXPECT_EQ(Print(), ""); }

TEST_F(ShowOSDiskTest, DiskNameLineTakesThePiecesThatArePresent) {
  // A volume with no extents still gets a mount point line, with "None" in place of a list.
  Volume({{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"}});
  EXPECT_EQ(Print(), "         Disk Name: /dev/sda \n         Mount Points: None\n");
  // Detaches the first volume so that the next output describes /dev/sdb alone. The old volume
  // stays in the tree but is no longer reached from the drive.
  drive->RemoveAssociation(drive->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
  Volume({{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdb"},
          {"ATTR_NAME_VOLUME_DISK_ID", "1"},
          {"ATTR_NAME_VOLUME_TARGET_ID", "0"},
          {"ATTR_NAME_VOLUME_LUN_ID", "2"}});
  EXPECT_EQ(Print(), "         Disk Name: /dev/sdb (Disk 1) Target: 0,Lun: 2)\n         Mount Points: None\n");
}

TEST_F(ShowOSDiskTest, MountPointsOfEveryPartition) {
  Handle volume = Volume({{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdc"},
                          {"ATTR_NAME_VOLUME_DISK_ID", "2"},
                          {"ATTR_NAME_VOLUME_BUS_ID", "0"},
                          {"ATTR_NAME_VOLUME_TARGET_ID", "1"},
                          {"ATTR_NAME_VOLUME_LUN_ID", "0"}});
  // Sizes are counts of 512-byte blocks: 2097152 * 512 bytes is 1024 MB. Extent numbers start at 0
  // and are printed from 1, and the two mount points in one value are joined with a comma.
  Extent(volume, {{"ATTR_NAME_DISK_EXTENT_MOUNT_POINT", "/boot*-*/boot/efi"},
                  {"ATTR_NAME_DISK_EXTENT_SIZE", "2097152"},
                  {"ATTR_NAME_DISK_EXTENT_NUMBER", "0"}});
  // Without a mount point the partition is still listed, as "Unknown". Its 41943040 blocks come to
  // 20 GB, printed in GB with one decimal where the smaller partition stays in MB.
  Extent(volume, {{"ATTR_NAME_DISK_EXTENT_SIZE", "41943040"}, {"ATTR_NAME_DISK_EXTENT_NUMBER", "1"}});
  // A child of the volume that is not a disk extent is passed over, even though it carries a mount
  // point; "/no" must not show up in the output.
  tree.Add(volume, "OTHER", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_DISK_EXTENT_MOUNT_POINT", "/no"}});
  EXPECT_EQ(Print(),
            "         Disk Name: /dev/sdc (Disk 2) (Bus: 0,Target: 1,Lun: 0)\n"
            "         Mount Points: /boot, /boot/efi 1024 MB Partition Number 1, Unknown 20.0 GB Partition Number 2\n");
}

}  // namespace
