// The controller families that this system manages: the allow-list that
// start-up writes as the root's allowed-controller-discovery mask. Once it
// is written, discovery skips every controller whose name is not listed.
//
// The list is the controller identity table's models, in table order,
// followed by the generic board (named only while generic-controller
// support is on), so a model added to the table is admitted without a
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
