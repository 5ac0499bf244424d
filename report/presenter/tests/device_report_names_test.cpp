// The one-line report names of hand-made devices, rule by rule, and the
// controller's entry in the report's controller list.
#include "report/presenter/device_report_names.h"

#include <gtest/gtest.h>

#include "report/presenter/device_references.h"
#include "report/presenter/tests/presenter_test_devices.h"

namespace {

using presenter_test::Attributes;
using presenter_test::Handle;
using presenter_test::Make;
using presenter_test::Root;
using VLKSDL_PRIVATE::GetReportDeviceName;

const char* const kPD = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char* const kAC = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char* const kSE = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";

struct NameCase {
  const char* type;
  // A missing attribute and an empty one are different inputs: a drive cage with port "" is "Drive
  // Cage on Port ", one without the attribute just "Drive Cage".
  Attributes attributes;
  // The full text, blanks included: some rows begin or end with one because a missing part leaves
  // its separator behind.
  const char* name;
};

// A drive's place needs port, box and bay together: box "0" is dropped from it, giving 1:3, while
// a missing box drops the whole place and leaves the blank after the parenthesis. The NVMe
// interface adds no text, so with a size the parentheses hold "1.6 TB " and without one they
// vanish. 2^54 blocks of 4096 bytes are 2^66 bytes, and the name goes on without a size. A tape
// drive shows neither size nor interface even when both are set.
TEST(DeviceReportNameTest, EachRuleByItsAttributes) {
  // A controller's marketing name is used as soon as the attribute exists, even if empty; without
  // it the adapter type's text stands in. A host bus adapter differs: its empty name becomes "Host
  // Bus Adapter". Slot 0 reads "Embedded Slot", an unknown slot "Unknown Slot", and a missing slot
  // adds nothing. The number list in parentheses needs cabinet, cell, I/O cabinet, I/O bay and I/O
  // chassis together; the row that lacks the chassis shows no list.
  const NameCase cases[] = {
      // Physical drives: size and interface in parentheses, then the place.
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "2344225968"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "1"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "3"}},
       "Physical Drive (1.2 TB SAS HDD) 1:1:3"},
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "2344225968"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "1"},
        {"ATTR_NAME_BOX", "0"},
        {"ATTR_NAME_BAY", "3"}},
       "Physical Drive (1.2 TB SAS HDD) 1:3"},
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "2344225968"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "1"},
        {"ATTR_NAME_BAY", "3"}},
       "Physical Drive (1.2 TB SAS HDD) "},
      {kPD,
       {{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"},
        {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"},
        {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"}},
       "Physical Drive Unknown:Unknown:Unknown"},
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "3125627568"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}},
       "Physical Drive (1.6 TB ) "},
      {kPD,
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "1"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "3"}},
       "Physical Drive (SAS HDD) 1:1:3"},
      {kPD,
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
        {"ATTR_NAME_PORT", "1"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "3"}},
       "Physical Drive 1:1:3"},
      // A size without an interface is still set off from the place.
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "1171875000"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_PORT", "1I"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "1"}},
       "Physical Drive (600 GB) 1I:1:1"},
      // A size past 64 bits is no size.
      {kPD,
       {{"ATTR_NAME_TOTAL_BLOCKS", "18014398509481984"},
        {"ATTR_NAME_BLOCK_SIZE", "4096"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "1I"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "1"}},
       "Physical Drive (SAS HDD) 1I:1:1"},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
       {{"ATTR_NAME_TOTAL_BLOCKS", "244190646"},
        {"ATTR_NAME_BLOCK_SIZE", "4096"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
        {"ATTR_NAME_PORT", "2I"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "4"}},
       "Physical Drive 4Kn (1 TB SATA HDD) 2I:1:4"},
      {"ATTR_VALUE_TYPE_TAPE_DRIVE",
       {{"ATTR_NAME_TOTAL_BLOCKS", "100"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_PORT", "2"},
        {"ATTR_NAME_BOX", "1"},
        {"ATTR_NAME_BAY", "4"}},
       "Tape Drive 2:1:4"},
      // Drives behind a plain host bus adapter.
      {"ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
       {{"ATTR_NAME_TOTAL_BLOCKS", "585937500"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {"ATTR_NAME_SERIAL_NUMBER", "  123  "}},
       "300 GB SATA SSD (SN: 123)"},
      {"ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SERIAL_NUMBER", "123"}},
       " SATA SSD (SN: 123)"},
      {"ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", {}, " "},
      // Controllers.
      {kAC,
       {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"},
        {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
        {"ATTR_NAME_SLOT", "0"}},
       "Dunmoor HBA Controller (RAID Mode) in Embedded Slot"},
      {kAC,
       {{"ATTR_NAME_MARKETING_NAME", "M"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_SLOT", "3"},
        {"ATTR_NAME_CABINET", "0"},
        {"ATTR_NAME_CELL", "1"},
        {"ATTR_NAME_IO_CABINET", "2"},
        {"ATTR_NAME_IO_BAY", "3"},
        {"ATTR_NAME_IO_CHASSIS", "4"}},
       "M (HBA Mode) in slot 3 (0,1,2,3,4)"},
      {kAC,
       {{"ATTR_NAME_MARKETING_NAME", "M"},
        {"ATTR_NAME_SLOT", "3"},
        {"ATTR_NAME_CABINET", "0"},
        {"ATTR_NAME_CELL", "1"},
        {"ATTR_NAME_IO_CABINET", "2"},
        {"ATTR_NAME_IO_BAY", "3"}},
       "M in slot 3"},
      {kAC, {{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_CABINET", "0"}}, "M"},
      {kAC, {{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}, "M in Unknown Slot"},
      {kAC, {{"ATTR_NAME_MARKETING_NAME", ""}}, ""},
      {kAC,
       {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"}},
       "Generic Array Controller"},
      {"ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {{"ATTR_NAME_SLOT", "5"}}, "Corvex Controller in slot 5"},
      {"ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", ""}}, "Host Bus Adapter"},
      {"ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", "Corvex HX8"}}, "Corvex HX8"},
      // Cages, logical drives, arrays, enclosures.
      {"ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_PORT", ""}}, "Drive Cage on Port "},
      {"ATTR_VALUE_TYPE_DRIVE_CAGE", {}, "Drive Cage"},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}}, "Logical Drive 1"},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", {}, "Logical Drive 1"},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
       {{"ATTR_NAME_DRIVE_NUMBER", "2"},
        {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
        {"ATTR_NAME_PRIMARY_LUN", "0"}},
       "Logical Drive 3 (Zephcache for Logical Drive 1)"},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "65535"}}, "Logical Drive 0"},
      {"ATTR_VALUE_TYPE_ARRAY",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"},
        {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"},
        {"ATTR_NAME_ARRAY_LABEL", "B"}},
       "SAS SSD Zephcache Array B"},
      {"ATTR_VALUE_TYPE_ARRAY",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_ARRAY_LABEL", "A"}},
       "Unknown Array A"},
      {"ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "C"}}, "Unknown Array C"},
      {kSE, {{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "CX-ENC-12"}}, "CX-ENC-12"},
      {kSE,
       {{"ATTR_NAME_MARKETING_NAME", "Corvex E12"},
        {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
        {"ATTR_NAME_SERIAL_NUMBER", "S1"},
        {"ATTR_NAME_PORT", "1I"},
        {"ATTR_NAME_BOX", "1"}},
       "Corvex E12 at Port 1I : Box 1"},
      {kSE,
       {{"ATTR_NAME_MARKETING_NAME", "Corvex E12"},
        {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
        {"ATTR_NAME_PORT", "1I"}},
       "Internal Drive Cage at Port 1I"},
      {kSE, {{"ATTR_NAME_BOX", "2"}}, "Storage Enclosure at Box 2"},
      {kSE, {{"ATTR_NAME_MARKETING_NAME", ""}}, ""},
      // No rule.
      {"ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "V"}}, ""},
      {"ATTR_VALUE_TYPE_MOD_ROOT", {}, ""},
      {"", {{"ATTR_NAME_MARKETING_NAME", "M"}}, ""},
  };
  // In the later rows a logical drive's number is shown plus 1 in 16 bits: 65535 becomes 0, and a
  // missing number counts as 0 and shows 1. An enclosure with the generic name "Storage Enclosure"
  // shows its product id instead. Types without a rule, the empty type included, give an empty
  // name even when they carry attributes.
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.name, GetReportDeviceName(Make(c.type, c.attributes))) << c.type << " -> " << c.name;
  }
}

// The parent's type picks the prefix. An expander is told apart below an enclosure and below a
// controller, a SEP only below an enclosure; for an expander, a host bus adapter as parent counts
// like no parent at all.
TEST(DeviceReportNameTest, ExpandersAndSepsByTheirParent) {
  const Handle root = Root();
  const Handle enclosure = Make(kSE, {}, root);
  const Handle controller = Make(kAC, {}, root);
  const Handle adapter = Make("ATTR_VALUE_TYPE_HBA", {}, root);
  EXPECT_EQ("Enclosure Expander", GetReportDeviceName(Make("ATTR_VALUE_TYPE_EXPANDER", {}, enclosure)));
  EXPECT_EQ("Controller Expander", GetReportDeviceName(Make("ATTR_VALUE_TYPE_EXPANDER", {}, controller)));
  EXPECT_EQ("Expander", GetReportDeviceName(Make("ATTR_VALUE_TYPE_EXPANDER", {}, adapter)));
  EXPECT_EQ("Expander", GetReportDeviceName(Make("ATTR_VALUE_TYPE_EXPANDER", {})));

  // A marketing name replaces the whole built text, prefix and vendor included.
  EXPECT_EQ("Corvex SEP-1",
            GetReportDeviceName(Make("ATTR_VALUE_TYPE_SEP",
                                     {{"ATTR_NAME_MARKETING_NAME", "Corvex SEP-1"}, {"ATTR_NAME_VENDOR_ID", "V"}},
                                     enclosure)));
  // Each id is trimmed before the two are joined by one blank.
  EXPECT_EQ("Enclosure SEP (V P)",
            GetReportDeviceName(Make("ATTR_VALUE_TYPE_SEP",
                                     {{"ATTR_NAME_VENDOR_ID", " V "}, {"ATTR_NAME_PRODUCT_ID", "P "}}, enclosure)));
  // The parentheses stay when both ids are missing; with one id, as in the next check, no blank is
  // left beside it.
  EXPECT_EQ("SEP ()", GetReportDeviceName(Make("ATTR_VALUE_TYPE_SEP", {}, controller)));
  EXPECT_EQ("SEP (P)", GetReportDeviceName(Make("ATTR_VALUE_TYPE_SEP", {{"ATTR_NAME_PRODUCT_ID", "P"}})));
}

// The general function gives an empty name for a storage volume, so this text is had only by
// calling its builder directly. Identifier and access name are joined by a blank, which stays in
// front when the identifier is missing.
TEST(DeviceReportNameTest, StorageVolumeBuilder) {
  EXPECT_EQ("V /dev/sda", VLKSDL_PRIVATE::GetStorageVolumeReportName(
                              Make("ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "V"},
                                                                      {"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"}})));
  EXPECT_EQ(" /dev/sda", VLKSDL_PRIVATE::GetStorageVolumeReportName(
                             Make("ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"}})));
}

struct ListEntryCase {
  Attributes attributes;
  // Empty unless both the marketing name and the slot are given; an unknown slot counts as given.
  const char* name;
  // Not always a part of name: for slot 0 in blade bay 2 the name has a colon before "Embedded"
  // and this text has none.
  const char* slotText;
  // Blade bay and slot as "2:3", the slot alone outside a blade, empty when the place is unknown.
  const char* slotKey;
  // True for slot 0, inside a blade bay as well as outside.
  bool embedded;
};

// Blade slot "0" counts as no blade, so the second row expects the same as the first. An unknown
// slot outweighs the blade bay, which then appears in none of the texts. Without a marketing name
// the place is given up too: slot 3 reads "Unknown" with an empty key.
TEST(ControllerReportNameTest, ListEntryByPlace) {
  const ListEntryCase cases[] = {
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}}, "M in Slot 3", "Slot 3", "3", false},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "0"}},
       "M in Slot 3",
       "Slot 3",
       "3",
       false},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
       "M in Blade Bay 2 : Slot 3",
       "Blade Bay 2 : Slot 3",
       "2:3",
       false},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
       "M in Blade Bay 2 : Embedded (Slot 0)",
       "Blade Bay 2 Embedded (Slot 0)",
       "2:0",
       true},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}}, "Embedded M (Slot 0)", "Embedded", "0", true},
      {{{"ATTR_NAME_MARKETING_NAME", "M"},
        {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"},
        {"ATTR_NAME_BLADE_SLOT", "2"}},
       "M in Unknown Slot",
       "Unknown",
       "",
       false},
      {{{"ATTR_NAME_SLOT", "3"}}, "", "Unknown", "", false},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}}, "", "Unknown", "", false},
  };
  for (const ListEntryCase& c : cases) {
    // Outputs start out holding something else: all four are written.
    bool embedded = !c.embedded;
    // Rows that expect an empty key or name would pass unnoticed if the strings started empty; "x"
    // proves they were cleared.
    std::string key = "x", text = "x", name = "x";
    // Key, text and name are three strings in a row, so a swapped order still compiles and shows
    // up only in the checks below.
    VLKSDL_PRIVATE::GetControllerReportName(Make(kAC, c.attributes), embedded, key, text, name);
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.slotText, text) << c.name;
    EXPECT_EQ(c.slotKey, key) << c.name;
    EXPECT_EQ(c.embedded, embedded) << c.name;
  }
}

// The array controller is found from itself and from a drive below it. In the other cases, where
// no working array controller is at or above the device, the device asked about comes back rather
// than null.
TEST(ControllerReportNameTest, OwningController) {
  using VLKSDL_PRIVATE::GetOwningController;
  const Handle root = Root();
  const Handle controller = Make(kAC, {}, root);
  // The array in between makes the search climb two levels, past a parent that is no controller.
  const Handle drive = Make(kPD, {}, Make("ATTR_VALUE_TYPE_ARRAY", {}, controller));
  const Handle adapter = Make("ATTR_VALUE_TYPE_HBA", {}, root);
  const Handle failed = Make("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {}, root);
  // A failed controller does not own what hangs below it: this drive is expected back itself,
  // neither its parent nor the root.
  const Handle belowFailed = Make(kPD, {}, failed);
  // Pointers are compared, so the very same device object must come back, not a copy with equal
  // attributes.
  EXPECT_EQ(controller.get(), GetOwningController(drive).get());
  EXPECT_EQ(controller.get(), GetOwningController(controller).get());
  EXPECT_EQ(adapter.get(), GetOwningController(adapter).get());
  EXPECT_EQ(root.get(), GetOwningController(root).get());
  EXPECT_EQ(failed.get(), GetOwningController(failed).get());
  EXPECT_EQ(belowFailed.get(), GetOwningController(belowFailed).get());
}

}  // namespace
