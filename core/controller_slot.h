// The slot of an array controller as its ATTR_NAME_SLOT value tells it:
// the one test of whether that slot is known, for every layer that names
// or selects a controller by its slot.

#ifndef QMVLK_CORE_CONTROLLER_SLOT_H_
#define QMVLK_CORE_CONTROLLER_SLOT_H_

#include <string>

namespace Core {

// True for the unknown-slot value that discovery publishes for a
// controller whose slot neither its adapter nor its identify gave.
bool IsUnknownControllerSlot(const std::string& slot);

}  // namespace Core

#endif  // QMVLK_CORE_CONTROLLER_SLOT_H_
