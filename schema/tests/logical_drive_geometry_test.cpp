// Size and RAID geometry rules of logical drives, by tables of cases.

#include "schema/logical_drive_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/any.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/tests/test_schema.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/tests/logical_drive_fixtures.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using Schema::DRIVE_PARAM_TABLE;
using Schema::LogicalDrive;

typedef Common::shared_ptr<Core::Device> Handle;
// Fields are reached through the arrow, and bytes() shows the same record as raw bytes, which lets
// the tests check offsets as well as names.
typedef Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> Record;

// A controller interface with the given physical drive limit.
class Limits : public LogicalDriveTest::RecordingController {
 public:
  // The limit matters because it decides which drive map is read: the tests use 128 for the short
  // maps and 256 for the extended ones.
  explicit Limits(std::uint16_t maxPhysical) : m_maxPhysical(maxPhysical) {}
  std::uint16_t GetMaxPhysicalDrivesSupported() override { return m_maxPhysical; }

 private:
  std::uint16_t m_maxPhysical;
};

// A root, a controller below it and a logical drive below that.
struct Tree {
  // Controller features are attributes of the controller, while several functions under test are
  // handed only the drive. They find the features by way of the parent, so the drive has to be
  // attached before they are called.
  Tree() {
    root = Handle(new TestSchema::Root());
    controller = Handle(new Schema::ArrayController("", 32, 128, "1"));
    root->AddChild(controller);
    drive = Handle(new LogicalDrive(0, ""));
    controller->AddChild(drive);
  }
  Handle root;
  Handle controller;
  Handle drive;
};

std::uint64_t QWord(const ControllerQWord& q) {
  // The upper half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(q.high) << 32) | q.low;
}

// Splits the value into its halves: 0x200000000 gives low 0 and high 2.
void SetQWord(ControllerQWord& q, std::uint64_t v) {
  q.low = static_cast<std::uint32_t>(v);
  q.high = static_cast<std::uint32_t>(v >> 32);
}

// The fault tolerance code alone does not settle the level. Code 2 is RAID 1 with one drive
// consumed and RAID 10 with two. Code 6 also needs a nonzero distribution: 6/2/2 has a name, 6/0/2
// has none. Unknown codes such as 7 and 255 give an empty text.
TEST(RaidTextTest, NamesTheLevelOfEachCode) {
  struct Case {
    unsigned char faultTolerance;
    unsigned char distribution;
    unsigned short consumed;
    const char* level;  // "" for none
  } cases[] = {
      {0, 0, 0, LD::ATTR_VALUE_RAID_0},    {1, 2, 1, LD::ATTR_VALUE_RAID_4},
      {2, 0, 1, LD::ATTR_VALUE_RAID_1},    {2, 0, 2, LD::ATTR_VALUE_RAID_10},
      {3, 2, 1, LD::ATTR_VALUE_RAID_5},    {3, 7, 2, LD::ATTR_VALUE_RAID_50},
      {4, 0, 4, LD::ATTR_VALUE_RAID_51},   {5, 2, 2, LD::ATTR_VALUE_RAID_6},
      {5, 10, 4, LD::ATTR_VALUE_RAID_60},  {6, 2, 2, LD::ATTR_VALUE_RAID_1VOZ},
      {6, 2, 3, LD::ATTR_VALUE_RAID_10VOZ}, {6, 0, 2, ""},
      {7, 2, 1, ""},                       {255, 2, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogicalDrive::GetRAIDText(c.faultTolerance, c.distribution,
                                        c.consumed),
              c.level)
        << int(c.faultTolerance) << "/" << int(c.distribution) << "/"
        << c.consumed;
  }
}

// Grouped levels need at least two groups that divide the drives evenly: 12 drives in 3 RAID 60
// groups are 4 a group, 2 of them for data, so 6 data drives. Mirrored parity levels halve the
// count first: 8 drives of RAID 61 give 8 / 2 - 2 = 2. The group count is 0 for levels that do not
// use it.
TEST(ParityGroupsTest, AcceptsTheDriveCountsOfEachLevel) {
  const unsigned short kUntouched = 999;
  struct Case {
    const char* level;
    unsigned short drives;
    unsigned char groups;
    bool valid;
    unsigned short dataDrives;  // kUntouched: not written
  } cases[] = {
      {LD::ATTR_VALUE_RAID_60, 12, 3, true, 6},
      {LD::ATTR_VALUE_RAID_60, 12, 5, false, kUntouched},
      {LD::ATTR_VALUE_RAID_60, 8, 1, false, kUntouched},
      {LD::ATTR_VALUE_RAID_50, 6, 2, true, 4},
      {LD::ATTR_VALUE_RAID_50, 6, 1, false, kUntouched},
      {LD::ATTR_VALUE_RAID_50, 8, 4, false, kUntouched},  // 2 drives a group
      {LD::ATTR_VALUE_RAID_61, 8, 0, true, 2},
      {LD::ATTR_VALUE_RAID_61, 9, 0, false, 2},
      {LD::ATTR_VALUE_RAID_61, 2, 0, false, 65535},  // 16-bit wrap
      {LD::ATTR_VALUE_RAID_6, 4, 0, true, 2},
      {LD::ATTR_VALUE_RAID_6, 3, 0, false, 1},
      {LD::ATTR_VALUE_RAID_51, 6, 0, true, 2},
      {LD::ATTR_VALUE_RAID_5, 3, 0, true, 2},
      {LD::ATTR_VALUE_RAID_5, 2, 0, false, 1},
      {LD::ATTR_VALUE_RAID_4, 3, 0, true, 2},
      {LD::ATTR_VALUE_RAID_1E, 4, 0, false, kUntouched},
      {LD::ATTR_VALUE_RAID_10, 4, 0, true, 2},
      {LD::ATTR_VALUE_RAID_10, 5, 0, false, 2},
      {LD::ATTR_VALUE_RAID_10VOZ, 6, 0, true, 2},
      {LD::ATTR_VALUE_RAID_10VOZ, 7, 0, false, 2},
      {LD::ATTR_VALUE_RAID_1, 2, 0, true, 1},
      {LD::ATTR_VALUE_RAID_1, 4, 0, false, 2},
      {LD::ATTR_VALUE_RAID_1VOZ, 3, 0, true, 1},
      {LD::ATTR_VALUE_RAID_1VOZ, 2, 0, false, 0},
      {LD::ATTR_VALUE_RAID_0, 1, 0, true, 1},
      {LD::ATTR_VALUE_RAID_0, 0, 0, false, 0},
      {"ATTR_VALUE_RAID_7", 4, 0, false, kUntouched},
  };
  for (const Case& c : cases) {
    // A false result does not mean the output was left alone. RAID 61 with 9 drives is refused but
    // still writes 2, and with 2 drives it writes 2 / 2 - 2 = -1, which wraps to 65535. Callers
    // must look at the result before they use the count.
    unsigned short data = kUntouched;
    EXPECT_EQ(LogicalDrive::ComputeParityGroups(c.level, c.drives, c.groups, data),
              c.valid)
        << c.level << " " << c.drives << "/" << int(c.groups);
    EXPECT_EQ(data, c.dataDrives) << c.level << " " << c.drives;
  }
}

// The data share of the free blocks is cut to whole cylinders where alignment applies. For 400000
// blocks on 3 of 4 drives the share is 300000, and 18 cylinders of 63 x 255 = 16065 blocks make
// 289170. The 4000-block case has less than one cylinder of 32 x 255 = 8160 blocks and ends at 0.
// The cylinder limit is 65535 cylinders, so 32 sectors give 65535 x 8160 = 534765600, and the boot
// boundary gives 65535 x 16065 = 1052819775. A caching volume stops at 2^31 blocks.
TEST(MaxSizeTest, WholeStripesAlignedAndCapped) {
  struct Case {
    const char* name;
    bool large;
    bool cylinderLimitLifted;
    bool caching;
    std::uint64_t freeBlocks;
    unsigned char sectors;
    unsigned short stripe;
    unsigned short drives;
    unsigned short dataDrives;
    bool bootCap;
    std::uint64_t expected;
  } cases[] = {
      {"aligned to 32x255 gives 0", true, true, false, 4000, 32, 128, 4, 3, false, 0},
      {"other sector counts keep the stripes", true, true, false, 4000, 17, 128, 4, 3, false, 2792},
      {"aligned to 63x255", true, true, false, 4u * 100000, 63, 128, 4, 3, false, 289170},
      {"no drives", true, true, false, 4000, 32, 128, 0, 0, false, 0},
      {"no stripe size", true, true, false, 4000, 17, 0, 4, 3, false, 3000},
      {"32-bit limit without large drives", false, true, false, 1ull << 40, 17, 128, 2, 2, false, 4294967295ull},
      {"large drives lift the 32-bit limit", true, true, false, 1ull << 40, 17, 128, 2, 2, false, 1ull << 40},
      {"cylinder limit", false, false, false, 1ull << 36, 32, 128, 2, 2, false, 534765600},
      {"cylinder limit overflowing 32 bits", false, false, false, 1ull << 36, 255, 128, 2, 2, false, 4294967295ull},
      {"boot boundary 63", false, true, false, 1ull << 32, 63, 128, 2, 2, true, 1052819775},
      {"boot boundary off", false, true, false, 1ull << 32, 63, 128, 2, 2, false, 4294967295ull},
      {"caching volume", true, true, true, 1ull << 40, 17, 128, 2, 2, false, 2147483648ull},
  };
  for (const Case& c : cases) {
    // The start value matches no expected result, so the cases that expect 0 pass only if 0 is
    // really written.
    std::uint64_t maxBlocks = 12345;
    LogicalDrive::ComputeMaxSize(c.large, c.cylinderLimitLifted, c.caching,
                                 c.freeBlocks, c.sectors, c.stripe, c.drives,
                                 c.dataDrives, maxBlocks, c.bootCap);
    EXPECT_EQ(maxBlocks, c.expected) << c.name;
  }
}

// Drive control becomes 8 once there are more than 8 heads: 8 heads give 0, 9 heads give 8. The
// landing zone repeats the cylinder count.
TEST(ParamTableTest, HeaderGeometryAndChecksum) {
  struct Case {
    unsigned char heads;
    unsigned char sectors;
    unsigned short cylinders;
    unsigned char driveControl;
  } cases[] = {{255, 63, 65535, 8}, {8, 32, 1024, 0}, {9, 32, 1, 8}};
  for (const Case& c : cases) {
    DRIVE_PARAM_TABLE table;
    // The fill pattern reveals fields that InitializeHeader leaves alone. The checksum has to take
    // those bytes into account too, because the sum below runs over all 16.
    std::memset(&table, 0xA5, sizeof table);
    LogicalDrive::InitializeHeader(table, c.heads, c.sectors, c.cylinders);
    EXPECT_EQ(unsigned{table.wMaxCylinders}, c.cylinders);
    EXPECT_EQ(table.bMaxHeads, c.heads);
    EXPECT_EQ(table.bSectorsPerTrack, c.sectors);
    EXPECT_EQ(unsigned{table.wLandingZone}, c.cylinders);
    EXPECT_EQ(unsigned{table.wPreCompCylinder}, 0xFFFFu);
    EXPECT_EQ(table.bDriveControl, c.driveControl);
    EXPECT_EQ(table.bTranslationSignature, 0xA5);  // untouched
    unsigned char bytes[16];
    std::memcpy(bytes, &table, sizeof bytes);
    unsigned int sum = 0;
    for (unsigned char b : bytes) sum += b;
    EXPECT_EQ(sum % 256, 0u) << int(c.heads);
  }

  Record record;
  // The table is a local value here, so changes reach the record only through SetParamTable. The
  // raw offsets checked afterwards pin where it lands. The cylinder count of 100 fits in one byte,
  // so the low byte at 30 shows it completely.
  DRIVE_PARAM_TABLE table = LogicalDrive::GetParamTable(*record);
  LogicalDrive::InitializeHeader(table, 255, 32, 100);
  LogicalDrive::SetParamTable(*record, table);
  EXPECT_EQ(record.bytes()[30], 100);  // wMaxCylinders at the record's table
  EXPECT_EQ(record.bytes()[32], 255);
  EXPECT_EQ(record.bytes()[44], 32);
}

// On a capable controller 0xFFFFFFFF in the 32-bit field means that the real offset is in the
// extended one. That is why an offset of exactly 0xFFFFFFFF is stored in both, while 0xFFFFFFFE
// still fits the short field alone. Without the capability 0xFFFFFFFF is an ordinary value.
TEST(BlockCountTest, ExtendedFieldsOnlyOnSixtyFourBitControllers) {
  struct Case {
    bool capable;
    std::uint64_t offset;
    std::uint32_t storedOffset;
    std::uint64_t storedExtended;
    std::uint64_t readBack;
  } cases[] = {
      {false, 2048, 2048, 0, 2048},
      {true, 2048, 2048, 0, 2048},
      {true, 0xFFFFFFFEull, 0xFFFFFFFEu, 0, 0xFFFFFFFEull},
      {true, 0x123456789ull, 0xFFFFFFFFu, 0x123456789ull, 0x123456789ull},
      {true, 0xFFFFFFFFull, 0xFFFFFFFFu, 0xFFFFFFFFull, 0xFFFFFFFFull},
      {false, 0xFFFFFFFFull, 0xFFFFFFFFu, 0, 0xFFFFFFFFull},
      // Not storable: the record keeps its former offset (7).
      {false, 0x123456789ull, 7, 0, 7},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the capability attribute of one case from leaking into the
    // next.
    Tree tree;
    if (c.capable) {
      tree.controller->SetAttribute(Core::Attribute(
          AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
          AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE));
    }
    Record record;
    // The 7 shows whether the offset was written at all. The blocks per drive hold 0xFFFFFFFF with
    // 0x200000000 in the extended field, so the value read back tells which of the two fields was
    // used.
    record->dwDataOffset = 7;
    record->dwBlocksPerDrive = 0xFFFFFFFFu;
    SetQWord(record->qwExtendedBlocksPerDrive, 0x200000000ull);
    LogicalDrive::SetBlockCount(tree.drive, *record, c.offset);
    EXPECT_EQ(std::uint32_t{record->dwDataOffset}, c.storedOffset)
        << std::hex << c.offset;
    EXPECT_EQ(QWord(record->qwExtendedOffsetToData), c.storedExtended);

    std::uint64_t offset = 0;
    std::uint64_t perDrive = 0;
    LogicalDrive::GetBlockCounts(tree.drive, *record, offset, perDrive);
    EXPECT_EQ(offset, c.readBack) << std::hex << c.offset;
    EXPECT_EQ(perDrive, c.capable ? 0x200000000ull : 0xFFFFFFFFull);
  }
}

// A one-drive RAID 0 record with stripe size 128 and no flags.
Record PlainRecord() {
  Record record;
  record->wFaultToleranceMode = 0;
  record->wDistribution = 128;
  record->pbBigDriveAssignmentMap[0] = 0x01;
  return record;
}

// The test is on blocks per data drive, not on the size of the volume: 2^32 blocks on one drive
// need the extended fields, but over two drives each holds 2^31 and they do not. Upper bits in the
// data offset are enough on their own. An empty drive map answers false even at 2^40 blocks,
// without a division by zero.
TEST(ExtendedFieldsTest, NeededWhenBlocksPerDriveReach32Bits) {
  struct Case {
    const char* name;
    std::uint64_t blocks;  // with wMaxCylinders 0xFFFF
    std::uint8_t drives;   // bits of the first map byte
    std::uint32_t offsetHigh;
    bool expected;
  } cases[] = {
      {"small", 1000, 0x01, 0, false},
      {"just below", 0xFFFFFF80ull, 0x01, 0, false},
      {"one drive at 2^32", 1ull << 32, 0x01, 0, true},
      {"spread over two drives", 1ull << 32, 0x03, 0, false},
      {"offset upper bits", 1000, 0x01, 1, true},
      {"no data drives", 1ull << 40, 0x00, 0, false},
  };
  Limits device(128);
  for (const Case& c : cases) {
    Record record = PlainRecord();
    record->pbBigDriveAssignmentMap[0] = c.drives;
    DRIVE_PARAM_TABLE table = LogicalDrive::GetParamTable(*record);
    // A cylinder count of 0xFFFF makes the 64-bit block count the source of the size. Without it
    // the block counts in the table above would be ignored.
    table.wMaxCylinders = 0xFFFF;
    LogicalDrive::SetParamTable(*record, table);
    SetQWord(record->qwBigBlocksInLogicalDrive, c.blocks);
    record->qwExtendedOffsetToData.high = c.offsetHigh;
    EXPECT_EQ(LogicalDrive::RequiresExtendedFields(device, record), c.expected)
        << c.name;
  }

  // Without 0xFFFF cylinders the size is the table's geometry.
  Record record = PlainRecord();
  DRIVE_PARAM_TABLE table = LogicalDrive::GetParamTable(*record);
  // The geometry gives 255 x 63 x 1000 = 16065000 blocks, far below 2^32, so the 2^40 in the
  // 64-bit count must have no effect.
  LogicalDrive::InitializeHeader(table, 255, 63, 1000);
  LogicalDrive::SetParamTable(*record, table);
  SetQWord(record->qwBigBlocksInLogicalDrive, 1ull << 40);
  EXPECT_FALSE(LogicalDrive::RequiresExtendedFields(device, record));
}

// Features are tried from the highest code down, and the first match wins, so a record using
// several gets the code of the newest one. A new feature has to be placed by its code in that
// order, or records that combine it with others change their version.
TEST(ConfigurationTypeCodeTest, FirstMatchingFeatureSetsTheVersion) {
  enum Change {
    kNone, kCachePolicy, kAlignment, kEncryption, kMoreUnitBit3, kPropertyBit2,
    kMoreUnitBit0, kPropertyBit1, kFastParity, kExtended, kBeyond32Bits,
    kMaxCylinders32, kTwoSpares, kOneSpareAndSize, kAlignmentAndCachePolicy,
  };
  struct Case {
    const char* name;
    Change change;
    std::uint8_t code;
  } cases[] = {
      {"nothing", kNone, 4},
      {"cache write policy 3", kCachePolicy, 16},
      {"cache policy before alignment", kAlignmentAndCachePolicy, 16},
      {"alignment", kAlignment, 15},
      {"encryption supported", kEncryption, 15},
      {"more unit flags bit 3", kMoreUnitBit3, 14},
      {"property bit 2", kPropertyBit2, 13},
      {"more unit flags bit 0", kMoreUnitBit0, 13},
      {"property bit 1", kPropertyBit1, 11},
      {"fast parity", kFastParity, 11},
      {"extended fields", kExtended, 10},
      {"beyond 32 bits", kBeyond32Bits, 9},
      {"32 sectors at the cylinder limit", kMaxCylinders32, 8},
      {"two spares", kTwoSpares, 7},
      {"one spare and a size", kOneSpareAndSize, 5},
  };
  Limits device(128);
  for (const Case& c : cases) {
    Tree tree;
    Record record = PlainRecord();
    // A nonzero start value proves that the options byte is overwritten with 8 and not merely left
    // as it was.
    record->bGUIOptions = 0x55;
    // The table is read before the switch and written back after it, so a case that changes
    // geometry only edits this local table.
    DRIVE_PARAM_TABLE table = LogicalDrive::GetParamTable(*record);
    switch (c.change) {
      case kNone: break;
      case kCachePolicy: record->bLUCacheWritePolicy = 3; break;
      case kAlignmentAndCachePolicy:
        // Alignment alone gives 15, so 16 here shows that the cache policy is tried first.
        record->bLUCacheWritePolicy = 3;
        record->bLogicalDriveAlignment = 1;
        break;
      case kAlignment: record->bLogicalDriveAlignment = 1; break;
      case kEncryption:
        // Encryption is the one case that comes from the controller's attributes; the record
        // itself stays plain and still gets the code 15.
        tree.controller->SetAttribute(
            Core::Attribute(AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
                            AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE));
        break;
      case kMoreUnitBit3: record->bMoreUnitFlags = 0x08; break;
      case kPropertyBit2: record->bLogicalDriveProperty = 0x04; break;
      case kMoreUnitBit0: record->bMoreUnitFlags = 0x01; break;
      case kPropertyBit1: record->bLogicalDriveProperty = 0x02; break;
      case kFastParity: record->bFastParityInitialization = 0x01; break;
      case kExtended: record->qwExtendedOffsetToData.high = 1; break;
      case kBeyond32Bits:
        // Spread over enough drives that no drive needs 2^32 blocks.
        record->pbBigDriveAssignmentMap[0] = 0xFF;
        // 2^33 blocks over the 8 drives of 0xFF are 2^30 a drive, so the extended fields are not
        // needed and their code 10 does not hide the 9.
        SetQWord(record->qwBigBlocksInLogicalDrive, 1ull << 33);
        table.wMaxCylinders = 0xFFFF;
        break;
      case kMaxCylinders32:
        table.wMaxCylinders = 0xFFFF;
        table.bSectorsPerTrack = 32;
        // A small size is set because at 0xFFFF cylinders it is read from this field, and a large
        // one would match the codes 9 or 10 first.
        SetQWord(record->qwBigBlocksInLogicalDrive, 1000);
        break;
      // 0x11 has two bits set, hence two spares. They sit in the fourth byte, so the count has to
      // go beyond the start of the map.
      case kTwoSpares: record->pbBigSpareAssignmentMap[3] = 0x11; break;
      case kOneSpareAndSize:
        record->pbBigSpareAssignmentMap[0] = 0x02;
        SetQWord(record->qwBigBlocksInLogicalDrive, 1000);
        break;
    }
    LogicalDrive::SetParamTable(*record, table);
    LogicalDrive::SetConfigurationTypeCode(tree.controller, device, record);
    EXPECT_EQ(record->bConfigModMajorVer, c.code) << c.name;
    EXPECT_EQ(record->bGUIMajorVer, 0) << c.name;
    EXPECT_EQ(record->bGUIMinorVer, 0) << c.name;
    EXPECT_EQ(record->bGUIOptions, 8) << c.name;
  }
}

// A spare is a set bit. The 128-drive device reads the short map and finds the 2 bits of 0x03. The
// 256-drive device follows the offset to 256 / 8 = 32 bytes, 300 to 331, and counts 8 + 1 = 9; the
// 0xFF at 332 would make it 17 if the end were off by one byte.
TEST(DriveBitmapTest, ExtendedMapsOnLargeControllersStayInsideTheRecord) {
  Record record;
  record->pbBigSpareAssignmentMap[0] = 0x03;  // short map: 2 spares
  record->wOffsetToExtendedSpareAssignmentMap = 300;
  record.bytes()[300] = 0xFF;
  record.bytes()[331] = 0x01;  // last byte of a 256-drive map
  record.bytes()[332] = 0xFF;  // beyond it
  Limits small(128);
  Limits large(256);
  EXPECT_EQ(LogicalDrive::CountSpareDrives(small, record), 2u);
  EXPECT_EQ(LogicalDrive::CountSpareDrives(large, record), 9u);

  // A map offset at the record's end counts only what the record holds.
  record->wOffsetToExtendedSpareAssignmentMap = 1020;
  // Only 4 bytes are left from offset 1020, so 32 bits are counted although the map would be 32
  // bytes long. An offset wholly outside the record counts as no spares.
  std::memset(record.bytes() + 1020, 0xFF, 4);
  EXPECT_EQ(LogicalDrive::CountSpareDrives(large, record), 32u);
  record->wOffsetToExtendedSpareAssignmentMap = 0xFFFF;
  EXPECT_EQ(LogicalDrive::CountSpareDrives(large, record), 0u);
}

// 512 is a fallback and not a lower bound: a lone 256 is returned as it is. It applies only when
// no usable number above 0 is found.
TEST(ParityStripeSizeTest, LargerOfTheTwoNumbersElse512) {
  struct Case {
    const char* name;
    int raid45;  // -1 absent, -2 a text instead of a number
    int raid6;
    unsigned short expected;
  } cases[] = {
      {"both absent", -1, -1, 512},
      {"raid 4/5 only", 256, -1, 256},
      {"larger raid 6", 128, 1024, 1024},
      {"texts do not count", -2, -2, 512},
      {"zero and text", 0, -2, 512},
  };
  for (const Case& c : cases) {
    Tree tree;
    auto set = [&tree](const char* name, int value) {
      if (value == -1) return;
      if (value == -2) {
        // The text reads as a number larger than 512, so a lookup that parsed texts would return
        // 2048 and fail the case.
        tree.controller->SetAttribute(Core::Attribute(name, "2048"));
        return;
      }
      // The value is stored as an unsigned short, so the attribute holds a number and not its text
      // form.
      tree.controller->SetAttribute(Core::Attribute(
          name, Core::AttributeValue::Of(static_cast<unsigned short>(value))));
    };
    set(AC::ATTR_NAME_RAID_45_STRIPE_SIZE, c.raid45);
    set(AC::ATTR_NAME_RAID_6_STRIPE_SIZE, c.raid6);
    EXPECT_EQ(LogicalDrive::GetMaxParityStripeSize(tree.drive), c.expected)
        << c.name;
  }
  // An empty handle has no controller to ask and gets the fallback as well.
  EXPECT_EQ(LogicalDrive::GetMaxParityStripeSize(Handle()), 512);
}

}  // namespace
