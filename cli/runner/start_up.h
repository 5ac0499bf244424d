// Start-up of the command-line tool: the options, the configuration file,
// the signal clean-up, and the run of the command pieces joined by ";".
//
// The readers here (QuoteValue, MergeConfigText, ParseArguments, and
// SplitString of the text helpers) are pure functions over text, so tests
// and fuzz targets call them directly; the command pieces are split by the
// command text tokenizer.

#ifndef QMVLK_CLI_RUNNER_START_UP_H_
#define QMVLK_CLI_RUNNER_START_UP_H_

#include <cstddef>
#include <string>
#include <vector>

#include "cli/words/text_helpers.h"

namespace QMVLKCLI {

// Option flags, written by Main before the client starts.
extern bool logToConsole;       // "-debuglog"
extern bool bDoCmdLineHistory;  // cleared by "-nocmdlinehistory" or a command
extern bool isExitOnError;      // "-exitonerror", "-eoe"
extern bool bDoBeep;            // cleared by "-nobeep"
extern bool doPage;             // "-page"
extern bool isOfflineMode;      // OZTCLI is exactly "TRUE"

// What the arguments ask for.
struct StartOptions {
  std::string commandText;  // the command words, key=value as key="value"
  std::string configFile;   // "-configfile"
  std::string serverAddress;  // "-server"
  bool logToConsole = false;
  bool noCommandLineHistory = false;
  bool exitOnError = false;
  bool noBeep = false;
  bool page = false;
  bool mopup = false;       // "-mopup": remove the lock semaphores and end
};

// One argument word as command text: key=value becomes key="value" (split
// at the first "="), the value written so that it reads back whole
// (ValueAsQuotedRun); "key=value" quoted whole is read as key=value; a
// text without "=", one with blanks or tabs between words before its "="
// and a value quoted already are returned unchanged.
std::string QuoteValue(const std::string& text);

// Reads the options and command words of argv[1..argc-1]. Arguments that
// carry a secret are overwritten with blanks in argv itself; the command
// text keeps them.
void ParseArguments(int argc, char** argv, StartOptions& options);

// Merges the lines of a configuration file into commandText: each
// key=value line replaces the parameter of that key in the text (matched as
// a whole parameter, outside quoted values) or is appended, its value one
// value whatever it holds. A line not in key=value form (a value holding
// "=" too), one whose key is not one word, one holding a carriage return
// or NUL before its end, and a line longer than 511 characters with its
// line end are left out, with a message naming fileName and the line
// appended to messages; false when any line was.
bool MergeConfigText(const std::string& contents, std::string& commandText, std::string& messages,
                     const std::string& fileName = "configfile");

// The largest configuration file read.
constexpr size_t kMaxConfigFileSize = 1024 * 1024;

// Reads the file and merges it; 0 when it was read, else an error number
// after a message on the standard output: that of the failed open (after
// "ERROR: Cannot open " and the name) or of a failed read, EFBIG for an
// input above kMaxConfigFileSize (a pipe and a device are read as a file
// is), and 1 when a line could not be taken (commandText is then left as
// it was).
int ReadConfigFile(const std::string& fileName, std::string& commandText);

// Removes the named semaphores of the lock files, "sem.qmvlk.lock*" in
// directory (POSIX keeps them as files there). Returns how many went.
int RemoveLockSemaphores(const std::string& directory);

// Installs the clean-up for HUP, INT, QUIT, SEGV, ABRT, FPE, PIPE, ALRM,
// TERM, USR1 and USR2: it removes every controller lock file this process
// holds and ends the process with the signal number as exit status.
void InstallSignalCleanup();

// Keeps the device tree to the end of the process, so that the exit does
// not release it device by device (the tool's main calls it after its
// commands).
void KeepDeviceTreeToExit();

// The tool's main: returns the exit status.
int Main(int argc, char** argv);

}  // namespace QMVLKCLI

#endif  // QMVLK_CLI_RUNNER_START_UP_H_
