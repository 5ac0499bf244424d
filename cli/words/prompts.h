// Asking the user from a command handler. The handler runs on the executor
// thread; the question goes to the main thread through the command
// executor, which answers it, so a handler never reads the terminal.

#ifndef QMVLK_CLI_WORDS_PROMPTS_H_
#define QMVLK_CLI_WORDS_PROMPTS_H_

#include <string>

// warning: a yes/no confirmation of text (wrapped behind "Warning: ");
// true only when the main thread went on with it. Otherwise a question:
// the typed line is stored in answer when one came back (answer unchanged
// otherwise), and the result is false.
bool ConfirmOrPrompt(const std::string& text, bool warning, std::string& answer);

// The confirmation of every changing command: asks text as a warning
// unless forced or failed is already set. A declined question sets failed
// and leaves the error code alone, so the command ends quietly with exit
// code 0 (nothing was changed and nothing went wrong). Returns whether the
// change may go on: forced, or the answer.
bool ConfirmUnlessForced(bool& failed, bool forced, const std::string& text);

#endif  // QMVLK_CLI_WORDS_PROMPTS_H_
