// The test the logical-drive writes that need a settled drive (its name,
// its number) share: a drive that is not configured or still initializing
// its parity is refused.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_SETTLED_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_SETTLED_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {

// While result is available, refuses drive when its status is not
// configured (LOGICAL_DRIVE_NOT_CONFIGURED) or parity initialization
// (LOGICAL_DRIVE_STATUS_INITIALIZING).
void RefuseUnsettledLogicalDrive(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_SETTLED_H_
