// Interface::ConfigMod::PhysicalDrive: the erase of a drive and its
// sanitize completion mode.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_PHYSICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_PHYSICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_ERASE_DRIVE)
// Whether a sanitize erase may leave the drive usable after a failure
// (unrestricted) or not (restricted, the default).
QMVLK_NAME_CONSTANT(ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED)

}  // namespace PhysicalDrive
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_PHYSICAL_DRIVE_H_
