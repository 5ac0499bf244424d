/*
 * Builds the whole answer as one string and prints it once, without the value block when current
 * is empty.
 */
#include "cli/dispatch/free_text_query.h"

void AnswerFreeTextQuery(CLIPrinter& printer, const std::string& syntax, const CurrentValues& current) {
  std::string answer = "Available options are:\n   " + syntax;
  if (!current.empty()) {
    answer += "\nCurrent value:";
    for (const auto& device : current) answer += "\n   " + device.first + ": " + device.second;
  }
  printer.PrintLine(answer);
}
