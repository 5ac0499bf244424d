#include "cli/runner/start_up.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "cli/facade/change_names.h"
#include "cli/runner/client_command.h"
#include "cli/runner/command_executor.h"
#include "cli/runner/command_runner.h"
#include "cli/shell/cmd_line_processor.h"
#include "cli/words/command_words.h"
#include "cli/words/secret_parameters.h"
#include "cli/targets/target.h"
#include "cli/words/cli_error.h"
#include "common/interruption.h"
#include "common/output_stream.h"
#include "common/secure_zero.h"
#include "common/system_info.h"
#include "common/temporary_files.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/controller_lock.h"
#include "core/reenumerator.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"

namespace QMVLKCLI {

bool logToConsole = false;
bool bDoCmdLineHistory = true;
bool isExitOnError = false;
bool bDoBeep = false;
bool doPage = false;
bool isOfflineMode = false;

namespace {

constexpr char kInteractiveModeError[] =
    "\n   ERROR: This application cannot be run in interactive mode under this environment.\n\n";

constexpr char kLockSemaphorePrefix[] = "sem.qmvlk.lock";

// The signals that ask the tool to end (rather than report a fault in
// it): a change under way is undone before the process ends.
bool AsksToEnd(int signalNumber) {
  switch (signalNumber) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGTERM:
    case SIGALRM:
    case SIGUSR1:
    case SIGUSR2:
      return true;
    default:
      return false;
  }
}

// "SIGINT" and the like, for the message of an interruption.
const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGTERM: return "SIGTERM";
    case SIGALRM: return "SIGALRM";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
    default: return "a signal";
  }
}

// Async-signal-safe: writes text whole to the standard output.
void WriteOut(const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

// The words of what an interruption leaves without reading the
// controllers again: the changes recorded, in the names the devices had
// when the command began.
std::string ToldWithoutReading(Core::OperationReturn& left) {
  // Taken inside a re-read, the tree is half built: the names come from
  // the start alone.
  const Common::shared_ptr<Core::Device> root = Core::InReenumeration() ? Common::shared_ptr<Core::Device>() : GetTargetRoot();
  return ChangeNames::AtInterruption(root).DescribeAbandoned(left);
}

// The error of a run interrupted by first whose undo was done when again
// came: it ends without reading what it left.
std::string InterruptedAgainText(int first, int again, const std::string& told) {
  return WrapText(std::string("The command was interrupted by ") + SignalName(first) + ", and by " + SignalName(again) +
                      " again before what it left was read again" +
                      (told.empty() ? "." : "; in the names the devices had when it began: " + told),
                  "Error: ", 79);
}

// The signals that ask the tool to end, in the order of the words kept
// for each below.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Once an interruption's undo is done, the words a signal that comes again
// ends the run with, one per signal: made before the controllers are read
// again, so that the handler only writes them.
std::string gAgainWords[kEndingSignalCount];
std::atomic<bool> gAgainWordsReady(false);

void KeepAgainWords(int first, const std::string& told) {
  for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
    gAgainWords[i] = '\n' + InterruptedAgainText(first, kEndingSignals[i], told);
    gAgainWords[i] += '\n';
  }
  gAgainWordsReady.store(true);
}

// The words kept for signalNumber, null when none are kept.
const char* AgainWords(int signalNumber) {
  if (!gAgainWordsReady.load()) return nullptr;
  for (std::size_t i = 0; i < kEndingSignalCount; ++i)
    if (kEndingSignals[i] == signalNumber) return gAgainWords[i].c_str();
  return nullptr;
}

// The end of an interruption whose undo was done when a signal came again:
// the words of the changes recorded, without reading the controllers.
[[noreturn]] void EndInterruptedAgain(int signalNumber, Core::OperationReturn& left) {
  const std::string told = ToldWithoutReading(left);
  Common::FlushConsole();
  WriteOut(("\n" + InterruptedAgainText(signalNumber, Common::Interruption::Again(), told) + "\n").c_str());
  VLKCOMMON::ReleaseAllControllerLocksAndExit(signalNumber);
}

// The words of what an interruption leaves, as left tells it, in the
// names the devices had when the command started. When a change began the
// controllers are read again: what they hold now tells the arrays and
// logical drives made and removed, and names those made.
std::string ToldAtInterruption(Core::OperationReturn& left) {
  const Common::shared_ptr<Core::Device> root = GetTargetRoot();
  // Taken inside a re-read, the tree is half built: the words come from
  // the changes recorded alone.
  if (Core::InReenumeration()) return ToldWithoutReading(left);
  if (root && ChangeNames::HasStartNames()) {
    for (const Common::shared_ptr<Core::Device>& controller : ChangeNames::StartControllers(root))
      (void)Operations::ReenumerateAll(controller);
    ChangeNames::AddMadeAndGone(root, left);
  }
  return ChangeNames::AtInterruption(root).DescribeAbandoned(left);
}

// Undoes the changes under way as a failure midway would and removes the
// temporary files; a signal that came again meanwhile ends the run there.
// The words of what is left, as ToldAtInterruption gives them.
std::string UndoAndTell(int signalNumber) {
  Core::OperationReturn left(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  Operations::ChangeRecord::AbandonAll(left);
  Common::TemporaryFiles::RemoveAll();
  // A signal that came again during the undo, or before the words below
  // were kept, ends the run here.
  KeepAgainWords(signalNumber, ToldWithoutReading(left));
  if (Common::Interruption::Again() != 0) EndInterruptedAgain(signalNumber, left);
  return ToldAtInterruption(left);
}

// The end of an interrupted run on the thread that runs commands, between
// two of its controller commands: the change under way is undone as a
// failure midway would undo it, the temporary files go, and the words say
// what is left.
[[noreturn]] void EndInterrupted(int signalNumber) {
  const std::string told = UndoAndTell(signalNumber);
  const std::string text =
      std::string("The command was interrupted by ") + SignalName(signalNumber) + (told.empty() ? "." : ": " + told);
  Common::FlushConsole();
  WriteOut(("\n" + WrapText(text, "Error: ", 79) + "\n").c_str());
  VLKCOMMON::ReleaseAllControllerLocksAndExit(signalNumber);
}

// The end of a run whose signal came while a command finished with no
// controller command left to send: what its changes left is told as an
// interruption's, and the pieces after it do not run.
[[noreturn]] void EndAfterCommand(int signalNumber) {
  // The undo and the reads below run whole, as the clean-up's do.
  const Common::Interruption::Hold hold;
  const std::string told = UndoAndTell(signalNumber);
  Common::FlushConsole();
  const std::string text = std::string("The command was interrupted by ") + SignalName(signalNumber) +
                           (told.empty() ? " as it ended; the words above say what it did." : " as it ended: " + told);
  WriteOut(("\n" + WrapText(text, "Error: ", 79) + "\n").c_str());
  VLKCOMMON::ReleaseAllControllerLocksAndExit(signalNumber);
}

// The names of the devices as the first change of a command begins.
void KeepStartNames() { ChangeNames::KeepStartNames(GetTargetRoot()); }

// The signal handler: only async-signal-safe calls. A signal that asks the
// tool to end while a change is under way, or once a change completed, is
// handed to the thread that runs commands
// (EndInterrupted, at its next controller command, or EndAfterCommand as
// the command ends), so that the words tell what was done; any other
// signal, a second one, or one before anything changed removes the
// temporary and lock files this process holds and ends it at once,
// without exit handlers. A signal that comes again while the change
// under way is undone (or before its undo began) ends the run as soon as
// the undo is done, without reading the controllers again; once the undo
// is done, at once with the words of what it left; a third ends it at
// once.
void cleanup(int signalNumber) {
  // A signal that arrives while the shell reads a line must not leave the
  // terminal raw.
  VLKSCL_PRIVATE::RestoreTerminalIfRaw();
  if (AsksToEnd(signalNumber) && Common::Interruption::Pending() == 0 &&
      (Common::Interruption::ChangesUnderWay() > 0 || Common::Interruption::ChangesMade())) {
    Common::Interruption::Raise(signalNumber);
    // A wait for the user's answer ends as an end of input: the read
    // restarted on the same descriptor finds nothing more.
    const int answerFd = Common::Interruption::AnswerFd();
    if (answerFd >= 0) {
      const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (nothing >= 0) {
        ::dup2(nothing, answerFd);
        ::close(nothing);
      }
    }
    return;
  }
  if (AsksToEnd(signalNumber) && Common::Interruption::Pending() != 0) {
    const char* words = AgainWords(signalNumber);
    if (words != nullptr) {
      Common::TemporaryFiles::RemoveAll();
      WriteOut(words);
      // The run ends on the signal that interrupted it.
      VLKCOMMON::ReleaseAllControllerLocksAndExit(Common::Interruption::Pending());
    }
    if (Common::Interruption::RaiseAgain(signalNumber)) return;
  }
  Common::TemporaryFiles::RemoveAll();
  if (AsksToEnd(signalNumber)) {
    WriteOut("\nError: The command was interrupted by ");
    WriteOut(SignalName(signalNumber));
    WriteOut(Common::Interruption::Pending() == 0
                 ? ".\n"
                 : " again, before the change under way was undone: what it changed is left as it is.\n");
  }
  VLKCOMMON::ReleaseAllControllerLocksAndExit(signalNumber);
}

// The command text as the configuration merge sees it: pieces that are
// either one parameter (a word key=... with its value, up to and including
// the blank after it) or the text between parameters. A line of the file
// replaces the first parameter of its key, or is appended; the index of the
// first parameter of every key makes each line cost the same however long
// the text has grown. A key is matched as a whole parameter only: found
// inside another value ("word=" in a password), it would cut that value.
// Words and their names are read as the command reads them.
class ConfigMerge {
 public:
  explicit ConfigMerge(const std::string& commandText) {
    size_t other = 0;  // start of the text not yet in a piece
    size_t i = 0;
    while (i < commandText.size()) {
      if (commandText[i] == ' ') {
        ++i;
        continue;
      }
      const size_t end = WordEnd(commandText, i, ' ');
      const size_t equals =
          static_cast<size_t>(std::find(commandText.begin() + i, commandText.begin() + end, '=') - commandText.begin());
      if (equals == end) {
        i = end;
        continue;
      }
      // A parameter runs to the first blank outside quotes, that blank
      // included.
      const size_t next = end < commandText.size() ? end + 1 : end;
      if (other < i) m_pieces.push_back(Piece{commandText.substr(other, i - other), 0});
      Add(ParameterName(commandText.substr(i, equals - i)), Piece{commandText.substr(i, next - i), 0});
      other = i = next;
    }
    if (other < commandText.size()) m_pieces.push_back(Piece{commandText.substr(other), 0});
  }

  // entry is the line's " key="value"" form.
  void Merge(const std::string& key, const std::string& entry) {
    const auto found = m_first.find(key);
    if (found == m_first.end()) {
      Add(key, Piece{entry, 1});
      return;
    }
    // The parameter and its blank give way to the entry and one blank; the
    // entry's own leading blank stays in front of its key.
    Piece& piece = m_pieces[found->second];
    piece.text = piece.text.substr(0, piece.keyOffset) + entry + " ";
    piece.keyOffset += 1;
  }

  std::string Text() const {
    std::string text;
    for (const Piece& piece : m_pieces) text += piece.text;
    return text;
  }

 private:
  struct Piece {
    std::string text;
    size_t keyOffset;  // where a parameter's key starts in text
  };

  void Add(const std::string& key, Piece piece) {
    m_first.emplace(key, m_pieces.size());
    m_pieces.push_back(std::move(piece));
  }

  std::vector<Piece> m_pieces;
  std::unordered_map<std::string, size_t> m_first;
};

// True when key is one word of a name: neither empty nor holding a blank,
// a control character, a quote or a ";", so that nothing of the line but
// its value follows the "=".
bool IsOneKeyWord(const std::string& key) {
  return !key.empty() && std::none_of(key.begin(), key.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F || c == '"' || c == ';';
  });
}

// One read of a configuration line (line end included, when it came),
// line the line's number in file. A line is one parameter, its value one
// value whatever it holds: a key that is not one word would let the rest
// of the line be read as command text (another command after a ";"), and a
// carriage return or NUL inside the line would cut its value, so such a
// line is refused whole.
bool MergeConfigLine(const std::string& read, size_t line, const std::string& file, ConfigMerge& merge,
                     std::string& messages) {
  const std::vector<std::string> pieces = SplitString(read, "=");
  if (pieces.size() != 2) {
    messages += "ERROR: Contents of configfile not in key=value format.\n";
    return false;
  }
  std::string text = read;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  const std::string where = "ERROR: Line " + std::to_string(line) + " of " + file;
  if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    messages += where + " holds a carriage return or a NUL before its end; no command runs.\n";
    return false;
  }
  if (!IsOneKeyWord(pieces[0])) {
    messages += where + " does not begin with one key word before its \"=\"; no command runs.\n";
    return false;
  }
  merge.Merge(pieces[0], QuoteValue(" " + text));
  return true;
}

}  // namespace

std::string QuoteValue(const std::string& text) {
  // The text may carry a secret: the result is built in one buffer of its
  // final size, straight from text, with no copy of it on the way.
  // A parameter the caller quoted whole ("key=value") loses that one pair
  // of quotes first. Rewritten with them, '"ldl=x forced"' would become
  // '"ldl="x forced""', whose words are ldl=x and forced: the value cut
  // at its blank and its second word read as the command's own.
  const bool quotedWhole =
      text.size() >= 2 && text.front() == '"' && text.back() == '"' && text.find('=') != std::string::npos;
  const size_t begin = quotedWhole ? 1 : 0;
  const size_t end = quotedWhole ? text.size() - 1 : text.size();
  std::string quoted;
  const size_t equals = text.find('=', begin);
  if (equals >= end) {
    quoted.assign(text, begin, end - begin);
    return quoted;
  }
  const size_t valueStart = equals + 1;
  // A value quoted already keeps its quotes, when they hold no quote or
  // backslash of their own: the words read it as the value between them.
  // Quoted again, 'ldl="x forced"' would become 'ldl=""x forced""', whose
  // words are ldl=, x and forced: the value lost and forced read as the
  // command's own.
  if (end - valueStart >= 2 && text[valueStart] == '"' && text[end - 1] == '"' &&
      text.find_first_of("\"\\", valueStart + 1) == end - 1) {
    quoted.assign(text, begin, end - begin);
    return quoted;
  }
  // Anything else is one value, byte for byte: no ";", blank or quote in
  // it is read as the command's own.
  quoted.reserve(valueStart - begin + QuotedRunSize(text, valueStart, end));
  quoted.append(text, begin, valueStart - begin);
  AppendAsQuotedRun(text, valueStart, end, quoted);
  return quoted;
}

void ParseArguments(int argc, char** argv, StartOptions& options) {
  options = StartOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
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
      // The text may come to carry a secret: as it grows, no earlier
      // storage of it is given back unwiped.
      if (!options.commandText.empty()) Common::SecureAppend(options.commandText, " ");
      std::string quoted = QuoteValue(argument);
      Common::SecureAppend(options.commandText, quoted);
      // Blanked when the word as rewritten holds "password=", and also when
      // the command reads a secret in it another way (masterkey=, answer=,
      // a name in capitals or in quotes): left in the process list, such a
      // secret could be read by any user of the machine.
      if (quoted.find("password=") != std::string::npos || HoldsSecretParameter(argument)) {
        std::memset(argv[i], ' ', std::strlen(argv[i]));
        Common::SecureClear(quoted);
        Common::SecureClear(argument);
      }
    }
  }
}

bool MergeConfigText(const std::string& contents, std::string& commandText, std::string& messages,
                     const std::string& fileName) {
  // Lines hold at most 511 characters, their line end included. A longer
  // line is refused whole: a piece of it is never read as a parameter of
  // its own.
  constexpr size_t kLineLimit = 511;
  ConfigMerge merge(commandText);
  bool whole = true;
  size_t position = 0;
  size_t line = 0;
  while (position < contents.size()) {
    ++line;
    size_t end = contents.find('\n', position);
    end = end == std::string::npos ? contents.size() : end + 1;
    if (end - position > kLineLimit) {
      messages += "ERROR: Line " + std::to_string(line) + " of " + fileName +
                  " is longer than 511 characters with its line end; no command runs.\n";
      whole = false;
    } else if (!MergeConfigLine(contents.substr(position, end - position), line, fileName, merge, messages)) {
      whole = false;
    }
    position = end;
  }
  commandText = merge.Text();
  return whole;
}

int ReadConfigFile(const std::string& fileName, std::string& commandText) {
  // The file is read as given: a pipe or a /dev/fd path as well as a file.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    std::printf("ERROR: Cannot open %s\n", fileName.c_str());
    std::fflush(stdout);
    return error != 0 ? error : 1;
  }
  int error = 0;
  std::string contents;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read that fails (-configfile naming a directory: EISDIR) ends the
    // run with its error: taken for the file's end, the command would run
    // without the lines asked for, as though they had been read.
    if (got < 0) {
      error = errno != 0 ? errno : EIO;
      std::printf("ERROR: Cannot read %s\n", fileName.c_str());
      break;
    }
    if (got == 0) break;
    // An input without end (-configfile /dev/zero) would be read for ever,
    // into memory: reading stops at kMaxConfigFileSize bytes.
    if (contents.size() + static_cast<size_t>(got) > kMaxConfigFileSize) {
      error = EFBIG;
      std::printf("ERROR: Cannot read %s: it is larger than %zu bytes.\n", fileName.c_str(), kMaxConfigFileSize);
      break;
    }
    contents.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  if (error != 0) {
    std::fflush(stdout);
    return error;
  }
  std::string messages;
  std::string merged = commandText;
  const bool whole = MergeConfigText(contents, merged, messages, fileName);
  std::fputs(messages.c_str(), stdout);
  std::fflush(stdout);
  // A line the tool cannot take whole ends the run before any command: a
  // command without part of its configuration is not the one asked for.
  if (whole) commandText.swap(merged);
  Common::SecureClear(merged);
  return whole ? 0 : 1;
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
  // A signal held for the thread that runs commands must not break the
  // system call it arrived in.
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
  Common::Interruption::SetCleanup(&EndInterrupted);
  Common::Interruption::SetChangeStart(&KeepStartNames);
  // Past a file size limit a write fails (EFBIG) and the command says so
  // and removes what it began, rather than the tool ending mid-file.
  ::signal(SIGXFSZ, SIG_IGN);
}

void KeepDeviceTreeToExit() {
  // A process that ends gives its memory back at once; releasing the tree
  // device by device at exit would cost every device's teardown (about a
  // twentieth of a large show) for nothing. The handle stays reachable
  // from here, so a leak checker finds no lost block. Nothing is left
  // undone by this: a device's teardown frees memory and nothing else (the
  // simulated state is saved as each command changes it, and the
  // controller locks live in their own table, released at exit as before).
  static Common::shared_ptr<Core::Device>* kept = new Common::shared_ptr<Core::Device>();
  *kept = GetTargetRoot();
}

namespace {

// A command text too large for the memory left is refused before any of
// it runs.
int RefuseTooLargeText() {
  std::fputs("Error: The command text is too large for the memory available; nothing was run.\n", stdout);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int Main(int argc, char** argv) {
  StartOptions options;
  try {
    ParseArguments(argc, argv, options);
  } catch (const std::bad_alloc&) {
    return RefuseTooLargeText();
  }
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
  Common::SecureClear(options.commandText);
  if (!options.configFile.empty()) {
    int rc = 0;
    try {
      rc = ReadConfigFile(options.configFile, commandText);
    } catch (const std::bad_alloc&) {
      rc = RefuseTooLargeText();
    }
    if (rc != 0) return rc;
  }
  InstallSignalCleanup();
  if (!commandText.empty()) bDoCmdLineHistory = false;
  const char* offline = std::getenv("OZTCLI");
  isOfflineMode = offline != nullptr && std::strcmp(offline, "TRUE") == 0;

  // The local executor runs only for root; without it a command would
  // wait for ever, so it is refused at once.
  if (sRemoteServerAddress.empty() && !commandText.empty() && !Common::IsRootUser()) {
    std::fputs(VLKSCL_PRIVATE::kNotRootMessage, stdout);
    return 1;
  }
  InitializeCLI(logToConsole, isExitOnError, bDoCmdLineHistory, isOfflineMode, bDoBeep, doPage);
  // The vector registers still hold pieces of the command text (a login
  // password among them) from its copies above. The first thread the tool
  // starts (the executor's) has the C library bind a loader function
  // lazily, and the loader's resolver saves those registers in its frame:
  // a frame above the ones of any later question, which the wipe before a
  // password is read does not reach. Gone before any command runs.
  Common::WipeUnusedStack();

  int result = 0;
  if (commandText.empty()) {
    std::fputs(kInteractiveModeError, stdout);
    std::fflush(stdout);
  } else {
    bool stop = false;
    // Every piece of a ";" line runs; the exit status is the result of
    // the last piece that ran (an empty last piece gives 0).
    // A piece may carry a secret: it goes blank once it ran, and the
    // whole text once it is split.
    std::vector<std::string> pieces;
    try {
      pieces = SplitCommandText(commandText);
    } catch (const std::bad_alloc&) {
      result = RefuseTooLargeText();
    }
    Common::SecureClear(commandText);
    for (std::string& piece : pieces) {
      ChangeNames::ForgetStartNames();
      const int pieceResult = RunCommand(piece, isOfflineMode, stop);
      Common::SecureClear(piece);
      result = pieceResult;
      if (Common::Interruption::Pending() != 0) EndAfterCommand(Common::Interruption::Pending());
      if (stop) break;
    }
    for (std::string& piece : pieces) Common::SecureClear(piece);
  }
  KeepDeviceTreeToExit();
  ExitCLIApplication();
  bool stop = false;
  return EndOnOutputFailure(result, stop);
}

}  // namespace QMVLKCLI
