// The record builders, the single-field printers, the structure walk and
// the command-status record, on small fixtures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "command/scsi_status.h"
#include "core/tests/test_schema.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/read_device_diagnostic_info.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "operations/diagnostic/value_printers.h"
#include "schema/array_controller.h"

namespace {

using namespace Operations;
// Shared handle to a device; the controller test below builds its small device tree from these.
typedef Common::shared_ptr<Core::Device> Handle;

// Lists the keys in the map's own iteration order. The result of RecordMapOf is dereferenced
// unchecked, so the node must hold a map; comparing the whole list also catches a key that should
// not be there.
std::vector<std::string> Keys(const RecordNode& node) {
  std::vector<std::string> keys;
  for (auto it = RecordMapOf(*node)->begin(); it != RecordMapOf(*node)->end(); ++it) keys.push_back(it->first);
  return keys;
}

// Reads one entry as text. A node without a map gives "<no map>" and a missing key gives
// "<absent>", so neither can be mistaken for an entry whose text is empty, and a failed
// expectation shows which case it was.
std::string Value(const RecordNode& node, const char* key) {
  const RecordMap* map = RecordMapOf(*node);
  if (map == nullptr) return "<no map>";
  const auto found = map->find(key);
  return found == map->end() ? "<absent>" : found->second.GetText();
}

// Collects the child handles in order so that a test can count and index them. The handles still
// refer to the same nodes, but the vector is a snapshot: children added later need another call.
std::vector<RecordNode> Children(const RecordNode& node) {
  std::vector<RecordNode> children;
  for (auto it = node->Begin(); it != node->End(); ++it) children.push_back(*it);
  return children;
}

// Builds a member record for the lookup test. A null name leaves ATTR_NAME_NAME out of the map
// altogether and puts "unnamed" in the value, which is how the test recognises that record
// afterwards.
RecordNode Named(const char* name) {
  RecordMap map;
  if (name != nullptr) map["ATTR_NAME_NAME"] = Core::AttributeValue(name);
  map["ATTR_NAME_VALUE"] = Core::AttributeValue(name == nullptr ? "unnamed" : name);
  return NewRecordNode("ATTR_NAME_MEMBER", map);
}

// The keys go in as VALUE, NAME, STATUS and must come out sorted. STATUS is assigned twice, so
// three keys remain and the later text is the one kept.
TEST(DiagnosticRecordsTest, MapsKeepOneEntryPerKeyInKeyOrder) {
  RecordMap map;
  map["ATTR_NAME_VALUE"] = Core::AttributeValue("v");
  map["ATTR_NAME_NAME"] = Core::AttributeValue("n");
  map["ATTR_NAME_STATUS"] = Core::AttributeValue("first");
  map["ATTR_NAME_STATUS"] = Core::AttributeValue("second");
  const RecordNode node = NewRecordNode("ATTR_NAME_MEMBER", map);
  EXPECT_EQ(Keys(node), (std::vector<std::string>{"ATTR_NAME_NAME", "ATTR_NAME_STATUS", "ATTR_NAME_VALUE"}));
  EXPECT_EQ(Value(node, "ATTR_NAME_STATUS"), "second");
}

// A record number reads as its decimal text, keeps its type and compares
// by value whatever its size: below and above the numbers that records
// share, and in a copy.
TEST(DiagnosticRecordsTest, NumbersReadAsTheirTextsOnEitherSideOfTheSharedOnes) {
  // 65535 and 65536 are neighbours on the two sides of the shared range; 0 and 4294967295 are the
  // ends of the 32-bit type.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "0"}, {1, "1"}, {65535, "65535"}, {65536, "65536"}, {4294967295u, "4294967295"},
  };
  for (const auto& [number, text] : cases) {
    const Core::AttributeValue value = UInt32Value(number);
    const Core::AttributeValue copy = value;
    EXPECT_EQ(value.GetText(), text);
    EXPECT_EQ(copy.GetText(), text);
    // Equality depends on the held type, so the type is pinned to exactly unsigned int; a wider or
    // narrower integer with the same text would not do.
    EXPECT_TRUE(copy.GetHolder()->type() == typeid(unsigned int)) << number;
    EXPECT_TRUE(copy.GetHolder()->equals(value.GetHolder())) << number;
    // Compares with a value built directly through Of, so a number that records share must still
    // equal a freshly made holder.
    EXPECT_TRUE(UInt32Value(number).GetHolder()->equals(Core::AttributeValue::Of<unsigned int>(number).GetHolder()));
    // For 4294967295 the addition wraps to 0 in unsigned arithmetic, which is still a different
    // number, so the expectation holds for every row.
    EXPECT_FALSE(UInt32Value(number).GetHolder()->equals(UInt32Value(number + 1).GetHolder())) << number;
  }
}

// A meaning's own text is empty; two meanings are equal when their names
// are, and their values hold the same type and compare equal; a copy is
// equal and independent.
TEST(DiagnosticRecordsTest, MetaValuesCompareByNameAndTypedValue) {
  // Built from two constant texts; the cases below that pass std::string hold the same characters
  // under another type.
  const Core::AttributeValue text = MetaValue("Pending Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT");
  EXPECT_EQ(text.GetText(), "");
  // Asserted rather than expected, because the next lines dereference the pair.
  ASSERT_NE(MetaValuePairOf(text), nullptr);
  EXPECT_EQ(MetaValuePairOf(text)->first, "Pending Power Mode");
  EXPECT_EQ(MetaValuePairOf(text)->second.GetText(), "ATTR_VALUE_POWER_MODE_PERFORMANT");
  // Each row differs from the reference in one respect at most: name, text or held type. The last
  // row holds a null value, which equals must answer with false instead of following the pointer.
  struct Case {
    const char* name;
    Core::AttributeValue other;
    bool equal;
  } cases[] = {
      {"same name and text", MetaValue("Pending Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT"), true},
      // The same text held as a string, not as a constant text's pointer.
      {"same text, a string's type",
       MetaValue(std::string("Pending Power Mode"), Core::AttributeValue(std::string("ATTR_VALUE_POWER_MODE_PERFORMANT"))),
       false},
      {"another name", MetaValue("Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT"), false},
      {"another text", MetaValue("Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW"), false},
      {"same text, a number's type", MetaValue(std::string("Pending Power Mode"), UInt8Value(4)), false},
      {"no value",
       MetaValue(std::string("Pending Power Mode"), Core::AttributeValue(static_cast<Common::Any::ValueInterface*>(nullptr))),
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text.GetHolder()->equals(c.other.GetHolder()), c.equal) << c.name;
  // The same rule with a number as the value: 4 equals another 4 made separately, and differs from
  // 5 although name and type agree.
  const Core::AttributeValue four = MetaValue(std::string("ATTR_NAME_MODULE_COUNT"), UInt8Value(4));
  EXPECT_TRUE(four.GetHolder()->equals(MetaValue(std::string("ATTR_NAME_MODULE_COUNT"), UInt8Value(4)).GetHolder()));
  EXPECT_FALSE(four.GetHolder()->equals(MetaValue(std::string("ATTR_NAME_MODULE_COUNT"), UInt8Value(5)).GetHolder()));
  const Core::AttributeValue copy = text;
  EXPECT_TRUE(copy.GetHolder()->equals(text.GetHolder()));
  // Different addresses show that the copy has a pair of its own instead of pointing into the
  // original.
  EXPECT_NE(&MetaValuePairOf(copy)->second, &MetaValuePairOf(text)->second);
}

// The structure gets a child without a name, then two called "wFlags", so the lookup meets both a
// missing key and a duplicate.
TEST(DiagnosticRecordsTest, FindChildByNameTakesTheFirstOrADetachedRecord) {
  RecordNode structure = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
  RecordNode first = Named("wFlags");
  structure->AddChild(Named(nullptr));
  structure->AddChild(first);
  structure->AddChild(Named("wFlags"));
  // Compares node addresses, since the two "wFlags" records have identical contents and only
  // identity tells the first from the second.
  EXPECT_EQ(FindChildByName(structure, "wFlags").get(), first.get());
  // An empty name matches the child that has no ATTR_NAME_NAME entry, not the detached record
  // given for a miss.
  EXPECT_EQ(Value(FindChildByName(structure, ""), "ATTR_NAME_VALUE"), "unnamed");

  // A miss still gives a usable node, so a caller can add children without a null check. What is
  // added there must not reach the structure: it keeps three children, and none of them gains a
  // bit record.
  RecordNode missing = FindChildByName(structure, "bAbsent");
  missing->AddChild(NewRecordNode("ATTR_NAME_BIT_POSITION", RecordMap()));
  EXPECT_EQ(Children(structure).size(), 3u);
  for (const RecordNode& child : Children(structure)) EXPECT_TRUE(Children(child).empty());
}

// With 16 drives per port, index 15 becomes number 33 while 6 stays 6. With 4 per port, 6 stays 6
// as well, and without the attribute 15 passes through unchanged.
TEST(DiagnosticRecordsTest, DriveIndexesBecomeDeviceNumbersOfTheController) {
  struct Case {
    const char* drivesPerPort;  // null: no attribute
    std::uint16_t index;
    std::uint16_t number;
  } cases[] = {{"16", 15, 33}, {"16", 6, 6}, {"4", 6, 6}, {nullptr, 15, 15}, {"16", 0, 0}};
  for (const Case& c : cases) {
    // A new tree for each row, so that a drives-per-port attribute set for one row cannot carry
    // over to the row that has none.
    Handle root(new TestSchema::Root());
    Handle controller(new Schema::ArrayController("", 32, 128, "1"));
    root->AddChild(controller);
    if (c.drivesPerPort != nullptr)
      controller->SetAttribute(Core::Attribute("ATTR_NAME_DRIVES_PER_PORT", Core::AttributeValue(c.drivesPerPort)));
    EXPECT_EQ(DriveIndexToDeviceNumber(c.index, controller), c.number) << c.index;
    // The key is a map holding the converted number as decimal text, so for index 15 at 16 drives
    // per port it must read "33", not "15".
    EXPECT_EQ(MakeDriveIndexKey(c.index, controller)["ATTR_NAME_DEVICE_NUMBER"].GetText(), std::to_string(c.number));
  }
  // Device number 0 is a real number: the key holds "0" and not an empty text.
  EXPECT_EQ(MakeDeviceNumberKey(0)["ATTR_NAME_DEVICE_NUMBER"].GetText(), "0");
}

// The same controller is dumped twice, before and after it has a power attribute. Without the
// attribute the named record is still written, but it has no member.
TEST(DiagnosticRecordsTest, BoardPowerRecordCarriesTheControllersText) {
  Schema::ArrayController controller("", 32, 128, "1");
  RecordNode parent = NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
  DumpTotalBoardPower(controller, parent);
  ASSERT_EQ(Children(parent).size(), 1u);
  EXPECT_EQ(Value(Children(parent)[0], "ATTR_NAME_NAME"), "TOTAL_BOARD_POWER");
  EXPECT_TRUE(Children(Children(parent)[0]).empty());

  controller.SetAttribute(Core::Attribute("ATTR_NAME_POWER_CONSUMPTION", Core::AttributeValue("9000")));
  // The second dump adds a record beside the first, so the new one is at index 1.
  DumpTotalBoardPower(controller, parent);
  ASSERT_EQ(Children(parent).size(), 2u);
  const std::vector<RecordNode> members = Children(Children(parent)[1]);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(Value(members[0], "ATTR_NAME_NAME"), "PowerConsumption");
  EXPECT_EQ(Value(members[0], "ATTR_NAME_SIZE"), "4");
  // The controller's text is passed on as it stands, in decimal, unlike the hexadecimal values of
  // fields read from a buffer. It has no place in a structure, hence no offset entry.
  EXPECT_EQ(Value(members[0], "ATTR_NAME_VALUE"), "9000");
  EXPECT_EQ(Value(members[0], "ATTR_NAME_OFFSET"), "<absent>");
}

TEST(DiagnosticRecordsTest, SingleFieldPrinters) {
  // Each byte has its top bit set, so a sign extension while formatting would show up as extra F
  // digits.
  const std::uint8_t bytes[] = {0xD4, 0xC3, 0xB2, 0xA1, 0xE5, 0xF6, 0x92, 0x81};
  const std::uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Multi-byte fields are read lowest byte first: D4 C3 prints as 0xC3D4. The array printers take
  // a length in bytes and print whole units only, so 6 bytes give one dword and drop the last two,
  // and 3 bytes give an empty text.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {FormatByte(bytes), "0xD4"},
      {FormatWord(bytes), "0xC3D4"},
      {FormatInt(ones), "0xFFFFFFFF"},
      {FormatDWords(bytes, 6), "0xA1B2C3D4"},
      {FormatDWords(bytes, 3), ""},
      {FormatQWords(bytes, 8), "0x8192F6E5A1B2C3D4"},
      {FormatBytes(bytes, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// A small registry of structures for the walk: ELEMENT (4 bytes), and
// WALKED with a reserved member between two plain ones, three elements, two
// and a half elements and a 16-byte text.
void RegisterFixtures() {
  // The registry outlives a single test, so the flag keeps a repeated call from registering the
  // same members again.
  static bool done = false;
  if (done) return;
  done = true;
  BeginStructure("WALK_ELEMENT");
  AddStructureMember("WALK_ELEMENT", "wLow", 0, 2, "CX_WORD");
  AddStructureMember("WALK_ELEMENT", "wHigh", 2, 2, "CX_WORD");
  EndStructure("WALK_ELEMENT", 4);
  BeginStructure("WALK_FIXTURE");
  AddStructureMember("WALK_FIXTURE", "bFirst", 0, 1, "CX_BYTE");
  AddStructureMember("WALK_FIXTURE", "reserved", 1, 3, "CX_RESERVED []");
  AddStructureMember("WALK_FIXTURE", "dwAfter", 4, 4, "CX_DWORD");
  // The instance count is the member's size divided by the element's size: 12 / 4 gives 3 here,
  // and 10 / 4 gives 2 for the next member, whose last two bytes get no instance.
  AddStructureMember("WALK_FIXTURE", "three", 8, 12, "WALK_ELEMENT []");
  AddStructureMember("WALK_FIXTURE", "twoAndAHalf", 20, 10, "WALK_ELEMENT []");
  AddStructureMember("WALK_FIXTURE", "sName", 30, 16, "CX_char []");
  // The members lie end to end, so the size is the end of the last one: 30 + 16 = 46. The buffer
  // of the walk test has this length.
  EndStructure("WALK_FIXTURE", 46);
  BeginStructure("WALK_ALL_RESERVED");
  // Reserved members are registered once with and once without the array suffix, as the walk has
  // to skip both spellings.
  AddStructureMember("WALK_ALL_RESERVED", "reserved1", 0, 4, "CX_RESERVED");
  AddStructureMember("WALK_ALL_RESERVED", "reserved2", 4, 4, "CX_RESERVED []");
  EndStructure("WALK_ALL_RESERVED", 8);
  BeginStructure("WALK_UNENDED");  // never ended: its size stays 0
  BeginStructure("WALK_HOLDS_UNENDED");
  // Eight bytes of an element whose size is 0: the input for the walk's guard on the instance
  // count.
  AddStructureMember("WALK_HOLDS_UNENDED", "unended", 0, 8, "WALK_UNENDED []");
  EndStructure("WALK_HOLDS_UNENDED", 8);
}

// Walks one buffer through the fixture and checks the plain members, the nested ones and the text
// in turn, then walks again with an unknown name, a parent without a map and an element of size 0.
TEST(DiagnosticRecordsTest, WalkWritesOneRecordPerMemberAndInstancesForNestedOnes) {
  RegisterStandardTypeProxies();
  RegisterFixtures();
  std::vector<std::uint8_t> buffer(46, 0);
  buffer[0] = 0x0A;
  buffer[4] = 0x01;
  // Writes 0 to 21 into bytes 8 to 29, which are exactly the two nested members, so a value read
  // there reveals the offset it came from.
  for (int i = 0; i < 22; ++i) buffer[8 + i] = static_cast<std::uint8_t>(i);
  std::memcpy(buffer.data() + 30, "QM", 2);

  RecordMap named;
  named["ATTR_NAME_NAME"] = Core::AttributeValue("WALK_FIXTURE");
  RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", named);
  DumpStructureMembers("WALK_FIXTURE", buffer.data(), record);
  // The walk adds the size to the map the record already has, and the name put there beforehand
  // must survive.
  EXPECT_EQ(Value(record, "ATTR_NAME_SIZE"), "46");
  EXPECT_EQ(Value(record, "ATTR_NAME_NAME"), "WALK_FIXTURE");
  const std::vector<RecordNode> members = Children(record);
  ASSERT_EQ(members.size(), 5u);  // the reserved member leaves none
  EXPECT_EQ(Value(members[0], "ATTR_NAME_VALUE"), "0x0A");
  EXPECT_EQ(Value(members[1], "ATTR_NAME_NAME"), "dwAfter");
  EXPECT_EQ(Value(members[1], "ATTR_NAME_OFFSET"), "4");
  // Byte 4 is the lowest byte of the dword, so 0x01 there reads as 1, padded to eight digits.
  EXPECT_EQ(Value(members[1], "ATTR_NAME_VALUE"), "0x00000001");

  // Pairs the index of a nested member's record with the offsets its instances must have. These
  // count from the start of the nested member, so the second instance is at 4 although it lies at
  // byte 12 of the buffer.
  struct Nested {
    std::size_t index;
    std::vector<std::string> offsets;
  } nested[] = {{2, {"0", "4", "8"}}, {3, {"0", "4"}}};
  for (const Nested& n : nested) {
    EXPECT_EQ(members[n.index]->first, "ATTR_NAME_MEMBER_STRUCTURE");
    EXPECT_EQ(Value(members[n.index], "ATTR_NAME_VALUE"), "<absent>");
    std::vector<std::string> offsets;
    for (const RecordNode& instance : Children(members[n.index])) {
      EXPECT_EQ(instance->first, "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE");
      EXPECT_EQ(Value(instance, "ATTR_NAME_SIZE"), "4");
      offsets.push_back(Value(instance, "ATTR_NAME_OFFSET"));
      const std::vector<RecordNode> element = Children(instance);
      // Asserted before element[1] is read, since a shorter list would be indexed past its end.
      ASSERT_EQ(element.size(), 2u);
      EXPECT_EQ(Value(element[1], "ATTR_NAME_OFFSET"), "2");  // from the element's start
    }
    EXPECT_EQ(offsets, n.offsets);
  }
  // The second element of "three" starts at byte 8 + 4 = 12, where the ramp holds 4 and 5; lowest
  // byte first, its wLow is 0x0504.
  EXPECT_EQ(Value(Children(Children(members[2])[1])[0], "ATTR_NAME_VALUE"), "0x0504");

  const std::string text = Value(members[4], "ATTR_NAME_VALUE");
  // The text has the member's full 16 bytes: the zeros after "QM" stay in it and do not end it.
  EXPECT_EQ(text.size(), 16u);
  EXPECT_EQ(text, std::string("QM") + std::string(14, '\0'));

  // A second walk appends a second set; a name the registry lacks leaves
  // the record as it is.
  DumpStructureMembers("WALK_FIXTURE", buffer.data(), record);
  EXPECT_EQ(Children(record).size(), 10u);
  RecordNode unknown = NewRecordNode("ATTR_NAME_STRUCTURE", named);
  DumpStructureMembers("NO_SUCH_STRUCTURE", buffer.data(), unknown);
  // Not even a size entry is added for an unknown structure, so the name is still the only key.
  EXPECT_EQ(Keys(unknown), (std::vector<std::string>{"ATTR_NAME_NAME"}));
  EXPECT_TRUE(Children(unknown).empty());

  // A parent holding a text instead of a map ends with a map of the size
  // alone; a structure of reserved members only gives no member record.
  RecordNode texted(new Core::AttributeComposite());
  // Filled in by hand, because NewRecordNode would give the node a map.
  texted->first = "ATTR_NAME_STRUCTURE";
  texted->second = Core::AttributeValue("a text");
  DumpStructureMembers("WALK_ALL_RESERVED", buffer.data(), texted);
  EXPECT_EQ(Keys(texted), (std::vector<std::string>{"ATTR_NAME_SIZE"}));
  EXPECT_EQ(Value(texted, "ATTR_NAME_SIZE"), "8");
  EXPECT_TRUE(Children(texted).empty());

  // A nested member of a structure of size 0 gives its nested record and
  // no instance, instead of a division by zero.
  RecordNode holder = NewRecordNode("ATTR_NAME_STRUCTURE", named);
  DumpStructureMembers("WALK_HOLDS_UNENDED", buffer.data(), holder);
  ASSERT_EQ(Children(holder).size(), 1u);
  EXPECT_EQ(Children(holder)[0]->first, "ATTR_NAME_MEMBER_STRUCTURE");
  EXPECT_TRUE(Children(Children(holder)[0]).empty());
}

// A command's completion as a test sets it.
class Completion : public SCSIStatus {
 public:
  // The arguments run from the low-level status through the command and SCSI statuses to the three
  // sense bytes; the rows of the status test below rely on this order.
  Completion(std::uint32_t lowLevel, std::uint16_t command, std::uint8_t scsi, std::uint8_t key, std::uint8_t asc,
             std::uint8_t ascq) {
    m_lowLevelStatus = lowLevel;
    m_commandStatus = command;
    m_scsiStatus = scsi;
    m_senseKey = key;
    m_asc = asc;
    m_ascq = ascq;
  }
};

// 1024 walks of the drive status (one per drive of a large controller),
// each a record of its own with every member; the time is printed.
TEST(DiagnosticRecordsTest, ManyWalksOfTheDriveStatusEachGiveEveryMember) {
  RegisterStandardTypeProxies();
  RegisterControllerStructureLayouts();
  // The walk gets a bare pointer and no length, so the buffer must cover the whole registered
  // structure.
  std::vector<std::uint8_t> buffer(2560, 0x5A);
  const auto start = std::chrono::steady_clock::now();
  RecordNode parent = NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
  for (int i = 0; i < 1024; ++i) {
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    // The record is attached before it is walked; the parent and the local handle share one node,
    // so the members written next are seen through the parent.
    parent->AddChild(record);
    DumpStructureMembers("PHYSICAL_DRIVE_STATUS", buffer.data(), record);
  }
  // Taken before the counting loop, so the printed time covers building the records and not
  // checking them.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("1024 walks of PHYSICAL_DRIVE_STATUS: %.3f s\n", seconds);
  std::size_t members = 0;
  std::size_t walks = 0;
  for (auto it = parent->Begin(); it != parent->End(); ++it, ++walks) {
    std::size_t own = 0;
    for (auto m = (*it)->Begin(); m != (*it)->End(); ++m) ++own;
    // The first walk sets the count that the others are compared with.
    if (walks == 0) members = own;
    EXPECT_EQ(own, members);
  }
  EXPECT_EQ(walks, 1024u);
  // Equal counts alone would also pass if every walk wrote nothing; this lower bound rules that
  // out.
  EXPECT_GT(members, 80u);
}

TEST(DiagnosticRecordsTest, CommandStatusRecordsHoldTheLowLevelStatusOrTheFiveStatuses) {
  // A low-level status other than 0 is reported alone, so the command status 4 of the first row
  // does not appear. With a low-level status of 0 all five others are listed, even when each of
  // them is 0.
  struct Case {
    Completion completion;
    std::vector<std::string> names;
    std::vector<std::string> values;
  } cases[] = {
      {Completion(5, 4, 0, 0, 0, 0), {"i32LowLevelStatus"}, {"0x00000005"}},
      {Completion(0xFFFFFFFFu, 0, 0, 0, 0, 0), {"i32LowLevelStatus"}, {"0xFFFFFFFF"}},
      {Completion(0, 1, 2, 5, 0x24, 0),
       {"wCommandStatus", "bScsiStatus", "bSenseKey", "bASC", "bASCQ"},
       {"0x0001", "0x02", "0x05", "0x24", "0x00"}},
      {Completion(0, 0, 0, 0, 0, 0),
       {"wCommandStatus", "bScsiStatus", "bSenseKey", "bASC", "bASCQ"},
       {"0x0000", "0x00", "0x00", "0x00", "0x00"}},
  };
  for (const Case& c : cases) {
    RecordNode parent = NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
    DumpCommandStatus(c.completion, "MNP_STATUS", parent);
    ASSERT_EQ(Children(parent).size(), 1u);
    const RecordNode record = Children(parent)[0];
    // Without a variation argument the record's map holds the name alone.
    EXPECT_EQ(Keys(record), (std::vector<std::string>{"ATTR_NAME_NAME"}));
    std::vector<std::string> names, values;
    for (const RecordNode& error : Children(record)) {
      EXPECT_EQ(error->first, "ATTR_NAME_ERROR");
      EXPECT_EQ(Keys(error).size(), 3u);
      names.push_back(Value(error, "ATTR_NAME_NAME"));
      values.push_back(Value(error, "ATTR_NAME_VALUE"));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(values, c.values);
  }
  // A variation, and two failures under one parent.
  RecordNode parent = NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
  // The low-level status is 0 here, so both dumps take the branch with the five statuses.
  const Completion failed(0, 4, 0, 0, 0, 0);
  DumpCommandStatus(failed, "MNP_STATISTICS", parent, "ATTR_VALUE_VARIATION_MNP_SINCE_RESET");
  DumpCommandStatus(failed, "MNP_STATISTICS", parent);
  ASSERT_EQ(Children(parent).size(), 2u);
  EXPECT_EQ(Value(Children(parent)[0], "ATTR_NAME_VARIATION"), "ATTR_VALUE_VARIATION_MNP_SINCE_RESET");
  // The variation belongs to the first call only, and leaving the argument out writes no entry
  // rather than an empty one.
  EXPECT_EQ(Value(Children(parent)[1], "ATTR_NAME_VARIATION"), "<absent>");
}

// Two operations are built so that a second registration would show in the count. Earlier tests in
// the same process may have registered the proxies already, and the count has to be 12 in that
// case too.
TEST(DiagnosticRecordsTest, ConstructingTheOperationRegistersTheProxiesOnce) {
  ReadDeviceDiagnosticInfo first;
  ReadDeviceDiagnosticInfo second;
  EXPECT_EQ(TypeProxyFactory::Count(), 12u);
  EXPECT_EQ(first.name(), "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
}

}  // namespace
