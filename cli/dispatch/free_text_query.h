// The answer to "?" typed to a keyword that takes free text rather than
// one of a list (a label, a password): the keyword's syntax and, for each
// device given, the value it holds now. The answer changes nothing and is
// no error.
#ifndef QMVLK_CLI_DISPATCH_FREE_TEXT_QUERY_H_
#define QMVLK_CLI_DISPATCH_FREE_TEXT_QUERY_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/words/cli_printer.h"

// One device named by the command and the value the keyword has on it.
using CurrentValues = std::vector<std::pair<std::string, std::string>>;

// Prints "Available options are:", the syntax line ("keyword=<STRING>"),
// then "Current value:" and a line per device ("logicaldrive 1: system")
// when there are current values.
void AnswerFreeTextQuery(CLIPrinter& printer, const std::string& syntax, const CurrentValues& current);

#endif  // QMVLK_CLI_DISPATCH_FREE_TEXT_QUERY_H_
