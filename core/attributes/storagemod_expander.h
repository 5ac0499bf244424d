// Interface::StorageMod::Expander: the attributes of a SAS expander behind a
// controller.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXPANDER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXPANDER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Expander {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_EXPANDER)
QMVLK_NAME_CONSTANT(ATTR_NAME_DEVICE_NUMBER)

// Where the expander sits, its identity and its active path.
QMVLK_NAME_CONSTANT(ATTR_NAME_PORT)
QMVLK_NAME_CONSTANT(ATTR_VALUE_PORT_UNKNOWN)
QMVLK_NAME_CONSTANT(ATTR_NAME_FIRMWARE_REVISION)
QMVLK_NAME_CONSTANT(ATTR_NAME_WWID)
QMVLK_NAME_CONSTANT(ATTR_NAME_ACTIVE_PATH_PORT)
QMVLK_NAME_CONSTANT(ATTR_NAME_ACTIVE_PATH_BOX)

}  // namespace Expander
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_EXPANDER_H_
