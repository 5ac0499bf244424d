// Interface::ConfigMod::SEP: the reads and writes of an enclosure
// processor's configuration mode and zoning.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SEP_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SEP_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace SEP {

QMVLK_NAME_CONSTANT(OPERATION_READ_SEP_CONFIGURATION_MODE)
QMVLK_NAME_CONSTANT(OPERATION_READ_SEP_ZONING)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_SEP_ZONING)

}  // namespace SEP
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_SEP_H_
