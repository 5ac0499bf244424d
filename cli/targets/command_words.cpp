/*
 * Splits, expands and classifies command text, and takes parameters out of a list by erasing them,
 * so what remains there is what no caller has taken. Names and words are compared whole and
 * case-sensitively.
 */
#include "cli/targets/command_words.h"

#include <algorithm>
#include <iterator>

std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator) {
  std::vector<std::string> words;
  std::string current;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      if (keepQuotes) current += c;
      continue;
    }
    if (c == separator && !inQuotes) {
      // Looks at the raw text, not at current: in "a  b" the second blank is skipped, while a
      // leading blank still pushes an empty word.
      if (i > 0 && text[i - 1] == separator) continue;
      words.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // An unclosed quote ends here too, with the rest of the text in one word.
  if (!current.empty()) words.push_back(current);
  return words;
}

std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& def) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    if (it->first == name) {
      // Copied first, because erase destroys the element. Only the first match goes; a duplicate
      // name stays in the list.
      std::string value = it->second;
      parameters.erase(it);
      return value;
    }
  }
  return def;
}

bool TakeFlagParameter(ParameterList& parameters, const std::string& name) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    // An entry of this name that has a value is passed over and left in place.
    if (it->first == name && it->second.empty()) {
      parameters.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

// Short form, long form.
constexpr const char* kShortForms[][2] = {
    {"ctrl", "controller"},
    {"eoe", "exitonerror"},
    {"ld", "logicaldrive"},
    {"pd", "physicaldrive"},
};

std::string LongForm(const std::string& word) {
  for (const auto& row : kShortForms) {
    if (word == row[0]) return row[1];
  }
  return word;
}

}  // namespace

std::string ExpandAbbreviations(const std::string& commandText) {
  std::string result;
  size_t position = 0;
  while (position <= commandText.size()) {
    size_t end = commandText.find(' ', position);
    if (end == std::string::npos) end = commandText.size();
    const std::string word = commandText.substr(position, end - position);
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      result += LongForm(word);
    } else {
      // Only the part before the first "=" is expanded: "ld=pd" becomes "logicaldrive=pd".
      result += LongForm(word.substr(0, equals)) + word.substr(equals);
    }
    if (end == commandText.size()) break;
    // Each blank is put back singly and an empty word adds nothing, so runs of blanks and a
    // trailing blank survive.
    result += ' ';
    position = end + 1;
  }
  return result;
}

bool IsShowWordCommand(const std::string& commandText) {
  static const char* const kShowWords[] = {"show", "status", "detail", "config", "ssdinfo", "summary", "help"};
  // Quoted runs stay within their word, so "show" inside name="my show" does not count.
  for (const std::string& word : SplitQuoted(commandText, false, ' ')) {
    if (std::find(std::begin(kShowWords), std::end(kShowWords), word) != std::end(kShowWords)) return true;
  }
  return false;
}
