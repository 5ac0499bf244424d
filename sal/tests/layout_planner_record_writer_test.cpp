// The configuration record the planner writes for a logical drive, on
// records the simulated controllers report: which bytes each planned value
// becomes, and that every byte the writer does not own goes back as it
// was sensed.

#include "sal/tests/layout_planner_fixture.h"

#include <set>

#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "operations/framework/device_lookup.h"

namespace {

using namespace LayoutPlannerTesting;
using Operations::VirtualLogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// Plans a change directly on the model of an array, has BuildLogicalDriveConfig write it into a
// copy of a sensed record, and compares the result with that record byte by byte. Nothing is sent
// to the controller: the records are sensed from it once and edited in memory. Fixed 1024-byte
// records are checked against the set of bytes the writer may touch, while records with extended
// maps are checked by the ranges their own offset words name. Each plan lives in a scope of its
// own, and the registry of models is expected to be empty afterwards.
constexpr std::uint64_t kMiB = 1048576;

// A little-endian field of the record and the value it should hold.
struct Field {
  std::size_t offset;
  // In bytes, at most 8, because Read collects the field in 64 bits. Longer areas such as the
  // 16-byte spare map are therefore listed as two fields.
  std::size_t width;
  std::uint64_t value;
};

// Starts at the highest byte and shifts down to the lowest, so the bytes 34 12 read as 0x1234. An
// offset outside the record throws through at().
std::uint64_t Read(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | bytes.at(offset + i - 1);
  return value;
}

// The inverse of Read. Bits that do not fit the width are dropped without notice, so a case has to
// choose values that fit its field.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bytes of the fixed record the writer may rewrite.
std::set<std::size_t> WriterBytes() {
  std::set<std::size_t> owned;
  // Pairs of offset and width. A field missing here must come back as sensed, so a writer that
  // starts to use another field needs its bytes added. The record's length at 256 is left out on
  // purpose: the writer has to preserve it.
  const std::pair<std::size_t, std::size_t> members[] = {
      {6, 1},   {8, 2},   {10, 2},  {12, 2},  {14, 2},  {16, 8},   {26, 1},  {29, 1},  {30, 16},
      {46, 4},  {50, 2},  {52, 4},  {66, 4},  {71, 1},  {72, 1},   {82, 1},  {84, 3},  {88, 1},
      {98, 16}, {114, 16}, {131, 1}, {234, 8}, {250, 2}, {252, 2}, {254, 2},
  };
  for (const auto& [offset, width] : members)
    for (std::size_t i = 0; i < width; ++i) owned.insert(offset + i);
  return owned;
}

class RecordWriterTest : public LayoutPlannerTest {
 protected:
  // The topology is a parameter so that a derived fixture can run the same helpers on another
  // controller.
  explicit RecordWriterTest(std::string topology = "planner-lab.json") : LayoutPlannerTest(std::move(topology)) {}

  // The bytes are copied out of the command's buffer and outlive the command.
  std::vector<std::uint8_t> Sense(const Handle& array, std::uint16_t number) {
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    EXPECT_TRUE(Operations::ExecuteAndRecordCommand(sense, dynamic_cast<Schema::Array&>(*array), result));
    const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    return std::vector<std::uint8_t>(record.bytes(), record.bytes() + record.size());
  }

  // The record the writer makes of sensed for logical drive number of the
  // array, after change has been planned on its model.
  std::vector<std::uint8_t> Written(const Handle& array, std::uint16_t number, const std::vector<std::uint8_t>& sensed,
                                    const std::function<void(VirtualArray&, VirtualLogicalDrive&)>& change) {
    // The model must outlive record, which points into it, and is released when the function
    // returns.
    VirtualArrayFactory::ScopedModel plan(array);
    VirtualLogicalDrive* record = nullptr;
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it)
      if (it->m_number == number) record = &*it;
    EXPECT_NE(nullptr, record);
    // A function that returns a value cannot use ASSERT, so a missing drive is reported above and
    // the sensed bytes are handed back to let the test go on.
    if (record == nullptr) return sensed;
    // The layout is set by hand, without the planner's own operations, so a case can state values
    // that planning might not produce.
    change(*plan, *record);
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> working =
        Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(static_cast<unsigned int>(sensed.size()));
    // The writer works in place on this buffer, and sensed stays untouched for the comparison.
    std::memcpy(working.bytes(), sensed.data(), sensed.size());
    bool exposed = false;
    EXPECT_TRUE(plan->BuildLogicalDriveConfig(*record, Operations::FindParentArrayController(array),
                                              dynamic_cast<BMICDevice&>(*array), working, exposed));
    return std::vector<std::uint8_t>(working.bytes(), working.bytes() + working.size());
  }
};

// Each row changes the sensed bytes, the plan or both, and names the fields that must result.
// Fields shared by several settings are covered from both sides: I/O bypass is bit 0x08 of byte
// 26, so switching it off turns 0xFF into 0xF7 and switching it on turns 0x01 into 0x09.
TEST_F(RecordWriterTest, EachPlannedValueLandsInItsOwnBytesAndNothingElseChanges) {
  struct Case {
    const char* name;
    // Applied to the test's copy only; the simulated controller never learns of it.
    std::function<void(std::vector<std::uint8_t>&)> sensedEdit;  // what the controller reported
    std::function<void(VirtualArray&, VirtualLogicalDrive&)> change;
    // Only the listed fields are checked for their value. Other bytes in WriterBytes may change
    // unnoticed in that row, while bytes outside it may not.
    std::vector<Field> expected;
  };
  auto noEdit = [](std::vector<std::uint8_t>&) {};
  // Captures by value, because the parameters are gone by the time the returned function runs. The
  // alignment is in bytes and the offset in blocks: 1 MiB is 2^20 = 2^(11 + 9) bytes, hence
  // exponent 11, and 4096 bytes give 3.
  auto alignedAt = [](std::uint64_t alignment, std::uint64_t offset) {
    return [alignment, offset](VirtualArray&, VirtualLogicalDrive& r) {
      r.m_planned.alignment = alignment;
      r.m_planned.dataOffset = offset;
    };
  };
  // Exponent 5 stands for 2^14 bytes, a value neither alignment row plans, so a kept byte can be
  // told from a rewritten one.
  auto exponentFive = [](std::vector<std::uint8_t>& b) { b[88] = 5; };
  // With 32 sectors and 255 heads a cylinder has 8,160 blocks. 65,535 cylinders make 534,765,600
  // blocks; 534,773,759 is that plus 8,159, still short of another cylinder; one block more would
  // need 65,536 cylinders, which a 16-bit field cannot hold.
  auto sized = [](std::uint64_t usable) {
    return [usable](VirtualArray&, VirtualLogicalDrive& r) {
      r.m_sectors = 32;
      r.m_planned.usableBlocks = usable;
    };
  };
  // Logical drive 0 of array A: RAID 5 on drives 0 to 2, drive 3 the spare.
  const Case cases[] = {
      {"1 MiB alignment", noEdit, alignedAt(kMiB, 4096), {{88, 1, 11}, {66, 4, 4096}, {82, 1, 15}}},
      {"4 KiB alignment", noEdit, alignedAt(4096, 4096), {{88, 1, 3}}},
      {"an unchanged alignment keeps the sensed byte", exponentFive,
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.dataOffset = 4096; }, {{88, 1, 5}}},
      {"a changed alignment at offset 0", exponentFive, alignedAt(kMiB, 0), {{88, 1, 0}}},
      {"the 32-drive maps are cleared", [](std::vector<std::uint8_t>& b) { Put(b, 46, 4, 0xFFFFFFFF); Put(b, 52, 4, 0xFFFFFFFF); },
       [](VirtualArray&, VirtualLogicalDrive&) {}, {{46, 4, 0}, {52, 4, 0}, {98, 1, 0x07}, {114, 1, 0x08}}},
      {"RAID 0 without predictive spare rebuild has no spares", noEdit,
       [](VirtualArray&, VirtualLogicalDrive& r) {
         r.m_planned.raid = LD::ATTR_VALUE_RAID_0;
         // Without the flag the spare map must be emptied. With it, as in the next row, bit 3 for
         // drive 3 stays set (0x08).
         r.m_predictiveSpareRebuild = false;
       },
       {{114, 8, 0}, {122, 8, 0}, {12, 2, 0}, {6, 1, 2}}},
      {"RAID 0 with predictive spare rebuild keeps the spares", noEdit,
       [](VirtualArray&, VirtualLogicalDrive& r) {
         r.m_planned.raid = LD::ATTR_VALUE_RAID_0;
         r.m_predictiveSpareRebuild = true;
       },
       {{114, 1, 0x08}}},
      // 65,535 cylinders of 255 x 32 blocks; then one block short of the
      // next, which the 64-bit size names beside the table.
      {"the last size the geometry table holds", noEdit, sized(534765600),
       {{16, 8, 0}, {30, 2, 65535}, {32, 1, 255}, {44, 1, 32}}},
      {"blocks past the last cylinder", noEdit, sized(534773759),
       {{16, 8, 534773759}, {30, 2, 65535}, {32, 1, 255}, {44, 1, 32}}},
      {"one block more: the 64-bit size", noEdit, sized(534773760),
       {{16, 8, 534773760}, {30, 2, 0xFFFF}, {42, 2, 0xFFFF}, {32, 1, 255}, {44, 1, 32}}},
      // No sectors per track, so no cylinders: the large-drive form.
      {"no sectors per track: the 64-bit size", noEdit,
       [](VirtualArray&, VirtualLogicalDrive& r) {
         r.m_sectors = 0;
         // A small size on purpose: 1,000,000 blocks would fit the table at 32 sectors, so the
         // 64-bit form here can only come from the missing sector count.
         r.m_planned.usableBlocks = 1000000;
       },
       {{16, 8, 1000000}, {30, 2, 0xFFFF}, {42, 2, 0xFFFF}}},
      {"RAID 50 in 3 groups, regrouped", [](std::vector<std::uint8_t>& b) { Put(b, 254, 2, 0x1234); },
       [](VirtualArray&, VirtualLogicalDrive& r) {
         r.m_planned.raid = LD::ATTR_VALUE_RAID_50;
         // The drive was RAID 5, so the grouping is new and the sensed drive order no longer
         // applies: the word at 254 has to become 0.
         r.m_planned.parityGroupCount = 3;
       },
       {{12, 2, 3}, {6, 1, 7}, {29, 1, 3}, {254, 2, 0}}},
      {"RAID 50 keeping its groups keeps the drive order list", [](std::vector<std::uint8_t>& b) { Put(b, 254, 2, 0x1234); },
       [](VirtualArray&, VirtualLogicalDrive& r) {
         // Current and planned layout are set alike, so the writer sees no regrouping. Setting
         // only the planned one would make this the row above, with 0x1234 cleared.
         for (Operations::LogicalDriveLayout* l : {&r.m_current, &r.m_planned}) {
           l->raid = LD::ATTR_VALUE_RAID_50;
           l->parityGroupCount = 3;
         }
       },
       {{12, 2, 3}, {29, 1, 3}, {254, 2, 0x1234}}},
      {"RAID 6", noEdit, [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.raid = LD::ATTR_VALUE_RAID_6; },
       {{12, 2, 5}, {6, 1, 2}, {29, 1, 0}}},
      {"a level without a code keeps the sensed one", [](std::vector<std::uint8_t>& b) { Put(b, 12, 2, 0x4242); },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.raid = "unnamed"; }, {{12, 2, 0x4242}, {6, 1, 2}}},
      {"parity shift never", [](std::vector<std::uint8_t>& b) { b[72] = 0x55; },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.parityShift = LD::ATTR_VALUE_PARITY_SHIFT_NEVER; },
       {{72, 1, 64}}},
      {"no parity shift keeps the sensed byte", [](std::vector<std::uint8_t>& b) { b[72] = 0x55; },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.parityShift.clear(); }, {{72, 1, 0x55}}},
      {"parity distribution right symmetric", noEdit,
       [](VirtualArray&, VirtualLogicalDrive& r) {
         r.m_planned.parityDistribution = LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC;
       },
       {{71, 1, 3}}},
      {"an unnamed parity code of a kept layout goes back as sensed",
       [](std::vector<std::uint8_t>& b) { b[71] = 5; },
       [](VirtualArray&, VirtualLogicalDrive& r) {
         // Both layouts again, because equality is what makes the writer keep the sensed code 5. A
         // code derived from the name would replace it.
         for (Operations::LogicalDriveLayout* l : {&r.m_current, &r.m_planned})
           l->parityDistribution = LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC;
       },
       {{71, 1, 5}}},
      {"I/O bypass off clears only its bit", [](std::vector<std::uint8_t>& b) { b[26] = 0xFF; },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.ioBypass = false; }, {{26, 1, 0xF7}}},
      {"I/O bypass on sets only its bit", [](std::vector<std::uint8_t>& b) { b[26] = 0x01; },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_planned.ioBypass = true; }, {{26, 1, 0x09}, {82, 1, 14}}},
      {"an offset beyond 32 bits", noEdit,
       [](VirtualArray& p, VirtualLogicalDrive& r) {
         // Set on the controller device in the tree, which is not discovered again between rows,
         // so the rows after this one see it too.
         Operations::FindParentArrayController(p.m_array)->SetAttribute(
             Core::Attribute(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                             Core::AttributeValue(AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE)));
         // 2^32 is the first offset that needs 33 bits. The word at 66 then holds only the marker
         // 0xFFFFFFFF, and the eight bytes at 234 carry the offset.
         r.m_planned.dataOffset = 4294967296ull;
       },
       {{66, 4, 0xFFFFFFFF}, {234, 8, 4294967296ull}}},
      {"a changed record clears the drive-type mix flag", [](std::vector<std::uint8_t>& b) { b[131] = 1; },
       [](VirtualArray&, VirtualLogicalDrive& r) { r.m_changed = true; }, {{131, 1, 0}}},
      {"an unchanged record keeps the drive-type mix flag", [](std::vector<std::uint8_t>& b) { b[131] = 1; },
       [](VirtualArray&, VirtualLogicalDrive&) {}, {{131, 1, 1}}},
  };
  const Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array);
  const std::vector<std::uint8_t> reported = Sense(array, 0);
  // WriterBytes describes the fixed record, so the byte check below is meaningful only for a
  // record of exactly that length.
  ASSERT_EQ(1024u, reported.size());
  const std::set<std::size_t> owned = WriterBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy, so that one row's edits do not reach the next.
    std::vector<std::uint8_t> sensed = reported;
    c.sensedEdit(sensed);
    const std::vector<std::uint8_t> written = Written(array, 0, sensed, c.change);
    ASSERT_EQ(sensed.size(), written.size());
    for (const Field& f : c.expected) EXPECT_EQ(f.value, Read(written, f.offset, f.width)) << "at " << f.offset;
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (owned.count(i) == 0) {
        // Converted to int so that a failure prints numbers instead of characters.
        EXPECT_EQ(int{sensed[i]}, int{written[i]}) << "byte " << i << " is not the writer's";
      }
    }
  }
  EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
  // Building a record must not send it: the controller has logged no configuration write.
  EXPECT_TRUE(Writes().empty());
}

class ExtendedMapRecordWriterTest : public RecordWriterTest {
 protected:
  ExtendedMapRecordWriterTest() : RecordWriterTest("two-controllers.json") {}
};

TEST_F(ExtendedMapRecordWriterTest, MapsGoWhereTheOffsetWordsPointAndTheShortFormsAreCleared) {
  const Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array);
  const std::uint16_t maxDrives = dynamic_cast<BMICDevice&>(*array).GetMaxPhysicalDrivesSupported();
  // The short maps have 16 bytes, one bit a drive, and so end at 128 drives. Above that the maps
  // must lie where the offset words point.
  ASSERT_GT(maxDrives, 128u);
  // Rounded up to whole bytes: 129 drives would need 17.
  const std::size_t mapBytes = (maxDrives + 7u) / 8u;
  std::vector<std::uint8_t> sensed = Sense(array, 0);
  ASSERT_GT(sensed.size(), 1024u);
  // Both offsets count from the start of the record. They are checked against its size before they
  // are used to form iterators.
  const std::size_t dataAt = Read(sensed, 250, 2);
  const std::size_t spareAt = Read(sensed, 252, 2);
  ASSERT_LE(dataAt + mapBytes, sensed.size());
  ASSERT_LE(spareAt + mapBytes, sensed.size());
  // Leftovers of the short forms the controller does not use.
  Put(sensed, 98, 8, ~0ull);
  // Ones are planted in the short forms because a field that was zero already would not show
  // whether the writer clears it.
  Put(sensed, 114, 8, ~0ull);
  Put(sensed, 46, 4, 0xFFFFFFFF);
  std::vector<std::uint8_t> dataMap(sensed.begin() + dataAt, sensed.begin() + dataAt + mapBytes);
  const std::vector<std::uint8_t> written = Written(array, 0, sensed, [](VirtualArray&, VirtualLogicalDrive& r) {
    // Moves the drive without touching its set of drives, so the map expected back is the one
    // sensed.
    r.m_planned.dataOffset += 2048;  // any planned change
  });
  ASSERT_EQ(sensed.size(), written.size());
  EXPECT_EQ(0u, Read(written, 98, 8));
  // The second half of the 16-byte short data map, whose first half is checked above.
  EXPECT_EQ(0u, Read(written, 106, 8));
  EXPECT_EQ(0u, Read(written, 114, 8));
  EXPECT_EQ(0u, Read(written, 46, 4));
  EXPECT_EQ(0u, Read(written, 52, 4));
  // The offset words, the record's length and limits behind them stay.
  for (std::size_t i = 250; i < 268; ++i) EXPECT_EQ(int{sensed[i]}, int{written[i]}) << "byte " << i;
  // The drive map goes back where it was, as it was.
  EXPECT_EQ(dataMap, std::vector<std::uint8_t>(written.begin() + dataAt, written.begin() + dataAt + mapBytes));
  // Behind the fixed part only the two maps belong to the writer; whatever lies before, between or
  // after them must come back unchanged.
  for (std::size_t i = 1024; i < written.size(); ++i) {
    const bool inMaps = (i >= dataAt && i < dataAt + mapBytes) || (i >= spareAt && i < spareAt + mapBytes);
    if (!inMaps) {
      EXPECT_EQ(int{sensed[i]}, int{written[i]}) << "byte " << i;
    }
  }
}

// The writer has to check the lengths and offsets before it stores anything: a failure must leave
// the record whole, not half rewritten.
TEST_F(ExtendedMapRecordWriterTest, ARecordWhoseLengthsOrMapOffsetsDoNotFitItIsLeftAsItWas) {
  const Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array);
  const std::vector<std::uint8_t> reported = Sense(array, 0);
  ASSERT_GT(reported.size(), 1024u);
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> edit;
  };
  // The length is the 32-bit value at 256, the map offsets are the words at 250 and 252. The
  // limits are passed by one where possible: 1023 against 1024, 65,537 against 65,536, the size
  // plus 1. A data map starting at the last byte has room for 8 drives only.
  const Case cases[] = {
      {"a length below the fixed part", [](auto& b) { Put(b, 256, 4, 1023); }},
      {"a length above 64 KiB", [](auto& b) { Put(b, 256, 4, 65537); }},
      {"a length beyond the record", [](auto& b) { Put(b, 256, 4, b.size() + 1); }},
      {"a data map running off the end", [](auto& b) { Put(b, 250, 2, b.size() - 1); }},
      {"a spare map offset beyond the record", [](auto& b) { Put(b, 252, 2, 0xFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> sensed = reported;
    c.edit(sensed);
    VirtualArrayFactory::ScopedModel plan(array);
    VirtualLogicalDrive& record = *plan->LogicalDrivesBegin();
    // Gives the writer something to store, so that a write made before the check would show up in
    // the comparison below.
    record.m_planned.dataOffset += 2048;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> working =
        Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(static_cast<unsigned int>(sensed.size()));
    std::memcpy(working.bytes(), sensed.data(), sensed.size());
    bool exposed = false;
    EXPECT_FALSE(plan->BuildLogicalDriveConfig(record, Operations::FindParentArrayController(array),
                                               dynamic_cast<BMICDevice&>(*array), working, exposed));
    EXPECT_EQ(sensed, std::vector<std::uint8_t>(working.bytes(), working.bytes() + working.size()));
  }
  EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
}

TEST_F(RecordWriterTest, OnAControllerOfAtMost128DrivesOnlyTheOffsetWordsBehindTheMapsAreCleared) {
  const Handle array = ArrayNumbered("0");
  // The loop below fills 250 to 255 with 0xA0 to 0xA5 and 260 to 267 with 0xAA to 0xB1. Distinct
  // values that are not zero reveal both a cleared and a misplaced byte.
  std::vector<std::uint8_t> sensed = Sense(array, 0);
  // Bytes around the record's length (256, kept as reported).
  for (std::size_t i = 250; i < 268; ++i)
    if (i < 256 || i >= 260) sensed[i] = static_cast<std::uint8_t>(0xA0 + i - 250);
  const std::vector<std::uint8_t> written = Written(array, 0, sensed, [](VirtualArray&, VirtualLogicalDrive&) {});
  // One read covers both map offset words, 250 and 252. The plan changes nothing here, so they are
  // cleared even without a planned change.
  EXPECT_EQ(0u, Read(written, 250, 4));
  // The drive order list, the record's length and what follows are not
  // the maps': cleared, a RAID 50/60 would lose its drive order and a long
  // record its length, and the controller would re-lay the drive's data.
  for (std::size_t i = 254; i < 268; ++i) EXPECT_EQ(int{sensed[i]}, int{written[i]}) << "byte " << i;
}

}  // namespace
