// Small text helpers that the command line's parsers share: joining and
// splitting word lists, reading and testing text, sorting, and asking for
// a password through the command executor.

#ifndef QMVLK_CLI_WORDS_TEXT_HELPERS_H_
#define QMVLK_CLI_WORDS_TEXT_HELPERS_H_

#include <concepts>
#include <limits>
#include <string>
#include <vector>

#include "common/string_utils.h"

// The texts of [begin, end) with separator between each two.
template <typename Iterator>
std::string JoinWords(Iterator begin, Iterator end, const std::string& separator) {
  std::string result;
  for (Iterator it = begin; it != end; ++it) {
    if (it != begin) result += separator;
    result += *it;
  }
  return result;
}

// The pieces of text between blanks, carriage returns and line feeds, each
// trimmed. A leading separator gives an empty first piece; trailing ones
// give no empty last piece; an empty text is one empty piece.
std::vector<std::string> SplitAtWhitespace(const std::string& text);

// The pieces of text between the occurrences of separator (not empty),
// empty pieces included: n occurrences give n + 1 pieces.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator);

// The decimal number at the start of text as atoi reads it (white space,
// one sign, digits up to the first other character); 0 without digits. A
// value beyond T's range stays at the nearer of its limits: a number too
// long for T never wraps around to some other, valid number.
template <std::integral T>
T ReadLeadingDecimal(const std::string& text) {
  T value = 0;
  if (Common::TryStringToNumber(text, value)) return value;
  const Common::string_utils_internal::DecimalText read = Common::string_utils_internal::ScanDecimal(text);
  if (!read.hasDigits) return 0;
  return read.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// The number strtod reads from the start of text, 0 when there is none.
void StringToDouble(const std::string& text, double& value);

// test holds for every character of text (true for an empty text).
bool AllCharactersMatch(int (*test)(int), const std::string& text);

// Sorts [begin, end) by byte order, ascending or descending.
void SortStrings(std::vector<std::string>::iterator begin, std::vector<std::string>::iterator end, bool descending);

// A copy of text with every character through toupper.
std::string ToUpperText(const std::string& text);

// Asks the user for a password without echo, through the command
// executor; what was typed.
std::string PromptPassword(const std::string& prompt);

#endif  // QMVLK_CLI_WORDS_TEXT_HELPERS_H_
