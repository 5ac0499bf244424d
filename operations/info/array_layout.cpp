// The logical-drive layout of an array (operations/info/array_layout.h).
//
// Sizes that the controller reports can be 0 or out of range: a block
// size of 0 counts as 512 and an alignment below one block counts as one
// block, so no step divides by 0; an alignment exponent is taken modulo
// 64 before it shifts.
#include "operations/info/array_layout.h"

#include <map>
#include <utility>

#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive_values.h"

namespace Operations {
namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;

constexpr unsigned kAlignmentBase = 9;       // 2^(exponent + 9) bytes
constexpr unsigned kLastAlignedOffsetBit = 20;

bool IsAny(const std::string& text, std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (text == value) return true;
  }
  return false;
}

std::uint64_t AtLeastOne(std::uint64_t value) { return value == 0 ? 1 : value; }

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t multiple) {
  const std::uint64_t rest = value % AtLeastOne(multiple);
  return rest == 0 ? value : value + AtLeastOne(multiple) - rest;
}

// T - R, 0 when the reserved blocks exceed the drive: taken unsigned, a
// drive of 10032 blocks with 20000 reserved would free some 2^64 blocks.
std::uint64_t UsableBlocks(const ArrayLayoutInput& input) {
  const std::uint64_t total = input.totalBlocksPerDrive.value_or(0);
  return total > input.reservedBlocksPerDrive ? total - input.reservedBlocksPerDrive : 0;
}

// _LogicalDriveInfo of the layout map, keyed by the data offset.
struct Placed {
  std::uint64_t blocks;
  std::uint64_t unitBytes;
};

}  // namespace

ArrayLayout ComputeArrayLayout(const ArrayLayoutInput& input) {
  ArrayLayout layout;
  const std::uint64_t blockSize = input.blockSize == 0 ? 512 : input.blockSize;
  const std::uint64_t alignment = input.alignment;
  const std::uint64_t alignmentBlocks = AtLeastOne(alignment / blockSize);

  if (input.logicalDriveCount == 0) {
    layout.complete = true;
    if (input.totalBlocksPerDrive) {
      layout.nextDataOffset = 0;
      if (input.sizesUnread)
        layout.freeBlocksUnknown = true;
      else
        layout.freeBlocks = UsableBlocks(input) * input.dataDriveCount;
    }
    return layout;
  }

  std::map<std::uint64_t, Placed> placed;
  std::uint64_t lastOffset = 0;
  std::uint64_t lastBlocks = 0;
  std::uint16_t lastIndex = 0;
  std::uint64_t smallestAligned = 0;
  bool pathFailure = false;
  for (const LogicalDriveExtent& extent : input.extents) {
    const std::string& status = extent.statusText;
    if (IsAny(status, {LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY, LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
                       LD::ATTR_VALUE_STATUS_RECOVERING, LD::ATTR_VALUE_STATUS_EXPANDING,
                       LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION, LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
                       LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
                       LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED})) {
      layout.transforming = true;
    } else if (status == LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
      layout.erasing = true;
    } else if (status == LD::ATTR_VALUE_STATUS_FAILED) {
      layout.anyFailed = true;
    } else if (IsAny(status, {LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS, LD::ATTR_VALUE_STATUS_RPI_QUEUED})) {
      layout.initializing = true;
    }
    if (input.multipath && extent.pathFailed) pathFailure = true;
    if (extent.faultTolerant) layout.faultTolerant = true;

    const std::uint64_t offset = extent.dataOffset;
    const unsigned shift = (extent.alignmentExponent + kAlignmentBase) % 64u;
    std::uint64_t unit = std::uint64_t{1} << shift;
    if (offset % AtLeastOne(unit / blockSize) != 0) unit = blockSize;
    if (unit < alignment && offset != 0 && offset % alignmentBlocks != 0) layout.unaligned = true;
    if (offset != 0) {
      for (unsigned bit = 0; bit <= kLastAlignedOffsetBit; ++bit) {
        if ((offset >> bit) & 1u) {
          const std::uint64_t candidate = blockSize << bit;
          if (smallestAligned == 0 || candidate < smallestAligned) smallestAligned = candidate;
          break;
        }
      }
    }
    placed[offset] = Placed{extent.blocksPerDrive, unit};
    if (offset >= lastOffset) {
      lastOffset = offset;
      lastBlocks = extent.blocksPerDrive;
      lastIndex = extent.index;
    }
  }

  if (input.multipath) {
    layout.multiDomainStatus =
        pathFailure ? A::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : A::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
  }
  if (input.readFailed) return layout;
  layout.complete = true;

  std::uint64_t previousEnd = 0;
  for (const auto& [offset, drive] : placed) {
    const std::uint64_t unitBlocks = AtLeastOne(drive.unitBytes / blockSize);
    if (offset != previousEnd && offset - previousEnd > unitBlocks - 1) {
      layout.hasGaps = true;
      break;
    }
    previousEnd = offset + drive.blocks;
  }

  std::uint64_t end = 0;
  if (layout.hasGaps) {
    end = lastOffset + lastBlocks;
  } else if (!placed.empty()) {
    end = placed.begin()->first;
    for (const auto& [offset, drive] : placed) {
      const bool ownUnit = alignment != 0 && drive.unitBytes > alignment && drive.unitBytes % alignment == 0;
      end = RoundUp(end, ownUnit ? drive.unitBytes / blockSize : alignmentBlocks) + drive.blocks;
    }
  }
  end = RoundUp(end, alignmentBlocks);

  layout.lastDeletable = lastIndex;
  layout.nextDataOffset = RoundUp(lastOffset + lastBlocks, alignmentBlocks);
  layout.maxAlignedBlockSize = smallestAligned;
  const std::uint64_t usable = UsableBlocks(input);
  // Free space is counted on the drives' sizes: where a drive's identify
  // was not answered it is not known. Given as "0", an array whose drives
  // could not be read would be shown as full ("Unused Space: 0 MB"), a
  // failed read told as a state; it is left out instead.
  if (input.sizesUnread)
    layout.freeBlocksUnknown = true;
  else
    layout.freeBlocks = input.geometryFailed || end >= usable ? 0 : (usable - end) * input.dataDriveCount;
  return layout;
}

}  // namespace Operations
