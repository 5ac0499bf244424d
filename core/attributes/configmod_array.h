// Interface::ConfigMod::Array: configuration writes on an array.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace Array {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_DELETE_ARRAY)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_ALIGN_LOGICAL_DRIVES)

}  // namespace Array
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ARRAY_H_
