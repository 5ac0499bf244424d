// The door through which a command asks the user something while it runs
// (a report file, a confirmation, a typed answer, a password). The command
// executor installs the handler that hands the question to the main thread
// and waits for its answer; without a handler every question is refused.

#ifndef QMVLK_CLI_SESSION_INTERACTION_H_
#define QMVLK_CLI_SESSION_INTERACTION_H_

#include <cstdint>
#include <string>

namespace VLKSCL_PRIVATE {

// What the main thread is to do after a begin or continue.
enum SCLStatus : unsigned {
  kStatusDone = 0,
  kStatusDoneReport = 1,     // done; the command wrote a report file
  kStatusExit = 2,           // "exit" or "quit"
  kStatusError = 3,
  kStatusErrorExit = 4,      // error while exit-on-error is on
  kStatusReportFile = 5,     // where to put a report file
  kStatusConfirmation = 6,
  kStatusPrompt = 7,
  kStatusPassword = 8,
};

// Why the main thread refused an interaction.
enum SCLAbortReason : unsigned {
  kAbortNone = 0,
  kAbortUserDeclined = 1,
  kAbortPromptingNotAllowed = 2,
  kAbortFileOpenFailed = 3,
  kAbortFileNameNeeded = 4,
  kAbortOperationNotAllowed = 5,
};

// Asks the user: text carries the question in and the answer out. True when
// the user answered; false when the question was refused (reason says why).
using InteractionHandler = bool (*)(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason);

// Installs handler (null: refuse every question).
void SetInteractionHandler(InteractionHandler handler);

// Asks through the installed handler; false, with reason untouched, when
// none is installed.
bool Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason);

// How many questions were refused so far (Interact answered false).
unsigned RefusedInteractions();

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_SESSION_INTERACTION_H_
