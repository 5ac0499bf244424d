// Word-level helpers of the command line: the syntax checks of a command
// part, taking parameters out of a command's parameter list, and the test
// for commands that only show information. The words themselves are read
// by the command text tokenizer.

#ifndef QMVLK_CLI_WORDS_COMMAND_WORDS_H_
#define QMVLK_CLI_WORDS_COMMAND_WORDS_H_

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "cli/words/command_text_tokenizer.h"

// A command's parameters, (name, value) in the order of the words; a word
// without "=" has an empty value.
using ParameterList = std::list<std::pair<std::string, std::string>>;

// The part of word before its first "=", or the whole word.
std::string WordName(const std::string& word);

// The last command word that follows the first one; a "help" in first
// place lets one further command word stand. Empty when there is none.
std::string FindExtraCommandWord(const std::vector<std::string>& words);
// The name of the last word whose name occurred before it, or empty.
std::string FindRepeatedParameterName(const std::vector<std::string>& words);
// The word that makes a command part wrong (an extra command word first,
// else a repeated name), or empty when it is well formed.
std::string CheckCommandSyntax(const std::vector<std::string>& words);

// Removes the first parameter called name from the list and returns its
// value; def, with the list unchanged, when there is none.
std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& def);

// Removes the first parameter called name that has no value; true when
// there was one. A flag written with a value stays in the list.
bool TakeFlagParameter(ParameterList& parameters, const std::string& name);

// Replaces every occurrence of from (not empty) in text, left to right;
// an inserted part is never searched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// The normalised command text: tabs and runs of blanks become one blank,
// leading blanks go, words are folded to lower case (the values of
// free-text parameters keep their case), the word after "array" is folded
// to upper case unless it is "all", and short forms of words ("ctrl",
// "ld", ...) become their long forms, as a word, as the name before "=" or
// as a whole value. Values of free-text parameters are never expanded.
std::string ExpandAbbreviations(const std::string& commandText);

// True when a word of the command text (split at blanks, a quoted run
// being part of its word) is one of the show-type words "show", "status",
// "detail", "config", "ssdinfo", "summary" or the word "help": the command
// only shows information.
bool IsShowWordCommand(const std::string& commandText);

#endif  // QMVLK_CLI_WORDS_COMMAND_WORDS_H_
