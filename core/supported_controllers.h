// The controller families that this system manages: the allow-list that
// start-up writes as the root's allowed-controller-discovery mask. Once it
// is written, discovery skips every controller whose name is not listed.
//
// The list is the models that a board id names, in the identity table's
// order, less those that the PCI identity table names: a controller told
// apart by its PCI id, and the generic board, are admitted by the first
// discovery of a run alone, which start-up's own refresh of the top-level
// devices already repeats with the mask written, so that no command ever
// meets them. A model added to the board-id table is admitted without a
// second list to keep.

#ifndef QMVLK_CORE_SUPPORTED_CONTROLLERS_H_
#define QMVLK_CORE_SUPPORTED_CONTROLLERS_H_

#include <vector>

namespace VLKCOMMON {

// Controller-name values (Interface::StorageMod::ArrayController::
// ATTR_VALUE_CONTROLLER_NAME_...), in the order they are written.
const std::vector<const char*>& SupportedControllerNames();

}  // namespace VLKCOMMON

#endif  // QMVLK_CORE_SUPPORTED_CONTROLLERS_H_
