#include "cli/words/prompts.h"

#include "cli/session/interaction.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"

bool ConfirmOrPrompt(const std::string& text, bool warning, std::string& answer) {
  using namespace VLKSCL_PRIVATE;
  uintptr_t value = 0;
  SCLAbortReason reason = kAbortNone;
  if (warning) {
    std::string message = WrapText(text, "Warning: ", 79);
    return Interact(kStatusConfirmation, message, value, reason);
  }
  std::string message = WrapText(text, "", 79) + "\n" + MapString("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER") + ": ";
  if (Interact(kStatusPrompt, message, value, reason)) answer = message;
  return false;
}

namespace {

// A yes/no confirmation of text; true only when the main thread went on
// with it.
bool Confirm(const std::string& text) {
  std::string unused;
  return ConfirmOrPrompt(text, true, unused);
}

}  // namespace

bool ConfirmUnlessForced(bool& failed, bool forced, const std::string& text) {
  if (failed || forced) return forced;
  const bool answer = Confirm(text);
  if (!answer) failed = true;
  return answer;
}

bool ConfirmOne(const std::string& text) { return Confirm(text); }
