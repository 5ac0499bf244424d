// Asking the user from a command handler. The handler runs on the executor
// thread; the question goes to the main thread through the command
// executor, which answers it, so a handler never reads the terminal.

#ifndef QMVLK_CLI_WORDS_PROMPTS_H_
#define QMVLK_CLI_WORDS_PROMPTS_H_

#include <string>

// Asks text through the command executor. In the warning form: a yes/no
// confirmation wrapped behind "Warning: ", true only when the main thread
// went on with it; answer is left alone. Otherwise: the question wrapped,
// then a line "Answer: " for the typed answer, which is stored in answer
// when the main thread gave one (kept as it was when it refused); false
// either way, the caller reads answer.
bool ConfirmOrPrompt(const std::string& text, bool warning, std::string& answer);

// The confirmation of every changing command, the one way a handler asks
// the user whether to go on: asks text as a warning unless forced or
// failed is already set (a question asked even when forced passes false).
// A declined question sets failed and leaves the error code alone, so the
// command ends quietly with exit code 0 (nothing was changed and nothing
// went wrong). With failed already set or forced, nothing is asked and
// the result is forced; otherwise it is the answer.
// (`StorageUTILS::ConfirmUnlessForced`.)
bool ConfirmUnlessForced(bool& failed, bool forced, const std::string& text);

// One question on its own, whatever was asked or refused before it, for a
// command that asks device by device and leaves out each one declined:
// whether the answer was yes.
bool ConfirmOne(const std::string& text);

#endif  // QMVLK_CLI_WORDS_PROMPTS_H_
