// The client side of the command protocol: the five operations through
// which the command line starts, runs, answers and ends commands.
//
// Each operation goes to the local executor thread, or, when "-server"
// named a command server (QMVLKCLI::sRemoteServerAddress not empty), to
// that server as one HTTP request with a flat JSON reply. The callers see
// the same results either way: a status, a parameter text, output written
// to their stream, and a result code.
//
// A begin or an abort whose remote exchange fails, or whose reply cannot
// be read, returns 0 and changes nothing; a continue that fails is an
// error of the command (status 3, result 1) with a message on the output.

#ifndef QMVLK_CLI_RUNNER_CLIENT_COMMAND_H_
#define QMVLK_CLI_RUNNER_CLIENT_COMMAND_H_

#include <string>

#include "cli/runner/command_executor.h"
#include "common/output_stream.h"

namespace QMVLKCLI {

// The value of "-server": host and port joined by a colon; empty for the
// local executor.
extern std::string sRemoteServerAddress;

}  // namespace QMVLKCLI

// Starts the client. Remote: asks the server for its version and prints it
// (nothing when it cannot be had). Local: starts the executor (which builds
// the device tree).
void InitializeCLI(bool logToConsole, bool exitOnError, bool commandLineHistory, bool offline, bool beep, bool page);

int BeginCLICommand(const std::string& commandText, Common::OutputStream& output, VLKSCL_PRIVATE::SCLStatus& status,
                    std::string& parameterText);
// inputEnded: the answer was read at the end of the input; a remote reply
// to it without "Result" then ends the command as an error.
int ContinueCLICommand(const std::string& answer, Common::OutputStream& output, VLKSCL_PRIVATE::SCLStatus& status,
                       std::string& parameterText, bool inputEnded = false);
int AbortCLICommand(VLKSCL_PRIVATE::SCLAbortReason reason);
// Refuses the command's present question only; a local command goes on
// and may ask again (status says), a remote one is ended (its server takes
// a refusal as the command's end).
int DeclineCLIQuestion(VLKSCL_PRIVATE::SCLAbortReason reason, Common::OutputStream& output,
                       VLKSCL_PRIVATE::SCLStatus& status, std::string& parameterText);

// Tells a remote server that the client ends, then stops the executor.
void ExitCLIApplication();
void NotifyServerExit();

// The name of an abort reason on the wire.
std::string AbortReasonName(VLKSCL_PRIVATE::SCLAbortReason reason);

#endif  // QMVLK_CLI_RUNNER_CLIENT_COMMAND_H_
