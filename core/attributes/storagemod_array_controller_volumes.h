// Interface::StorageMod::ArrayController: the controller-side names that
// the logical-drive reads use: the identify-LED read, the mixing warning a
// logical drive carries, and the full-stripe size published on each
// logical drive.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_VOLUMES_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_VOLUMES_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_READ_DEVICE_LED_INFO)
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_WARNING)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_WARNING_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_SUPPORTED_FALSE)
QMVLK_NAME_CONSTANT(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME)
QMVLK_NAME_CONSTANT(ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_VOLUMES_H_
