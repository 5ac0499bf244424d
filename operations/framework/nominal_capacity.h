// The capacity a physical drive is sold under, as a block count.
//
// Drives are sold by decimal capacity, while the size formatter divides
// block counts by powers of two. GetNominalBlockCount gives the block count
// that formats as the sold capacity: known drive sizes come from a table,
// others are computed from the drive's total blocks and block size.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_NOMINAL_CAPACITY_H_
#define QMVLK_OPERATIONS_FRAMEWORK_NOMINAL_CAPACITY_H_

#include <cstdint>
#include <string>

#include "core/device.h"

namespace Operations {

// The nominal block count of the drive's ATTR_NAME_TOTAL_BLOCKS (with its
// ATTR_NAME_BLOCK_SIZE, 512 when absent) as decimal text; empty when the
// drive has no total blocks, or when its block size reads as 0 (a size
// that cannot be known). Changes nothing on the drive.
std::string GetNominalBlockCount(Core::Device& drive);
// The same for a drive whose total blocks and block size are these
// numbers, for a reader that holds them already: no attribute is read.
std::string GetNominalBlockCount(std::uint64_t totalBlocks, std::uint16_t blockSize);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_NOMINAL_CAPACITY_H_
