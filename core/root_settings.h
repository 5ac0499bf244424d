// Start-up and flush settings that the product-common layer writes into
// the device model through the model's own write operations.
//
// Each routine finds a named operation on the device it is given, sets
// fixed arguments (action ACTION_EXPLICIT) and performs it. A device that
// does not offer the operation as available makes the routine do nothing;
// the results are not examined, and nothing is printed or logged. The
// device handle must not be empty.
//
// Start-up calls WriteAllowedControllerDiscovery and then
// EnableModRootCaches on the root; FlushDeviceCache runs just before a
// device (the root or a controller) is refreshed or re-enumerated, so that
// its next reads reach the controller.

#ifndef QMVLK_CORE_ROOT_SETTINGS_H_
#define QMVLK_CORE_ROOT_SETTINGS_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKCOMMON {

// The root's allowed-controller-discovery write: mask type enabled, then
// one controller name per supported family (core/supported_controllers.h).
void WriteAllowedControllerDiscovery(Common::shared_ptr<Core::Device> device);

// The root's cache-settings write: the command read cache on, and the
// device cache on by default for each controller's new cache state.
void EnableModRootCaches(Common::shared_ptr<Core::Device> device);

// On the root: the command cache off (dropping every controller's cached
// results), then on again with the per-controller default as
// EnableModRootCaches leaves it. On a controller: its device cache on and
// its cached results dropped.
void FlushDeviceCache(Common::shared_ptr<Core::Device> device);

}  // namespace VLKCOMMON

#endif  // QMVLK_CORE_ROOT_SETTINGS_H_
