// Interface::ConfigMod::PhysicalDrive: the write that changes what a
// controller keeps in a physical drive's reserved information sector (its
// predictive-failure mark and monitoring statistics), with its option; the
// erase of a drive and its sanitize completion mode.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_PHYSICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_PHYSICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_MODIFY_RIS)
QMVLK_NAME_CONSTANT(ATTR_NAME_MODIFY_RIS_OPTIONS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA)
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
