// Word-level helpers of the command line: splitting a command into words,
// taking parameters out of a command's parameter list, the short forms of
// command words, and the test for commands that only show information.

#ifndef QMVLK_CLI_TARGETS_COMMAND_WORDS_H_
#define QMVLK_CLI_TARGETS_COMMAND_WORDS_H_

#include <list>
#include <string>
#include <utility>
#include <vector>

// A command's parameters, (name, value) in the order of the words; a word
// without "=" has an empty value.
using ParameterList = std::list<std::pair<std::string, std::string>>;

// Splits text at separator. A separator that follows another is skipped;
// any other separator ends the current word, which is kept even when empty
// (a leading separator gives an empty first word). A double-quoted run
// belongs to the current word, separators included, with its quotes only
// when keepQuotes is set. A trailing separator adds no word.
std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator);

// Removes the parameter name from the list and returns its value; def when
// it is absent.
std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& def);

// Removes a parameter name without a value; true when it was there.
bool TakeFlagParameter(ParameterList& parameters, const std::string& name);

// The command text with the short forms of words ("ctrl", "eoe", ...)
// replaced by their long forms, as a word or as the name before "=".
std::string ExpandAbbreviations(const std::string& commandText);

// The command only shows information: it holds one of the words "show",
// "status", "detail", "config", "ssdinfo", "summary" or "help".
bool IsShowWordCommand(const std::string& commandText);

#endif  // QMVLK_CLI_TARGETS_COMMAND_WORDS_H_
