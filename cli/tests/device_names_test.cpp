// Device names, relations and display order on one small in-memory tree:
// a controller with two arrays (a spare shared by both), logical drives,
// drives in an internal cage, an enclosure SEP, an expander, a port, a
// remote volume and a tape drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/targets/display_order.h"
#include "cli/targets/target.h"
#include "cli/tests/device_tree_fixture.h"
#include "common/output_stream.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Associate;

// Devices here are rediscoverable, with no unique id.
Handle Make(const std::string& id, const std::string& type, const Attributes& attributes = {}) {
  return DeviceTree::Make<TestSchema::Controller>(id, type, attributes);
}

// Sets the association on both sides, because some lookups start at the drive (its array) and
// others at the array (its data drives, its used space). The order of calls matters for a drive
// linked to several arrays: the array linked first is the one it is reported under.
void Link(const Handle& drive, const std::string& name, const Handle& array) {
  Associate(drive, name, array);
  Associate(array, name, drive);
}

// Builds the same tree afresh for each test, so a test may remove attributes or relabel arrays
// without disturbing the next. What outlives the tree is the record of the arrays a spare was
// already placed under, which is why both setup and teardown clear it.
class DeviceNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A record left by an earlier test would make the shared spare start under array B instead of
    // A.
    ClearSortKeyLists();
    m_root = Make("MR", "ATTR_VALUE_TYPE_MOD_ROOT");
    m_controller = Add(m_root, Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                    {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"},
                                     {"ATTR_NAME_MARKETING_NAME", "Corvex C400i"},
                                     {"ATTR_NAME_SLOT", "2"},
                                     {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "SN2"}}));
    // The offset and the free blocks are chosen for the space test: two data drives at offset 1000
    // against 1000 free blocks give two thirds used.
    m_arrayA = Add(m_controller, Make("A", "ATTR_VALUE_TYPE_ARRAY",
                                      {{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_ARRAY_NUMBER", "0"},
                                       {"ATTR_NAME_NEXT_DATA_OFFSET", "1000"}, {"ATTR_NAME_FREE_BLOCKS", "1000"}}));
    m_arrayB = Add(m_controller, Make("B", "ATTR_VALUE_TYPE_ARRAY",
                                      {{"ATTR_NAME_ARRAY_LABEL", "B"}, {"ATTR_NAME_ARRAY_NUMBER", "1"}}));
    // Added before LD1 although its data offset is higher, so a sort that merely kept the tree
    // order would be noticed. Drive numbers count from 0 while names count from 1: number 2 is
    // shown as "logicaldrive 3".
    m_ld3 = Add(m_arrayA, Make("LD3", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                               {{"ATTR_NAME_DRIVE_NUMBER", "2"}, {"ATTR_NAME_DATA_OFFSET", "4096"},
                                {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
    // The failed status is what makes the check that the array's logical drives are OK answer
    // false for array A.
    m_ld1 = Add(m_arrayA, Make("LD1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                               {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_DATA_OFFSET", "512"},
                                {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}));
    // Has a marketing name but no serial number, and so is called "Internal Drive Cage" with its
    // port and box; the Bay12 case further down shows that an internal enclosure with a serial
    // number keeps its own name.
    m_cage = Add(m_controller, Make("CAGE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                    {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
                                     {"ATTR_NAME_MARKETING_NAME", "CAGE-8SFF"},
                                     {"ATTR_NAME_PORT", "1I"},
                                     {"ATTR_NAME_BOX", "1"},
                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
    m_data = Drive("D1", "1I", "1", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_data2 = Drive("D2", "1I", "2", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_spare = Drive("D3", "1I", "3", "ATTR_VALUE_DRIVE_TYPE_SPARE");
    m_unassigned = Drive("D4", "1I", "4", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    // Arrays and physical drives meet through associations alone: the drives are children of the
    // cage, not of the array. The spare is linked to A before B, and the expected keys and
    // relations below depend on that order.
    Link(m_data, "ASSOCIATION_DATA_DRIVE", m_arrayA);
    Link(m_data2, "ASSOCIATION_DATA_DRIVE", m_arrayA);
    Link(m_spare, "ASSOCIATION_SPARE_DRIVE", m_arrayA);
    Link(m_spare, "ASSOCIATION_SPARE_DRIVE", m_arrayB);
    // Carries no drive type and no array link, so the physical view treats it like an unassigned
    // drive.
    m_fourK = Add(m_cage, Make("D5", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
                               {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "5"}}));
    // The product id and the device number end in a blank on purpose; the expected name shows
    // neither blank.
    m_sep = Add(m_cage, Make("SEP", "ATTR_VALUE_TYPE_SEP",
                             {{"ATTR_NAME_VENDOR_ID", "CORVEX"}, {"ATTR_NAME_PRODUCT_ID", "CAGE-8SFF "},
                              {"ATTR_NAME_DEVICE_NUMBER", "250 "}}));
    m_expander = Add(m_controller, Make("EXP", "ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_DEVICE_NUMBER", "252"}}));
    m_port = Add(m_controller, Make("PORT1", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"}}));
    m_remote = Add(m_controller, Make("RV", "ATTR_VALUE_TYPE_REMOTE_VOLUME", {{"ATTR_NAME_VOLUME_NUMBER", "7"}}));
    // Has a box and a bay but no port, so a search by location accepts it and a search by port
    // does not.
    m_tape = Add(m_controller, Make("TAPE", "ATTR_VALUE_TYPE_TAPE_DRIVE",
                                    {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "8"}}));
  }
  void TearDown() override { ClearSortKeyLists(); }

  // Bay and device number are given the same value, and the drive always goes into box 1 of the
  // cage, so it must not be called before the cage exists.
  Handle Drive(const std::string& id, const std::string& port, const std::string& bay, const std::string& role) {
    return Add(m_cage, Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                            {{"ATTR_NAME_PORT", port}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", bay},
                             {"ATTR_NAME_DRIVE_TYPE", role}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                             {"ATTR_NAME_DEVICE_NUMBER", bay}}));
  }

  Handle m_root, m_controller, m_arrayA, m_arrayB, m_ld1, m_ld3, m_cage, m_data, m_data2, m_spare, m_unassigned,
      m_fourK, m_sep, m_expander, m_port, m_remote, m_tape;
};

TEST_F(DeviceNamesTest, EveryKindOfDeviceHasItsName) {
  struct Case {
    Handle device;
    std::string plain;
    std::string padded;
  };
  // Each device is named twice, with pad width 0 and 6. Width 6 fills a part up to five
  // characters, so label A becomes "0000A" and bay 1 becomes "00001", which lets names be compared
  // as text in number order. Names of controllers, enclosures, SEPs and expanders ignore the
  // width. Kinds without a name form of their own, such as the port and the tape drive, show their
  // id.
  const std::vector<Case> cases = {
      {m_controller, "Corvex C400i in Slot 2", "Corvex C400i in Slot 2"},
      {m_arrayA, "array A", "array 0000A"},
      {m_ld3, "logicaldrive 3", "logicaldrive 00003"},
      {m_remote, "TC:RV", "TC:RV"},  // only the logical-drive name itself counts a volume
      {m_data, "physicaldrive 1I:1:1", "physicaldrive 0001I:00001:00001"},
      {m_fourK, "4K Blocksize Physical Drive 1I:1:5", "4K Blocksize Physical Drive 0001I:00001:00005"},
      {m_cage, "Internal Drive Cage at Port 1I, Box 1", "Internal Drive Cage at Port 1I, Box 1"},
      {m_sep, "Enclosure SEP (Vendor ID CORVEX, Model CAGE-8SFF) 250", "Enclosure SEP (Vendor ID CORVEX, Model CAGE-8SFF) 250"},
      {m_expander, "Expander 252", "Expander 252"},
      {m_port, "TC:PORT1", "TC:PORT1"},
      {m_tape, "TC:TAPE", "TC:TAPE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(GetDeviceTypeText(c.device, 0), c.plain);
    EXPECT_EQ(GetDeviceTypeText(c.device, 6), c.padded);
  }
  // A remote volume's number is shown as it stands, without the one that is added to a logical
  // drive's number.
  EXPECT_EQ(GetLogicalDriveDisplayName(m_remote, 0), "logicaldrive 7");
  // A logical drive reaches its array as its parent. A data drive is tied to its array by an
  // association, which this name does not follow, so the next check expects an empty text.
  EXPECT_EQ(GetArrayDisplayName(m_ld1, 0), "array A");
  EXPECT_EQ(GetArrayDisplayName(m_data, 0), "");
  // The last argument decides whether the word "physicaldrive" stands before the location; a
  // device that is no physical drive gives an empty text.
  EXPECT_EQ(GetPhysicalDriveDisplayName(m_data, 0, false), "1I:1:1");
  EXPECT_EQ(GetPhysicalDriveDisplayName(m_arrayA, 0, true), "");
  // The search is not limited to what lies below the start device: D3 sits in the cage, yet it is
  // found when starting from array A.
  EXPECT_EQ(GetPhysicalDriveNameById(m_arrayA, "TC:D3"), "1I:1:3");
  EXPECT_EQ(GetPhysicalDriveNameById(m_controller, "TC:D5"), "");  // a 4K-block drive is never found by id
  EXPECT_EQ(GetPhysicalDriveNameById(m_controller, "nothing"), "");
  // With the flag set the name is indented by three blanks and followed by the status. The start
  // may be a drive, whose enclosure is looked up; an array has none above it and gives an empty
  // text.
  EXPECT_EQ(GetEnclosureDisplayName(m_data, true), "   Internal Drive Cage at Port 1I, Box 1, OK");
  EXPECT_EQ(GetEnclosureDisplayName(m_arrayA, false), "");

  // A drive read only by its bus and target (no box or bay) has no display
  // name either: it falls back to its id, and by id it has no location.
  const Handle unread = Add(m_controller, Make("D9", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                               {{"ATTR_NAME_SCSI_BUS", "1"}, {"ATTR_NAME_SCSI_ID", "7"}}));
  EXPECT_EQ(GetPhysicalDriveDisplayName(unread, 0, true), "");
  EXPECT_EQ(GetDeviceTypeText(unread, 0), "TC:D9");
  EXPECT_EQ(GetPhysicalDriveNameById(m_controller, "TC:D9"), "");

  // Without a bay a drive falls back to its id; with no id, nothing.
  m_data->RemoveAttribute("ATTR_NAME_BAY");
  EXPECT_EQ(GetDeviceTypeText(m_data, 0), "TC:D1");
  // The id is the last fallback, so once it is gone as well the name is empty rather than a
  // placeholder.
  m_data->RemoveAttribute("ATTR_NAME_UNIQUE_ID");
  EXPECT_EQ(GetDeviceTypeText(m_data, 0), "");
}

TEST(DeviceNameFormsTest, EnclosuresAndSepsByWhatTheyCarry) {
  struct Case {
    Attributes attributes;
    std::string plain;
    std::string shown;
  };
  // A port that is present but blank reads "Port Unknown", while a port that is missing drops the
  // whole "at Port" part, as the last row shows. A marketing name that is just the generic words
  // gives way to the product id. Where no status is set, the shown form says "Not OK".
  const std::vector<Case> enclosures = {
      {{{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}}, "Storage Enclosure at Port 2E, Box 1",
       "   Storage Enclosure at Port 2E, Box 1, Not OK: Check device status detail"},
      {{{"ATTR_NAME_PORT", "  "}, {"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "JB1"}},
       "JB1 at Port Unknown", "   JB1 at Port Unknown, Not OK: Check device status detail"},
      // Internal, named, with a serial number: keeps its name.
      {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}, {"ATTR_NAME_MARKETING_NAME", "Bay12"},
        {"ATTR_NAME_SERIAL_NUMBER", "S1"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
       "Bay12", "   Bay12, OK"},
      // A byte outside printable ASCII in the product id shows as '?', as
      // every device text does on the terminal.
      {{{"ATTR_NAME_PRODUCT_ID", "JB\xE9"}}, "JB?", "   JB?, Not OK: Check device status detail"},
  };
  for (const Case& c : enclosures) {
    const Handle enclosure = Make("E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", c.attributes);
    EXPECT_EQ(GetEnclosureDisplayName(enclosure, false), c.plain);
    EXPECT_EQ(GetEnclosureDisplayName(enclosure, true), c.shown);
  }
  // With no marketing name, or the bare word "SEP", the name is put together from vendor, model
  // and number. Missing parts leave their punctuation behind: no number keeps the last blank, no
  // model keeps the comma after the vendor. Any fuller marketing name is returned alone, and an
  // empty one gives an empty name, even with a device number present.
  const std::vector<std::pair<Attributes, std::string>> seps = {
      {{{"ATTR_NAME_DEVICE_NUMBER", "250"}}, "SEP () 250"},
      {{{"ATTR_NAME_MARKETING_NAME", "SEP"}, {"ATTR_NAME_PRODUCT_ID", "M"}}, "SEP (Model M) "},
      {{{"ATTR_NAME_MARKETING_NAME", ""}, {"ATTR_NAME_DEVICE_NUMBER", "250"}}, ""},
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex SEP 2"}}, "Corvex SEP 2"},
      // A name is given back as the device holds it, byte for byte.
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex S\xE9P"}}, "Corvex S\xE9P"},
      {{{"ATTR_NAME_VENDOR_ID", "V\xE9"}, {"ATTR_NAME_DEVICE_NUMBER", "250"}}, "SEP (Vendor ID V\xE9, ) 250"},
  };
  for (const auto& [attributes, name] : seps) {
    EXPECT_EQ(GetSepOrExpanderDisplayName(Make("S", "ATTR_VALUE_TYPE_SEP", attributes)), name);
  }
  EXPECT_EQ(GetSepOrExpanderDisplayName(Make("X", "ATTR_VALUE_TYPE_EXPANDER")), "Expander ");
  // The text is filled to one character less than the width: width 6 turns "7" into "00007".
  // Longer text is never cut, and width 0 leaves it unchanged.
  EXPECT_EQ(PadWithZeros("7", 6), "00007");
  EXPECT_EQ(PadWithZeros("12345", 6), "12345");
  EXPECT_EQ(PadWithZeros("1234567", 6), "1234567");
  EXPECT_EQ(PadWithZeros("7", 0), "7");
}

TEST_F(DeviceNamesTest, WalksAndResolversFindTheRightDevice) {
  EXPECT_EQ(GetControllerOfDevice(m_ld1).get(), m_controller.get());
  // When no controller or enclosure lies above the device, these lookups hand back the device they
  // were given, not an empty handle, so a caller has to compare or check the type.
  EXPECT_EQ(GetControllerOfDevice(m_root).get(), m_root.get());
  EXPECT_EQ(GetEnclosureOfDevice(m_data).get(), m_cage.get());
  EXPECT_EQ(GetEnclosureOfDevice(m_ld1).get(), m_ld1.get());  // reached the root: itself
  // The handle is both input and output: it goes in as the place to search from and comes back as
  // the drive found. It therefore has to be set again before each call.
  Handle drive = m_controller;
  EXPECT_TRUE(ResolveDriveWithLocation(drive, false));
  EXPECT_EQ(drive.get(), m_data.get());
  drive = m_controller;
  EXPECT_TRUE(ResolveDriveWithLocation(drive, true));
  EXPECT_EQ(drive.get(), m_tape.get());
  drive = m_tape;
  EXPECT_FALSE(ResolveDriveWithPort(drive, true));  // a tape drive without a port
  // Array B has the spare linked to it but no drive below it, and the link is not followed. A
  // failed search also clears the handle, so the caller's start device is gone afterwards.
  drive = m_arrayB;
  EXPECT_FALSE(ResolveDriveWithLocation(drive, false));
  EXPECT_FALSE(drive);
}

// Port, then box, then bay; a drive lacking the field that decides answers
// true both ways, and boxes of one number are equal.
TEST(DriveLocationOrderTest, PortsBoxesAndBaysInOrder) {
  const struct {
    Attributes a;
    Attributes b;
    bool less;   // a before b
    bool more;   // b before a
  } cases[] = {
      {{{"ATTR_NAME_PORT", "1I"}}, {{"ATTR_NAME_PORT", "2I"}}, true, false},
      {{{"ATTR_NAME_PORT", "2I"}}, {{"ATTR_NAME_PORT", "1E"}}, true, false},
      {{{"ATTR_NAME_PORT", "1E"}}, {{"ATTR_NAME_PORT", "2E"}}, true, false},
      {{{"ATTR_NAME_PORT", "1I"}}, {{"ATTR_NAME_PORT", "1X"}}, true, true},  // neither is an E
      {{{"ATTR_NAME_PORT", "1X"}}, {{"ATTR_NAME_PORT", "12"}}, true, false},  // letters before digits
      {{{"ATTR_NAME_PORT", "12"}}, {{"ATTR_NAME_PORT", "13"}}, true, false},
      {{{"ATTR_NAME_PORT", "2E"}}, {{"ATTR_NAME_PORT", "CN1"}}, true, false},  // the shorter first
      {{{"ATTR_NAME_PORT", "CN1"}}, {{"ATTR_NAME_PORT", "CN2"}}, true, false},
      {{{"ATTR_NAME_PORT", "1I"}}, {}, true, true},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}}, {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "10"}}, true,
       false},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "01"}, {"ATTR_NAME_BAY", "7"}},
       {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}}, false, false},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}}, {{"ATTR_NAME_PORT", "1I"}}, true, true},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "9"}},
       {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "12"}}, true, false},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "9"}},
       {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}}, true, true},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "9"}},
       {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "9"}}, false, false},
  };
  for (const auto& c : cases) {
    const Handle a = Make("A", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", c.a);
    const Handle b = Make("B", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", c.b);
    // These drives stand alone, and those without a bay show up in the trace by their id instead
    // of a location.
    SCOPED_TRACE(GetDeviceTypeText(a, 0) + " / " + GetDeviceTypeText(b, 0));
    EXPECT_EQ(c.less, PhysicalDriveLocationLess(a, b));
    EXPECT_EQ(c.more, PhysicalDriveLocationLess(b, a));
  }
}

TEST_F(DeviceNamesTest, RelationsOfArraysDrivesAndPorts) {
  EXPECT_EQ(GetArrayOfDevice(m_data).get(), m_arrayA.get());
  // The spare belongs to both arrays, and the one linked first is returned. A drive in no array
  // gets itself back, as the unassigned drive shows below.
  EXPECT_EQ(GetArrayOfDevice(m_spare).get(), m_arrayA.get());
  EXPECT_EQ(GetArrayOfDevice(m_ld1).get(), m_arrayA.get());
  EXPECT_EQ(GetArrayOfDevice(m_arrayA).get(), m_arrayA.get());
  EXPECT_EQ(GetArrayOfDevice(m_unassigned).get(), m_unassigned.get());
  EXPECT_EQ(CountArrayLogicalDrives(m_arrayA), 2);
  // An array without logical drives counts 0, while a device that is no array counts -1. The data
  // drive count differs: array B has just a spare and gives -1, not 0. In array A the spare is
  // left out, so the count is 2 and not 3.
  EXPECT_EQ(CountArrayLogicalDrives(m_arrayB), 0);
  EXPECT_EQ(CountArrayLogicalDrives(m_ld1), -1);
  EXPECT_EQ(CountArrayDataDrives(m_arrayA), 2);
  EXPECT_EQ(CountArrayDataDrives(m_arrayB), -1);
  EXPECT_EQ(CountArrayDataDrives(m_data), -1);
  EXPECT_EQ(GetArrayDriveInterface(m_arrayA), "ATTR_VALUE_INTERFACE_SAS");
  EXPECT_EQ(GetArrayDriveInterface(m_data), "");
  EXPECT_FALSE(AreArrayLogicalDrivesOK(m_arrayA));
  // An array with no logical drives passes, as does a device that is no array; a drive that is not
  // OK is needed to make the answer false.
  EXPECT_TRUE(AreArrayLogicalDrivesOK(m_arrayB));
  EXPECT_TRUE(AreArrayLogicalDrivesOK(m_data));
  // The search starts at a physical drive and still finds the logical drive elsewhere under the
  // controller. The stored number 0 comes back as "1", in step with the display name.
  EXPECT_EQ(GetLogicalDriveNumberTextById(m_data, "TC:LD1"), "1");
  EXPECT_EQ(GetLogicalDriveNumberTextById(m_data, "nothing"), "");
  // Before the association exists the device itself comes back, so the same call is made on both
  // sides of adding it.
  EXPECT_EQ(GetPortAssociatedDevice(m_arrayA).get(), m_arrayA.get());
  Associate(m_arrayA, "ASSOCIATION_PORT_DEVICE", m_port);
  EXPECT_EQ(GetPortAssociatedDevice(m_arrayA).get(), m_port.get());

  // Used space: 2 drives up to offset 1000 against 1000 free blocks.
  EXPECT_EQ(GetArrayUsedSpacePercentText(m_arrayA), "66.7");
  // The free share is 1000 of 2 * 1000 + 1000 blocks, that is 33.3 percent.
  EXPECT_EQ(GetArrayUnusedSpacePercentText(m_arrayA), "33.3");
  EXPECT_EQ(GetArrayUsedSpacePercentText(m_arrayB), "0.0");  // nothing used, nothing free
  EXPECT_EQ(GetArrayUnusedSpacePercentText(m_arrayB), "0.0");
  // Two drives at offset 1 use 2 blocks against 2 free ones, giving one half. The new attributes
  // take effect at once, so the share is worked out on each call.
  m_arrayA->SetAttribute(Core::Attribute("ATTR_NAME_NEXT_DATA_OFFSET", "1"));
  m_arrayA->SetAttribute(Core::Attribute("ATTR_NAME_FREE_BLOCKS", "2"));
  EXPECT_EQ(GetArrayUsedSpacePercentText(m_arrayA), "50.0");

  // The drives a capability offers, in its order.
  Common::shared_ptr<Core::Capability> offered(new Core::Capability());
  // D5 is a 4K-block drive and "nothing" matches no device, so neither can be found by id and both
  // are left out of the list without a gap. D3 stays ahead of D1, because the list follows the
  // capability and not the bays.
  for (const char* id : {"D3", "D5", "nothing", "D1"}) {
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(id, false, false));
    instance->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", std::string("TC:") + id));
    offered->AddChild(instance);
  }
  EXPECT_EQ(FormatPhysicalDriveList(m_arrayA, offered), "   physicaldrive 1I:1:3\n   physicaldrive 1I:1:1\n");
}

// The shares of an array of three data drives: each rounded half up to one
// decimal by itself.
TEST(ArraySpaceTest, UsedAndFreeSharesOfThreeDataDrives) {
  // Used is drives times offset, set against that sum plus the free blocks: 3 * 1 against 5 gives
  // 3 / 8, or 37.5 percent. Where both values read as 0 the total is 0 too, and both shares are
  // "0.0" instead of a division by zero.
  struct Row {
    const char* offset;
    const char* free;
    const char* used;
    const char* unused;
  } rows[] = {
      {"1000", "1000", "75.0", "25.0"},
      {"1", "2", "60.0", "40.0"},
      {"1", "5", "37.5", "62.5"},
      {"", "x", "0.0", "0.0"},  // texts that are no numbers read as 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.offset) + "/" + row.free);
    const Handle array = Make("A", "ATTR_VALUE_TYPE_ARRAY",
                              {{"ATTR_NAME_NEXT_DATA_OFFSET", row.offset}, {"ATTR_NAME_FREE_BLOCKS", row.free}});
    // The drives carry no drive type, so the association alone makes them count as data drives.
    for (const char* id : {"D1", "D2", "D3"})
      Link(Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), "ASSOCIATION_DATA_DRIVE", array);
    EXPECT_EQ(row.used, GetArrayUsedSpacePercentText(array));
    EXPECT_EQ(row.unused, GetArrayUnusedSpacePercentText(array));
  }
}

// The answer is true while a change to HBA mode is still ahead, and false for a controller that
// already runs in it. Without the controller's own enabled flag, a port decides, here on
// controllers that support mixed mode: its pending mode must be HBA, and either its present mode
// differs or it is marked as changed.
TEST(HbaModeTest, EnabledButNotInForceOrAPortAboutToChange) {
  struct Case {
    const char* what;
    Attributes controller;
    Attributes port;
    bool pending;
  };
  const Attributes mixed = {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}};
  const std::vector<Case> cases = {
      {"enabled in RAID mode", {{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}, {}, true},
      {"already HBA",
       {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}},
       false},
      {"port stays HBA", mixed,
       {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}},
       false},
      {"port changed to HBA", mixed,
       {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
        {"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}},
       true},
      {"port from RAID to HBA", mixed,
       {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_RAID"}},
       true},
  };
  for (const Case& c : cases) {
    const Handle controller = Make("C", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", c.controller);
    // The port has to hang below the controller, since the function is handed the controller
    // alone.
    Add(controller, Make("P", "ATTR_VALUE_TYPE_PORT", c.port));
    EXPECT_EQ(IsHBAModeActiveOrPending(controller), c.pending) << c.what;
  }
}

// Keys are plain text compared character by character, so their prefixes and padding carry the
// whole order. The test first pins single keys, then the order of a full list, then the record of
// spare placements that a sort leaves behind.
TEST_F(DeviceNamesTest, DisplayKeysGroupByArrayOrEnclosureAndPlaceASharedSpareUnderEachArray) {
  const std::string controller = "Corvex C400i in Slot 2 ";
  EXPECT_EQ(MakeDeviceSortKey(m_controller, false), controller + "SN2");
  m_controller->RemoveAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
  EXPECT_EQ(MakeDeviceSortKey(m_controller, true), controller);
  // The data offset is padded to 31 digits, so 512 sorts before 4096 as text; unpadded, "4096"
  // would come first. It stands before the drive name, so logical drives follow their offset and
  // not their number.
  EXPECT_EQ(MakeDeviceSortKey(m_ld1, false),
            controller + "array 0000A array 0000A " + std::string(28, '0') + "512logicaldrive 00001 ");
  // The SEP's key leaves out the controller's name and starts with a small z, which sorts after
  // the capital C of the controller text.
  EXPECT_EQ(MakeDeviceSortKey(m_sep, true), "zEnclosure SEP (Vendor ID CORVEX, Model CAGE-8SFF) 250 ");
  // In the physical view, AAA puts drives that belong to an array ahead of the unassigned ones,
  // whose keys go straight on with the enclosure name.
  EXPECT_EQ(MakeDeviceSortKey(m_data, true),
            controller + "AAA Internal Drive Cage at Port 1I, Box 1 physicaldrive 0001I:00001:00001 ");
  EXPECT_EQ(MakeDeviceSortKey(m_unassigned, true),
            controller + "Internal Drive Cage at Port 1I, Box 1 physicaldrive 0001I:00001:00004 ");
  // The shared spare: under A, under B, then A again.
  const std::string spare = "zphysicaldrive 0001I:00001:00003 ";
  // Making a key for a shared spare has a side effect: it records the array used, so the same call
  // gives A, then B, then A again. The z before the drive name puts the spare after the data
  // drives of its array.
  EXPECT_EQ(MakeDeviceSortKey(m_spare, false), controller + "array 0000A " + spare);
  EXPECT_EQ(MakeDeviceSortKey(m_spare, false), controller + "array 0000B " + spare);
  EXPECT_EQ(MakeDeviceSortKey(m_spare, false), controller + "array 0000A " + spare);
  ClearSortKeyLists();
  // A drive that is in no array is handed back itself, which tells the caller there is nothing to
  // place it under.
  EXPECT_EQ(PickSpareArray(m_unassigned, true).get(), m_unassigned.get());

  // A whole list in the logical view: the controller, then array A
  // (logical drives by offset, data drives, the spare), array B and the
  // spare again, a device outside arrays by its own text, SEPs and
  // expanders last.
  Common::list<Handle> devices;
  // The spare is listed twice so that it can appear once under each array. Array A itself is
  // absent, which shows that its members group by their own keys and need no array entry.
  for (const Handle& device : {m_expander, m_spare, m_ld3, m_unassigned, m_spare, m_data2, m_ld1, m_controller,
                               m_sep, m_arrayB, m_data}) {
    devices.push_back(device);
  }
  SortDevicesForDisplay(devices, false);
  std::vector<std::string> order;
  for (const Handle& device : devices) order.push_back(device->GetUniqueId());
  EXPECT_EQ(order, (std::vector<std::string>{"TC:C1", "TC:LD1", "TC:LD3", "TC:D1", "TC:D2", "TC:D3", "TC:B", "TC:D3", "TC:D4",
                                      "TC:SEP", "TC:EXP"}))
      << ::testing::PrintToString(order);

  // The key lists end as placing the list afresh up to the device sorted
  // last leaves them, whatever stands between: the spare placed under A,
  // the printer that picks next gets B, then nothing is left.
  for (const std::vector<Handle>& list : {std::vector<Handle>{m_spare, m_sep},
                                          std::vector<Handle>{m_ld1, m_spare, m_data, m_unassigned, m_sep}}) {
    // Both passes must start from an empty record; otherwise the picks of the first pass would
    // still count in the second.
    ClearSortKeyLists();
    Common::list<Handle> sorted;
    for (const Handle& device : list) sorted.push_back(device);
    SortDevicesForDisplay(sorted, false);
    // The sort has used A for the spare, so the next pick is B. The pick after it finds no array
    // left and returns the spare itself.
    EXPECT_EQ(PickSpareArray(m_spare, false).get(), m_arrayB.get()) << list.size();
    EXPECT_EQ(PickSpareArray(m_spare, false).get(), m_spare.get()) << list.size();
  }
  ClearSortKeyLists();
}

TEST_F(DeviceNamesTest, EachSortNamesTheEnclosuresAndArraysAsTheTreeStandsThen) {
  // A second cage at port 2I: its drive sorts after those of port 1I in
  // the physical view, until the first cage moves to port 3I.
  const Handle cage2 = Add(m_controller, Make("CAGE2", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                              {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
                                               {"ATTR_NAME_PORT", "2I"},
                                               {"ATTR_NAME_BOX", "1"}}));
  const Handle other = Add(cage2, Make("D9", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                       {{"ATTR_NAME_PORT", "2I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"},
                                        {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}));
  // Takes its list by value and clears the placement record after each sort, so the calls below do
  // not influence one another and differ just by what was changed in the tree.
  const auto sorted = [](std::vector<Handle> list, bool physicalView) {
    Common::list<Handle> devices;
    for (const Handle& device : list) devices.push_back(device);
    SortDevicesForDisplay(devices, physicalView);
    std::vector<std::string> order;
    for (const Handle& device : devices) order.push_back(device->GetUniqueId());
    ClearSortKeyLists();
    return order;
  };
  // D5 comes before D4 despite its higher bay, because its name starts with "4K" and a digit sorts
  // before the p of "physicaldrive". D9 follows, since its cage is named by port 2I.
  EXPECT_EQ(sorted({other, m_unassigned, m_fourK}, true), (std::vector<std::string>{"TC:D5", "TC:D4", "TC:D9"}));
  m_cage->SetAttribute(Core::Attribute("ATTR_NAME_PORT", "3I"));
  // The first cage now reads "Port 3I" and sorts after port 2I, although the drives in it still
  // carry port 1I: the enclosure name comes before the drive name in the key.
  EXPECT_EQ(sorted({other, m_unassigned, m_fourK}, true), (std::vector<std::string>{"TC:D9", "TC:D5", "TC:D4"}));

  // The drives of array A before those of B, until A is relabelled C.
  Link(other, "ASSOCIATION_DATA_DRIVE", m_arrayB);
  EXPECT_EQ(sorted({other, m_data, m_data2}, false), (std::vector<std::string>{"TC:D1", "TC:D2", "TC:D9"}));
  // Label C pads to "0000C", which sorts after "0000B", so D9 moves to the front. An array name
  // remembered from the sort before would keep the old order.
  m_arrayA->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "C"));
  EXPECT_EQ(sorted({other, m_data, m_data2}, false), (std::vector<std::string>{"TC:D9", "TC:D1", "TC:D2"}));
}

TEST_F(DeviceNamesTest, ASpareKeptForOneArrayIsKeyedUnderItAndSelectionsKeepTheirFlags) {
  // "array B physicaldrive all": the spare goes under B, since target
  // resolution recorded it under A.
  Common::OutputStreamToBuffer output;
  CTarget target{CLIPrinter(&output)};
  // The data drive belongs to A alone and has to go. The spare is also linked to A first, so
  // keeping it for B means looking at every array it is linked to and not just the first.
  target.m_selection = {{m_data, false}, {m_spare, true}};
  target.KeepArrayDrives("B");
  ASSERT_EQ(target.m_selection.size(), 1u);
  EXPECT_EQ(target.m_selection[0].first.get(), m_spare.get());
  // This is the first key made for the spare, yet it lands under B; with an empty record it would
  // have been A.
  EXPECT_EQ(MakeDeviceSortKey(m_spare, false), "Corvex C400i in Slot 2 array 0000B zphysicaldrive 0001I:00001:00003 ");
  ClearSortKeyLists();

  // The flags are mixed so that a sort that moved devices but left the flags in place would fail:
  // the logical drive, the one entry with false, must still have it afterwards.
  StorageUTILS::SelectedDevices selection = {{m_unassigned, true}, {m_ld1, false}, {m_controller, true}};
  StorageUTILS::SortSelectedTargets(selection, false);
  ASSERT_EQ(selection.size(), 3u);
  EXPECT_EQ(selection[0], (TargetEntry{m_controller, true}));
  EXPECT_EQ(selection[1], (TargetEntry{m_ld1, false}));
  EXPECT_EQ(selection[2], (TargetEntry{m_unassigned, true}));

  DeviceList devices;
  for (const Handle& device : {m_data2, m_ld1, m_data}) devices.push_back(device);
  // Orders by the device text alone, without the controller or array in front, so "logicaldrive"
  // precedes "physicaldrive" and the drives follow by bay.
  StorageUTILS::SortByTypeText(devices);
  std::vector<Handle> sorted(devices.begin(), devices.end());
  EXPECT_EQ(sorted, (std::vector<Handle>{m_ld1, m_data, m_data2}));
  Common::list<Handle> none;
  // Sorting an empty list must leave it empty, with no last device to rebuild the placement record
  // from.
  SortDevicesForDisplay(none, true);
  EXPECT_TRUE(none.empty());
}

}  // namespace
