#include "cli/session/interaction.h"

namespace VLKSCL_PRIVATE {

namespace {

InteractionHandler gInteractionHandler = nullptr;
unsigned gRefused = 0;

}  // namespace

void SetInteractionHandler(InteractionHandler handler) { gInteractionHandler = handler; }

bool Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason) {
  const bool answered = gInteractionHandler != nullptr && gInteractionHandler(code, text, value, reason);
  if (!answered) ++gRefused;
  return answered;
}

unsigned RefusedInteractions() { return gRefused; }

}  // namespace VLKSCL_PRIVATE
