/*
 * Turns raw bytes and counts from the controller's replies into attribute texts and figures. The
 * functions are pure: they keep no state, send no commands and can be called in any order, so the
 * reading steps fetch the data and decide what to publish. Codes outside a known set give an
 * "unknown" or neutral text, while a figure that cannot be calculated comes back as an empty
 * optional, a NaN or a fallback size. The texts returned as pointers are constants and are not to
 * be freed.
 */
#include "operations/info/logical_drive_decoders.h"

#include <cmath>
#include <cstdio>

#include "command/ssd_cache_commands.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"

namespace Operations {
namespace LogicalDriveDecoders {
namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

// Compares with the ASCII range directly, so the result does not depend on the locale as isprint
// would.
bool Printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// Pads to two places and never cuts: 7 gives "07", 12 stays "12".
std::string TwoDigits(unsigned value) {
  std::string text = std::to_string(value);
  return value <= 9 ? "0" + text : text;
}

// 2^64 / 2^k fits no 64-bit count from k = 64 on; the byte unit of an
// alignment exponent e is 2^(e + 9).
constexpr unsigned kMaxShift = 63;

}  // namespace

// Cleans a fixed-width label from its end towards its start. Unprintable bytes in the closing run
// are dropped and those further in become blanks: the bytes A, B, 0x01, C, 0, 0 give "AB C".
std::string VolumeLabel(const unsigned char* field, std::size_t width) {
  if (field == nullptr || width == 0) return std::string();
  std::string text(width, '\0');
  // There is a closing run to drop only when the last byte is NUL. The bytes A, B, 0x01, 0
  // therefore give "AB", but A, B, 0x01 alone give "AB" with a blank behind it.
  bool tail = field[width - 1] == 0;
  // Tests before it decrements, so the unsigned index visits 0 and stops without wrapping.
  for (std::size_t i = width; i-- > 0;) {
    const unsigned char c = field[i];
    if (Printable(c)) {
      tail = false;
      text[i] = static_cast<char>(c);
    } else {
      text[i] = tail ? '\0' : ' ';
    }
  }
  // NULs further in have become blanks by now, so the first one found starts the closing run.
  // Without any, find gives npos and the whole text is returned.
  return text.substr(0, text.find('\0'));
}

// Unpacks, from the top, 12 bits of year, 4 of month, 5 of day, 5 of hour and 6 of minute.
// 0x7E837A47 gives 2024, 3, 15, 9 and 7, so "2024-03-15 09:07". The fields are not checked against
// the calendar: a month of 0 is printed as "00".
std::string BackupTimestamp(std::uint32_t stamp) {
  const unsigned year = stamp >> 20;
  const unsigned month = (stamp >> 16) & 0xF;
  const unsigned day = (stamp >> 11) & 0x1F;
  const unsigned hour = (stamp >> 6) & 0x1F;
  const unsigned minute = stamp & 0x3F;
  std::string text = std::to_string(year);
  text += '-';
  text += TwoDigits(month);
  text += '-';
  text += TwoDigits(day);
  text += ' ';
  text += TwoDigits(hour);
  text += ':';
  text += TwoDigits(minute);
  return text;
}

// Splits the word into a status code (bits 0 to 2), a pattern (bits 5 to 7) and a percentage (bits
// 8 to 14). 0x3222 gives code 2, erasing, with pattern index 1 and 50 percent. The other bits are
// ignored.
EraseState DecodeEraseWord(std::uint16_t word) {
  // Eight entries for a 3-bit code, so the masked index cannot leave the table; the pattern table
  // below is bound in the same way.
  static const char* const kStatus[8] = {
      LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
      LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_COMPLETED,
      LD::ATTR_VALUE_ERASE_STATUS_FAILED,    LD::ATTR_VALUE_ERASE_STATUS_ABORTED,
      LD::ATTR_VALUE_ERASE_STATUS_ERASING,   LD::ATTR_VALUE_ERASE_STATUS_ERASING};
  static const char* const kPattern[8] = {
      LD::ATTR_VALUE_ERASE_PATTERN_1,           LD::ATTR_VALUE_ERASE_PATTERN_2,
      LD::ATTR_VALUE_ERASE_PATTERN_3,           LD::ATTR_VALUE_ERASE_PATTERN_4,
      LD::ATTR_VALUE_ERASE_RESTRICTED_SANITIZE, LD::ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE,
      LD::ATTR_VALUE_ERASE_UNMAP,               LD::ATTR_VALUE_ERASE_PATTERN_2};
  EraseState state;
  const unsigned code = word & 0x7u;
  state.status = kStatus[code];
  // Pattern and percentage are filled in for a queued or running erase under codes 1 and 2; with
  // other codes they keep the initial values of EraseState. The 7-bit percentage is not capped at
  // 100.
  if (code == 1 || code == 2) {
    state.pattern = kPattern[(word >> 5) & 0x7u];
    state.percent = static_cast<std::uint8_t>((word >> 8) & 0x7Fu);
  }
  return state;
}

const char* ParityShiftText(std::uint8_t factor) {
  switch (factor) {
    case 0: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE;
    case 4: return LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES;
    case 0x40: return LD::ATTR_VALUE_PARITY_SHIFT_NEVER;
    default: return LD::ATTR_VALUE_PARITY_SHIFT_UNKNOWN;
  }
}

// The upper six bits are ignored, so a mode of 6 is read as 2, left symmetric.
const char* ParityDistributionText(std::uint8_t mode) {
  static const char* const kTexts[4] = {
      LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
      LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC};
  return kTexts[mode & 0x3u];
}

// Multiplies the stripe size by the drives that hold data, in the unit of the stripe size. A RAID
// 5 of 5 drives with a stripe of 256 gives 4 * 256 = 1024. Levels without a branch below count
// every drive passed in.
std::uint64_t FullStripeSize(const std::string& raid, std::uint64_t stripeSize, std::uint64_t dataDrives,
                             std::uint64_t parityGroups) {
  // Drives left for data once parity is taken out; none is a stripe of 0.
  // Taken out in 64-bit arithmetic as they stand, the counts would wrap
  // for a RAID 5 array reporting no data drive (N = 0: a full stripe of
  // nearly 2^64 stripes, marking the drive too large for every
  // transformation), and a RAID 50 record without parity groups
  // (distribution mode other than 7, G = 0) would divide by zero and end
  // the program.
  auto without = [](std::uint64_t n, std::uint64_t parity) { return n > parity ? n - parity : 0; };
  std::uint64_t data = dataDrives;
  if (raid == LD::ATTR_VALUE_RAID_5) {
    data = without(dataDrives, 1);
  } else if (raid == LD::ATTR_VALUE_RAID_6) {
    data = without(dataDrives, 2);
  } else if (raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60) {
    const std::uint64_t perGroup = raid == LD::ATTR_VALUE_RAID_50 ? 1 : 2;
    // Also keeps the subtraction below from wrapping: RAID 60 with 5 drives and 3 groups would
    // take out 6, but 3 is more than 5 / 2 = 2, so the answer is 0.
    if (parityGroups == 0 || parityGroups > dataDrives / perGroup) return 0;
    // The data drives of one parity group, not of the whole array: RAID 60 with 12 drives in 2
    // groups gives (12 - 4) / 2 = 4. A remainder is dropped.
    data = (dataDrives - perGroup * parityGroups) / parityGroups;
  }
  return stripeSize * data;
}

// Returns bytes, while the offset is given in blocks. Exponent 11 with 512-byte blocks makes a
// unit of 1,048,576 bytes or 2048 blocks: an offset of 4096 is a multiple and gives 1,048,576, an
// offset of 63 gives 512.
std::uint64_t AlignmentSize(std::uint8_t exponent, std::uint64_t blockSize, std::uint64_t dataOffset) {
  const std::uint64_t block = blockSize == 0 ? 512 : blockSize;
  // The exponent is the controller's byte: from 55 on, 2^(exponent + 9)
  // does not fit 64 bits (a shift past the width, undefined), and a unit
  // below one block (exponent 0 with 4096-byte blocks: 512 / 4096 = 0)
  // would divide the offset by zero and end the program. Both give the
  // block size, the answer for an offset that is no multiple.
  if (exponent + 9u > kMaxShift) return block;
  const std::uint64_t unit = std::uint64_t{1} << (exponent + 9u);
  const std::uint64_t unitBlocks = unit / block;
  if (unitBlocks == 0) return block;
  // Zero is a multiple of everything, so it is excluded by name and gives the block size.
  return dataOffset != 0 && dataOffset % unitBlocks == 0 ? unit : block;
}

// The byte is compared as a whole, not bit by bit: 0x21 is unknown, not a flushing pair in good
// state.
const char* LuCacheStateText(std::uint8_t state) {
  switch (state) {
    case 0x01: return LD::ATTR_VALUE_LU_CACHE_STATE_GOOD;
    case 0x02: return LD::ATTR_VALUE_LU_CACHE_STATE_LIMITED;
    case 0x03: return LD::ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE;
    case 0x04: return LD::ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE;
    case 0x08: return LD::ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE;
    case 0x10: return LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED;
    case 0x20: return LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING;
    case 0x40: return LD::ATTR_VALUE_LU_CACHE_STATE_CONFIGURING;
    case 0x80: return LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP;
    default: return LD::ATTR_VALUE_LU_CACHE_STATE_UNKNOWN;
  }
}

// Uses the constants of the command that creates a cache, so that the values written and those
// read back stay the same.
const char* CacheAlgorithmText(std::uint8_t algorithm) {
  switch (algorithm) {
    case SetSSDCacheConfigCreate::kHashing: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING;
    case SetSSDCacheConfigCreate::kHashing2: return LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING2;
    case SetSSDCacheConfigCreate::kRegional: return LD::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL;
    case SetSSDCacheConfigCreate::kSimple: return LD::ATTR_VALUE_CACHE_ALGORITHM_SIMPLE;
    default: return LD::ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN;
  }
}

const char* CacheWritePolicyText(std::uint8_t policy) {
  switch (policy) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN;
  }
}

// Code 5 covers the conditions of 1 and 4 together and has a text of its own; 2 and 3 are unknown.
const char* CacheWritePolicyStatusText(std::uint8_t reason) {
  switch (reason) {
    case 0: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK;
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE;
    case 4: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED;
    case 5: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN;
  }
}

// The same codes as in CacheWritePolicyText, but with the texts of another attribute, so the two
// cannot share one function.
const char* CacheWritePolicyRequestedText(std::uint8_t policy) {
  switch (policy) {
    case 1: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY;
    case 2: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH;
    case 3: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK;
    default: return LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN;
  }
}

// The operation stands in bits 2 to 4: flags of 0x0C give 3, a restore in progress. Zero and the
// codes above 4 are told as no operation.
const char* VolatileKeysStatusText(std::uint8_t flags) {
  switch ((flags >> 2) & 0x7u) {
    case 1: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS;
    case 2: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS;
    case 3: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS;
    case 4: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS;
    default: return LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP;
  }
}

// Share of the work already done: 250 blocks left of 1000 give 75. A total of 0 gives NaN, which a
// caller has to test for with isnan, as it compares unequal even to itself.
double ProgressPercent(std::uint64_t total, std::uint64_t left) {
  if (total == 0) return std::nan("");
  // The done blocks in unsigned 64-bit arithmetic: more left than the total
  // wraps, as the controller's figures are taken.
  const std::uint64_t done = total - left;
  // Converted before the multiplication, so a large block count times 100 cannot overflow an
  // integer.
  return static_cast<double>(done) * 100.0 / static_cast<double>(total);
}

// Each fault tolerance drive stands for an equal share; those not being replaced count in full,
// and the current one adds its own percentage. With 2 drives, 1 replacement and 50 percent the
// result is 50 + 25 = 75. More replacements than drives would turn the first part negative, so
// that gives no value.
std::optional<double> FaultTolerancePercent(std::uint16_t faultToleranceDrives, std::uint32_t replacements,
                                            double percent) {
  if (faultToleranceDrives == 0 || faultToleranceDrives < replacements) return std::nullopt;
  const double drives = faultToleranceDrives;
  return (100.0 / drives) * (drives - replacements) + percent / drives;
}

// A share from 0 to 1, not a percentage: 1000 lines at the start and 250 still dirty give 0.75.
// Without a starting count there is nothing to divide by.
std::optional<double> FlushFraction(std::uint32_t starting, std::uint32_t dirty) {
  if (starting == 0) return std::nullopt;
  // At 0 at the least: more dirty lines than when the flush began (4000
  // of 1000) would give the flush a progress of -3, a plainly wrong share.
  const std::uint32_t flushed = dirty > starting ? 0 : starting - dirty;
  return static_cast<double>(flushed) / static_cast<double>(starting);
}

// Six decimals, so 75 becomes "75.000000". No percent sign or scaling is added, and snprintf keeps
// the text within the buffer.
std::string PercentText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The bits can be set together, so the order of the tests decides. Failure wins over everything
// (0x87 is failed), and a finished run wins over the running bit (0x85 is completed). With none of
// the four bits set the answer is in progress.
const char* ParityInitializationStatus(std::uint8_t status) {
  const bool done = (status & 0x01) != 0;
  const bool failed = (status & 0x02) != 0;
  const bool started = (status & 0x04) != 0;
  const bool running = (status & 0x80) != 0;
  if (failed) return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED;
  if (started && done) return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
  if (running) return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
  if (started) return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED;
  if (!done) return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
  return LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
}

// True when all four status bits are clear: the running bit also gives the in-progress text, but
// is excluded here. 0x00 gives true, 0x80 false. The string is built so that the characters are
// compared and not the two pointers.
bool ParityInitializationReportsPercent(std::uint8_t status) {
  return (status & 0x80) == 0 &&
         std::string(ParityInitializationStatus(status)) == LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
}

// Null when neither pass met an error, so the result must be tested before it is made into a
// string. 0x30 names both passes, 0x20 the current and 0x10 the previous one.
const char* UncorrectedErrorText(std::uint8_t status) {
  const bool current = (status & 0x20) != 0;
  const bool previous = (status & 0x10) != 0;
  if (current && previous) return LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES;
  if (current) return LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS;
  if (previous) return LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS;
  return nullptr;
}

}  // namespace LogicalDriveDecoders
}  // namespace Operations
