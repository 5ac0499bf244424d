// The device lists of the drive, port and enclosure categories: the
// logical drives, their partitions (disk extents), the physical drives,
// the physical devices (plain drives, then enclosures), the ports and the
// enclosures below the one selected device. With nothing selected the
// logical-drive, port and enclosure lists search every controller; the
// others stay empty. Each appends only, and registers what it finds.

#ifndef QMVLK_SAL_VIEWS_DEVICE_LISTS_H_
#define QMVLK_SAL_VIEWS_DEVICE_LISTS_H_

#include <string>

#include "common/vector.h"

namespace VLKSAL_PRIVATE {

// The `Get...List` builders, in order: `GetLogicalDriveList`,
// `GetPartitionList`, `GetPhysicalDriveList`, `GetPhysicalDeviceList`,
// `GetPortList`, `VLKSAL_PRIVATE::GetStorageEnclosureList`.
void CollectLogicalDrives(Common::vector<std::string>& ids);
void CollectLogicalDrivePartitions(Common::vector<std::string>& ids);
// Plain drives, then 4Kn drives.
void CollectPhysicalDrives(Common::vector<std::string>& ids);
// Plain drives, then storage enclosures.
void CollectPhysicalDevices(Common::vector<std::string>& ids);
void CollectPorts(Common::vector<std::string>& ids);
void CollectStorageEnclosures(Common::vector<std::string>& ids);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DEVICE_LISTS_H_
