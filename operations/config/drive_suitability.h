// Whether a physical drive may take a place in an array: its status, and
// its size against the blocks the logical drives need on every member
// drive and against the smallest spare of the array. These read only the
// attributes discovery stored; none sends a command.

#ifndef QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_
#define QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// False for the statuses that rule a drive out (not supported, failed,
// failed by surface analysis, any erase state); predictive failure and
// every other text are usable.
bool IsPhysicalDriveStatusUsable(const std::string& status);

// The end (data offset plus blocks per drive) of the logical drive at or
// below measure with the largest data offset, the last found on a tie;
// 0 without logical drives.
std::uint64_t GetRequiredBlocksPerDrive(const Common::shared_ptr<Core::Device>& measure);

// The smallest total blocks among measure's spare drives (those without
// a size, or of size 0, passed over); all ones without any.
std::uint64_t GetMinimumSpareDriveBlocks(const Common::shared_ptr<Core::Device>& measure);

// The drive's usable blocks (total less the reserved information blocks,
// 0 when the reserved exceed the total) reach GetRequiredBlocksPerDrive
// and do not exceed GetMinimumSpareDriveBlocks.
bool IsDriveCapacitySuitable(const Common::shared_ptr<Core::Device>& drive,
                             const Common::shared_ptr<Core::Device>& measure);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_DRIVE_SUITABILITY_H_
