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

// A client that runs commands inline, in its own thread (RunCommandInline),
// rather than through the executor thread: the executor tells it how each
// command ended and hands it every question a command asks.
class SCLClientCallback {
 public:
  virtual ~SCLClientCallback();
  // How a command ended: status 0, 3, 4, 1 and 2.
  virtual void Done() = 0;
  virtual void Error() = 0;
  virtual void ErrorExitOnError() = 0;
  virtual void DoneWithReport() = 0;
  virtual void Exit() = 0;
  // The questions (status 5 to 8). Each returns true when answered; a
  // refusal returns false and, where there is one, sets reason. text holds
  // the question on entry and the answer on return; for a report file,
  // value carries the address of the stream to write the report to, and a
  // refusal leaves in text why the file could not be opened (the system's
  // words, or the empty text).
  virtual bool ReportFile(std::string& text, uintptr_t& value, SCLAbortReason& reason) = 0;
  virtual bool Confirmation(std::string& text, SCLAbortReason& reason) = 0;
  virtual bool Prompt(std::string& text) = 0;
  virtual bool Password(std::string& text) = 0;
};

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

  // The thread body (SCLCommandExecutor::Run): the application start-up,
  // then one command per request until the executor is stopped.
  void run() override;

  // Starts the application layer; on failure the reason is kept and every
  // command reports it.
  void InitializeApplication(bool threaded);

  // Runs the command in the command area; returns its error code.
  int ExecuteCommand();

  // Executor thread: asks the main thread (inline: the client callback).
  // text carries the question in and the answer out. True when the main
  // thread answered; false when it refused (reason says why) or the
  // executor is stopping. Inline, the end statuses 0 to 4 are passed to
  // the callback and give false, as does a code above 8.
  bool Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason);

  // Runs the command in the command area in the calling thread, with
  // callback answering its questions, then tells callback how it ended.
  // Returns the command's error code.
  int ExecuteInline(SCLClientCallback* callback);

  std::string m_applicationName;
  bool m_logToConsole = false;
  bool m_threaded = false;
  // Why the application layer could not start; empty when it started.
  std::string m_startError;
  // The application layer was started inline (StartExecutor with inline).
  bool m_startedInline = false;
  // The client of the inline form; null otherwise.
  SCLClientCallback* m_clientCallback = nullptr;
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

// The inline form, for a client that started the executor with inline set:
// runs commandText in the calling thread, its output going to the stream
// whose address is value, callback answering its questions. status gets
// the final status; returns the result code. Without an inline start the
// command does not run: an error goes to the stream, status 3, result 1
// (the same without a stream, value 0).
int RunCommandInline(const std::string& commandText, uintptr_t value, SCLStatus& status,
                     SCLClientCallback* callback);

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
// The command's later questions are refused alike: it has ended on return.
int AbortCommand(SCLAbortReason reason);
// Refuses only the question the command asks now: the command goes on,
// and status and parameterText tell what comes next (its next question,
// or its end).
int DeclineQuestion(SCLAbortReason reason, Common::OutputStream& output, SCLStatus& status,
                    std::string& parameterText);

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_RUNNER_COMMAND_EXECUTOR_H_
