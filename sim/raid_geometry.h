// How a simulated controller describes a logical drive's RAID level in its
// configuration record: the fault-tolerance code, the data distribution
// mode, the drives consumed for fault tolerance and the parity groups, and
// how many blocks the logical drive takes from each of its drives.
//
// The topology names a level as the command line does ("0", "1", "1+0",
// "1voz", "1+0voz", "4", "5", "50", "51", "6", "60"; "10" and "10voz" are
// taken for "1+0" and "1+0voz"), in any case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Sim {

// Fault-tolerance codes of the configuration record.
namespace FaultTolerance {
inline constexpr std::uint8_t kNone = 0;          // RAID 0
inline constexpr std::uint8_t kParityDrive = 1;   // RAID 4
inline constexpr std::uint8_t kMirror = 2;        // RAID 1, 1+0
inline constexpr std::uint8_t kParity = 3;        // RAID 5, 50
inline constexpr std::uint8_t kMirroredParity = 4;  // RAID 51
inline constexpr std::uint8_t kDoubleParity = 5;  // RAID 6, 60
inline constexpr std::uint8_t kTripleMirror = 6;  // RAID 1 and 1+0 with three-way mirrors
// A level the simulator does not know: the tool reads no RAID level.
inline constexpr std::uint8_t kUnknown = 0xFF;
}  // namespace FaultTolerance

// Data distribution modes of the configuration record.
inline constexpr std::uint8_t kDistributionInterleave = 2;     // multiple-block interleave
inline constexpr std::uint8_t kDistributionParityGroups = 7;   // RAID 50 and 60

struct RaidLayout {
  std::uint8_t faultTolerance = FaultTolerance::kUnknown;
  std::uint8_t distributionMode = 0;
  std::uint16_t drivesForFaultTolerance = 0;
  std::uint8_t parityGroups = 0;  // non-zero for RAID 50 and 60 only
  std::uint16_t dataDrives = 0;   // drives' worth of data, at least 1 when there are drives
};

// Whether raidLevel names one of the levels above (in any case).
bool IsRaidLevel(const std::string& raidLevel);
// The levels, for a message: "\"0\", \"1\", ...".
extern const char kRaidLevelWords[];

// The layout of a logical drive of raidLevel on driveCount drives; for
// RAID 50 and 60 with parityGroups groups (0: two). An unknown level gives
// the kUnknown code with every drive counted as a data drive.
RaidLayout LayoutOf(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroups);

// Blocks a logical drive of totalBlocks takes from each drive, as the
// controller reckons them: the stripes of stripeSize blocks spread over
// dataDrives drives; a row of stripes that the drives do not fill evenly
// takes a whole stripe from each, a last partial stripe only its blocks
// (with one data drive, exactly totalBlocks).
std::uint64_t BlocksPerDrive(std::uint64_t totalBlocks, std::uint16_t dataDrives, std::uint16_t stripeSize);

}  // namespace Sim
