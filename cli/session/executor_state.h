// The settings that the command executor keeps between commands and hands
// to every command it runs. Written on the executor thread (and by the
// executor's start-up before its thread runs), read by the command objects.

#ifndef QMVLK_CLI_SESSION_EXECUTOR_STATE_H_
#define QMVLK_CLI_SESSION_EXECUTOR_STATE_H_

#include <string>

namespace VLKSCL_PRIVATE {

// The target remembered by "set target".
extern std::string m_sCmdTarget;
// The view mode: true for the physical view.
extern bool _view;
// The exit-on-error setting handed to every command object.
extern bool _enableExitOnError;
// Offline mode, as handed to the executor's start-up.
extern bool _gIsOfflineCLI;
// Paging of command output; set only with the interactive shell.
extern bool _gDoPage;
// The interactive shell's line editor has been set up.
extern bool _gEnableCommandLineHistory;

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_SESSION_EXECUTOR_STATE_H_
