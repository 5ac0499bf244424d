// Interface::NIMBMod::Device: the attributes that every device carries.

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_DEVICE_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_DEVICE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace NIMBMod {
namespace Device {

QMVLK_NAME_CONSTANT(ATTR_NAME_UNIQUE_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_TYPE)

// The operation name of a re-enumeration's summary record.
QMVLK_NAME_CONSTANT(OPERATION_DEVICE_INTERFACE)

}  // namespace Device
}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_DEVICE_H_
