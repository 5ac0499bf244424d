// Interface::StorageMod::PhysicalDrive: a drive's status and whether its
// ports' modes match, as the availability filters read them.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_STATUS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_STATUS_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(ATTR_NAME_STATUS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_OK)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_FAILED)
// Failed by the controller after predictive spare activation.
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)
QMVLK_NAME_CONSTANT(ATTR_NAME_DRIVE_PORTS_MATCH)
QMVLK_NAME_CONSTANT(ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE)

}  // namespace PhysicalDrive
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_PHYSICAL_DRIVE_STATUS_H_
