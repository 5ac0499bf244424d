// The words that tell why a diagnostic report did not reach the file the
// user named: one place for the runner, which writes the file, and the
// report command, which builds what goes into it.

#ifndef QMVLK_CLI_WORDS_REPORT_FILE_WORDS_H_
#define QMVLK_CLI_WORDS_REPORT_FILE_WORDS_H_

#include <string>

// The report could not be made in memory; nothing reached the file.
// "Error: " is added by the printer.
std::string ReportNotBuiltText(const std::string& file, bool outOfMemory);

// The report was made but did not reach the file whole; failure names the
// step and the system's reason ("writing it failed (File too large)").
std::string ReportNotWrittenText(const std::string& file, const std::string& failure);

#endif  // QMVLK_CLI_WORDS_REPORT_FILE_WORDS_H_
