// The "help" and "smarthelp" commands: the syntax overview, and searches of
// the help topic table.
//
// A single keyword that names one of the main subjects ("show", "create",
// ...) is widened to the words its topics share; any other keywords must
// all be held by a topic for it to be printed. A search that finds nothing
// is an error.

#ifndef QMVLK_CLI_HELP_HELP_COMMAND_H_
#define QMVLK_CLI_HELP_HELP_COMMAND_H_

#include <functional>
#include <string>

#include "cli/words/cli_printer.h"

namespace Cli::Help {

// Prints the overview of the command-line syntax.
void PrintSyntaxHelp(CLIPrinter& printer);

// `StorageCLI::Help`: runs the help command on commandText, whose first
// word is the help word itself. mixedModeController tells whether the
// remembered target resolves to a controller that supports mixed mode;
// keyword searches then print each topic's extra examples. It is asked only by a keyword search, since
// answering it resolves the remembered target. Failures go through CError
// with code 1.
void RunHelpCommand(CLIPrinter& printer, const std::string& commandText,
                    const std::function<bool()>& mixedModeController);
inline void RunHelpCommand(CLIPrinter& printer, const std::string& commandText, bool mixedModeController) {
  RunHelpCommand(printer, commandText, [mixedModeController] { return mixedModeController; });
}

}  // namespace Cli::Help

#endif  // QMVLK_CLI_HELP_HELP_COMMAND_H_
