// The conversion of diagnostic records into report properties, on records
// and devices made by hand: which records the dispatcher shows and in what
// form, the order of the sense code and its qualifier, the annotation
// fields of flag and indexed members, the error-log ring, byte buffers and
// port-information elements, and the workload figures of a drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/tests/fixture_structures.h"
#include "operations/diagnostic/structure_walk.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "report/library/report_generator.h"
#include "report/library/report_state_reporter.h"
#include "report/presenter/device_report_names.h"
#include "report/presenter/tests/presenter_test_devices.h"
#include "sal/tests/sal_test_tree.h"
#include "report/tree/property_factory.h"

namespace {

using Operations::RecordMap;
using Operations::RecordNode;
using VLKSDL_PRIVATE::CReportGenerator;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

constexpr char kPD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

// Entries go into a keyed map first, so a key listed twice keeps its last value. Children are
// appended after the node exists, in list order. The order of converted members and log entries in
// the tests below rests on that.
RecordNode Record(const std::string& kind, std::initializer_list<std::pair<const char*, Core::AttributeValue>> entries,
                  std::initializer_list<RecordNode> children = {}) {
  RecordMap map;
  for (const auto& entry : entries) map[entry.first] = entry.second;
  RecordNode node = Operations::NewRecordNode(kind, map);
  for (const RecordNode& child : children) node->AddChild(child);
  return node;
}

// The type is BYTE whatever the name's prefix says, so wOther or dwErrorsLogged built here also
// carry BYTE. No size entry is set. Tests that need real sizes and types dump registered
// structures instead.
RecordNode Member(const char* name, const char* value, std::initializer_list<RecordNode> children = {}) {
  return Record("ATTR_NAME_MEMBER", {{"ATTR_NAME_NAME", Core::AttributeValue(name)},
                                     {"ATTR_NAME_VALUE", Core::AttributeValue(value)},
                                     {"ATTR_NAME_TYPE", Core::AttributeValue("BYTE")}},
                children);
}

// Sets a name and nothing else. A structure that also needs a variation is built with Record
// directly.
RecordNode Structure(const char* name, std::initializer_list<RecordNode> children) {
  return Record("ATTR_NAME_STRUCTURE", {{"ATTR_NAME_NAME", Core::AttributeValue(name)}}, children);
}

// name{key=value;...}[children], with the attributes the test asks for.
std::string Outline(const PropertyPtr& property, const std::vector<std::string>& keys) {
  // Attributes come out in the order of keys, not in the order the property holds them, and the
  // same keys apply at each level below. With the keys variation and statusLevel, a structure with
  // one critical member reads MetaStructure{variation=...}[MetaProperty{statusLevel=Critical}].
  std::string text = property->GetName();
  std::string attributes;
  for (const std::string& key : keys) {
    // An absent attribute is left out, while one that is present with an empty value still shows
    // as "key=". The expected texts can therefore tell the two apart.
    if (property->Attributes().find(key) == property->Attributes().end()) continue;
    if (!attributes.empty()) attributes += ";";
    attributes += key + "=" + property->GetAttribute(key);
  }
  if (!attributes.empty()) text += "{" + attributes + "}";
  std::string children;
  for (auto it = property->ChildrenBegin(); it != property->ChildrenEnd(); ++it) {
    if (!children.empty()) children += " ";
    children += Outline(*it, keys);
  }
  if (!children.empty()) text += "[" + children + "]";
  return text;
}

// Holds a one-drive tree and the generator that converts records against it. The generator gets
// the snapshot root before the current device. gtest builds a new fixture for each test, but the
// cases inside one test share the generator, so a conversion must not depend on the ones before
// it.
class ReportRecordsTest : public ::testing::Test {
 protected:
  ReportRecordsTest() : root_(presenter_test::Root()) {
    drive_ = presenter_test::Make(kPD, {}, root_);
    generator_.SetSnapshotRoot(root_);
    generator_.SetCurrentDevice(drive_);
  }

  // What the dispatcher adds for record under a device property of that
  // display type.
  std::string Convert(const RecordNode& record, const char* deviceType, const std::vector<std::string>& keys) {
    // A fresh device property for each call keeps the children of an earlier case out of the
    // result. A record the dispatcher refuses adds no child, and the result is then the empty
    // string.
    PropertyPtr device = PropertyFactory::Create("Device");
    // Must be set before the conversion, because the choice to show a structure depends on it: the
    // same SURFACE_STATUS record is shown for ArrayController and dropped for PhysicalDrive.
    device->SetAttribute("deviceType", deviceType);
    generator_.ReadAndAddStructureRecord(record, device);
    std::string text;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) text += (text.empty() ? "" : " ") + Outline(*it, keys);
    return text;
  }

  // Declared before the generator, so the two handles are destroyed after it.
  presenter_test::Handle root_;
  presenter_test::Handle drive_;
  CReportGenerator generator_;
};

// Each case pairs a record with the display type it is converted under. The first two differ in
// that type alone, and so pin the choice to the device and not to the record's content.
TEST_F(ReportRecordsTest, TheDispatcherShowsEachStructureWhereItBelongs) {
  const std::vector<std::string> values = {"value", "statusLevel"};
  // An error child stands where a plain member would. It converts to a MetaProperty with its value
  // and, unlike the members in the other cases, a statusLevel of Critical.
  const RecordNode failure = Record("ATTR_NAME_ERROR", {{"ATTR_NAME_NAME", Core::AttributeValue("wCommandStatus")},
                                                        {"ATTR_NAME_VALUE", Core::AttributeValue("0x0002")}});
  // Has the name and device type of the second case, which shows nothing. What sets it apart is
  // the SENSE_SURFACE_STATUS variation and the error child in place of a member.
  const RecordNode failedSurface =
      Record("ATTR_NAME_STRUCTURE",
             {{"ATTR_NAME_NAME", Core::AttributeValue("SURFACE_STATUS")},
              {"ATTR_NAME_VARIATION", Core::AttributeValue("SENSE_SURFACE_STATUS")}},
             {failure});
  const struct {
    RecordNode record;
    const char* deviceType;
    const char* shown;
  } cases[] = {
      {Structure("SURFACE_STATUS", {Member("bState", "0x01")}), "ArrayController", "MetaStructure[MetaProperty{value=0x01}]"},
      {Structure("SURFACE_STATUS", {Member("bState", "0x01")}), "PhysicalDrive", ""},
      {Structure("CREATED_BY_DATA", {Member("bState", "0x01")}), "ArrayController", ""},
      {Structure("IDENTIFY_CONTROLLER", {Member("bState", "0x01")}), "PhysicalDrive",
       "MetaStructure[MetaProperty{value=0x01}]"},
      // A failed sense is shown whatever its structure, each status field
      // marked critical.
      {failedSurface, "PhysicalDrive", "MetaStructure[MetaProperty{value=0x0002;statusLevel=Critical}]"},
      // A member whose index records carry no bits shows none of them...
      {Structure("S", {Member("wOther", "0x0001", {Record("ATTR_NAME_INDEX", {{"ATTR_NAME_VALUE", Core::AttributeValue("0")}})})}),
       "PhysicalDrive", "MetaStructure[MetaProperty{value=0x0001}]"},
      // ...unless it is one of the drive-map members, shown in flag form.
      {Structure("S", {Member("wDeviceNumber", "0x0001", {Record("ATTR_NAME_INDEX", {{"ATTR_NAME_VALUE", Core::AttributeValue("0")}})})}),
       "PhysicalDrive",
       "MetaStructure[MetaPropertyStructure{value=0x0001}[MetaStructure[MetaProperty{value=Informational}]]]"},
  };
  // The expected text doubles as the failure label, so a failing case that expects nothing is
  // reported with an empty label.
  for (const auto& c : cases) EXPECT_EQ(c.shown, Convert(c.record, c.deviceType, values)) << c.shown;
  // The same record outlined with other keys: the variation is carried over to the MetaStructure
  // itself, and the value is missing here because it was not asked for.
  EXPECT_EQ("MetaStructure{variation=SENSE_SURFACE_STATUS}[MetaProperty{statusLevel=Critical}]",
            Convert(failedSurface, "PhysicalDrive", {"variation", "statusLevel"}));
}

// The qualifier gives way to the sense code when that code is the very next member: 0x03 0x01 0x11
// comes out as 0x03 0x11 0x01. With no sense code, or with bOther in between, the record's order
// stands, so no member is lost or moved past an unrelated one.
TEST_F(ReportRecordsTest, TheSenseCodeComesBeforeItsQualifierOnlyWhenItFollowsIt) {
  const struct {
    RecordNode record;
    const char* order;
  } cases[] = {
      {Structure("E", {Member("bSenseKey", "0x03"), Member("bQualifier", "0x01"), Member("bSenseCode", "0x11")}),
       "0x03 0x11 0x01"},
      {Structure("E", {Member("bSenseKey", "0x03"), Member("bQualifier", "0x01")}), "0x03 0x01"},
      {Structure("E", {Member("bQualifier", "0x01"), Member("bOther", "0x22"), Member("bSenseCode", "0x11")}),
       "0x01 0x22 0x11"},
  };
  for (const auto& c : cases) {
    PropertyPtr parent = PropertyFactory::Create("Device");
    // The parent has no deviceType here, and a structure named E is shown all the same, so its
    // first child can be taken as the converted structure.
    generator_.ReadAndAddStructureRecord(c.record, parent);
    std::string order;
    PropertyPtr structure = *parent->ChildrenBegin();
    for (auto it = structure->ChildrenBegin(); it != structure->ChildrenEnd(); ++it)
      order += (order.empty() ? "" : " ") + (*it)->GetAttribute("value");
    EXPECT_EQ(c.order, order);
  }
}

// Each bit below an index becomes a MetaStructure of its own that repeats the index and device.
// Index 7 with bits 3 and 5 therefore gives two, both with Index=7. The sizes expected here are
// the lengths of the shown texts: 4 for None, 7 for Warning, 13 for Informational.
TEST_F(ReportRecordsTest, AnIndexWithoutADeviceShowsNoneAndEachBitItsAnnotations) {
  Operations::RecordMap nothing;
  const RecordNode bitWithStatus =
      Record("ATTR_NAME_BIT_POSITION", {{"ATTR_NAME_VALUE", Core::AttributeValue("3")},
                                        {"ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_WARNING")}});
  // Has no status entry, which is shown as Informational rather than left out.
  const RecordNode bitWithout = Record("ATTR_NAME_BIT_POSITION", {{"ATTR_NAME_VALUE", Core::AttributeValue("5")}});
  // An empty key map matches only the module root, which is refused.
  const RecordNode index = Record("ATTR_NAME_INDEX",
                                  {{"ATTR_NAME_VALUE", Core::AttributeValue("7")},
                                   {"ATTR_NAME_ASSOCIATION", Operations::MapValue(nothing)}},
                                  {bitWithStatus, bitWithout});
  // An index without bits adds no MetaStructure, so the value 8 appears nowhere in the expected
  // text.
  const RecordNode empty = Record("ATTR_NAME_INDEX", {{"ATTR_NAME_VALUE", Core::AttributeValue("8")}});
  PropertyPtr parent = PropertyFactory::Create("Device");
  // The member is converted directly, without a structure around it, so its property hangs right
  // under the parent. The value 0x28 has bits 3 and 5 set (8 + 32), matching the two bit records,
  // and the id drops the leading b of bFlags.
  generator_.ReadAndAddStructureRecord(Member("bFlags", "0x28", {index, empty}), parent);
  EXPECT_EQ(
      "MetaPropertyStructure{id=Flags;size=4;value=0x28}["
      "MetaStructure[MetaProperty{id=Index;size=1;value=7} MetaProperty{id=Device;size=4;value=None} "
      "MetaProperty{id=Status;size=7;value=Warning}] "
      "MetaStructure[MetaProperty{id=Index;size=1;value=7} MetaProperty{id=Device;size=4;value=None} "
      "MetaProperty{id=Status;size=13;value=Informational}]]",
      Outline(*parent->ChildrenBegin(), {"id", "size", "value"}));
}

// The entries of an error log of that many errors logged and slots, with
// that many entry records, by their values.
std::string LogOrder(CReportGenerator& generator, const char* errorsLogged, const char* entryCount, int records) {
  RecordNode entries = Record("ATTR_NAME_MEMBER_STRUCTURE",
                              {{"ATTR_NAME_NAME", Core::AttributeValue("PhysicalDriveErrorLogEntries")}});
  // Each entry holds its own slot number as its value, so the returned text reads as a list of
  // slots. There are eight texts, so records must not exceed 8.
  static const char* const kValues[] = {"0x00", "0x01", "0x02", "0x03", "0x04", "0x05", "0x06", "0x07"};
  for (int i = 0; i < records; ++i)
    entries->AddChild(Record("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", {}, {Member("bSenseKey", kValues[i])}));
  // The entries come last, after both counters. The loop below relies on this: it keeps the last
  // child it sees as the converted entries.
  RecordNode log = Structure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", {Member("wEntryCount", entryCount),
                                                                      Member("dwErrorsLogged", errorsLogged), entries});
  PropertyPtr parent = PropertyFactory::Create("Device");
  generator.ReadAndAddStructureRecord(log, parent);
  PropertyPtr structure = *parent->ChildrenBegin();
  PropertyPtr shown;
  int members = 0;
  for (auto it = structure->ChildrenBegin(); it != structure->ChildrenEnd(); ++it, ++members) shown = *it;
  EXPECT_EQ(3, members) << "both counters are shown as members";
  std::string order;
  // The first child of an entry is its sense key. Cutting three characters leaves the slot digit,
  // so "0x05" becomes "5". With no entries shown the result is empty.
  for (auto it = shown->ChildrenBegin(); it != shown->ChildrenEnd(); ++it)
    order += std::string(order.empty() ? "" : " ") + (*(*it)->ChildrenBegin())->GetAttribute("value").substr(3);
  return order;
}

// With more errors logged than slots, the oldest entry sits at errors logged modulo slots. 0x0A is
// 10, and 10 mod 8 = 2, so the order is 2 to 7, then 0 and 1. With 3 errors in 8 slots nothing has
// wrapped, and just the first three slots are shown. The unslotted case gives 5 mod 3 = 2, hence 2
// 0 1. For 0x0E the oldest slot is 6, past the four records present, so slot order is kept.
TEST_F(ReportRecordsTest, ErrorLogEntriesComeOldestFirstAndEachOnce) {
  const struct {
    const char* errorsLogged;
    const char* entryCount;
    int records;
    const char* order;
  } cases[] = {
      {"0x00000003", "0x0008", 8, "0 1 2"},
      {"0x0000000A", "0x0008", 8, "2 3 4 5 6 7 0 1"},
      {"0x00000010", "0x0008", 8, "0 1 2 3 4 5 6 7"},
      {"0x00000008", "0x0008", 8, "0 1 2 3 4 5 6 7"},
      {"0x00000003", "0x0008", 2, "0 1"},
      // A wrapped log without slots starts at errors logged modulo the
      // records present.
      {"0x00000005", "0x0000", 3, "2 0 1"},
      // With fewer records than slots, the records from the oldest slot
      // on come first, then those before it; when the oldest slot is
      // past the records, they all come in slot order.
      {"0x0000000A", "0x0008", 4, "2 3 0 1"},
      {"0x0000000E", "0x0008", 4, "0 1 2 3"},
      {"0x0000000D", "0x0008", 3, "0 1 2"},
      {"0x00000000", "0x0008", 8, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.order, LogOrder(generator_, c.errorsLogged, c.entryCount, c.records))
        << c.errorsLogged << "/" << c.entryCount << " with " << c.records;
}

TEST_F(ReportRecordsTest, ByteBuffersLoseTheirPrefixesAndPortElementsShowTheirNumber) {
  // Of these three, bNVRAMRawHexDump loses the 0x before each byte. The two-byte bBuffer and the
  // ordinary member bOther keep theirs, so the stripping must not be widened to any value that
  // looks like a list of bytes.
  const struct {
    const char* name;
    const char* value;
    const char* shown;
  } buffers[] = {
      {"bNVRAMRawHexDump", "0x01 0x02 0x03", "01 02 03"},
      {"bBuffer", "0x7f 0x80", "0x7f 0x80"},
      {"bOther", "0x01 0x02 0x03", "0x01 0x02 0x03"},
  };
  for (const auto& c : buffers) {
    PropertyPtr parent = PropertyFactory::Create("Device");
    generator_.ReadAndAddStructureRecord(Member(c.name, c.value), parent);
    EXPECT_EQ(c.shown, (*parent->ChildrenBegin())->GetAttribute("value")) << c.name;
  }

  // The element number is the offset divided by the size, rounded down: 24/12 and 30/12 both give
  // 2. A size of 0 must not be divided by, and the offset itself, 7, is shown. An empty offset
  // counts as 0.
  const struct {
    const char* offset;
    const char* size;
    const char* index;
  } elements[] = {{"24", "12", "2"}, {"7", "0", "7"}, {"30", "12", "2"}, {"", "12", "0"}};
  for (const auto& c : elements) {
    RecordNode element = Record("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE",
                                {{"ATTR_NAME_OFFSET", Core::AttributeValue(c.offset)},
                                 {"ATTR_NAME_SIZE", Core::AttributeValue(c.size)}},
                                {Member("bPort", "0x01")});
    RecordNode ports = Record("ATTR_NAME_MEMBER_STRUCTURE",
                              {{"ATTR_NAME_NAME", Core::AttributeValue("internalPortInfo")}}, {element});
    PropertyPtr parent = PropertyFactory::Create("Device");
    generator_.ReadAndAddStructureRecord(ports, parent);
    // Steps from the converted internalPortInfo to its single element. The number is added ahead
    // of the element's own members, so Index is the first child and bPort follows it.
    PropertyPtr shown = *(*parent->ChildrenBegin())->ChildrenBegin();
    PropertyPtr first = *shown->ChildrenBegin();
    EXPECT_EQ("Index", first->GetAttribute("id"));
    EXPECT_EQ(c.index, first->GetAttribute("value")) << c.offset << "/" << c.size;
  }
}

// Every attribute of property and of the properties below it.
std::string FullOutline(const PropertyPtr& property) {
  // Each attribute ends in a semicolon, so a search for "value=0xa1;" cannot match the start of a
  // longer value. Attributes follow the property's own iteration order, and the fixed texts such
  // as {id=Shared;size=2;...} below depend on it.
  std::string text = property->GetName() + "{";
  for (auto it = property->Attributes().begin(); it != property->Attributes().end(); ++it)
    text += (*it).first + "=" + (*it).second + ";";
  text += "}";
  for (auto it = property->ChildrenBegin(); it != property->ChildrenEnd(); ++it) text += "[" + FullOutline(*it) + "]";
  return text;
}

// A structure with the members whose report forms differ: the sense code
// and its qualifier, byte buffers, port information and box inquiry data
// (arrays of a two-byte element).
void RegisterSenseFixture() {
  // The flag keeps a second call in the same process from registering the structures again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStandardTypeProxies();
  // First the structure sizes, then each member as structure, name, offset, size and type. The
  // members of RUN_SENSE fill its 18 bytes without a gap: internalPortInfo has 4 bytes for two
  // RUN_PORT elements, boxInquiryData has 2 for one. The qualifier lies right before the sense
  // code, so the conversion has to swap them. A change of offset or size must keep the total at 18
  // and match the byte vector in the test.
  fixture_structures::Register({{"RUN_PORT", 2}, {"RUN_SENSE", 18}},
                               {
                                  {"RUN_PORT", "bPort", 0, 1, "CX_BYTE"},
                                  {"RUN_PORT", "bSpeed", 1, 1, "CX_BYTE"},
                                  {"RUN_SENSE", "bSenseKey", 0, 1, "CX_BYTE"},
                                  {"RUN_SENSE", "bQualifier", 1, 1, "CX_BYTE"},
                                  {"RUN_SENSE", "bSenseCode", 2, 1, "CX_BYTE"},
                                  {"RUN_SENSE", "bBuffer", 3, 4, "CX_BYTE []"},
                                  {"RUN_SENSE", "internalPortInfo", 7, 4, "RUN_PORT []"},
                                  {"RUN_SENSE", "boxInquiryData", 11, 2, "RUN_PORT []"},
                                  {"RUN_SENSE", "bNVRAMRawHexDump", 13, 3, "CX_BYTE []"},
                                  {"RUN_SENSE", "wMaxTransferSize", 16, 2, "CX_WORD"},
                               });
}

// The report shows a structure whose members stayed bytes exactly as it
// shows the same structure walked into records, whichever members a dump
// looked up and annotated first.
TEST_F(ReportRecordsTest, MembersKeptAsBytesShowAsTheirRecordsWould) {
  // Converts the same bytes twice for each list of lookups, once from records and once from
  // members kept as bytes, and compares the complete outlines. Any attribute, order or nesting
  // that differs between the two paths fails the test.
  RegisterSenseFixture();
  std::vector<std::uint8_t> bytes(18);
  // The bytes run from 0xA0 to 0xB1 without repeats, so a shown value tells the offset it was read
  // from: 0xa1 is the qualifier at offset 1, 0xa2 the sense code at offset 2.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  // The members looked up before the conversion. The lists touch none, one half of the swapped
  // pair, the byte buffers, the arrays, or a late member before an early one. Kept bytes and
  // looked-up members must still come out in the structure's order.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"bQualifier"},
      {"bSenseCode"},
      {"bBuffer", "bNVRAMRawHexDump"},
      {"internalPortInfo", "boxInquiryData"},
      {"wMaxTransferSize", "bSenseKey"},
  };
  for (const std::vector<const char*>& lookups : cases) {
    std::string shown[2];
    for (int lazy = 0; lazy < 2; ++lazy) {
      // A new structure for each pass, since the dump and the bit records change it.
      RecordNode structure = Structure("RUN_SENSE", {});
      {
        // The scope is created in the second pass alone and covers the dump and the lookups. It
        // ends with the inner block, so the conversion below runs without it and must still be
        // able to show members that stayed bytes.
        std::optional<Operations::MemberBytesScope> keep;
        if (lazy == 1) keep.emplace();
        Operations::DumpStructureMembers("RUN_SENSE", bytes.data(), structure);
        for (const char* name : lookups) {
          const RecordNode member = Operations::FindChildByName(structure, name);
          // The test is on the first letter, so boxInquiryData gets a bit record too, although it
          // is an array. internalPortInfo and wMaxTransferSize are looked up without being
          // changed, which covers a lookup with no annotation.
          if (name[0] == 'b') Operations::AppendBitRecord(member, 3, "ATTR_NAME_LABEL", "on", "ATTR_VALUE_STATUS_OK");
        }
      }
      PropertyPtr device = PropertyFactory::Create("Device");
      device->SetAttribute("deviceType", "ArrayController");
      generator_.ReadAndAddStructureRecord(structure, device);
      shown[lazy] = FullOutline(device);
    }
    EXPECT_EQ(shown[1], shown[0]) << (lookups.empty() ? "no lookups" : lookups[0]);
    // The sense code (0xa2) before its qualifier (0xa1), each member once.
    EXPECT_LT(shown[0].find("value=0xa2;"), shown[0].find("value=0xa1;")) << shown[0];
    // First and last match at the same place: moving the qualifier behind the sense code must not
    // leave a second copy at its old position.
    EXPECT_EQ(shown[0].rfind("value=0xa1;"), shown[0].find("value=0xa1;"));
  }
}

// Member names registered in two structures: with another size and type,
// with the same size but a type no proxy serves, and with the same type but
// another size (byte arrays of two lengths). Each
// structure's member shows its own size and type however often either
// structure was shown before, as its record would.
TEST_F(ReportRecordsTest, AMemberNameInTwoStructuresShowsEachRegistrationsSizeAndType) {
  // Registers once per process, so a repeated run of this test does not add the two structures
  // again.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterStandardTypeProxies();
    // The shared names differ in offset as well as in size or type. CX_ODD is the type without a
    // proxy; it is shown as [unknown], yet its one byte is still read and printed.
    fixture_structures::Register({{"RUN_NARROW", 5}, {"RUN_WIDE", 8}},
                                 {
                                     {"RUN_NARROW", "wShared", 0, 2, "CX_WORD"},
                                     {"RUN_NARROW", "bOdd", 2, 1, "CX_BYTE"},
                                     {"RUN_NARROW", "bPad", 3, 2, "CX_BYTE []"},
                                     {"RUN_WIDE", "bOdd", 0, 1, "CX_ODD"},
                                     {"RUN_WIDE", "wShared", 1, 4, "CX_DWORD"},
                                     {"RUN_WIDE", "bPad", 5, 3, "CX_BYTE []"},
                                 });
  }
  // Words are read low byte first. In RUN_NARROW wShared takes 0x11 0x22 at offset 0 and shows
  // 0x2211; in RUN_WIDE it takes the four bytes from offset 1 and shows 0x55443322. RUN_NARROW
  // uses the first five bytes, RUN_WIDE all eight.
  const std::uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  // The two structures alternate and each comes twice. Anything remembered under a member name
  // alone would give wShared the size 2 in RUN_WIDE, or the size 4 when RUN_NARROW comes round
  // again.
  const struct {
    const char* structure;
    const char* shared;  // wShared's attributes
    const char* odd;     // bOdd's
    const char* pad;     // bPad's, up to its value
  } cases[] = {
      {"RUN_NARROW", "{id=Shared;size=2;type=WORD;value=0x2211;}", "{id=Odd;size=1;type=BYTE;value=0x33;}",
       "{id=Pad;size=2;type=BYTE [];"},
      {"RUN_WIDE", "{id=Shared;size=4;type=DWORD;value=0x55443322;}", "{id=Odd;size=1;type=[unknown];value=0x11;}",
       "{id=Pad;size=3;type=BYTE [];"},
      {"RUN_NARROW", "{id=Shared;size=2;type=WORD;value=0x2211;}", "{id=Odd;size=1;type=BYTE;value=0x33;}",
       "{id=Pad;size=2;type=BYTE [];"},
      {"RUN_WIDE", "{id=Shared;size=4;type=DWORD;value=0x55443322;}", "{id=Odd;size=1;type=[unknown];value=0x11;}",
       "{id=Pad;size=3;type=BYTE [];"},
  };
  for (const auto& c : cases) {
    std::string shown[2];
    for (int lazy = 0; lazy < 2; ++lazy) {
      RecordNode structure = Structure(c.structure, {});
      {
        std::optional<Operations::MemberBytesScope> keep;
        if (lazy == 1) keep.emplace();
        Operations::DumpStructureMembers(c.structure, bytes, structure);
      }
      PropertyPtr device = PropertyFactory::Create("Device");
      generator_.ReadAndAddStructureRecord(structure, device);
      shown[lazy] = FullOutline(device);
    }
    // Equality alone would pass if both paths made the same mistake, so the kept-bytes outline is
    // also checked against fixed texts.
    EXPECT_EQ(shown[0], shown[1]) << c.structure;
    EXPECT_NE(shown[1].find(c.shared), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find(c.odd), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find(c.pad), std::string::npos) << shown[1];
  }
}

// The workload figures of a drive holding those attributes, as id=value.
std::string Workload(presenter_test::Attributes attributes) {
  // The drive has no parent; the figures are made from its own attributes.
  presenter_test::Handle drive = presenter_test::Make(kPD, attributes);
  PropertyPtr structure = CReportGenerator::MakeWorkloadStructure(drive);
  // A null structure means the drive lacks the attributes for any figures. Returning "none" keeps
  // that apart from a structure without children, which would give an empty text.
  if (!structure) return "none";
  EXPECT_EQ("Workload Information", structure->GetAttribute("id"));
  std::string text;
  for (auto it = structure->ChildrenBegin(); it != structure->ChildrenEnd(); ++it) {
    // The size of a figure is the length of its text, so a change in number format changes the
    // size with it.
    EXPECT_EQ(std::to_string((*it)->GetAttribute("value").size()), (*it)->GetAttribute("size"));
    text += (text.empty() ? "" : "|") + (*it)->GetAttribute("id") + "=" + (*it)->GetAttribute("value");
  }
  return text;
}

// The utilisation is read as a decimal number: hexadecimal digits, an
// infinity or no number at all read as 0 (100.00 remaining).
TEST(ReportWorkloadTest, TheUtilisationIsReadAsADecimalNumber) {
  // Remaining is 100 less the utilisation, with two decimals: 12.5 gives 87.50 and 1e1 gives
  // 90.00. A leading space and a trailing percent sign do no harm. The result is not clamped, so
  // -2.5 gives 102.50. Read as hexadecimal, 0x10 would give 84.00 instead of the expected 100.00.
  const struct {
    const char* utilisation;
    const char* remaining;
  } cases[] = {
      {"12.5", "87.50"}, {" 12.5%", "87.50"}, {"1e1", "90.00"}, {"-2.5", "102.50"},
      {"0x10", "100.00"}, {"inf", "100.00"}, {"nan", "100.00"}, {"", "100.00"},
  };
  for (const auto& c : cases) {
    const std::string figures = Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},
                                          {"ATTR_NAME_WLL_SSD_UTILIZATION", c.utilisation},
                                          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}});
    // Takes the text after the last equals sign, which works because the remaining usage is the
    // last figure of the structure.
    EXPECT_EQ(figures.substr(figures.rfind('=') + 1), c.remaining) << c.utilisation;
  }
}

// In the first case 8760 hours at 730 a month are 12 months, and 1953125000 blocks of 512 bytes
// are 10^12 bytes, or 1 TB. Read and written together make 2 TB, so 2/12 = 0.166667 a month and,
// times 12, 2 TB a year. A rating of 0 is shown as None Available, while a missing rating drops
// that line altogether.
TEST(ReportWorkloadTest, FiguresFollowFromHoursAndBlockCounts) {
  EXPECT_EQ(
      "Power-on Hours=8760|Total LBA Read=1953125000|Total LBA Written=1953125000|"
      "Workload Rating (TB/Yr)=None Available|Month(s) of Operation=12.000000|Total Bytes Read (TB)=1.000000|"
      "Total Bytes Written (TB)=1.000000|Total Combined Read/Write Bytes (TB)=2.000000|"
      "Workload Rate (TB/Month)=0.166667|Projected Rate (TB/Year)=2.000000|SSD Usage Remaining (%)=87.50",
      Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},
                {"ATTR_NAME_WLL_TOTAL_LBA_READ", "1953125000"},
                {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "1953125000"},
                {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "0"},
                {"ATTR_NAME_WLL_SSD_UTILIZATION", "12.5"},
                {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}}));
  // No months of operation: the rates are the texts of a division by zero;
  // an NVMe drive has no usage figure, and a rating is shown only when the
  // drive has one.
  EXPECT_EQ(
      "Power-on Hours=00|Total LBA Read=1953125000|Total LBA Written=0|Month(s) of Operation=0.000000|"
      "Total Bytes Read (TB)=1.000000|Total Bytes Written (TB)=0.000000|"
      "Total Combined Read/Write Bytes (TB)=1.000000|Workload Rate (TB/Month)=inf|"
      "Projected Rate (TB/Year)=inf|SSD Usage Remaining (%)=Not Applicable",
      Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "00"},
                {"ATTR_NAME_WLL_TOTAL_LBA_READ", "1953125000"},
                {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "0"},
                {"ATTR_NAME_WLL_SSD_UTILIZATION", "12.5"},
                {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}));
  // Nothing transferred in no time is 0/0, so both rates are not a number, where the case above
  // with 1 TB gives inf. The searches begin at "nan" and so accept a sign in front of it, which
  // some C libraries print.
  const std::string idle = Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "00"},
                                     {"ATTR_NAME_WLL_TOTAL_LBA_READ", "0"},
                                     {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "0"}});
  EXPECT_NE(std::string::npos, idle.find("nan|Projected Rate (TB/Year)=")) << idle;
  EXPECT_NE(std::string::npos, idle.find("nan|SSD Usage Remaining (%)=Not Applicable")) << idle;
  // Byte counts past 64 bits do not wrap: 2^64 - 1 blocks are 9444732965.739290
  // terabytes, and so is their sum with 5 more blocks.
  EXPECT_EQ(
      "Power-on Hours=65535|Total LBA Read=18446744073709551615|Total LBA Written=5|"
      "Month(s) of Operation=89.773973|Total Bytes Read (TB)=9444732965.739290|Total Bytes Written (TB)=0.000000|"
      "Total Combined Read/Write Bytes (TB)=9444732965.739290|Workload Rate (TB/Month)=105205692.606846|"
      "Projected Rate (TB/Year)=1262468311.282157|SSD Usage Remaining (%)=Not Applicable",
      Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "65535"},
                {"ATTR_NAME_WLL_TOTAL_LBA_READ", "18446744073709551615"},
                {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "5"}}));
  // Two byte counts that fit in 64 bits alone but not their sum: 2^54
  // blocks each, 2^63 bytes each.
  const std::string pair = Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},
                                     {"ATTR_NAME_WLL_TOTAL_LBA_READ", "18014398509481984"},
                                     {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "18014398509481984"}});
  // The sum is 2^64 bytes, or 18446744.073710 TB. Added in 64 bits it would wrap to 0, so the sum
  // has to be formed in a wider or floating type.
  EXPECT_NE(std::string::npos, pair.find("Total Combined Read/Write Bytes (TB)=18446744.073710|")) << pair;
  // Hours alone, or a block count alone, do not make a structure. The utilisation cases above show
  // that hours together with a utilisation do.
  EXPECT_EQ("none", Workload({{"ATTR_NAME_WLL_POWER_ON_HOURS", "0"}}));
  EXPECT_EQ("none", Workload({{"ATTR_NAME_WLL_TOTAL_LBA_READ", "5"}}));
}

TEST(ReportClassificationTest, TheWearGaugeReportKeepsSolidStateDrivesAndTheirAdapters) {
  presenter_test::Handle root = presenter_test::Root();
  // Despite its name this adapter gets a drive below: a SAS one, which is not solid state. It is
  // empty in the sense of the wear-gauge report.
  presenter_test::Handle emptyAdapter = presenter_test::Make("ATTR_VALUE_TYPE_HBA", {}, root);
  presenter_test::Handle ssdAdapter = presenter_test::Make("ATTR_VALUE_TYPE_HBA", {}, root);
  presenter_test::Make("ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}},
                       emptyAdapter);
  presenter_test::Make("ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}},
                       ssdAdapter);
  // In a wear-gauge report a solid-state drive is full and ssd but not basic, and a plain SAS
  // drive gets nothing. An adapter depends on what lies below it: the one with the NVMe drive
  // stays, the one with the SAS drive goes. Outside that report the same SAS drive and adapter are
  // both full and basic. Controllers stay without any drive, and enclosures keep the basic part
  // alone.
  const struct {
    presenter_test::Handle device;
    bool wearGauge;
    const char* kind;  // full, basic, ssd as F/B/S or -
  } cases[] = {
      {presenter_test::Make(kPD, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}}), true, "F-S"},
      {presenter_test::Make(kPD, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}), true, "F-S"},
      {presenter_test::Make(kPD, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}), true, "---"},
      {presenter_test::Make(kPD, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}), false, "FB-"},
      {presenter_test::Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}}),
       true, "F-S"},
      {emptyAdapter, true, "---"},
      {ssdAdapter, true, "FB-"},
      {emptyAdapter, false, "FB-"},
      {presenter_test::Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}), true, "FB-"},
      {presenter_test::Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}), true, "-B-"},
      {presenter_test::Make("ATTR_VALUE_TYPE_ARRAY", {}), true, "---"},
      {presenter_test::Make("ATTR_VALUE_TYPE_SEP", {}), true, "---"},
  };
  CReportGenerator generator;
  for (const auto& c : cases) {
    const CReportGenerator::Classification kind = generator.ClassifyDevice(c.device, c.wearGauge);
    // Each flag has a fixed position, so "-B-" and "--S" cannot be confused when a case fails.
    const std::string text = std::string(kind.full ? "F" : "-") + (kind.basic ? "B" : "-") + (kind.ssd ? "S" : "-");
    EXPECT_EQ(c.kind, text) << c.device->GetValueFor("ATTR_NAME_TYPE") << " "
                            << c.device->GetValueFor("ATTR_NAME_INTERFACE") << " " << c.wearGauge;
  }
}

// A read that gives no diagnostic data leaves the device without a record;
// its workload figures are not shown under the record above it either.
TEST(ReportDeviceRecordTest, ADeviceWhoseReadGivesNoDataHasNoRecordAndNoFigures) {
  SalTest::AddOperation("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", Core::DeviceOperation::KIND_READ);
  SalTest::AddOperation("OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", Core::DeviceOperation::KIND_READ);
  presenter_test::Handle root = presenter_test::Root();
  presenter_test::Handle controller = presenter_test::Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, root);
  // Hours and both block counts are present, enough for workload figures. If none are shown, the
  // reason is the missing record and not a missing attribute.
  presenter_test::Make(kPD,
                       {{"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},
                        {"ATTR_NAME_WLL_TOTAL_LBA_READ", "1"},
                        {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "1"}},
                       controller);
  CReportGenerator generator;
  ASSERT_TRUE(generator.BuildReportRoot(root, nullptr, "", false, false));
  // Fetched with the same empty text that was passed to the build.
  const PropertyPtr report = PropertyFactory::GetRoot("");
  std::string children;
  for (auto it = report->ChildrenBegin(); it != report->ChildrenEnd(); ++it)
    children += (children.empty() ? "" : " ") + (*it)->GetName();
  // Three plain properties and nothing after them: a device record, or a workload structure
  // attached to the report itself, would appear as a further child.
  EXPECT_EQ("MetaProperty MetaProperty MetaProperty", children);
}

// A stop answered at the record step of a device that the wear-gauge
// report gives no record (an array) ends the walk of that device: the SSD
// below it is neither visited nor read. Without the stop it is both.
TEST(ReportDeviceRecordTest, AStopAtADeviceWithoutAWearGaugeRecordEndsItsWalk) {
  SalTest::AddOperation("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", Core::DeviceOperation::KIND_READ);
  presenter_test::Handle root = presenter_test::Root();
  presenter_test::Handle controller = presenter_test::Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, root);
  presenter_test::Handle array = presenter_test::Make("ATTR_VALUE_TYPE_ARRAY", {}, controller);
  presenter_test::Handle drive =
      presenter_test::Make(kPD, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}}, array);
  // The names the generator reports as its activity. The test uses the array's name to choose
  // where to stop and the drive's to see whether the walk got there.
  const std::string arrayName = VLKSDL_PRIVATE::GetReportDeviceName(array);
  const std::string driveName = VLKSDL_PRIVATE::GetReportDeviceName(drive);
  // With equal names the array's own report would count as a visit to the drive.
  ASSERT_NE(arrayName, driveName);

  // Answers false once, at the first report naming the activity stopAt.
  struct StopOnce : VLKSDL_PRIVATE::YRNStateReporter {
    std::string stopAt;
    bool stopped = false;
    std::vector<std::string> activities;
    bool UpdateState(uint32_t, uint32_t, uint32_t, const std::string&, uint32_t, uint32_t,
                     const std::string& activity) override {
      // Recorded before the answer is chosen, so the activity that gets the stop is in the list as
      // well.
      activities.push_back(activity);
      // After the one refusal the answer is true again. The drive can then be missed only because
      // the generator ended the array's walk, not because of a second stop.
      if (stopped || activity != stopAt) return true;
      stopped = true;
      return false;
    }
  };
  // An unhindered walk visits three devices: the controller, the array and the drive. Stopped at
  // the array it visits two, so the array itself still counts as visited.
  const struct {
    std::string stopAt;
    bool driveRead;
    uint32_t visited;
  } cases[] = {
      {"", true, 3},
      {arrayName, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAt);
    // Reporter and generator are new for each case, so the activities, the spent stop and the
    // count of visited devices do not carry over; the device tree is shared.
    StopOnce reporter;
    reporter.stopAt = c.stopAt;
    CReportGenerator generator;
    generator.BuildReportRoot(root, &reporter, "", false, true);
    EXPECT_EQ(c.driveRead,
              std::find(reporter.activities.begin(), reporter.activities.end(), driveName) != reporter.activities.end());
    EXPECT_EQ(c.visited, generator.VisitedDevices());
  }
}

}  // namespace
