#include "cli/runner/command_executor.h"

#include "common/secure_zero.h"

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/session/application_layer.h"
#include "cli/session/executor_state.h"
#include "cli/shell/cmd_line_processor.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "common/output_stream.h"
#include "common/system_info.h"

#include <cstdio>
#include <memory>

namespace VLKSCL_PRIVATE {

// The utilities of the command being run; replaced for every command.
std::shared_ptr<StorageUTILS> storUtils;

const char kNotRootMessage[] =
    "\nError: qmvlkcli must be run as root: the controllers' device nodes need root rights.\n\n";

SCLCommandExecutor::SCLCommArea gCurrentCommArea;
SCLCommandExecutor gCommandExecutor;

namespace {

// The commands' questions go to the main thread through the executor.
bool AskThroughExecutor(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason) {
  return gCommandExecutor.Interact(code, text, value, reason);
}

[[maybe_unused]] const bool kInteractionHandlerInstalled = (SetInteractionHandler(&AskThroughExecutor), true);

// The executor thread has started and handed control back after its
// application start-up.
bool gExecutorRunning = false;

constexpr char kNoExecutorMessage[] = "\nError: The command executor could not be started.\n\n";

}  // namespace

SCLClientCallback::~SCLClientCallback() = default;

void SCLCommandExecutor::run() {
  InitializeApplication(true);
  while (WaitForRequest()) gCurrentCommArea.resultCode = ExecuteCommand();
}

void SCLCommandExecutor::InitializeApplication(bool threaded) {
  m_threaded = threaded;
  std::string error;
  if (!GetApplicationLayer().Initialize(m_applicationName, m_logToConsole, _gIsOfflineCLI, error)) {
    m_startError = error.empty() ? std::string("The device tree could not be built.") : error;
  }
}

int SCLCommandExecutor::ExecuteCommand() {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  area.status = kStatusDone;
  CLIPrinter printer(reinterpret_cast<Common::OutputStream*>(area.value));
  printer.SetPaging(_gDoPage);
  storUtils = std::make_shared<StorageUTILS>(printer, false);

  std::string text = ExpandAbbreviations(area.commandText);
  // The command area's copy is not needed once expanded: a secret in it
  // goes at once rather than when the command ends.
  Common::SecureClear(area.commandText);
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos) text.erase(0, first);
  CError::m_nErrorCode = 0;
  // A piece of a ";"-joined line keeps the blank before the ";": taken
  // as it stands, "exit ; ctrl slot=0 delete forced" would refuse "exit "
  // as an unknown command and go on to run the delete.
  std::string word = text.substr(0, text.find_last_not_of(' ') + 1);
  // "EXIT" is "exit" too: the expansion folded the words to lower case.
  const bool isExit = word == "exit" || word == "quit";
  Common::SecureClear(word);

  if (!text.empty() && !isExit) {
    if (!m_startError.empty()) {
      // Without a device tree no command can say anything true about the
      // machine.
      CError::PrintError(printer, m_startError, "", 1);
    } else {
      StorageCLI cli(printer, storUtils.get());
      if (!m_sCmdTarget.empty()) cli.SetTarget(m_sCmdTarget);
      cli.SetView(_view);
      cli.SetExitOnError(_enableExitOnError);
      cli.SetReadOnlyCommand(IsShowWordCommand(text));
      bool reportCommand = false;
      cli.ExecuteCommand(std::move(text), reportCommand);
      m_sCmdTarget = cli.GetTarget();
      area.status = reportCommand ? kStatusDoneReport : kStatusDone;
      _view = cli.GetView();
      _enableExitOnError = cli.GetExitOnError();
    }
  }

  // The command may have carried a password: neither the executor's copy
  // nor the command area keeps it once the command is over.
  Common::SecureClear(text);
  Common::SecureClear(area.commandText);

  if (_gEnableCommandLineHistory) CurrentCommandLine.RestoreTerminal();
  if (_gIsOfflineCLI || _gDoPage) printer.FlushPaged();

  if (isExit) {
    area.status = kStatusExit;
  } else if (CError::m_nErrorCode != 0) {
    area.status = CError::m_errorEncountered ? kStatusErrorExit : kStatusError;
  }
  return CError::GetErrorCode();
}

namespace {

// Hands code to the inline client: the end statuses give false, the
// questions the client's answer.
bool CallClient(SCLClientCallback* client, SCLStatus code, std::string& text, uintptr_t& value,
                SCLAbortReason& reason) {
  if (client == nullptr) {
    // Nobody can answer: the question is refused, never left waiting.
    reason = kAbortOperationNotAllowed;
    return false;
  }
  bool answered = false;
  switch (code) {
    case kStatusDone:
      client->Done();
      return false;
    case kStatusDoneReport:
      client->DoneWithReport();
      return false;
    case kStatusExit:
      client->Exit();
      return false;
    case kStatusError:
      client->Error();
      return false;
    case kStatusErrorExit:
      client->ErrorExitOnError();
      return false;
    case kStatusReportFile:
      answered = client->ReportFile(text, value, reason);
      break;
    case kStatusConfirmation:
      answered = client->Confirmation(text, reason);
      break;
    case kStatusPrompt:
      answered = client->Prompt(text);
      break;
    case kStatusPassword:
      answered = client->Password(text);
      break;
    default:
      return false;
  }
  // A refusal always carries a reason, as one from the main thread does.
  if (!answered && reason == kAbortNone) reason = kAbortUserDeclined;
  return answered;
}

}  // namespace

bool SCLCommandExecutor::Interact(SCLStatus code, std::string& text, uintptr_t& value, SCLAbortReason& reason) {
  if (!m_threaded) {
    reason = kAbortNone;
    const bool answered = CallClient(m_clientCallback, code, text, value, reason);
    if (answered) reason = kAbortNone;
    return answered;
  }
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  area.parameterText = text;
  area.status = code;
  area.value = value;
  const bool running = WaitForRequest();
  const bool answered = running && area.abortReason == kAbortNone;
  text = area.commandText;
  // A typed password stays only with the command that asked for it.
  if (code == kStatusPassword) Common::SecureClear(area.commandText);
  reason = area.abortReason;
  value = area.value;
  return answered;
}

int SCLCommandExecutor::ExecuteInline(SCLClientCallback* callback) {
  m_clientCallback = callback;
  const int code = ExecuteCommand();
  gCurrentCommArea.resultCode = code;
  std::string text;
  uintptr_t value = 0;
  SCLAbortReason reason = kAbortNone;
  if (gCurrentCommArea.status <= kStatusErrorExit) CallClient(callback, gCurrentCommArea.status, text, value, reason);
  m_clientCallback = nullptr;
  return code;
}

int RunCommandInline(const std::string& commandText, uintptr_t value, SCLStatus& status,
                     SCLClientCallback* callback) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  if (!gCommandExecutor.m_startedInline || gExecutorRunning || value == 0) {
    // The command area belongs to the executor thread while it runs, and
    // without an inline start there is no device tree in this thread.
    Common::OutputStream* output = reinterpret_cast<Common::OutputStream*>(value);
    if (output != nullptr) {
      output->write(kNoExecutorMessage, static_cast<uint32_t>(std::char_traits<char>::length(kNoExecutorMessage)));
    }
    status = kStatusError;
    return 1;
  }
  area.commandText = commandText;
  area.value = value;
  area.abortReason = kAbortNone;
  const int code = gCommandExecutor.ExecuteInline(callback);
  status = area.status;
  return code;
}

void StartExecutor(const std::string& applicationName, bool logToConsole, bool exitOnError, bool commandLineHistory,
                   bool offline, bool threaded, bool inlineStart, bool beep, bool page) {
  if (!Common::IsRootUser()) return;
  if (threaded) {
    gCommandExecutor.m_applicationName = applicationName;
    _gIsOfflineCLI = offline;
    if (logToConsole) gCommandExecutor.m_logToConsole = true;
    if (inlineStart) {
      gCommandExecutor.InitializeApplication(false);
      gCommandExecutor.m_startedInline = true;
    } else if (gCommandExecutor.Start() == 0) {
      gExecutorRunning = true;
    }
  }
  if (commandLineHistory) {
    CurrentCommandLine.SetBeep(beep);
    _gDoPage = page;
    BuildCommandTree();
    _gEnableCommandLineHistory = true;
  }
  // The setting each command starts with; only "set exitonerror=enable"
  // arms the stop after a failing command.
  _enableExitOnError = exitOnError;
  if (gExecutorRunning && !gCommandExecutor.WaitForCompletion()) gExecutorRunning = false;
}

void StopExecutor() {
  if (Common::IsRootUser() && gExecutorRunning) {
    gCommandExecutor.Stop();
    gExecutorRunning = false;
  }
  gCommandExecutor.m_startedInline = false;
  GetApplicationLayer().Shutdown();
}

bool IsExecutorRunning() { return gExecutorRunning; }

std::string ReadCommandLine() {
  if (_gEnableCommandLineHistory) {
    CurrentCommandLine.EnterRawMode();
    std::string line = CurrentCommandLine.ReadLine();
    CurrentCommandLine.RestoreTerminal();
    return line;
  }
  Common::FlushConsole();
  char buffer[1024];
  if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) return "exit";
  std::string line(buffer);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

namespace {

// Hands the command area to the executor and waits for it to hand it back.
int HandOver(Common::OutputStream& output, SCLStatus& status, std::string& parameterText) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  if (!gExecutorRunning) {
    const char* message = Common::IsRootUser() ? kNoExecutorMessage : kNotRootMessage;
    output.write(message, static_cast<uint32_t>(std::char_traits<char>::length(message)));
    status = kStatusError;
    parameterText.clear();
    return 1;
  }
  gCommandExecutor.StartRequest();
  if (!gCommandExecutor.WaitForCompletion()) {
    gExecutorRunning = false;
    output.write(kNoExecutorMessage, static_cast<uint32_t>(std::char_traits<char>::length(kNoExecutorMessage)));
    status = kStatusError;
    parameterText.clear();
    return 1;
  }
  status = area.status;
  parameterText = area.parameterText;
  area.parameterText.clear();
  return area.resultCode;
}

}  // namespace

int BeginCommand(const std::string& commandText, Common::OutputStream& output, SCLStatus& status,
                 std::string& parameterText) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  area.commandText = commandText;
  area.abortReason = kAbortNone;
  area.value = reinterpret_cast<uintptr_t>(&output);
  return HandOver(output, status, parameterText);
}

int ContinueCommand(const std::string& answer, Common::OutputStream& output, SCLStatus& status,
                    std::string& parameterText) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  area.commandText = answer;
  area.value = reinterpret_cast<uintptr_t>(&output);
  parameterText.clear();
  area.abortReason = kAbortNone;
  return HandOver(output, status, parameterText);
}

int DeclineQuestion(SCLAbortReason reason, Common::OutputStream& output, SCLStatus& status,
                    std::string& parameterText) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  area.commandText.clear();
  area.value = reinterpret_cast<uintptr_t>(&output);
  parameterText.clear();
  area.abortReason = reason;
  return HandOver(output, status, parameterText);
}

int AbortCommand(SCLAbortReason reason) {
  SCLCommandExecutor::SCLCommArea& area = gCurrentCommArea;
  Common::OutputStreamToConsole console;
  SCLStatus status = kStatusDone;
  std::string parameterText;
  // Every question the command asks after the refused one is refused for
  // the same reason, so that the command has ended when this returns: it
  // writes to the output its caller holds, which is gone once the caller
  // has gone on.
  int result = 0;
  do {
    area.abortReason = reason;
    area.commandText.clear();
    result = HandOver(console, status, parameterText);
  } while (status >= kStatusReportFile);
  return result;
}

}  // namespace VLKSCL_PRIVATE
