// The checks that the operations which re-lay a logical drive in place
// (extend, migrate, move) share: the array above the drive, an erase on
// the array's drives or on the drive itself, and the array's status.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// The first device from drive upwards (drive included) that is an array;
// empty when there is none.
Common::shared_ptr<Core::Device> FindArrayOfLogicalDrive(const Common::shared_ptr<Core::Device>& drive);

// True when a data drive or a spare of array, in that order, or the
// logical drive itself is being erased.
bool IsArrayOrLogicalDriveErasing(const Common::shared_ptr<Core::Device>& array,
                                  const Common::shared_ptr<Core::Device>& drive);

// The reason the array's status refuses a transformation: one for an
// array with an initializing logical drive, another for any status but
// OK; empty for OK or an array without a status.
std::string ArrayStatusUnavailableReason(const Common::shared_ptr<Core::Device>& array);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_
