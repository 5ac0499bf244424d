#include "cli/words/text_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

#include "cli/session/interaction.h"
#include "common/string_utils.h"

std::vector<std::string> SplitAtWhitespace(const std::string& text) {
  static const char kSeparators[] = " \r\n";
  std::vector<std::string> pieces;
  size_t position = 0;
  for (;;) {
    const size_t separator = text.find_first_of(kSeparators, position);
    if (separator == std::string::npos) break;
    pieces.push_back(Common::Trim(text.substr(position, separator - position)));
    position = text.find_first_not_of(kSeparators, separator);
    if (position == std::string::npos) return pieces;
  }
  pieces.push_back(Common::Trim(text.substr(position)));
  return pieces;
}

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t found = text.find(separator, start);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

void StringToDouble(const std::string& text, double& value) { value = std::strtod(text.c_str(), nullptr); }

bool AllCharactersMatch(int (*test)(int), const std::string& text) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

void SortStrings(std::vector<std::string>::iterator begin, std::vector<std::string>::iterator end, bool descending) {
  if (descending) {
    std::stable_sort(begin, end, std::greater<std::string>());
  } else {
    std::stable_sort(begin, end);
  }
}

std::string ToUpperText(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string PromptPassword(const std::string& prompt) {
  std::string text = prompt;
  uintptr_t value = 0;
  VLKSCL_PRIVATE::SCLAbortReason reason = VLKSCL_PRIVATE::kAbortNone;
  // A refused prompt gives no password: a refusal may leave the prompt in
  // place, and "Enter Password: " would be sent as the password.
  if (!VLKSCL_PRIVATE::Interact(VLKSCL_PRIVATE::kStatusPassword, text, value, reason)) return "";
  return text;
}
