// Interface::StorageMod::ExternalArrayController: the attributes of the
// controller of an external storage array reached through a controller.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXTERNAL_ARRAY_CONTROLLER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXTERNAL_ARRAY_CONTROLLER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ExternalArrayController {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER)
QMVLK_NAME_CONSTANT(ATTR_NAME_DEVICE_NUMBER)

// The remote enclosure the controller belongs to.
QMVLK_NAME_CONSTANT(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)

}  // namespace ExternalArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXTERNAL_ARRAY_CONTROLLER_H_
