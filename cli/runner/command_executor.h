// The command executor: the one thread that does all work on the device
// tree, and the command area through which the main thread hands it one
// command at a time.
//
// The main thread puts a command into the command area and wakes the
// executor (BeginCommand); the executor runs it in a fresh StorageCLI and
// wakes the main thread with a status. A command that needs something from
// the user (a report file, a confirmation, a typed answer, a password)
// calls Interact, which puts the question into the command area and waits
// until the main thread answers (ContinueCommand) or refuses
// (AbortCommand). Only one of the two threads runs at any time, so the
// command area needs no lock.
//
// The executor runs only when the effective user is root; without it, or
// when its start-up failed, BeginCommand never waits: it reports why the
// command cannot run.

#ifndef QMVLK_CLI_RUNNER_COMMAND_EXECUTOR_H_
#define QMVLK_CLI_RUNNER_COMMAND_EXECUTOR_H_

#include <cstdint>
#include <string>

#include "cli/session/interaction.h"
#include "common/output_stream.h"
#include "common/synchronous_process.h"

namespace VLKSCL_PRIVATE {

class SCLCommandExecutor : public VLKCOMMON::SynchronousProcess {
 public:
  struct SCLCommArea {
    std::string commandText;    // the command on begin, the answer on continue
    std::string parameterText;  // the question of an interaction
    uintptr_t value = 0;        // the output stream; an interaction's value
    SCLStatus status = kStatusDone;
    SCLAbortReason abortReason = kAbortNone;
    int resultCode = 0;         // error code of the last finished command
  };

  // The thread body: the application start-up, then one command per
  // request until the executor is stopped.
  void run() override;

  // Starts the application layer; on failure the reason is kept and every
  // command reports it.
  void InitializeApplication(bool threaded);

  // Runs the command in the command area; returns its error code.
  int ExecuteCommand();

  // Executor thread: asks the main thread. text carries the question in
  // and the answer out. True when the main thread answered; false when it
  // refused (reason says why) or the executor is stopping.
  bool Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason);

  std::string m_applicationName;
  bool m_logToConsole = false;
  bool m_threaded = false;
  // Why the application layer could not start; empty when it started.
  std::string m_startError;
};

// What a command gets when the user is not root: the executor runs only
// for root.
extern const char kNotRootMessage[];

extern SCLCommandExecutor::SCLCommArea gCurrentCommArea;
extern SCLCommandExecutor gCommandExecutor;

// Starts the executor (root only): its thread runs the application start-up
// before this returns.
void StartExecutor(const std::string& applicationName, bool logToConsole, bool exitOnError, bool commandLineHistory,
                   bool offline, bool threaded, bool inlineStart, bool beep, bool page);

// Stops the executor thread and shuts the application layer down.
void StopExecutor();

// The executor thread runs and has started the application layer.
bool IsExecutorRunning();

// Reads the next command line: through the shell's line editor on a raw
// terminal when the editor is set up, otherwise a plain line of standard
// input ("exit" when none can be read).
std::string ReadCommandLine();

// Main thread: begin a command, answer or refuse its question. Each returns
// the command's result code; status and parameterText tell what comes next.
int BeginCommand(const std::string& commandText, Common::OutputStream& output, SCLStatus& status,
                 std::string& parameterText);
int ContinueCommand(const std::string& answer, Common::OutputStream& output, SCLStatus& status,
                    std::string& parameterText);
int AbortCommand(SCLAbortReason reason);

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_RUNNER_COMMAND_EXECUTOR_H_
