// The rules that turn a logical drive's controller codes and counts into
// attribute values: volume labels, backup time stamps, erase words, parity
// layout, caching codes, progress percentages and the parity-initialization
// state. They read only their arguments, so tables of cases test them; the
// logical-drive reads (read_logical_drive_info.h, read_expand_rebuild_info.h)
// apply them to what the controller answers.
//
// Every count the controller supplies is checked before it divides or
// shifts: a percentage of nothing is NaN, never a division by 0.
#ifndef QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_DECODERS_H_
#define QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_DECODERS_H_

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {
namespace LogicalDriveDecoders {

// The name in a fixed-width label field, read from its last character to
// its first: trailing NULs and unprintable characters end the name, an
// unprintable character before the last printable one becomes a blank.
std::string VolumeLabel(const unsigned char* field, std::size_t width);

// "year-MM-DD hh:mm" of a packed backup time stamp (minutes in bits 0-5,
// hours 6-10, day 11-15, month 16-19, year 20-31).
std::string BackupTimestamp(std::uint32_t stamp);

// A logical drive's erase-state word: bits 0-2 status, 5-7 pattern, 8-14
// percent. Pattern and percent only while queued or erasing.
struct EraseState {
  const char* status = nullptr;
  const char* pattern = nullptr;
  std::optional<std::uint8_t> percent;
};
EraseState DecodeEraseWord(std::uint16_t word);

const char* ParityShiftText(std::uint8_t factor);
const char* ParityDistributionText(std::uint8_t mode);  // bits 0 and 1

// The full-stripe size of a logical drive of stripe size S over N data
// drives of RAID text raid, G parity groups for RAID 50 and 60. Drive and
// group counts that leave no data drive, and RAID 50/60 without groups,
// give 0.
std::uint64_t FullStripeSize(const std::string& raid, std::uint64_t stripeSize, std::uint64_t dataDrives,
                             std::uint64_t parityGroups);

// The alignment a logical drive was created with: 2^(exponent + 9) bytes
// when its data offset (in blocks of blockSize) is a non-zero multiple of
// that many blocks; otherwise, and when the unit does not fit 64 bits or
// holds less than one block, the block size.
std::uint64_t AlignmentSize(std::uint8_t exponent, std::uint64_t blockSize, std::uint64_t dataOffset);

const char* LuCacheStateText(std::uint8_t state);
const char* CacheAlgorithmText(std::uint8_t algorithm);
const char* CacheWritePolicyText(std::uint8_t policy);
const char* CacheWritePolicyStatusText(std::uint8_t reason);
const char* CacheWritePolicyRequestedText(std::uint8_t policy);
const char* VolatileKeysStatusText(std::uint8_t flags);  // bits 2-4

// How far work over total blocks has come with left blocks to go, as a
// percentage. A total of 0 gives NaN, whose text "nan" is no valid
// percentage and is published as it is. The done blocks are total - left
// in unsigned 64-bit arithmetic, so more left than the total wraps.
double ProgressPercent(std::uint64_t total, std::uint64_t left);
// How far a rebuild has restored the fault tolerance of a logical drive
// with faultToleranceDrives drives for fault tolerance, replacements of
// them being rebuilt, the rebuild percent done: (100 / drives) times
// (drives - replacements), plus percent / drives; none when there are no
// fault-tolerance drives or more replacements than them.
std::optional<double> FaultTolerancePercent(std::uint16_t faultToleranceDrives, std::uint32_t replacements,
                                            double percent);
// The finished fraction (0 to 1) of a cache flush that started with
// starting dirty lines and has dirty left; none when it started with none.
std::optional<double> FlushFraction(std::uint32_t starting, std::uint32_t dirty);
// "%f" of a value: `DoubleToString`.
std::string PercentText(double value);

// The surface-analysis status byte of a logical drive.
const char* ParityInitializationStatus(std::uint8_t status);
// Whether the byte reports an initialization whose percentage the
// controller keeps (in progress, bit 7 clear).
bool ParityInitializationReportsPercent(std::uint8_t status);
const char* UncorrectedErrorText(std::uint8_t status);  // null: none

}  // namespace LogicalDriveDecoders
}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_LOGICAL_DRIVE_DECODERS_H_
