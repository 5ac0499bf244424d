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

#endif  // QMVLK_CLI_WORDS_PROMPTS_H_
