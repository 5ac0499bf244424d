// The readable meta values of controller structure members, one case (or
// more) for every rule.
#include "report/presenter/member_value_text.h"

#include <gtest/gtest.h>

namespace {

using VLKSDL_PRIVATE::FormatStructureMemberValue;

// One row of the table below. The name picks the wording, the raw text supplies the number, and an
// empty expected text means the value has no readable form.
struct MemberCase {
  const char* name;
  const char* raw;
  // Tells apart members that share a name: wTimerRemaining of 0x000A reads as 1 second(s) at 98,
  // as 10 minute(s) at 2 and as nothing at 4.
  const char* offset;
  const char* shown;
};

// Shown as sixteen joined digits without the 0x marks. The row with only seven bytes expects an
// empty text.
const char kEightBytes[] = "0x50 0x01 0x43 0x80 0x12 0x34 0x56 0x78";

// Sizes and times are cut, not rounded: 0x0600 is 1536 MiB and reads 1 GiB, and 9 tenths of a
// second read 0. Block counts are multiplied by 512 and shown in decimal units, while dwRISSize
// uses binary ones: 0x800 blocks make 1 MiB.
TEST(StructureMemberValueTest, EveryRule) {
  const MemberCase cases[] = {
      {"wBlockSize", "0x200", "0", "512 Bytes Per Block"},
      {"wBlockSize", "zz", "0", "0 Bytes Per Block"},
      {"dwTotalBlocks", "0x8BB2C970", "4", "1.2 TB"},  // 2,343,750,000 blocks
      {"dwTotalBlocks", "0x22ECB25C", "4", "300 GB"},
      // The widest value of the 32-bit members, sized in 64 bits.
      {"dwTotalBlocks", "0xFFFFFFFF", "4", "2.1 TB"},
      {"dwRISSize", "0x800", "0", "1 MiB"},
      {"dwRISSize", "0x1", "0", "512"},
      {"dwRISSize", "0xFFFFFFFF", "0", "1 TiB"},
      {"dwMaximumSafeFullStripeSizeMB", "0xFFFFFFFF", "0", "3 PiB"},
      {"dwExpansionMemorySize", "0x200", "0", "512 KiB"},
      {"dwExpansionMemorySize", "0x400", "0", "1 MiB"},
      {"wDaughterboardSizeInMB", "0x0400", "0", "1 GiB"},
      {"wDaughterboardSizeInMB", "0x0600", "0", "1 GiB"},
      {"wDaughterboardSizeInMB", "0x0200", "0", "512 MiB"},
      {"dwMaximumSafeFullStripeSizeMB", "0x0004", "0", "4 MiB"},
      {"wSurfaceDelay", "0x003C", "0", "6 second(s)"},
      {"wSurfaceDelay", "0x0009", "0", "0 second(s)"},
      {"dwDuration", "0x64", "0", "10 second(s)"},
      {"dwElapsed", "0x0A", "0", "1 second(s)"},
      {"wTimerRemaining", "0x000A", "98", "1 second(s)"},
      {"wTimerRemaining", "0x000A", "2", "10 minute(s)"},
      {"wTimerRemaining", "0x000A", "4", ""},
      {"wMNPDelay", "0x3C", "0", "60 minute(s)"},
      {"dwMaxCoalesceDelay", "0x10", "0", "16 microseconds"},
      {"bPercentReadCache", "0x32", "0", "50%"},
      {"bInitializationPercentageComplete", "0x64", "0", "100%"},
      {"wOffsetToExtendedBusMap", "0x10", "0", "16"},
      {"dwOffsetToAnything", "0x10", "0", "16"},
      {"wExtOffsetToBusMap", "0x10", "0", ""},
      {"bSCSITargetID", "0x0F", "0", "15"},
      {"wSpinRetries", "0x0003", "0", "3"},
      {"bSASAddress", kEightBytes, "0", "5001438012345678"},
      {"bWWID", kEightBytes, "0", "5001438012345678"},
      {"bPortName", kEightBytes, "36", "5001438012345678"},
      {"bPortName", kEightBytes, "12", ""},
      {"bSASAddress", "0x50 0x01 0x43 0x80 0x12 0x34 0x56", "0", ""},
      {"bConnectorMode", "0x00", "0", "RAID"},
      {"bConnectionMode", "0x01", "0", "HBA"},
      {"bConnectorMode", "0x02", "0", "Mixed"},
      {"bConnectorMode", "0x07", "0", "Unknown"},
      {"bReserved1", "0x00", "0", ""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row.
  for (const MemberCase& c : cases) {
    EXPECT_EQ(c.shown, FormatStructureMemberValue(c.name, c.raw, c.offset)) << c.name << " " << c.raw;
  }
}

TEST(StructureMemberValueTest, HexTexts) {
  using VLKSDL_PRIVATE::HexTextToUInt64;
  EXPECT_EQ(0x1Fu, HexTextToUInt64("  0x1f"));
  // Reading stops at the first character that is not a hexadecimal digit.
  EXPECT_EQ(0xABu, HexTextToUInt64("0XAB zz"));
  // The prefix is optional and the base stays 16, so this is 18 in decimal.
  EXPECT_EQ(0x12u, HexTextToUInt64("12"));
  EXPECT_EQ(0u, HexTextToUInt64("0x"));
  EXPECT_EQ(0u, HexTextToUInt64(""));
  EXPECT_EQ("255", VLKSDL_PRIVATE::HexTextToDecimalText("0xFF"));
  // Text without leading digits counts as zero, not as an error.
  EXPECT_EQ("0", VLKSDL_PRIVATE::HexTextToDecimalText("none"));
  EXPECT_TRUE(VLKSDL_PRIVATE::EqualsAttributeValueText("2", Core::AttributeValue::Of<int>(2)));
  // A value holding a null pointer compares equal to the empty text.
  EXPECT_TRUE(VLKSDL_PRIVATE::EqualsAttributeValueText(
      "", Core::AttributeValue(static_cast<Common::Any::ValueInterface*>(nullptr))));
}

}  // namespace
