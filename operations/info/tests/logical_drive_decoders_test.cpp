// The rules that turn a logical drive's controller codes and counts into
// attribute values, as tables of cases; the divisors and shifts that come
// from the controller are among them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/info/logical_drive_decoders.h"

namespace {

namespace D = Operations::LogicalDriveDecoders;
namespace LD = Interface::StorageMod::LogicalDrive;

// Lays the text into a zeroed field of 64 bytes as the controller would hold it: shorter text is
// padded with NULs, and longer text is cut at 64.
std::string Label(const std::string& bytes) {
  unsigned char field[64] = {};
  std::memcpy(field, bytes.data(), bytes.size() < 64 ? bytes.size() : 64);
  return D::VolumeLabel(field, sizeof field);
}

TEST(LogicalDriveDecodersTest, VolumeLabels) {
  EXPECT_EQ(Label("data"), "data");
  // The length is given because the literal would otherwise end at its NUL. A NUL between
  // characters becomes a blank, while the padding NULs at the end are dropped.
  EXPECT_EQ(Label(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(Label("logs  "), "logs  ");  // trailing blanks stay
  EXPECT_EQ(Label(""), "");
  // A last character that is unprintable but not NUL becomes a blank, as
  // does every unprintable character before it.
  std::string full(64, 'x');
  // With all 64 bytes used there is no padding to drop, so the label keeps its full length and the
  // blank made from the last byte stays.
  full[63] = '\x01';
  full[10] = '\x7F';
  std::string expected(64, 'x');
  expected[63] = ' ';
  expected[10] = ' ';
  EXPECT_EQ(Label(full), expected);
}

TEST(LogicalDriveDecodersTest, BackupTimestamps) {
  // The fields are packed without gaps: minutes in bits 0 to 5, hours from bit 6, the day from 11,
  // the month from 16 and the year from 20. The small values here check the zero padding in the
  // text; the second stamp uses the highest month, day, hour and minute, which would show a field
  // running into its neighbour.
  const std::uint32_t stamp = (2013u << 20) | (3u << 16) | (7u << 11) | (3u << 6) | 5u;
  EXPECT_EQ(D::BackupTimestamp(stamp), "2013-03-07 03:05");
  EXPECT_EQ(D::BackupTimestamp((2026u << 20) | (12u << 16) | (31u << 11) | (23u << 6) | 59u), "2026-12-31 23:59");
}

// The high byte of the word is the percentage and the low digit the status, with the pattern in
// the top three bits of the low byte. In 0x3282 these are 0x32 = 50 percent, status 2 for erasing
// and pattern 4 for the restricted sanitize. The percentage is not held to 100, as 0x7F gives 127.
// Completed, failed and aborted words report neither pattern nor percentage, even with 0x32 in the
// high byte, and neither do the status codes 0 and 7, which still read as erasing.
TEST(LogicalDriveDecodersTest, EraseWords) {
  const struct {
    std::uint16_t word;
    const char* status;
    const char* pattern;
    int percent;  // -1: none
  } cases[] = {
      {0x0001, LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, LD::ATTR_VALUE_ERASE_PATTERN_1, 0},
      {0x7FE2, LD::ATTR_VALUE_ERASE_STATUS_ERASING, LD::ATTR_VALUE_ERASE_PATTERN_2, 127},  // pattern 7 reads as 2
      {0x3282, LD::ATTR_VALUE_ERASE_STATUS_ERASING, LD::ATTR_VALUE_ERASE_RESTRICTED_SANITIZE, 50},
      {0x1A42, LD::ATTR_VALUE_ERASE_STATUS_ERASING, LD::ATTR_VALUE_ERASE_PATTERN_3, 26},  // method bits ignored
      {0x32C2, LD::ATTR_VALUE_ERASE_STATUS_ERASING, LD::ATTR_VALUE_ERASE_UNMAP, 50},
      {0x3203, LD::ATTR_VALUE_ERASE_STATUS_COMPLETED, nullptr, -1},
      {0x3204, LD::ATTR_VALUE_ERASE_STATUS_FAILED, nullptr, -1},
      {0x3205, LD::ATTR_VALUE_ERASE_STATUS_ABORTED, nullptr, -1},
      {0x3200, LD::ATTR_VALUE_ERASE_STATUS_ERASING, nullptr, -1},
      {0x3207, LD::ATTR_VALUE_ERASE_STATUS_ERASING, nullptr, -1},
  };
  for (const auto& c : cases) {
    const D::EraseState state = D::DecodeEraseWord(c.word);
    EXPECT_STREQ(state.status, c.status) << std::hex << c.word;
    // Both sides turn null into empty text before comparing, because a std::string must not be
    // built from a null pointer.
    EXPECT_EQ(state.pattern == nullptr ? std::string() : std::string(state.pattern),
              c.pattern == nullptr ? std::string() : std::string(c.pattern))
        << std::hex << c.word;
    EXPECT_EQ(state.percent ? int(*state.percent) : -1, c.percent) << std::hex << c.word;
  }
}

// The stripe size is multiplied by the drives that hold data. RAID 5 on four drives gives 128 * (4
// - 1) = 384. For RAID 50 and 60 the parity is taken off per group: 6 drives in 2 groups are 3
// each, less 1 for parity, so 128 * 2 = 256. RAID 60 on 3 drives in 2 groups has 3 / 2 = 1 drive
// per group, fewer than its 2 for parity, and gives 0. RAID 1 counts both drives.
TEST(LogicalDriveDecodersTest, FullStripeSizes) {
  const struct {
    const char* raid;
    std::uint64_t stripe, drives, groups, expected;
  } cases[] = {
      {LD::ATTR_VALUE_RAID_5, 128, 4, 0, 384},
      {LD::ATTR_VALUE_RAID_6, 128, 4, 0, 256},
      {LD::ATTR_VALUE_RAID_50, 128, 6, 2, 256},
      {LD::ATTR_VALUE_RAID_60, 128, 8, 2, 256},
      {LD::ATTR_VALUE_RAID_1, 128, 2, 0, 256},
      {"", 64, 3, 0, 192},
      // No divisor, or fewer drives than parity: no stripe, never a
      // division by 0 or a wrapped drive count.
      {LD::ATTR_VALUE_RAID_50, 128, 6, 0, 0},
      {LD::ATTR_VALUE_RAID_60, 128, 3, 2, 0},
      {LD::ATTR_VALUE_RAID_5, 128, 0, 0, 0},
      {LD::ATTR_VALUE_RAID_6, 128, 1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(D::FullStripeSize(c.raid, c.stripe, c.drives, c.groups), c.expected) << c.raid << " " << c.drives;
}

// The unit is 512 shifted left by the exponent, so 2 gives 2048. It is used when the data offset
// is a multiple of it, as 4096 is; 102 is not, and the block size is returned. An offset of 0 also
// gives the block size. Exponent 55 would need 512 * 2^55 = 2^64, one more than 64 bits can hold.
TEST(LogicalDriveDecodersTest, AlignmentSizes) {
  const struct {
    std::uint8_t exponent;
    std::uint64_t blockSize, dataOffset, expected;
  } cases[] = {
      {2, 512, 4096, 2048}, {2, 512, 102, 512}, {2, 512, 0, 512},
      {0, 4096, 8, 4096},                  // a unit below one block: the block size
      {55, 512, 4096, 512}, {255, 512, 4096, 512},  // a unit past 64 bits
      {2, 0, 4096, 2048},                  // block size 0 counts as 512
  };
  for (const auto& c : cases)
    EXPECT_EQ(D::AlignmentSize(c.exponent, c.blockSize, c.dataOffset), c.expected) << int(c.exponent);
}

TEST(LogicalDriveDecodersTest, ProgressWrapsAndNeedsADivisor) {
  // The second argument is what is left, not what is done: 750000 of 1000000 blocks are finished.
  EXPECT_EQ(D::PercentText(D::ProgressPercent(1000000, 250000)), "75.000000");
  EXPECT_EQ(D::PercentText(D::ProgressPercent(2000, 500)), "75.000000");
  EXPECT_EQ(D::PercentText(D::ProgressPercent(100, 0)), "100.000000");
  // More left than the total: the done blocks wrap in 64 bits.
  EXPECT_EQ(D::PercentText(D::ProgressPercent(100, 400)), "18446744073709551616.000000");
  // One block too many leaves 2^64 - 1 done blocks. The share is about 1844674407370955.16, and a
  // double of that size moves in steps of 0.25, hence the .25 in the text. Rounding to a double
  // also explains why the case above shows exactly 2^64.
  EXPECT_EQ(D::PercentText(D::ProgressPercent(1000000, 1000001)), "1844674407370955.250000");
  // No total: "nan", with or without blocks left.
  EXPECT_EQ(D::PercentText(D::ProgressPercent(0, 10)), "nan");
  EXPECT_EQ(D::PercentText(D::ProgressPercent(0, 0)), "nan");
  // An undefined progress is carried through to the result instead of being replaced by a number.
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(2, 1, D::ProgressPercent(0, 10))), "nan");
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(1, 1, 75.0)), "75.000000");
  // Drives not being replaced count as 100 percent and the one being replaced adds its progress:
  // (1 * 100 + 75) / 2 = 87.5. With a replacement count of 0 the progress is still added, so (2 *
  // 100 + 75) / 2 gives the 137.5 below.
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(2, 1, 75.0)), "87.500000");
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(2, 1, 50.0)), "75.000000");
  // No replacement drive counted: the figure is not held to 100.
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(1, 0, 75.0)), "175.000000");
  EXPECT_EQ(D::PercentText(*D::FaultTolerancePercent(2, 0, 75.0)), "137.500000");
  // More replacements than the first count, or a first count of 0, yields no value at all, so a
  // caller has to test the result before reading it.
  EXPECT_FALSE(D::FaultTolerancePercent(1, 2, 75.0));
  EXPECT_FALSE(D::FaultTolerancePercent(0, 0, 75.0));
  EXPECT_EQ(D::PercentText(*D::FlushFraction(1000, 250)), "0.750000");
  // More dirty lines than at the start: no flush done, never a negative share.
  EXPECT_EQ(D::PercentText(*D::FlushFraction(1000, 4000)), "0.000000");
  // A starting count of 0 gives no value, unlike ProgressPercent, which answers "nan" when it has
  // no total.
  EXPECT_FALSE(D::FlushFraction(0, 10));
}

// The status byte carries two separate facts. Bits 0x10 and 0x20 report uncorrected errors of the
// previous and the current pass, and both together mean both passes; they leave the parity state
// alone, so 0x35 is completed just like 0x05. Bit 0x80 changes how the low digit reads: 0x04 is
// not started but 0x84 is in progress. A percentage is reported for 0x00 and 0x10, not for 0x84 or
// 0x81, although these are in progress too.
TEST(LogicalDriveDecodersTest, SurfaceStatusBytes) {
  const struct {
    std::uint8_t status;
    const char* parity;
    bool percent;
    const char* error;
  } cases[] = {
      {0x05, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, false, nullptr},
      {0x00, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, true, nullptr},
      {0x84, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, false, nullptr},
      {0x81, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, false, nullptr},
      {0x04, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED, false, nullptr},
      {0x01, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, false, nullptr},
      {0x87, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED, false, nullptr},
      {0x35, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, false,
       LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES},
      {0x25, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, false,
       LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS},
      {0x10, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, true,
       LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(D::ParityInitializationStatus(c.status), c.parity) << std::hex << int(c.status);
    EXPECT_EQ(D::ParityInitializationReportsPercent(c.status), c.percent) << std::hex << int(c.status);
    const char* error = D::UncorrectedErrorText(c.status);
    // A null text means that there is no error to report, and is compared as empty text.
    EXPECT_EQ(error == nullptr ? "" : error, std::string(c.error == nullptr ? "" : c.error)) << std::hex << int(c.status);
  }
}

// Pairs known codes with codes that have no text of their own, which must give the unknown value
// and not a null pointer or a neighbouring entry.
TEST(LogicalDriveDecodersTest, CachingCodes) {
  EXPECT_STREQ(D::LuCacheStateText(0x10), LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED);
  EXPECT_STREQ(D::LuCacheStateText(0x05), LD::ATTR_VALUE_LU_CACHE_STATE_UNKNOWN);
  EXPECT_STREQ(D::CacheAlgorithmText(2), LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING2);
  EXPECT_STREQ(D::CacheAlgorithmText(9), LD::ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN);
  EXPECT_STREQ(D::CacheWritePolicyText(3), LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
  EXPECT_STREQ(D::CacheWritePolicyStatusText(5), LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED);
  // The known status codes have gaps: 2 is unknown although the higher code 5 is defined.
  EXPECT_STREQ(D::CacheWritePolicyStatusText(2), LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN);
  EXPECT_STREQ(D::CacheWritePolicyRequestedText(0), LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN);
  // The key status starts at bit 2 of the byte, so code 4 is stored as 16.
  EXPECT_STREQ(D::VolatileKeysStatusText(4u << 2), LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS);
  EXPECT_STREQ(D::VolatileKeysStatusText(6u << 2), LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP);
  EXPECT_STREQ(D::ParityShiftText(0x40), LD::ATTR_VALUE_PARITY_SHIFT_NEVER);
  EXPECT_STREQ(D::ParityShiftText(1), LD::ATTR_VALUE_PARITY_SHIFT_UNKNOWN);
  EXPECT_STREQ(D::ParityDistributionText(0xFE), LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC);
}

}  // namespace
