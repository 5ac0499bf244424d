// The logical drive that holds a cached volume's SSD cache: the one its
// ATTR_NAME_CACHE_LUN numbers.

#ifndef QMVLK_SAL_VIEWS_CACHE_LOGICAL_DRIVE_H_
#define QMVLK_SAL_VIEWS_CACHE_LOGICAL_DRIVE_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// The first logical drive below root, depth first, whose drive number is
// volume's ATTR_NAME_CACHE_LUN read as a decimal number ("007" being 7;
// no volume or no such attribute reads as 0). Null without root or
// without such a logical drive.
Common::shared_ptr<Core::Device> FindCacheLogicalDrive(const Common::shared_ptr<Core::Device>& root,
                                                       const Common::shared_ptr<Core::Device>& volume);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CACHE_LOGICAL_DRIVE_H_
