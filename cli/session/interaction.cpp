#include "cli/session/interaction.h"

namespace VLKSCL_PRIVATE {

namespace {

InteractionHandler gInteractionHandler = nullptr;

}  // namespace

void SetInteractionHandler(InteractionHandler handler) { gInteractionHandler = handler; }

bool Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason) {
  return gInteractionHandler != nullptr && gInteractionHandler(code, text, value, reason);
}

}  // namespace VLKSCL_PRIVATE
