// Interface::StorageMod::Device: the in-process pass-through operations
// that several device types offer, and their pointer-valued arguments.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Device {

// One ATA command to a SATA drive: the argument holds either an
// ATARequest* (a bare request block) or an ATACommand*, never owned.
QMVLK_NAME_CONSTANT(OPERATION_SEND_ATA_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_ATA_REQUEST)
QMVLK_NAME_CONSTANT(ATTR_NAME_ATA_COMMAND)

}  // namespace Device
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_
