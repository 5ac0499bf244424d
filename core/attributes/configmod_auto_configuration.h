// The auto-configuration operations of the configuration module: turning a
// controller's unassigned drives into arrays, an array's free space into
// logical drives, and both in one step, with the spare choice they take.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_AUTO_CONFIGURATION_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_AUTO_CONFIGURATION_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_AUTO_CONFIGURE_STORAGE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE)
// Whether each new array gets a spare.
QMVLK_NAME_CONSTANT(ATTR_NAME_ASSIGN_SPARE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ASSIGN_SPARE_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ASSIGN_SPARE_FALSE)

}  // namespace ArrayController

namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_CONFIGURE_UNUSED_SPACE)

}  // namespace Array
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_AUTO_CONFIGURATION_H_
