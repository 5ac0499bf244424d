#include "core/controller_slot.h"

#include "core/attributes/storagemod_array_controller.h"

namespace Core {

bool IsUnknownControllerSlot(const std::string& slot) {
  return slot == Interface::StorageMod::ArrayController::ATTR_VALUE_SLOT_UNKNOWN;
}

}  // namespace Core
