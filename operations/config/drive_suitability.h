// Whether a physical drive may take a place in an existing array: the
// drive states that rule a drive out, the blocks an array's logical drives
// need on each member drive, the smallest spare of an array, and the size
// test that combines the two. They read the attributes discovery stored;
// none sends a controller command.
//
// A drive's usable blocks are its ATTR_NAME_TOTAL_BLOCKS less its
// ATTR_NAME_RIS_BLOCKS. A drive whose reserved blocks exceed its total has
// no usable size: it is never suitable (the subtraction would otherwise
// wrap to nearly 2^64 blocks and pass every size test).

#ifndef QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_
#define QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_

#include <cstdint>
#include <optional>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// False for a drive that is not supported, has failed, or is queued for,
// under, or through an erase; predictive failure is usable here.
bool IsPhysicalDriveStatusUsable(const std::string& status);

// The end of the last logical drive of array on each member drive: the
// data offset plus blocks per drive of the one at the largest offset (the
// one found last on a tie); 0 without logical drives. The array move's
// GetUsedBlocksPerDrive is this same count.
std::uint64_t GetRequiredBlocksPerDrive(const Common::shared_ptr<Core::Device>& array);

// The blocks a drive must hold to take a place in array: with used, the
// end of its last logical drive (GetRequiredBlocksPerDrive); otherwise the
// array's whole usable size per drive, its ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE
// less its ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE (0 when that is larger).
std::uint64_t GetTargetBlocksPerDrive(const Common::shared_ptr<Core::Device>& array, bool used);

// The smallest non-zero ATTR_NAME_TOTAL_BLOCKS among array's spares; all
// ones when it has none.
std::uint64_t GetMinimumSpareDriveBlocks(const Common::shared_ptr<Core::Device>& array);

// The drive's usable blocks; nothing when its size is not known or its
// reserved blocks exceed it.
std::optional<std::uint64_t> GetUsableDriveBlocks(const Core::Device& drive);

// True when the drive's usable blocks hold what array needs on each drive
// and are not above array's smallest spare. A missing total or reserved
// count reads as 0.
bool IsDriveCapacitySuitable(const Common::shared_ptr<Core::Device>& drive,
                             const Common::shared_ptr<Core::Device>& array);

// The same test with the array's needed blocks and smallest spare already
// counted (GetRequiredBlocksPerDrive, GetMinimumSpareDriveBlocks), for a
// caller that judges several drives for one array.
bool IsDriveCapacitySuitable(const Common::shared_ptr<Core::Device>& drive, std::uint64_t needed,
                             std::uint64_t smallestSpare);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_
