// The records of a controller's cache-manager node (":CM") and its
// controller-cache node (":CC"): neither is a device of its own, both read
// the controller. The cache record holds from level 3 its state, sizes,
// backup power and caching settings; the cache manager only its header.

#ifndef QMVLK_SAL_VIEWS_CACHE_RECORDS_H_
#define QMVLK_SAL_VIEWS_CACHE_RECORDS_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

VLKSAL::DevicePropertySections GetControllerCacheDetails(const Common::shared_ptr<Core::Device>& controller, int level);

// Reads nothing from the device.
VLKSAL::DevicePropertySections GetCacheManagerDetails(const Common::shared_ptr<Core::Device>& device, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CACHE_RECORDS_H_
