// Whether a controller's cache serves any logical drive that could use it:
// the one test behind both the graphical client's status message and the
// diagnostic report's advisory for a controller whose cache is not
// configured.

#ifndef QMVLK_SAL_CONTROLLER_CACHE_ELIGIBILITY_H_
#define QMVLK_SAL_CONTROLLER_CACHE_ELIGIBILITY_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// True when the controller runs in HBA mode: told by its controller mode
// when it reports one, otherwise by its HBA-mode setting.
bool ControllerInHbaMode(const Common::shared_ptr<Core::Device>& controller);

// True when a controller outside HBA mode has drives (a drive count other
// than "0", or none reported) and its data and split-mirror primary logical
// drives are not all set to bypass the cache: its count of data logical
// drives plus the primaries below it, in 32-bit arithmetic, is not zero and
// differs from the number of those found with the I/O bypass setting.
// Without a data-drive count, having drives is enough.
bool CacheServesNoEligibleLogicalDrive(const Common::shared_ptr<Core::Device>& controller);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_CONTROLLER_CACHE_ELIGIBILITY_H_
