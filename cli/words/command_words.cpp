/*
 * Checks the words of a split command for extra command words and repeated names, and takes
 * parameters out of a parsed list one at a time. The checks return the offending word, or an empty
 * string when they find none; the Take functions erase what they match, so what stays in the list
 * is what no caller has asked for.
 */
#include "cli/words/command_words.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "cli/words/keyword_tables.h"
#include "common/string_utils.h"

std::string WordName(const std::string& word) { return word.substr(0, word.find('=')); }

std::string FindExtraCommandWord(const std::vector<std::string>& words) {
  std::string result;
  bool seen = false;
  for (const std::string& word : words) {
    const std::string name = WordName(word);
    if (!IsCommandWord(name)) continue;
    // Later finds overwrite earlier ones, so the last extra word is reported. A "help" ahead of
    // the first other command word is not counted; one after it is.
    if (seen) {
      result = name;
    } else if (name != "help") {
      seen = true;
    }
  }
  return result;
}

std::string FindRepeatedParameterName(const std::vector<std::string>& words) {
  std::string result;
  std::set<std::string> names;
  for (const std::string& word : words) {
    const std::string name = WordName(word);
    // Whole words without "=" count as names too: "slot=0 ld=1 slot=2" gives "slot".
    if (!names.insert(name).second) result = name;
  }
  return result;
}

std::string CheckCommandSyntax(const std::vector<std::string>& words) {
  std::string word = FindExtraCommandWord(words);
  if (word.empty()) word = FindRepeatedParameterName(words);
  return word;
}

std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& def) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    if (it->first == name) {
      // Copied before erase destroys the entry. An entry with an empty value returns that empty
      // value, not def.
      std::string value = it->second;
      parameters.erase(it);
      return value;
    }
  }
  return def;
}

bool TakeFlagParameter(ParameterList& parameters, const std::string& name) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    // An entry of that name with a value is no flag and stays in the list.
    if (it->first == name && it->second.empty()) {
      parameters.erase(it);
      return true;
    }
  }
  return false;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  Common::ReplaceAll(text, from, to);
}

bool IsShowWordCommand(const std::string& commandText) {
  static const char* const kShowWords[] = {"show", "status", "detail", "config", "ssdinfo", "summary", "help"};
  // Whole words are compared, so "status=x" does not match.
  for (const std::string& word : SplitQuoted(commandText, false, ' '))
    for (const char* show : kShowWords)
      if (word == show) return true;
  return false;
}
