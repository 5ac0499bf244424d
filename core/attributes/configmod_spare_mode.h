// Interface::ConfigMod::ArrayController spare activation mode: the
// argument of the spare-mode write and its two values, and the reasons the
// write is not offered.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_MODE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_MODE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_NAME_SPARE_MODE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_SPARE_MODE_LEGACY)
QMVLK_NAME_CONSTANT(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD)

}  // namespace ArrayController

namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SPARE_MODE_H_
