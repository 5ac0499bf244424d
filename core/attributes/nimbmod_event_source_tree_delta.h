// Interface::NIMBMod::EventSourceTreeDelta: the tree-delta event source.

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_EVENT_SOURCE_TREE_DELTA_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_EVENT_SOURCE_TREE_DELTA_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace NIMBMod {
namespace EventSourceTreeDelta {

QMVLK_NAME_CONSTANT(ATTR_NAME_POLL_INTERVAL_DELAY)
QMVLK_NAME_CONSTANT(EVENT_SOURCE_NIMBMOD_TREE_DELTA)

}  // namespace EventSourceTreeDelta
}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_EVENT_SOURCE_TREE_DELTA_H_
