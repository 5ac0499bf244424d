// Interface::NIMBMod::ModRoot: the attributes of the module root.

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_MOD_ROOT_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_MOD_ROOT_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace NIMBMod {
namespace ModRoot {

QMVLK_NAME_CONSTANT(ATTR_NAME_NIMBMOD_VERSION)
QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_MOD_ROOT)

}  // namespace ModRoot
}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_MOD_ROOT_H_
