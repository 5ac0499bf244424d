// A process-wide count of the changes to the shape of every device tree:
// it moves whenever a child is linked into, or unlinked from, any device.
// A figure worked out from a tree's shape (a count of its devices, say)
// still holds while the count stays where it was when it was worked out.

#ifndef QMVLK_CORE_TREE_SHAPE_CHANGES_H_
#define QMVLK_CORE_TREE_SHAPE_CHANGES_H_

#include <cstdint>

namespace Core {

std::uint64_t TreeShapeChanges();
// Called by the device tree itself, at each link and unlink of a child.
void CountTreeShapeChange();

}  // namespace Core

#endif  // QMVLK_CORE_TREE_SHAPE_CHANGES_H_
