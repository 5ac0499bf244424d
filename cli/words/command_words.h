// Word-level helpers of the command line: splitting a command into words,
// the syntax checks of a command part, taking parameters out of a
// command's parameter list, and the test for commands that only show
// information.

#ifndef QMVLK_CLI_WORDS_COMMAND_WORDS_H_
#define QMVLK_CLI_WORDS_COMMAND_WORDS_H_

#include <list>
#include <string>
#include <utility>
#include <vector>

// A command's parameters, (name, value) in the order of the words; a word
// without "=" has an empty value.
using ParameterList = std::list<std::pair<std::string, std::string>>;

// Splits text at separator. A separator followed by another is skipped;
// any other separator ends the current word, which is kept even when empty
// (a leading separator gives an empty first word). A double-quoted run
// belongs to the current word, separators included, with its quotes only
// when keepQuotes is set; an unclosed run takes the rest of the text. A
// trailing separator adds no word. Inside a run, \" and \\ stand for one
// '"' and one '\' (see QuotedValue): kept as written when keepQuotes is
// set, so that the word splits the same way again, and read as the one
// character otherwise.
std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator);

// value as a quoted run that SplitQuoted reads back byte for byte, whatever
// quotes, blanks, backslashes or ";" it holds: a '"' of the value is
// written \", a '\' that comes before a '"', a '\' or the end of the value
// is written \\, and every other byte as it is (so a value without '"' is
// the same text between its quotes as before).
std::string QuotedValue(const std::string& value);

// True when text[i] begins an escaped character of a quoted run: a '\'
// followed by '"' or '\'.
bool IsEscapeInQuotes(const std::string& text, size_t i);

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
