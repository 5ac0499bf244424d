// The two records a simulated controller keeps per logical drive, built
// from its topology entry with every field placed at its byte offset by
// hand: the configuration record (SENSE LOGICAL DRIVE CONFIGURATION 0x50,
// and SENSE ORIGINAL LOGICAL DRIVE CONFIGURATION 0x55, which reports the
// same record while no transformation is under way) and the status record
// (SENSE LOGICAL DRIVE STATUS 0x12). Both are little-endian.
//
// On controllers that support more than 128 physical drives the extended
// drive maps follow the fixed part of the record, and the record's total
// length field covers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseLogicalDriveStatus = 0x12;
inline constexpr std::uint8_t kOpcodeSenseLogicalDriveConfig = 0x50;
inline constexpr std::uint8_t kOpcodeSenseOriginalLogicalDriveConfig = 0x55;
inline constexpr std::uint8_t kOpcodeMirrorDrivePairs = 0x5D;

// Field offsets of the configuration record that the simulator fills.
namespace LogicalDriveConfig {
inline constexpr std::size_t kSignature = 0;                // u32
inline constexpr std::size_t kDataDistributionMode = 6;     // u8
inline constexpr std::size_t kAssignedDrives = 10;          // u16
inline constexpr std::size_t kFaultToleranceMode = 12;      // u16, low byte the code
inline constexpr std::size_t kDrivesForFaultTolerance = 14; // u16
inline constexpr std::size_t kBigBlocksInLogicalDrive = 16; // u64, 0 while the table holds the size
inline constexpr std::size_t kBlockSize = 24;               // u16
inline constexpr std::size_t kMoreUnitFlags = 26;           // u8, bit 0 roaming spares
inline constexpr std::size_t kNumberOfParityGroups = 29;    // u8
// The drive parameter table, 16 bytes from 30.
inline constexpr std::size_t kParameterTable = 30;
inline constexpr std::size_t kMaxCylinders = 30;            // u16
inline constexpr std::size_t kMaxHeads = 32;                // u8
inline constexpr std::size_t kPreCompCylinder = 35;         // u16
inline constexpr std::size_t kDriveControl = 38;            // u8
inline constexpr std::size_t kLandingZone = 42;             // u16
inline constexpr std::size_t kSectorsPerTrack = 44;         // u8
inline constexpr std::size_t kParameterTableChecksum = 45;  // u8
inline constexpr std::size_t kParameterTableSize = 16;
inline constexpr std::size_t kDriveAssignmentMap = 46;      // u32, drives 0..31
inline constexpr std::size_t kDistribution = 50;            // u16, stripe size in blocks
inline constexpr std::size_t kSpareAssignmentMap = 52;      // u32, drives 0..31
inline constexpr std::size_t kDataOffset = 66;              // u32, 0xFFFFFFFF: see kExtendedOffsetToData
inline constexpr std::size_t kBlocksOnVolume = 74;          // u32, 0xFFFFFFFF: see kBigBlocksInLogicalDrive
inline constexpr std::size_t kBlocksPerDrive = 78;          // u32, 0xFFFFFFFF: see kExtendedBlocksPerDrive
inline constexpr std::size_t kConfigModMajorVer = 82;       // u8
inline constexpr std::size_t kGuiOptions = 86;              // u8
inline constexpr std::size_t kLogicalDriveProperty = 87;    // u8, bit 0 more than 65535 cylinders
inline constexpr std::size_t kLogicalDriveAlignment = 88;   // u8, unit 2^(value + 9) bytes; 0 none
inline constexpr std::size_t kBigDriveAssignmentMap = 98;   // 16 bytes, drives 0..127
inline constexpr std::size_t kBigSpareAssignmentMap = 114;  // 16 bytes
inline constexpr std::size_t kExtendedOffsetToData = 234;   // u64
inline constexpr std::size_t kExtendedBlocksPerDrive = 242; // u64
inline constexpr std::size_t kOffsetToExtendedDriveAssignmentMap = 250;  // u16
inline constexpr std::size_t kOffsetToExtendedSpareAssignmentMap = 252;  // u16
inline constexpr std::size_t kTotalStructureLength = 256;   // u32
inline constexpr std::size_t kFixedSize = 1024;
}  // namespace LogicalDriveConfig

// Field offsets of the status record that the simulator fills.
namespace LogicalDriveStatus {
inline constexpr std::size_t kUnitStatus = 0;               // u8, the topology's status code
inline constexpr std::size_t kFailureMap = 1;               // u32, drives 0..31
inline constexpr std::size_t kBlocksLeftToRecover = 421;    // u32
inline constexpr std::size_t kReplacementDriveMap = 490;    // u32
inline constexpr std::size_t kActiveSpareMap = 494;         // u32
inline constexpr std::size_t kSpareToReplaceMap = 499;      // 32 x u8: the drive spare n stands in for
inline constexpr std::size_t kSpareStatus = 498;            // u8, bit 0 spares designated
inline constexpr std::size_t kUnitFlags = 538;              // u8
inline constexpr std::size_t kBigFailureMap = 539;          // 16 bytes, drives 0..127
inline constexpr std::size_t kBigReplacementDriveMap = 811; // 16 bytes
inline constexpr std::size_t kBigActiveSpareMap = 827;      // 16 bytes
inline constexpr std::size_t kBigRemapCount = 555;          // 128 x u16
inline constexpr std::size_t kBigSpareToReplaceMap = 843;   // 128 x u8
inline constexpr std::size_t kBigReplacedMarkedOKMap = 971; // 16 bytes
inline constexpr std::size_t kBigDriveRebuilding = 987;     // u8, 0xFF none
inline constexpr std::size_t kBigBlocksLeftToRecover = 988; // u64
inline constexpr std::size_t kExtendedDriveRebuilding = 1002;  // u16, 0xFFFF none
inline constexpr std::size_t kOffsetToExtendedFailureMap = 1004;           // u16
inline constexpr std::size_t kOffsetToExtendedReplacementDriveMap = 1006;  // u16
inline constexpr std::size_t kOffsetToExtendedActiveSpareMap = 1008;       // u16
inline constexpr std::size_t kOffsetToExtendedReplacedMarkedOKMap = 1010;  // u16
inline constexpr std::size_t kOffsetToExtendedSpareToReplaceMap = 1012;    // u16, one u16 per drive
inline constexpr std::size_t kOffsetToExtendedRemapCount = 1014;           // u16, one u16 per drive
inline constexpr std::size_t kOffsetToDriveRebuildPercentage = 1016;       // u16, one byte per drive
inline constexpr std::size_t kTotalStructureLength = 1020;  // u32
inline constexpr std::size_t kOffsetToExtendedRedundantPathFailureMap = 1024;  // u16
inline constexpr std::size_t kBigRedundantPathFailureMap = 1028;  // 16 bytes
inline constexpr std::size_t kFixedStructureLength = 1044;  // u32
inline constexpr std::size_t kFixedSize = 1536;
}  // namespace LogicalDriveStatus

// Field offsets of the mirror drive pairs (0x5D): one 16-bit entry per
// drive number, for each drive of the logical drive the drive that mirrors
// it (RAID 1 and 1+0), its set of three (the triple-mirror levels) or its
// parity group (RAID 50 and 60); 0 for other drives.
namespace MirrorDrivePairs {
inline constexpr std::size_t kPairedDrive = 0;              // 256 x u16
inline constexpr std::size_t kPairedDriveEntries = 256;
inline constexpr std::size_t kOffsetToExtendedPairedDrive = 512;  // u16
inline constexpr std::size_t kMaximumDrivesPerLogicalUnit = 514;  // u16
inline constexpr std::size_t kTotalStructureLength = 516;   // u32
inline constexpr std::size_t kFixedSize = 1024;
}  // namespace MirrorDrivePairs

// The logical-drive key that keeps the alignment exponent a configuration
// write gave the drive (reported at kLogicalDriveAlignment); left out: 0.
inline constexpr const char* kAlignmentKey = "alignmentExponent";
// The logical-drive keys that keep the geometry a configuration write gave
// the drive, sectors a track and heads (reported in its geometry table);
// left out: 32 sectors and 255 heads, as the tool lays drives out.
inline constexpr const char* kSectorsPerTrackKey = "sectorsPerTrack";
inline constexpr const char* kHeadsKey = "heads";
inline constexpr std::uint8_t kDefaultSectorsPerTrack = 32;
inline constexpr std::uint8_t kDefaultHeads = 255;
// Roaming (auto-replace) spares: the array's "spareType" "roaming", or a
// logical drive's own "roamingSpares" beside its own "spareMap"; reported
// as bit 0 of kMoreUnitFlags.
inline constexpr const char* kSpareTypeKey = "spareType";
inline constexpr const char* kRoamingKey = "roamingSpares";
inline constexpr std::uint8_t kRoamingSpareBit = 0x01;
// A logical drive's own drive locations while a re-layout of its array
// has reached the array's other logical drives but not yet this one.
inline constexpr const char* kOwnDataDrivesKey = "dataDrives";
// I/O to the drive bypasses the controller cache (the drive's
// "details.ioBypass"); SSD arrays only.
inline constexpr std::uint8_t kIoBypassBit = 0x08;

// Where a logical drive of an array lies on each of its data drives.
struct LogicalDriveExtent {
  const LogicalDrive* drive = nullptr;
  std::uint64_t dataOffset = 0;      // first block
  std::uint64_t blocksPerDrive = 0;  // blocks from dataOffset on
};
// The drives a logical drive of array lies on: its own "dataDrives" while
// a re-layout of the array has moved some of its logical drives and not
// yet this one, else the array's.
std::vector<std::string> DataDrivesOf(const Array& array, const LogicalDrive& drive);
// The extents of the array's logical drives, in topology order.
std::vector<LogicalDriveExtent> ExtentsOf(const Controller& controller, const Array& array);
// The same for a caller that has counted the array's data drives the
// controller has (driveCount) already; a logical drive with drives of
// its own is laid over as many as it names.
std::vector<LogicalDriveExtent> ExtentsOf(const Array& array, std::uint16_t driveCount);

// The records of the controller's logical drive numbered number; for a
// number below the controller's logical-drive limit that has no logical
// drive, the all-zero record of an unconfigured slot (no drives assigned);
// null beyond the limit.
std::optional<std::vector<std::uint8_t>> BuildLogicalDriveConfig(const Controller& controller, std::uint16_t number);
// The volume signature the configuration record of logical drive number
// carries (also for a number the controller lacks).
std::uint32_t LogicalDriveSignature(const Controller& controller, std::uint16_t number);
// The logical drive's block size: that of its array's first data drive,
// 512 when it has none (the configuration record reports the same).
std::uint32_t LogicalDriveBlockSize(const Controller& controller, std::uint16_t number);
std::optional<std::vector<std::uint8_t>> BuildLogicalDriveStatus(const Controller& controller, std::uint16_t number);
// On controllers with more than 256 drives the entries of every drive
// follow the fixed part, at the extended offset.
std::optional<std::vector<std::uint8_t>> BuildMirrorDrivePairs(const Controller& controller, std::uint16_t number);

}  // namespace Sim
