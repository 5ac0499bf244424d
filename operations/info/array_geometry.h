// What an array can offer per drive, worked out from the identify data of
// its data drives: the smallest drive, the blocks each drive reserves for
// the controller, the block size, the alignment logical drives should keep
// and the drive interface. The array information read runs it first, and
// the layout of the logical drives builds on what it publishes.
#ifndef QMVLK_OPERATIONS_INFO_ARRAY_GEOMETRY_H_
#define QMVLK_OPERATIONS_INFO_ARRAY_GEOMETRY_H_

#include <cstdint>
#include <functional>
#include <string>

#include "command/structures/physical_drive_status.h"
#include "common/copy_ptr.h"
#include "schema/drive_map.h"

namespace Operations {

struct ArrayGeometry {
  std::uint64_t smallestBlocks = ~std::uint64_t{0};
  std::uint32_t reservedBlocks = 0;
  std::uint64_t blockSize = 0;
  std::uint64_t alignment = 512;
  std::string interfaceText;
  std::string shingledText;
  bool allDrivesGood = true;
  bool erasing = false;
  // The drive that ended the walk did not answer its identify: the sizes
  // reset for it are not read.
  bool identifyRefused = false;
  // The texts are those of a zero-filled answer that never came (no drive
  // answered present): the interface is not read.
  bool textsUnread = false;
};

// Identifies data drive `index` into the given zero-filled buffer; true
// when the command succeeded. The bytes are looked at whatever the outcome.
using DriveIdentifier = std::function<bool(std::uint16_t index, Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identify)>;

// Walks the data drives in index order. bigDrives: the controller takes
// drives over 2 TiB, so a 32-bit size of all ones stands for the 64-bit
// size. A drive that fails or is not present resets the numbers and ends
// the walk with the failing drive's texts; a second walk then takes the
// interface from the first present drive, where one is.
// ReadArrayInfo::ReadDriveGeometry
ArrayGeometry ComputeArrayGeometry(const PhysicalDriveMap& dataDrives, bool bigDrives,
                                   const DriveIdentifier& identify);

// The least common multiple of two sizes, a zero size counting as 1. A
// multiple beyond 64 bits gives the larger of the two.
std::uint64_t LeastCommonMultiple(std::uint64_t a, std::uint64_t b);

// The physical block size of a drive: its logical block size times 2 to
// the exponent it reports (modulo 64), the product kept to 64 bits: 512
// with exponent 60 gives 0, which the alignment counts as 1.
std::uint64_t PhysicalBlockSize(std::uint16_t logicalBlockSize, std::uint8_t exponent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_ARRAY_GEOMETRY_H_
