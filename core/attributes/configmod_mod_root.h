// Interface::ConfigMod::ModRoot: the configuration writes of the module
// root, which cover the whole server rather than one controller.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_MOD_ROOT_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_MOD_ROOT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ModRoot {

// The first boot device of the system ROM's boot device order, chosen by
// the name of its device type (ATTR_NAME_BOOT_DEVICE_ORDER).
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_BOOT_DEVICE)
QMVLK_NAME_CONSTANT(ATTR_NAME_BOOT_DEVICE_ORDER)

}  // namespace ModRoot
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_MOD_ROOT_H_
