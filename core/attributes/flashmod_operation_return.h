// Interface::FlashMod::OperationReturn: the result status of a firmware
// image that a device refused, what the device added to the refusal, and
// what a flash left behind on its controller.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace OperationReturn {

QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
// The sense INFORMATION field of the refused download, as decimal text.
QMVLK_NAME_CONSTANT(ATTR_NAME_ADDITIONAL_STATUS)
// Set when the controller refused the resume that ends a flash's pause:
// its background activity stays paused, and hot-plug events stay held
// when the pause asked for that.
// The status when that refusal is the flash's only failure.
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED)
QMVLK_NAME_CONSTANT(ATTR_NAME_UNRESUMED_ACTIVITY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD)
// An enclosure processor behind a host bus adapter refused the resume
// after a pause it took: its own background activity stays paused.
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNRESUMED_ACTIVITY_SEP_PAUSED)
// Set when the device took the whole download and then refused its
// activation: the image waits on the device, the old firmware runs.
QMVLK_NAME_CONSTANT(ATTR_NAME_ACTIVATION_REFUSED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ACTIVATION_REFUSED_TRUE)

}  // namespace OperationReturn
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_OPERATION_RETURN_H_
