// Interface::FlashMod::OperationReturn: the result status of a firmware
// image that a device refused.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace OperationReturn {

QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
QMVLK_NAME_CONSTANT(ATTR_NAME_ADDITIONAL_STATUS)

}  // namespace OperationReturn
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_
