// How an array's logical drives lie on its drives: gaps, alignment, the
// logical drive that ends last (the one that may be deleted), where the
// next logical drive would start and how many blocks are still free. The
// array information read gathers one LogicalDriveExtent per logical drive
// from the controller and publishes what ComputeArrayLayout derives.
#ifndef QMVLK_OPERATIONS_INFO_ARRAY_LAYOUT_H_
#define QMVLK_OPERATIONS_INFO_ARRAY_LAYOUT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Operations {

// One logical drive as its status and configuration describe it.
struct LogicalDriveExtent {
  std::uint16_t index = 0;
  std::string statusText;        // a LogicalDrive ATTR_VALUE_STATUS_... value
  bool pathFailed = false;       // a redundant path failed (multipath controllers)
  bool faultTolerant = false;
  std::uint64_t dataOffset = 0;  // in blocks, on each drive
  std::uint64_t blocksPerDrive = 0;
  std::uint8_t alignmentExponent = 0;  // the unit is 2^(value + 9) bytes
};

struct ArrayLayoutInput {
  std::uint64_t blockSize = 0;  // the array's drive block size; 0 counts as 512
  std::uint64_t alignment = 0;  // the array's alignment in bytes
  bool multipath = false;
  bool geometryFailed = false;
  bool sizesUnread = false;  // a data drive's identify was not answered
  std::optional<std::uint64_t> totalBlocksPerDrive;  // absent when never published
  std::uint32_t reservedBlocksPerDrive = 0;
  std::uint32_t dataDriveCount = 0;
  std::uint32_t logicalDriveCount = 0;  // logical drives the array's map names
  // The logical drives read, in index order; readFailed: a status or
  // configuration command failed after them and ended the walk.
  std::vector<LogicalDriveExtent> extents;
  bool readFailed = false;
};

struct ArrayLayout {
  bool transforming = false;
  bool erasing = false;
  bool initializing = false;
  bool anyFailed = false;
  bool faultTolerant = false;
  bool unaligned = false;
  bool hasGaps = false;
  std::optional<std::string> multiDomainStatus;  // written when set
  // Written when set; the flags above are published only when the walk
  // read every logical drive.
  std::optional<std::uint16_t> lastDeletable;
  std::optional<std::uint64_t> nextDataOffset;
  std::optional<std::uint64_t> maxAlignedBlockSize;
  std::optional<std::uint64_t> freeBlocks;
  // No free space because a data drive's identify was not answered: an
  // earlier value is removed rather than kept. Without it and without
  // free blocks (no logical drives and no size per drive) nothing is
  // written.
  bool freeBlocksUnknown = false;
  bool complete = false;  // every logical drive was read
};

// ReadArrayInfo::ReadLogicalDriveLayout
ArrayLayout ComputeArrayLayout(const ArrayLayoutInput& input);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_ARRAY_LAYOUT_H_
