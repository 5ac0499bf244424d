// The mirror drive pair information of a logical drive (0x5D), read once:
// for each data drive of the drive's array, in ascending drive order, the
// controller's entry for it (the mirror partner of a two-way mirror, the
// group number of a three-way mirror, the parity group of a striped
// parity level).

#ifndef QMVLK_OPERATIONS_FRAMEWORK_MIRROR_DRIVE_PAIRS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_MIRROR_DRIVE_PAIRS_H_

#include <cstdint>
#include <vector>

#include "schema/logical_drive.h"

namespace Operations {

struct MirrorDrivePairs {
  bool read = false;                  // the answer covered every data drive
  std::vector<std::uint16_t> drives;  // the array's data drives, ascending
  std::vector<std::uint16_t> paired;  // the entry of each, same order
};

// Sends the pair information command for drive. Not read (read false)
// when the controller cannot split and join mirrors, the command fails,
// the answer is shorter than its fixed part, or it does not carry the
// entry of some data drive whole.
MirrorDrivePairs ReadMirrorDrivePairs(Schema::LogicalDrive& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_MIRROR_DRIVE_PAIRS_H_
