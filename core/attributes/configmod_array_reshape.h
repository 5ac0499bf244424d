// Interface::ConfigMod::Array reshaping: the operations that add drives to
// an array, take drives out of it, mirror it and put new drives in place of
// failed ones, their type parameters and the failure reason an expansion
// gives.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_RESHAPE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_RESHAPE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_EXPAND_ARRAY)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SHRINK_ARRAY)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_HEAL_ARRAY)
QMVLK_NAME_CONSTANT(ATTR_NAME_EXPAND_TYPE)
// The expansion types: the array keeps its parity groups and widens them,
// or it gains parity groups.
QMVLK_NAME_CONSTANT(ATTR_VALUE_EXPAND_TYPE_ORIGINAL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS)
QMVLK_NAME_CONSTANT(ATTR_NAME_SHRINK_TYPE)
// The shrink types: the array keeps its parity groups and narrows them, or
// it gives parity groups up.
QMVLK_NAME_CONSTANT(ATTR_VALUE_SHRINK_TYPE_ORIGINAL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS)
// The one operation that adds or takes out data drives of any kind, and the
// mirroring of an array onto new drives.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MANAGE_DATA_DRIVES)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_MIRROR_ARRAY)
// An expansion whose new layout would need a larger strip than allowed.
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED)

}  // namespace Array
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_RESHAPE_H_
