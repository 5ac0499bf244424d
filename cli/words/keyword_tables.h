// The three word lists of the command line: command words (the action of
// a command), parameter words (a name followed by "=" and a value) and
// command option words (flags such as "forced" or "detail").
//
// The dispatcher splits a command at its first command word and checks
// every word after it against these lists. The tests see whole words,
// compared exactly: a command reaches them after the abbreviation
// expansion has folded names to lower-case long forms, so "Show" or
// "drives=1" is in none of the lists. Stateless; callable from any thread.

#ifndef QMVLK_CLI_WORDS_KEYWORD_TABLES_H_
#define QMVLK_CLI_WORDS_KEYWORD_TABLES_H_

#include <string>

bool IsCommandWord(const std::string& word);
bool IsParameterWord(const std::string& word);
bool IsCommandOptionWord(const std::string& word);

#endif  // QMVLK_CLI_WORDS_KEYWORD_TABLES_H_
