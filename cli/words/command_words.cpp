#include "cli/words/command_words.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "cli/words/keyword_tables.h"

std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator) {
  std::vector<std::string> words;
  std::string current;
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '"') {
      if (keepQuotes) current += c;
      size_t j = i + 1;
      while (j < size && text[j] != '"') {
        if (IsEscapeInQuotes(text, j)) {
          if (keepQuotes) current += text[j];
          ++j;
        }
        current += text[j++];
      }
      if (j < size && keepQuotes) current += '"';
      i = j;  // the closing quote, or the end of the text
      continue;
    }
    if (c == separator) {
      if (i + 1 < size && text[i + 1] == separator) continue;
      words.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

bool IsEscapeInQuotes(const std::string& text, size_t i) {
  return text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\');
}

std::string QuotedValue(const std::string& value) {
  std::string quoted = "\"";
  quoted.reserve(value.size() + 2);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool escape =
        c == '"' || (c == '\\' && (i + 1 == value.size() || value[i + 1] == '"' || value[i + 1] == '\\'));
    if (escape) quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string WordName(const std::string& word) { return word.substr(0, word.find('=')); }

std::string FindExtraCommandWord(const std::vector<std::string>& words) {
  std::string result;
  bool seen = false;
  for (const std::string& word : words) {
    const std::string name = WordName(word);
    if (!IsCommandWord(name)) continue;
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
      std::string value = it->second;
      parameters.erase(it);
      return value;
    }
  }
  return def;
}

bool TakeFlagParameter(ParameterList& parameters, const std::string& name) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    if (it->first == name && it->second.empty()) {
      parameters.erase(it);
      return true;
    }
  }
  return false;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  size_t position = text.find(from);
  while (position != std::string::npos) {
    text.replace(position, from.size(), to);
    position = text.find(from, position + to.size());
  }
}

bool IsShowWordCommand(const std::string& commandText) {
  static const char* const kShowWords[] = {"show", "status", "detail", "config", "ssdinfo", "summary", "help"};
  for (const std::string& word : SplitQuoted(commandText, false, ' '))
    for (const char* show : kShowWords)
      if (word == show) return true;
  return false;
}
