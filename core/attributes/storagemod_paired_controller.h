// Interface::StorageMod::PairedController: the partner of a controller in
// a redundant pair, found below the controller, and its pairing state.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PAIRED_CONTROLLER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PAIRED_CONTROLLER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace PairedController {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_PAIRED_CONTROLLER)
QMVLK_NAME_CONSTANT(ATTR_NAME_PAIRING_STATUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER)

}  // namespace PairedController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PAIRED_CONTROLLER_H_
