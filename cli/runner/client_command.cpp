#include "cli/runner/client_command.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "cli/runner/flat_json.h"
#include "cli/runner/http_client.h"
#include "cli/words/command_text_tokenizer.h"
#include "common/device_text.h"

namespace QMVLKCLI {

std::string sRemoteServerAddress;

}  // namespace QMVLKCLI

namespace {

using VLKSCL_PRIVATE::SCLAbortReason;
using VLKSCL_PRIVATE::SCLStatus;

using Reply = std::map<std::string, std::string>;

bool IsRemote() { return !QMVLKCLI::sRemoteServerAddress.empty(); }

void Write(Common::OutputStream& output, const std::string& text) {
  output.write(text.data(), static_cast<uint32_t>(text.size()));
}

// Text from the server as it is safe to show on a terminal: each line
// through the filter of device texts (control characters, escape included,
// become '?'), its line ends kept. A NUL inside a line is shown as '?' too.
std::string TerminalText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    const bool lineEnd = end != std::string::npos;
    if (!lineEnd) end = text.size();
    size_t stop = end;
    if (lineEnd && stop > start && text[stop - 1] == '\r') --stop;  // a CR LF line end is kept
    shown += Common::PrintableText(text.substr(start, stop - start));
    shown.append(text, stop, end - stop);
    if (!lineEnd) break;
    shown += '\n';
    start = end + 1;
  }
  return shown;
}

// Output of the server for stream: made safe for a terminal when the
// stream is the console; a report file or buffer gets the bytes as sent.
void WriteOutput(Common::OutputStream& output, const std::string& text) {
  if (dynamic_cast<Common::OutputStreamToConsole*>(&output) != nullptr) {
    Write(output, TerminalText(text));
  } else {
    Write(output, text);
  }
}

std::string ServerFailureMessage(bool reached) {
  const std::string& address = QMVLKCLI::sRemoteServerAddress;
  if (!reached) return "\nError: The command server at " + address + " could not be reached.\n\n";
  return "\nError: The command server at " + address + " sent a reply that cannot be read.\n\n";
}

// One exchange; false, with reached telling whether the server answered at
// all, when there is no readable reply.
bool Exchange(const std::string& method, const std::string& path, const std::string& body, Reply& reply,
              bool& reached) {
  std::string text;
  return SendServerRequest(QMVLKCLI::sRemoteServerAddress, method, path, body, text, &reached) &&
         ParseFlatJson(text, reply);
}

// Reads a number of the reply; false when it is not one. A number past 32
// bits makes the reply unreadable: read in 32 bits, a "ReturnCode" of
// 4294967296 would wrap to 0, a failed command shown as a success.
bool ReadNumber(const Reply& reply, const char* key, int& number) {
  const auto it = reply.find(key);
  if (it == reply.end()) return true;
  bool overflow = false;
  number = ParseInt(it->second, &overflow);
  return !overflow;
}

// A begin whose exchange fails, or whose reply cannot be read, returns 0
// and leaves the status, the parameter text and the output as they were:
// the command never ran. A continue that fails ends the command as an
// error (status 3, result 1) with a message: left as it was, the status
// still asks the question just answered, and the runner would answer it
// again and again (a report file, opened afresh each time, would be
// emptied; at the end of the input a prompt would be asked for ever).
// inputEnded: the answer was read at the end of the input.
int RemoteCommand(const std::string& path, const std::string& body, Common::OutputStream& output,
                  SCLStatus& status, std::string& parameterText, bool continuing, bool inputEnded) {
  Reply reply;
  bool reached = false;
  int result = 0;
  int newStatus = static_cast<int>(status);
  if (!Exchange("POST", path, body, reply, reached) || !ReadNumber(reply, "Result", newStatus) ||
      !ReadNumber(reply, "ReturnCode", result)) {
    if (!continuing) return 0;
    Write(output, ServerFailureMessage(reached));
    status = VLKSCL_PRIVATE::kStatusError;
    return 1;
  }
  const auto paramOut = reply.find("ParamOut");
  if (paramOut != reply.end()) parameterText = TerminalText(paramOut->second);
  const auto outputBuffer = reply.find("OutputBuffer");
  if (outputBuffer != reply.end()) WriteOutput(output, outputBuffer->second);
  status = static_cast<SCLStatus>(newStatus);
  // A reply without "Result" to an answer given at the end of the input
  // leaves the question asked: the runner would answer it with the empty
  // line again and again, for ever (a server that always leaves "Result"
  // out hangs the run). The command ends there as an error, as a failed
  // continue does; while input lasts, the question is asked again.
  if (continuing && inputEnded && reply.find("Result") == reply.end()) {
    Write(output, "\nError: The command server at " + QMVLKCLI::sRemoteServerAddress +
                      " sent no status for the answer given at the end of the input; the command was ended.\n\n");
    status = VLKSCL_PRIVATE::kStatusError;
    return result != 0 ? result : 1;
  }
  return result;
}

// The body of a request carries its value as it is, unencoded: an "&"
// would start another field of the server's (a second command), a
// carriage return or line feed would end the request's text. Such a value
// is refused before anything is sent, its character named; 1 and an
// error status then.
int RefuseUnsendable(const std::string& value, Common::OutputStream& output, SCLStatus& status) {
  const size_t found = value.find_first_of("&\r\n");
  const char* const name = value[found] == '&' ? "\"&\"" : value[found] == '\r' ? "a carriage return" : "a line feed";
  Write(output, std::string("\nError: The command holds ") + name +
                    ", which a command server would not read as part of it; nothing was sent.\n\n");
  status = VLKSCL_PRIVATE::kStatusError;
  return 1;
}

bool IsSendable(const std::string& value) { return value.find_first_of("&\r\n") == std::string::npos; }

}  // namespace

std::string AbortReasonName(SCLAbortReason reason) {
  switch (reason) {
    case VLKSCL_PRIVATE::kAbortUserDeclined:
      return "ARUserDeclined";
    case VLKSCL_PRIVATE::kAbortPromptingNotAllowed:
      return "ARUserPromptingNotAllowed,";
    case VLKSCL_PRIVATE::kAbortFileOpenFailed:
      return "ARFileOpenFailed,";
    case VLKSCL_PRIVATE::kAbortFileNameNeeded:
      return "ARFileNameNeeded";
    case VLKSCL_PRIVATE::kAbortOperationNotAllowed:
      return "AROperationNotAllowed";
    default:
      return "AROther";
  }
}

void InitializeCLI(bool logToConsole, bool exitOnError, bool commandLineHistory, bool offline, bool beep, bool page) {
  // A server that cannot be reached, or whose reply has no version, is
  // not told here: the tool stays with it, and each request fails alone.
  if (IsRemote()) {
    Reply reply;
    bool reached = false;
    if (Exchange("GET", "/GetVariables.json", "", reply, reached)) {
      const auto version = reply.find("Version");
      if (version != reply.end()) {
        std::printf("Connected to server at %s\n", QMVLKCLI::sRemoteServerAddress.c_str());
        std::fflush(stdout);
        std::printf("Server version is %s\n", TerminalText(version->second).c_str());
        std::fflush(stdout);
      }
    }
  }
  VLKSCL_PRIVATE::StartExecutor("qmvlkcli", logToConsole, exitOnError, commandLineHistory, offline, !IsRemote(),
                                false, beep, page);
}

int BeginCLICommand(const std::string& commandText, Common::OutputStream& output, SCLStatus& status,
                    std::string& parameterText) {
  if (!IsRemote()) return VLKSCL_PRIVATE::BeginCommand(commandText, output, status, parameterText);
  const std::string shown = ShownCommandText(commandText);
  if (!IsSendable(shown)) return RefuseUnsendable(shown, output, status);
  return RemoteCommand("/BeginCLICommand.json", "PN0=Command&PV0=" + shown, output, status, parameterText, false,
                       false);
}

int ContinueCLICommand(const std::string& answer, Common::OutputStream& output, SCLStatus& status,
                       std::string& parameterText, bool inputEnded) {
  if (!IsRemote()) return VLKSCL_PRIVATE::ContinueCommand(answer, output, status, parameterText);
  if (!IsSendable(answer)) return RefuseUnsendable(answer, output, status);
  return RemoteCommand("/ContinueCLICommand.json", "PN0=ParamIn&PV0=" + answer, output, status, parameterText,
                       true, inputEnded);
}

int AbortCLICommand(SCLAbortReason reason) {
  if (!IsRemote()) return VLKSCL_PRIVATE::AbortCommand(reason);
  Reply reply;
  bool reached = false;
  Common::OutputStreamToConsole console;
  int result = 0;
  // A refusal that does not reach the server: 0, nothing printed.
  if (!Exchange("POST", "/AbortCLICommand.json", "PN0=Reason&PV0=" + AbortReasonName(reason), reply, reached) ||
      !ReadNumber(reply, "ReturnCode", result)) {
    return 0;
  }
  const auto outputBuffer = reply.find("OutputBuffer");
  if (outputBuffer != reply.end()) WriteOutput(console, outputBuffer->second);
  return result;
}

int DeclineCLIQuestion(SCLAbortReason reason, Common::OutputStream& output, SCLStatus& status,
                       std::string& parameterText) {
  if (!IsRemote()) return VLKSCL_PRIVATE::DeclineQuestion(reason, output, status, parameterText);
  status = VLKSCL_PRIVATE::kStatusDone;
  return AbortCLICommand(reason);
}

void NotifyServerExit() {
  if (!IsRemote()) return;
  std::string ignored;
  SendServerRequest(QMVLKCLI::sRemoteServerAddress, "POST", "/ExitApplication.json", "", ignored);
}

void ExitCLIApplication() {
  NotifyServerExit();
  VLKSCL_PRIVATE::StopExecutor();
}
