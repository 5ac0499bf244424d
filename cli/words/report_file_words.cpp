#include "cli/words/report_file_words.h"

std::string ReportNotBuiltText(const std::string& file, bool outOfMemory) {
  return std::string("The diagnostic report could not be built") +
         (outOfMemory ? " (the system ran out of memory)" : "") + "; nothing was written to " + file + ".";
}

std::string ReportNotWrittenText(const std::string& file, const std::string& failure) {
  return "The diagnostic report could not be written to " + file + (failure.empty() ? "" : ": " + failure) + ".";
}

