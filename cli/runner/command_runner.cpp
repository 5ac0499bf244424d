#include "cli/runner/command_runner.h"

#include "common/secure_zero.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/runner/client_command.h"
#include "cli/runner/start_up.h"
#include "cli/words/command_words.h"
#include "cli/words/report_file_words.h"
#include "common/base64.h"
#include "common/interruption.h"
#include "common/output_stream.h"
#include "common/replaced_file.h"
#include "common/string_utils.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/removable_media.h"

namespace VLKCOMMON {

RemovableMedia::~RemovableMedia() = default;

bool RemovableMedia::List(std::map<std::string, std::string>& devices) {
  Common::map<std::string, std::string> found;
  ListRemovableDevices(found);
  for (Common::map<std::string, std::string>::const_iterator it = found.begin(); it != found.end(); ++it)
    devices[it->first] = it->second;
  return !devices.empty();
}

bool RemovableMedia::Mount(const std::string& device, std::string& mountPoint, std::string& error) {
  if (!MountRemovableDevice(device, mountPoint, error)) return false;
  if (mountPoint.empty() || mountPoint.back() != '/') mountPoint += '/';
  return true;
}

bool RemovableMedia::Unmount(const std::string& mountPoint) {
  std::string path = mountPoint;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return UnmountRemovableDevice(path);
}

std::string RemovableMedia::MountPoint() { return "/tmp/mnt1"; }

namespace {

RemovableMedia*& InstalledMedia() {
  static RemovableMedia* media = nullptr;
  return media;
}

}  // namespace

RemovableMedia& GetRemovableMedia() {
  static RemovableMedia system;
  RemovableMedia* media = InstalledMedia();
  return media != nullptr ? *media : system;
}

RemovableMedia* SetRemovableMedia(RemovableMedia* media) {
  RemovableMedia* previous = &GetRemovableMedia();
  InstalledMedia() = media;
  return previous;
}

}  // namespace VLKCOMMON

namespace {

using namespace VLKSCL_PRIVATE;

// Failed deliveries to a removable device in a row before the runner gives
// up on the report.
constexpr int kMaxFailedDeliveries = 10;

// The runner's own words go out at once ("Generating diagnostic report..."
// is read while the report is made).
void Say(const std::string& text) {
  Common::WriteToConsole(text.data(), text.size());
  Common::FlushConsole();
}

// One line of at most size - 1 characters from the standard input, without
// its line end; false at the end of the input.
bool ReadLine(std::string& line, size_t size) {
  // The question waits in the output's buffer until it is written out.
  Common::FlushConsole();
  std::vector<char> buffer(size, '\0');
  const Common::Interruption::AwaitingAnswer awaiting(::fileno(stdin));
  if (std::fgets(buffer.data(), static_cast<int>(size), stdin) == nullptr) return false;
  line = buffer.data();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return true;
}

// Reads a password from the terminal without echo (the standard input when
// there is no terminal); false at the end of the input. It does the work of
// `getpass`, which would leave the password in its own static buffer,
// never wiped. Not inlined: its frame must be laid down over a stack just
// wiped.
__attribute__((noinline)) bool ReadPasswordLine(const std::string& prompt, std::string& password) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  FILE* in = tty != nullptr ? tty : stdin;
  FILE* out = tty != nullptr ? tty : stderr;
  // What the command printed comes before the question, on whichever
  // stream the question goes.
  Common::FlushConsole();
  std::fputs(prompt.c_str(), out);
  std::fflush(out);
  termios saved{};
  const bool terminal = ::isatty(::fileno(in)) && ::tcgetattr(::fileno(in), &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(::fileno(in), TCSAFLUSH, &quiet);
  }
  char buffer[1024] = {};
  bool got = false;
  {
    const Common::Interruption::AwaitingAnswer awaiting(::fileno(in));
    got = std::fgets(buffer, sizeof buffer, in) != nullptr;
  }
  if (terminal) {
    ::tcsetattr(::fileno(in), TCSAFLUSH, &saved);
    std::fputs("\n", out);
  }
  password = buffer;
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  ::explicit_bzero(buffer, sizeof buffer);
  if (tty != nullptr) std::fclose(tty);
  return got;
}

// The wait for a password starts on a stack that holds nothing of the
// command handed over before it (its text held the login password).
bool ReadPassword(const std::string& prompt, std::string& password) {
  Common::WipeUnusedStack();
  return ReadPasswordLine(prompt, password);
}

bool IsRemote() { return !QMVLKCLI::sRemoteServerAddress.empty(); }

// A refused delivery: the abort's result, which is never 0 since the
// command did not do what it was asked.
int Refuse(SCLAbortReason reason) {
  const int result = AbortCLICommand(reason);
  return result != 0 ? result : 1;
}

}  // namespace

std::string CommandParameterValue(const std::string& piece, const std::string& name) {
  const std::string key = name + "=";
  for (const std::string& word : SplitQuoted(piece, false, ' ')) {
    if (word.compare(0, key.size(), key) == 0) return word.substr(key.size());
  }
  return "";
}

namespace {

int RunPiece(std::string& piece, bool offline, bool& stop) {
  stop = false;
  // Judged in place: a copy of a piece that carries a secret would stay
  // behind in memory given back.
  if (std::all_of(piece.begin(), piece.end(), [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); }))
    return 0;
  SCLStatus status = kStatusDone;
  std::string parameterText;
  // A command's output is thousands of pieces at scale: it goes out when
  // the buffer is full, before the tool reads an answer, and at the end of
  // the command, where a failed write is reported (EndOnOutputFailure).
  Common::OutputStreamToConsole console(Common::OutputStreamToConsole::Flush::kBuffered);
  int result = BeginCLICommand(piece, console, status, parameterText);
  // The executor holds the command now: this copy, which may carry a
  // secret, is not kept through the command's questions. A command server
  // is asked for a report's file by the piece's own "file=".
  if (!IsRemote()) Common::SecureClear(piece);
  int failedDeliveries = 0;
  // A refused question refuses that one change: a command on several
  // devices of a controller goes on to the next, which asks (and is
  // refused) in turn, each refusal said under its own device; under "ctrl
  // all" the command ends with that controller and says each later one
  // was left untouched. Aborted at the first, every later controller of
  // "ctrl all modify dwc=enable" would go unsaid. The command never ends
  // with 0, which a script would take for done.
  bool declined = false;

  for (;;) {
    switch (status) {
      case kStatusDone:
      case kStatusDoneReport:
        return declined && result == 0 ? 1 : result;
      case kStatusError:
        return result;
      case kStatusErrorExit:
        stop = true;
        Say("The \"exitonerror\" feature has been enabled and therefore the\n"
            "last command-line entry caused the application to exit.\n");
        return result;
      case kStatusExit:
        stop = true;
        return result;
      case kStatusConfirmation:
        Say("\nWarning: The command was not executed. Under this environment you must use the \"forced\" flag to "
            "complete the operation.\n\n\n");
        declined = true;
        result = DeclineCLIQuestion(kAbortPromptingNotAllowed, console, status, parameterText);
        break;
      case kStatusPrompt: {
        Say("\n" + parameterText);
        // At the end of the input the answer is the empty line.
        std::string line;
        const bool inputEnded = !ReadLine(line, 1024);
        Say("\n");
        result = ContinueCLICommand(line, console, status, parameterText, inputEnded);
        break;
      }
      case kStatusPassword: {
        // At the end of the input the password is the empty text, as
        // `getpass` gives it.
        std::string password;
        const bool inputEnded = !ReadPassword(parameterText, password);
        result = ContinueCLICommand(password, console, status, parameterText, inputEnded);
        ::explicit_bzero(password.data(), password.size());
        break;
      }
      case kStatusReportFile: {
        // A command server names the file it wants; only the file the user
        // named in the command is ever written.
        const std::string fileName = IsRemote() ? CommandParameterValue(piece, "file") : parameterText;
        if (IsHypervisorHost()) {
          Common::OutputStreamToBuffer report;
          result = ContinueCLICommand("", report, status, parameterText);
          Say(Common::Base64Encode(report) + "\n");
          break;
        }
        if (fileName.empty()) return Refuse(kAbortFileNameNeeded);
        if (!offline) {
          // A report that does not reach the file whole never replaces
          // what the file held.
          Common::OutputStreamToReplacedFile file(fileName);
          if (!file.isOpen()) return Refuse(kAbortFileOpenFailed);
          Say("\n   Generating diagnostic report...");
          result = ContinueCLICommand("", file, status, parameterText);
          const bool failed = result != 0 || status == kStatusError || status == kStatusErrorExit;
          const bool written = !failed && file.Commit();
          if (failed || !written) {
            // The old file stays as it was (a device node named in its
            // place was written directly), and the command never ends
            // "done" for a report that did not reach it whole.
            if (!failed) {
              Say("\nError: " + ReportNotWrittenText(fileName, file.FailureText()) + "\n\n");
              result = 1;
              status = kStatusError;
            }
            break;
          }
          Say("done\n\n");
          break;
        }
        // Offline: save to a removable device.
        VLKCOMMON::RemovableMedia& media = VLKCOMMON::GetRemovableMedia();
        auto failed = [&]() {
          ++failedDeliveries;
          return failedDeliveries >= kMaxFailedDeliveries;
        };
        std::map<std::string, std::string> devices;
        if (!media.List(devices)) {
          Say("No valid removable devices found. Please connect and try again\n");
          if (failed()) return Refuse(kAbortFileOpenFailed);
          continue;
        }
        std::vector<std::pair<std::string, std::string>> numbered;
        std::string menu = "Valid devices to save to:\n";
        for (const auto& device : devices) {
          if (device.first.empty()) continue;
          numbered.push_back(device);
          menu += std::to_string(numbered.size()) + ") " + device.second + "\n";
        }
        size_t chosen = 0;  // 1-based; 0 when none
        if (numbered.size() == 1) {
          chosen = 1;
        } else if (numbered.size() > 1) {
          Say(menu + "\n");
          Say("Enter the number corresponding to the device to save the file\n");
          std::string answer;
          while (chosen == 0) {
            // At the end of the input no answer can come: asking again would
            // loop for ever, so no device is chosen.
            if (!ReadLine(answer, 32)) break;
            for (size_t i = 0; i < numbered.size(); ++i) {
              if (answer == std::to_string(i + 1)) chosen = i + 1;
            }
            if (chosen == 0) Say("Invalid selection, try again\n");
          }
          // The terminal is left as it is: switched raw here, it would
          // stay raw after the tool has ended.
          if (chosen != 0) Say("Selected " + numbered[chosen - 1].second + "\n");
        }
        if (chosen == 0) {
          Say("ERROR: no device selected\n");
          if (failed()) return Refuse(kAbortFileOpenFailed);
          continue;
        }
        const auto& device = numbered[chosen - 1];
        std::string mountPoint = media.MountPoint();
        std::string error;
        if (!media.Mount(device.first, mountPoint, error)) {
          Say(error + "\n");
          if (failed()) return Refuse(kAbortFileOpenFailed);
          continue;
        }
        Say("Saving file: " + fileName + " to " + device.second + "\n");
        // Only the file's own name goes below the mount point: a name such
        // as "../../etc/x" would otherwise be written off the medium.
        const std::string baseName = fileName.substr(fileName.find_last_of('/') + 1);
        if (baseName.empty()) {
          const int refused = Refuse(kAbortFileOpenFailed);
          media.Unmount(mountPoint);
          return refused;
        }
        Common::OutputStreamToReplacedFile file(mountPoint + baseName);
        if (!file.isOpen()) {
          const int refused = Refuse(kAbortFileOpenFailed);
          media.Unmount(mountPoint);
          return refused;
        }
        Say("\n   Generating diagnostic report...");
        result = ContinueCLICommand("", file, status, parameterText);
        const bool failedOnMedia = result != 0 || status == kStatusError || status == kStatusErrorExit;
        if (failedOnMedia || !file.Commit()) {
          file.Discard();  // before the media goes
          if (!failedOnMedia) {
            Say("\nError: " + ReportNotWrittenText(device.second, file.FailureText()) + "\n\n");
            result = 1;
            status = kStatusError;
          }
          media.Unmount(mountPoint);
          break;
        }
        Say("done\n");
        media.Unmount(mountPoint);
        failedDeliveries = 0;
        break;
      }
      default:
        // Only a command server can send a status this tool does not know.
        Say("\nError: The command server asked for something this tool cannot do (status " +
            std::to_string(static_cast<unsigned>(status)) + ").\n\n");
        return Refuse(kAbortOperationNotAllowed);
    }
  }
}

}  // namespace

int EndOnOutputFailure(int result, bool& stop) {
  const int error = Common::ConsoleWriteError();
  if (error == 0) return result;
  stop = true;
  // Said once, however many pieces ask. A reader that went away ends the
  // run quietly, as a pipe's writer does.
  static bool said = false;
  if (!said && error != EPIPE) std::fprintf(stderr, "Error: The output could not be written: %s\n", std::strerror(error));
  said = true;
  return 1;
}

int RunCommand(std::string& piece, bool offline, bool& stop) {
  const int result = RunPiece(piece, offline, stop);
  return EndOnOutputFailure(result, stop);
}

int RunCommand(const std::string& piece, bool offline, bool& stop) {
  std::string copy = piece;
  const int result = RunCommand(copy, offline, stop);
  Common::SecureClear(copy);
  return result;
}
