// Where in the one controller model that carries such a hint a drive sits
// relative to the controller's memory: bays 6 and 7 of box 0 are the
// farthest from and the closest to it. Every other drive has no hint.
#ifndef QMVLK_OPERATIONS_INFO_LOCATION_HINT_H_
#define QMVLK_OPERATIONS_INFO_LOCATION_HINT_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// The controller-name value of the model whose drives carry a hint.
extern const char* const kLocationHintControllerName;

// One of the ATTR_VALUE_LOCATION_HINT_ texts for the drive, from the
// controller's ATTR_NAME_CONTROLLER_NAME and the drive's box and bay
// texts (compared as text). Reads attributes only.
const char* GetLocationHint(const Common::shared_ptr<Core::Device>& controller, Core::Device& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_LOCATION_HINT_H_
