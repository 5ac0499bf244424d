// Interface::ConfigMod::ArrayController: the writes that choose where the
// server boots from through a controller (its boot volume slots, the
// system ROM's boot controller order) and the system ROM's read-cache
// split, with their arguments and values.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_BOOT_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_BOOT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_BOOT_VOLUME)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_BOOT_CONTROLLER)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_SPLIT_READCACHE)

// Why a boot volume write was refused.
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS)

// The read-cache split of the system ROM.
QMVLK_NAME_CONSTANT(ATTR_NAME_TVHRAC)
QMVLK_NAME_CONSTANT(ATTR_VALUE_TVHRAC_DISABLED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_TVHRAC_64MB)
QMVLK_NAME_CONSTANT(ATTR_VALUE_TVHRAC_128MB)

}  // namespace ArrayController

// The largest split stands beside the class, not in it.
QMVLK_NAME_CONSTANT(ATTR_VALUE_TVHRAC_256MB)
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_CONTROLLER_BOOT_H_
