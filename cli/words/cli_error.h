// CError: the error state of the command line, and WrapText, its
// word-wrapper.
//
// Every failure of a command is reported through CError::PrintError, which
// prints the message in one fixed layout ("Error: " and the message wrapped
// at 79 columns) and records the error code; the code is the command's
// result and the result of the last command is the exit status. The state
// is process-wide and used on the executor thread only.

#ifndef QMVLK_CLI_WORDS_CLI_ERROR_H_
#define QMVLK_CLI_WORDS_CLI_ERROR_H_

#include <string>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class CError {
 public:
  // Prints an empty line, "Error: " and the wrapped message, then the
  // detail (or an empty line when there is none); records code; marks the
  // error as one that stops the run while exit-on-error is on.
  static void PrintError(CLIPrinter& printer, const std::string& message, const std::string& detail, int code);

  // The reason id with which device lists operation as unavailable, or "".
  static std::string GetUnavailableReason(const Common::shared_ptr<Core::Device>& device,
                                          const std::string& operation);
  // The refusal of an operation the device lists as unavailable, with the
  // display text of its reason on a line of its own when it gives one.
  static void PrintOperationNotSupported(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device,
                                         const std::string& operation);

  static int GetErrorCode() { return m_nErrorCode; }
  static void SetErrorCode(int code) { m_nErrorCode = code; }

  // The error code of the running command; 0 before each command.
  static int m_nErrorCode;
  // Exit-on-error is on.
  static bool m_shouldExitOnError;
  // An error was reported while exit-on-error was on; never cleared.
  static bool m_errorEncountered;
};

// text wrapped at width columns behind prefix; continuation lines are
// indented by the prefix's length and line ends in text are kept. A word
// too long for any line is cut at the line end. On the hypervisor host the
// text gets one trailing blank.
std::string WrapText(const std::string& text, const std::string& prefix, size_t width);

// The blank-separated word of text that holds position (at a blank, the
// word after it).
std::string GetWordAt(const std::string& text, size_t position);

#endif  // QMVLK_CLI_WORDS_CLI_ERROR_H_
