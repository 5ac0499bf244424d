// The controller families that this system manages: the allow-list that
// start-up writes as the root's allowed-controller-discovery mask. Once it
// is written, discovery skips every controller whose name is not listed.
//
// The list is every model that discovery can name: those a board id names
// and those the PCI identity table names, in the identity table's order. A
// model left off would be found by a run's first discovery and skipped by
// every later one, so that a rescan drops a controller that is there. A
// model added to either table is admitted without a second list to keep.

#ifndef QMVLK_CORE_SUPPORTED_CONTROLLERS_H_
#define QMVLK_CORE_SUPPORTED_CONTROLLERS_H_

#include <vector>

namespace VLKCOMMON {

// Controller-name values (Interface::StorageMod::ArrayController::
// ATTR_VALUE_CONTROLLER_NAME_...), in the order they are written.
const std::vector<const char*>& SupportedControllerNames();

}  // namespace VLKCOMMON

#endif  // QMVLK_CORE_SUPPORTED_CONTROLLERS_H_
