#include "cli/runner/start_up.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/runner/client_command.h"
#include "cli/runner/command_runner.h"
#include "cli/shell/cmd_line_processor.h"
#include "common/system_info.h"
#include "core/controller_lock.h"

namespace QMVLKCLI {

bool logToConsole = false;
bool bDoCmdLineHistory = true;
bool isExitOnError = false;
bool bDoBeep = false;
bool doPage = false;
bool isOfflineMode = false;

namespace {

// The keys whose values are secrets: blanked in the process list.
constexpr const char* kSecretKeys[] = {"password=", "spassword=", "ctrlpassword=",
                                       "curpassword=", "masterkey=", "answer="};

constexpr char kInteractiveModeError[] =
    "\n   ERROR: This application cannot be run in interactive mode under this environment.\n\n";

constexpr char kLockSemaphorePrefix[] = "sem.qmvlk.lock";

// The signal handler: only async-signal-safe calls. It removes the lock
// files this process holds and ends at once, without exit handlers.
[[noreturn]] void cleanup(int signalNumber) {
  // A signal that arrives while the shell reads a line must not leave the
  // terminal raw.
  VLKSCL_PRIVATE::RestoreTerminalIfRaw();
  VLKCOMMON::ReleaseAllControllerLocks();
  ::_exit(signalNumber);
}

// The position of the parameter key (a word starting with it, outside
// quoted values) in text, or npos.
size_t FindParameter(const std::string& text, const std::string& key) {
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!inQuotes && (i == 0 || text[i - 1] == ' ') && text.compare(i, key.size(), key) == 0) return i;
    if (text[i] == '"') inQuotes = !inQuotes;
  }
  return std::string::npos;
}

// The end of the parameter that starts at position: the first blank
// outside quotes, or npos at the end of the text.
size_t ParameterEnd(const std::string& text, size_t position) {
  bool inQuotes = false;
  for (size_t i = position; i < text.size(); ++i) {
    if (text[i] == '"') inQuotes = !inQuotes;
    if (text[i] == ' ' && !inQuotes) return i;
  }
  return std::string::npos;
}

// One read of a configuration line (line end included, when it came).
void MergeConfigLine(const std::string& read, std::string& commandText, std::string& messages) {
  std::string entry = " " + read;
  const size_t lineEnd = entry.find_first_of("\r\n");
  if (lineEnd != std::string::npos) entry.erase(lineEnd);
  entry = QuoteValue(entry);
  const std::vector<std::string> pieces = SplitString(read, "=");
  if (pieces.size() != 2) {
    messages += "ERROR: Contents of configfile not in key=value format.\n";
    return;
  }
  const std::string key = pieces[0] + "=";
  const size_t position = FindParameter(commandText, key);
  if (position == std::string::npos) {
    commandText += entry;
    return;
  }
  const size_t end = ParameterEnd(commandText, position);
  const size_t count = end == std::string::npos ? std::string::npos : end - position + 1;
  commandText.replace(position, count, entry + " ");
}

}  // namespace

std::string QuoteValue(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return text;
  return text.substr(0, equals) + "=\"" + text.substr(equals + 1) + "\"";
}

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t found = text.find(separator, start);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

std::vector<std::string> SplitCommandText(const std::string& text) {
  std::vector<std::string> pieces;
  std::string current;
  bool inQuotes = false;
  for (const char c : text) {
    if (c == '"') inQuotes = !inQuotes;
    if (c == ';' && !inQuotes) {
      pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  pieces.push_back(current);
  return pieces;
}

bool IsSecretArgument(const std::string& argument) {
  for (const char* key : kSecretKeys) {
    if (argument.find(key) != std::string::npos) return true;
  }
  return false;
}

void ParseArguments(int argc, char** argv, StartOptions& options) {
  options = StartOptions{};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-debuglog") {
      options.logToConsole = true;
    } else if (argument == "-nocmdlinehistory") {
      options.noCommandLineHistory = true;
    } else if (argument == "-exitonerror" || argument == "-eoe") {
      options.exitOnError = true;
    } else if (argument == "-help" || (argument == "-h" && options.commandText.empty())) {
      options.commandText = "help";
      return;
    } else if (argument == "-mopup") {
      options.mopup = true;
      return;
    } else if (argument == "-nobeep") {
      options.noBeep = true;
    } else if (argument == "-page") {
      options.page = true;
    } else if (argument == "-server" && i + 1 < argc) {
      options.serverAddress = argv[++i];
    } else if (argument == "-configfile" && i + 1 < argc) {
      options.configFile = argv[++i];
    } else {
      if (!options.commandText.empty()) options.commandText += ' ';
      options.commandText += QuoteValue(argument);
      if (IsSecretArgument(argument)) std::memset(argv[i], ' ', std::strlen(argv[i]));
    }
  }
}

void MergeConfigText(const std::string& contents, std::string& commandText, std::string& messages) {
  // Read as lines of at most 511 characters: a longer line arrives in
  // pieces, each merged as a line of its own.
  constexpr size_t kLineLimit = 511;
  size_t position = 0;
  while (position < contents.size()) {
    size_t end = contents.find('\n', position);
    end = end == std::string::npos ? contents.size() : end + 1;
    if (end - position > kLineLimit) end = position + kLineLimit;
    MergeConfigLine(contents.substr(position, end - position), commandText, messages);
    position = end;
  }
}

int ReadConfigFile(const std::string& fileName, std::string& commandText) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    std::printf("ERROR: Cannot open %s\n", fileName.c_str());
    std::fflush(stdout);
    return error != 0 ? error : 1;
  }
  std::string contents;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
  std::fclose(file);
  std::string messages;
  MergeConfigText(contents, commandText, messages);
  std::fputs(messages.c_str(), stdout);
  std::fflush(stdout);
  // A malformed line is reported and skipped; it does not end the tool.
  return 0;
}

int RemoveLockSemaphores(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, kLockSemaphorePrefix, sizeof kLockSemaphorePrefix - 1) != 0) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void InstallSignalCleanup() {
  static const int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE,
                                 SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};
  struct sigaction action {};
  action.sa_handler = cleanup;
  sigfillset(&action.sa_mask);  // no second handler runs on top of the first
  action.sa_flags = 0;
  for (const int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
}

int Main(int argc, char** argv) {
  StartOptions options;
  ParseArguments(argc, argv, options);
  if (options.mopup) {
    RemoveLockSemaphores("/dev/shm");
    return 0;
  }
  logToConsole = options.logToConsole;
  if (options.noCommandLineHistory) bDoCmdLineHistory = false;
  isExitOnError = options.exitOnError;
  if (options.noBeep) bDoBeep = false;
  doPage = options.page;
  sRemoteServerAddress = options.serverAddress;

  std::string commandText = options.commandText;
  if (!options.configFile.empty()) {
    const int rc = ReadConfigFile(options.configFile, commandText);
    if (rc != 0) return rc;
  }
  InstallSignalCleanup();
  if (!commandText.empty()) bDoCmdLineHistory = false;
  const char* offline = std::getenv("OZTCLI");
  isOfflineMode = offline != nullptr && std::strcmp(offline, "TRUE") == 0;

  // The local executor runs only for root; without it a command would
  // wait for ever, so it is refused at once.
  if (sRemoteServerAddress.empty() && !commandText.empty() && !Common::IsRootUser()) {
    std::fputs("\nError: qmvlkcli must be run as root: the controllers' device nodes need root rights.\n\n", stdout);
    return 1;
  }
  if (!InitializeCLI(logToConsole, isExitOnError, bDoCmdLineHistory, isOfflineMode, bDoBeep, doPage)) return 1;

  int result = 0;
  if (commandText.empty()) {
    std::fputs(kInteractiveModeError, stdout);
    std::fflush(stdout);
  } else {
    bool stop = false;
    // Every piece of a ";" line runs; the run fails when any piece failed,
    // not only the last one.
    for (const std::string& piece : SplitCommandText(commandText)) {
      const int pieceResult = RunCommand(piece, isOfflineMode, stop);
      if (pieceResult != 0) result = pieceResult;
      if (stop) break;
    }
  }
  ExitCLIApplication();
  bool stop = false;
  return EndOnOutputFailure(result, stop);
}

}  // namespace QMVLKCLI
