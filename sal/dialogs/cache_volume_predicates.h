// What the SSD caching dialogs ask about a caching volume.

#ifndef QMVLK_SAL_DIALOGS_CACHE_VOLUME_PREDICATES_H_
#define QMVLK_SAL_DIALOGS_CACHE_VOLUME_PREDICATES_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// True when the logical drive that volume's ATTR_NAME_CACHE_LUN numbers
// (read as a decimal number, "007" being 7) is found below the current
// master device and is RAID 0. False without a master device, without
// such a logical drive, or for another RAID level.
bool CacheLogicalDriveIsRaid0(const Common::shared_ptr<Core::Device>& volume);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_CACHE_VOLUME_PREDICATES_H_
