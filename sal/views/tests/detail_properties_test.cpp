// The shared detail rows on small in-memory trees: each table row is one
// device shape and the rows the client receives for it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "common/capacity_text.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/detail_properties.h"
#include "sal/views/physical_drive_display_name.h"
#include "sal/views/size_text.h"

namespace {

using VLKSAL::DevicePropertyRows;
using namespace VLKSAL_PRIVATE;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// Unlike a discovered device, the result has no unique id unless the caller passes one as an
// attribute. The key names the node within its tree.
Handle Make(const std::string& type, const std::string& key, const Attributes& attributes = Attributes()) {
  Handle device(new SalTest::Node(type, key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Links devices under an association name without making them children. The members keep the order
// given, which is the order in which the group rows later list them.
void Associate(const Handle& device, const char* name, const std::vector<Handle>& members) {
  Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
  for (const Handle& member : members) association->AddDevice(member);
  device->AddAssociation(association);
}

// Writes one line per row, so a single string comparison covers the number of rows, their order,
// keys and values. No rows give an empty string.
std::string RowsText(const DevicePropertyRows& rows) {
  std::string out;
  for (auto r = rows.begin(); r != rows.end(); ++r) out += r->first + " = " + r->second + "\n";
  return out;
}

// Checks the strip, the part on one drive, and the full stripe, the strip times the drives that
// hold distinct data. AddStripeAndParityProperties receives the logical drive alone, so the number
// of data drives has to come from the array above it.
TEST(DetailProperties, StripAndFullStripeByRaidLevel) {
  struct Case {
    const char* raid;
    const char* groups;  // nullptr: no parity group count
    // The number of physical drives in the array's data association, with parity and mirror drives
    // counted in.
    int dataDrives;
    const char* strip;   // nullptr: no stripe size
    // The two template arguments, strip then full stripe. The row's key and template are the same
    // for all the cases and are added at the comparison.
    const char* expected;
  };
  // The stripe size counts 512-byte blocks: 512 of them are 256 KiB, 2048 are 1 MiB. Four drives
  // in RAID 5 hold three strips of data, so 768 KiB; RAID 6 holds two, 512 KiB. RAID 1 and 10
  // halve the drives, and the two VOZ levels divide them by three, so six drives give two strips.
  // RAID 50 and 60 count within one parity group: eight drives in two groups are four each, less
  // one or two for parity, so three or two strips.
  const Case cases[] = {
      {"ATTR_VALUE_RAID_5", nullptr, 4, "512", "[STR_KIB|256]|[STR_KIB|768]"},
      {"ATTR_VALUE_RAID_5", nullptr, 4, "2048", "[STR_MIB|1]|[STR_MIB|3]"},
      {"ATTR_VALUE_RAID_5", nullptr, 4, nullptr, "[STR_MIB|0]|[STR_MIB|0]"},
      {"ATTR_VALUE_RAID_6", nullptr, 4, "512", "[STR_KIB|256]|[STR_KIB|512]"},
      {"ATTR_VALUE_RAID_1", nullptr, 2, "512", "[STR_KIB|256]|[STR_KIB|256]"},
      {"ATTR_VALUE_RAID_10", nullptr, 4, "512", "[STR_KIB|256]|[STR_KIB|512]"},
      {"ATTR_VALUE_RAID_0", nullptr, 3, "512", "[STR_KIB|256]|[STR_KIB|768]"},
      {"ATTR_VALUE_RAID_50", "2", 8, "512", "[STR_KIB|256]|[STR_KIB|768]"},
      {"ATTR_VALUE_RAID_60", "2", 8, "512", "[STR_KIB|256]|[STR_KIB|512]"},
      {"ATTR_VALUE_RAID_1VOZ", nullptr, 6, "2048", "[STR_MIB|1]|[STR_MIB|2]"},
      {"ATTR_VALUE_RAID_10VOZ", nullptr, 6, "512", "[STR_KIB|256]|[STR_KIB|512]"},
      // Without a parity group count a nested level has no full stripe:
      // the strip alone is shown.
      {"ATTR_VALUE_RAID_50", nullptr, 8, "512", "[STR_KIB|256]|[STR_KIB|256]"},
      {"ATTR_VALUE_RAID_60", "0", 8, "512", "[STR_KIB|256]|[STR_KIB|256]"},
      // A group count on another level is not looked at.
      {"ATTR_VALUE_RAID_5", "0", 3, "128", "[STR_KIB|64]|[STR_KIB|128]"},
  };
  // Numbers the controller, array and logical drive of each case. It is incremented where the
  // logical drive is made, the last of the three, so all of them carry the same number.
  int key = 0;
  for (const Case& c : cases) {
    // A drive's parent is read through the tree: the array hangs below a
    // controller.
    const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c" + std::to_string(key));
    const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a" + std::to_string(key));
    controller->AddChild(array);
    std::vector<Handle> drives;
    // The keys p0, p1 and so on repeat from case to case, which does no harm because each case
    // builds its own tree.
    for (int i = 0; i < c.dataDrives; ++i) drives.push_back(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p" + std::to_string(i)));
    Associate(array, "ASSOCIATION_DATA_DRIVE", drives);
    const Handle drive = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l" + std::to_string(key++), {{"ATTR_NAME_RAID", c.raid}});
    // A nullptr leaves the attribute off altogether, which is a different input from the "0" used
    // in other cases.
    if (c.groups) drive->SetAttribute(Core::Attribute("ATTR_NAME_PARITY_GROUP_COUNT", c.groups));
    if (c.strip) drive->SetAttribute(Core::Attribute("ATTR_NAME_STRIPE_SIZE", c.strip));
    array->AddChild(drive);
    DevicePropertyRows rows;
    AddStripeAndParityProperties(drive, rows);
    EXPECT_EQ(std::string("ATTR_NAME_STRIPE_SIZE = <0strip> / <1stripe>|") + c.expected + "\n", RowsText(rows))
        << c.raid << " " << (c.groups ? c.groups : "-");
  }
  // No RAID attribute: no row.
  DevicePropertyRows rows;
  // This drive has no parent either, so the missing RAID level must end the work before an array
  // is needed.
  AddStripeAndParityProperties(Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "x"), rows);
  EXPECT_EQ(0u, rows.size());
}

// Four calls on one drive leave three rows, because the drive has no heads attribute and an absent
// attribute adds nothing.
TEST(DetailProperties, AttributeStatusAndTemperatureRows) {
  const Handle drive = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l",
                            {{"ATTR_NAME_STRIPE_SIZE", "512"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
  DevicePropertyRows rows;
  AddAttributeProperty("ATTR_NAME_STRIPE_SIZE", drive, rows);
  AddAttributeProperty("ATTR_NAME_HEADS", drive, rows);
  // The caller's label replaces the attribute name as the key; the value is still the attribute's.
  AddLabeledAttributeProperty("Disk Name", "ATTR_NAME_STATUS", drive, rows);
  // The drive's own status is OK, but the row shows the status passed in. The percentage attribute
  // is absent and counts as zero, hence 0.00%.
  AddStatusProperty("ATTR_VALUE_STATUS_EXPANDING", "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", drive, rows);
  EXPECT_EQ(
      "ATTR_NAME_STRIPE_SIZE = STR_KIB|256\n"
      "Disk Name = ATTR_VALUE_STATUS_OK\n"
      "ATTR_NAME_STATUS = GUI_VALUE_STATUS_WITH_PERCENT|ATTR_VALUE_STATUS_EXPANDING|0.00%\n",
      RowsText(rows));

  struct Case {
    const char* current;  // nullptr: absent
    const char* maximum;
    const char* expected;
  };
  // Both readings merge into one combined row, while a single reading gets a row under its own
  // name. An empty current temperature counts as absent, so "" and nullptr give the same result.
  const Case cases[] = {
      {"30", "55", "GUI_NAME_COMBINED_TEMPERATURE = GUI_ATTR_COMBINED_TEMPERATURE|30|55\n"},
      {nullptr, "55", "ATTR_NAME_MAXIMUM_TEMPERATURE = STR_DEGREE_CELSIUS|55\n"},
      {"", "55", "ATTR_NAME_MAXIMUM_TEMPERATURE = STR_DEGREE_CELSIUS|55\n"},
      {"31", nullptr, "ATTR_NAME_CURRENT_TEMPERATURE = STR_DEGREE_CELSIUS|31\n"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    const Handle disk = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p");
    // The test is on the pointer, so an empty string is still set as an attribute. That keeps the
    // empty and the absent case apart.
    if (c.current) disk->SetAttribute(Core::Attribute("ATTR_NAME_CURRENT_TEMPERATURE", c.current));
    if (c.maximum) disk->SetAttribute(Core::Attribute("ATTR_NAME_MAXIMUM_TEMPERATURE", c.maximum));
    DevicePropertyRows temperature;
    AddTemperatureProperty(disk, temperature);
    EXPECT_EQ(c.expected, RowsText(temperature));
  }
}

// Two attributes decide two rows. The priority appears under the delay attribute's name, the
// seconds under STR_SURFACE_SCAN_DELAY.
TEST(DetailProperties, SurfaceAnalysisPriorityAndDelay) {
  struct Case {
    const char* aggressive;
    const char* delay;
    const char* expected;
  };
  // Without aggressive mode a delay of 0 reads as disabled and 3 as idle, each with its seconds.
  // Aggressive mode makes the priority high and the delay not applicable, even though 3 is set.
  // When the mode attribute is missing, both rows are left out.
  const Case cases[] = {
      {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE", "0",
       "ATTR_NAME_SURFACE_ANALYSIS_DELAY = ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_DISABLED\n"
       "STR_SURFACE_SCAN_DELAY = STR_UNITS_SECONDS|0\n"},
      {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE", "3",
       "ATTR_NAME_SURFACE_ANALYSIS_DELAY = ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_IDLE\n"
       "STR_SURFACE_SCAN_DELAY = STR_UNITS_SECONDS|3\n"},
      {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE", "3",
       "ATTR_NAME_SURFACE_ANALYSIS_DELAY = ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_HIGH\n"
       "STR_SURFACE_SCAN_DELAY = STR_NOT_APPLICABLE\n"},
      {nullptr, "3", ""},
  };
  for (const Case& c : cases) {
    const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c", {{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", c.delay}});
    if (c.aggressive) controller->SetAttribute(Core::Attribute("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", c.aggressive));
    DevicePropertyRows rows;
    AddSurfaceAnalysisProperties(controller, rows);
    EXPECT_EQ(c.expected, RowsText(rows));
  }
}

// A boot volume is stored as an identifier, and the row is named after the device that carries it.
// The logical drive hangs below an array and the physical drives directly below the controller, so
// the lookup has to reach both depths.
TEST(DetailProperties, BootVolumesNamedByWhatTheyAre) {
  const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a");
  controller->AddChild(array);
  array->AddChild(Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l",
                       {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "LD0ID"}, {"ATTR_NAME_DRIVE_NUMBER", "0"}}));
  controller->AddChild(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p1",
                            {{"ATTR_NAME_DRIVE_UNIQUE_ID", "PD1"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"},
                             {"ATTR_NAME_BAY", "3"}}));
  controller->AddChild(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p2",
                            {{"ATTR_NAME_DRIVE_UNIQUE_ID", "PD2"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}));
  struct Case {
    const char* name;
    const char* id;  // nullptr: the controller lacks the attribute
    const char* expected;
  };
  // Drive number 0 is shown as 1. A physical drive is named by port, box and bay, 1I:1:3, and one
  // without a port by 1:3. An identifier that matches no device is shown as it stands in the
  // unknown template. An attribute other than the two boot volumes gives no row, even when its
  // value matches the logical drive.
  const Case cases[] = {
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "00000000000000000000000000000000", "ATTR_NAME_BOOT_VOLUME_PRIMARY = STR_NONE\n"},
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "LD0ID", "ATTR_NAME_BOOT_VOLUME_PRIMARY = STR_BOOT_LD_TEMPLATE|1|LD0ID\n"},
      {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "PD1", "ATTR_NAME_BOOT_VOLUME_SECONDARY = STR_BOOT_PD_TEMPLATE|1I:1:3|PD1\n"},
      {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "PD2", "ATTR_NAME_BOOT_VOLUME_SECONDARY = STR_BOOT_PD_TEMPLATE|1:3|PD2\n"},
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "NOPE", "ATTR_NAME_BOOT_VOLUME_PRIMARY = STR_BOOT_UNKNOWN_TEMPLATE|NOPE\n"},
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", nullptr, ""},
      {"ATTR_NAME_SERIAL_NUMBER", "LD0ID", ""},
  };
  for (const Case& c : cases) {
    // One controller serves all the cases, so the value left by an earlier case has to go first.
    // Otherwise the nullptr case would still find NOPE and produce a row.
    controller->RemoveAttribute(c.name);
    if (c.id) controller->SetAttribute(Core::Attribute(c.name, c.id));
    DevicePropertyRows rows;
    AddBootVolumeProperties(c.name, controller, rows);
    EXPECT_EQ(c.expected, RowsText(rows)) << c.name << " " << (c.id ? c.id : "-");
  }
}

// Checks which members of a mirror group are listed and how the groups are numbered. The tree is
// arranged so that skipped members and skipped groups both lie between listed ones.
TEST(DetailProperties, GroupRowsListOnlyPhysicalDrivesUnderTheirGroupLabel) {
  const Handle drive = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l");
  // 1172123568 blocks of 512 bytes are 600127266816 bytes, shown as 600 GB. The bay is missing
  // here because each drive adds its own.
  const Attributes located = {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_TOTAL_BLOCKS", "1172123568"},
                              {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}};
  std::vector<Handle> disks;
  for (int bay = 1; bay <= 4; ++bay) {
    Attributes a = located;
    a.push_back({"ATTR_NAME_BAY", std::to_string(bay)});
    disks.push_back(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p" + std::to_string(bay), a));
  }
  // Differs from its neighbours in type, and it is placed between two ordinary drives, so the rows
  // must go on after it under the same label.
  const Handle fourKn = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "k", located);
  const Handle first = Make("ATTR_VALUE_TYPE_MIRROR_GROUP", "g1");
  // Has no data association, so it yields no rows.
  const Handle empty = Make("ATTR_VALUE_TYPE_MIRROR_GROUP", "g0");
  const Handle second = Make("ATTR_VALUE_TYPE_MIRROR_GROUP", "g2");
  Associate(first, "ASSOCIATION_DATA_DRIVE", {disks[0], fourKn, disks[1]});
  Associate(second, "ASSOCIATION_DATA_DRIVE", {disks[2], disks[3]});
  // The order of these calls sets the group numbers, not the keys or the order of creation. The
  // empty group is the second child and uses up number 2, so the last one is labelled 3.
  drive->AddChild(first);
  drive->AddChild(empty);
  drive->AddChild(second);
  DevicePropertyRows rows;
  AddParityGroupProperties("ATTR_VALUE_TYPE_MIRROR_GROUP", drive, rows);
  // The label stands on a group's first drive; the drives after it have an empty key.
  EXPECT_EQ(
      "STR_MIRROR_GROUP_ASSIGNMENT_LABEL|1 = STR_PDRIVE_NAME|600 GB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|1]\n"
      " = STR_PDRIVE_NAME|600 GB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|2]\n"
      "STR_MIRROR_GROUP_ASSIGNMENT_LABEL|3 = STR_PDRIVE_NAME|600 GB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|3]\n"
      " = STR_PDRIVE_NAME|600 GB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|4]\n",
      RowsText(rows));
  DevicePropertyRows parity;
  // The logical drive has mirror groups but no parity groups, so asking for the other type adds
  // nothing.
  AddParityGroupProperties("ATTR_VALUE_TYPE_PARITY_GROUP", drive, parity);
  EXPECT_EQ(0u, parity.size());
}

TEST(DetailProperties, DriveNamesAndDecimalSizes) {
  struct SizeCase {
    std::uint64_t bytes;
    const char* expected;
  };
  // Sizes are decimal and cut off, not rounded: 1999999999999 bytes stay at 1.9 TB, and 999999999
  // bytes are 0 GB. The unit changes at 1000000000000 bytes, and a zero after the point is
  // dropped, as in 2 TB. The exact count 73407865856 reads 72 GB, while one byte more reads 73 GB.
  const SizeCase sizes[] = {{1200243695616ULL, "1.2 TB"}, {1999999999999ULL, "1.9 TB"}, {2000398934016ULL, "2 TB"},
                            {600127266816ULL, "600 GB"},  {999999999ULL, "0 GB"},       {73407865856ULL, "72 GB"},
                            {73407865857ULL, "73 GB"},    {999999999999ULL, "999 GB"},  {1000000000000ULL, "1 TB"},
                            {1099511627776ULL, "1 TB"},   {146815733760ULL, "146 GB"}};
  for (const SizeCase& c : sizes) EXPECT_EQ(c.expected, Common::FormatSizeTBGB(c.bytes)) << c.bytes;
  struct NameCase {
    Attributes attributes;
    const char* type;
    const char* expected;
  };
  const NameCase names[] = {
      {{{"ATTR_NAME_SERIAL_NUMBER", " SN1 "}, {"ATTR_NAME_INTERFACE", "I"}}, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       "STR_PDRIVE_NAME_SN|???|I|SN1"},
      {{{"ATTR_NAME_INTERFACE", "I"}}, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "STR_PDRIVE_NAME_4KN_NO_LOCATION|???|I"},
      {{{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "5"}, {"ATTR_NAME_TOTAL_BLOCKS", "2"},
        {"ATTR_NAME_BLOCK_SIZE", "4096"}},
       "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "STR_PDRIVE_NAME|0 GB||[STR_PORT_NOBOX_BAY|2E|5]"},
      {{{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"}, {"ATTR_NAME_BOX", "1"}}, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       "STR_PDRIVE_NAME_NO_LOCATION|???|"},
      {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}, {"ATTR_NAME_TOTAL_BLOCKS", "976773168"},
        {"ATTR_NAME_INTERFACE", "I"}},
       "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "STR_PDRIVE_NAME_4KN|500 GB|I|[STR_PORT_BOX_BAY|1I|1|3]"},
      // The same byte count in 4096-byte blocks.
      {{{"ATTR_NAME_SERIAL_NUMBER", "  ABC "}, {"ATTR_NAME_TOTAL_BLOCKS", "122096646"}, {"ATTR_NAME_BLOCK_SIZE", "4096"},
        {"ATTR_NAME_INTERFACE", "I"}},
       "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "STR_PDRIVE_NAME_4KN_SN|500 GB|I|ABC"},
  };
  for (const NameCase& c : names) {
    const Handle disk = Make(c.type, "p", c.attributes);
    EXPECT_EQ(c.expected, GetPhysicalDriveDisplayName(disk));
  }
  // The details page's size: blocks times block size, a drive without a
  // block count reading as nothing rather than "???".
  EXPECT_EQ(FormatSizeMiBAndMB(0, true), GetPhysicalDriveSizeText(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "z", {}), true));
  // 122096646 blocks of 4096 bytes make 500107862016 bytes. The type is the ordinary drive type,
  // so the factor comes from the block size attribute.
  EXPECT_EQ(FormatSizeMiBAndMB(500107862016ULL, true),
            GetPhysicalDriveSizeText(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "b",
                                          {{"ATTR_NAME_TOTAL_BLOCKS", "122096646"}, {"ATTR_NAME_BLOCK_SIZE", "4096"}}),
                                     true));
}

}  // namespace
