// The live SSD cache statistics of a logical drive, read from the
// controller each time a page is built, and the partition pages of a
// device linked to operating-system volumes.

#ifndef QMVLK_SAL_VIEWS_SSD_CACHE_PAGES_H_
#define QMVLK_SAL_VIEWS_SSD_CACHE_PAGES_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Runs the device's OPERATION_READ_SSD_CACHE_STATS and appends the read and
// write hits, misses and hit rates it measured. False, with nothing
// appended, when the device has no such read or the read failed: a failed
// read measured nothing, so no rate is shown as if it had been.
bool AddSSDCacheStatistics(const Common::shared_ptr<Core::Device>& device, VLKSAL::DevicePropertyRows& rows);

// One "STR_PARTITION_INFORMATION" section: each volume's access name and
// its partitions. Empty below level 0 or without volumes.
VLKSAL::DevicePropertySections GetPartitionDetails(const Common::shared_ptr<Core::Device>& device, int level);

// The page of one disk extent with plain labels. Empty below level 0.
VLKSAL::DevicePropertySections GetDiskExtentDetails(const Common::shared_ptr<Core::Device>& device, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_SSD_CACHE_PAGES_H_
