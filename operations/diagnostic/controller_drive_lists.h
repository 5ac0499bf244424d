// The drives below the controller that owns a device, as the structure
// dumps match them against the indexes of their per-drive arrays: one
// text per drive (its number attribute, the empty text when it has none),
// without repeats, in depth-first order.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DRIVE_LISTS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DRIVE_LISTS_H_

#include "command/protocol_devices.h"
#include "common/compound_list.h"

namespace Operations {

// The drive numbers of the logical drives.
Common::CompoundList LogicalDriveNumbers(BMICDevice& device);
// The device numbers of the physical drives.
Common::CompoundList PhysicalDriveNumbers(BMICDevice& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_CONTROLLER_DRIVE_LISTS_H_
