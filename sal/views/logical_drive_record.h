// The details page of a logical drive: its summary ("L0": label, RAID
// level, size, status overlay), then from level 3 its details, accelerator,
// SSD cache statistics, group, device path and short sections. Building a
// full page of a cache drive, or of a data drive an SSD cache serves, reads
// the cache statistics from the controller; nothing else is sent.

#ifndef QMVLK_SAL_VIEWS_LOGICAL_DRIVE_RECORD_H_
#define QMVLK_SAL_VIEWS_LOGICAL_DRIVE_RECORD_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

VLKSAL::DevicePropertySections GetLogicalDriveDetails(const Common::shared_ptr<Core::Device>& drive, int level);

// The requested cache write policy, added only while the policy in force
// differs from it (compared after their common value prefixes).
void AddRequestedWritePolicy(const Common::shared_ptr<Core::Device>& drive, VLKSAL::DevicePropertyRows& rows);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_LOGICAL_DRIVE_RECORD_H_
