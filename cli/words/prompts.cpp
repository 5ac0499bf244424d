#include "cli/words/prompts.h"

#include "cli/session/interaction.h"
#include "cli/words/cli_error.h"

namespace {

// A yes/no confirmation of text, wrapped behind "Warning: "; true only
// when the main thread went on with it.
bool Confirm(const std::string& text) {
  using namespace VLKSCL_PRIVATE;
  uintptr_t value = 0;
  SCLAbortReason reason = kAbortNone;
  std::string message = WrapText(text, "Warning: ", 79);
  return Interact(kStatusConfirmation, message, value, reason);
}

}  // namespace

bool ConfirmUnlessForced(bool& failed, bool forced, const std::string& text) {
  if (failed) return false;
  if (forced) return true;
  const bool answer = Confirm(text);
  if (!answer) failed = true;
  return answer;
}

bool ConfirmOne(const std::string& text) { return Confirm(text); }
