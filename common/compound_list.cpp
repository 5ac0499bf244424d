#include "common/compound_list.h"

const char* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER = "*-*";

namespace Common {

CompoundList::CompoundList(bool allowDuplicates)
    : m_allowDuplicates(allowDuplicates) {}

CompoundList::CompoundList(const std::string& text, bool allowDuplicates)
    : m_allowDuplicates(allowDuplicates) {
  parse(text);
}

CompoundList::~CompoundList() = default;

void CompoundList::parse(const std::string& text) {
  if (text.empty()) return;
  const std::string delimiter(COMPOUND_ATTRIBUTE_VALUE_DELIMITER);
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = text.find(delimiter, start);
    if (found == std::string::npos) {
      add(text.substr(start));
      return;
    }
    add(text.substr(start, found - start));
    start = found + delimiter.size();
  }
}

void CompoundList::add(const std::string& item) {
  if (!m_allowDuplicates && contains(item)) return;
  m_items.push_back(item);
}

bool CompoundList::contains(const std::string& item) const {
  for (const_iterator it = m_items.begin(); it != m_items.end(); ++it) {
    if (*it == item) return true;
  }
  return false;
}

void CompoundList::clear() { m_items.clear(); }

void CompoundList::addAll(const CompoundList& other) {
  // Adding a list to itself walks a copy: appending while walking the same
  // nodes would never reach the end.
  if (&other == this) {
    const CompoundList copy(other);
    addAll(copy);
    return;
  }
  for (const_iterator it = other.begin(); it != other.end(); ++it) add(*it);
}

void CompoundList::eraseAll(const CompoundList& other) {
  // Erasing a list from itself walks a copy, so no freed node is visited.
  if (&other == this) {
    const CompoundList copy(other);
    eraseAll(copy);
    return;
  }
  for (const_iterator it = other.begin(); it != other.end(); ++it) {
    if (!contains(*it)) continue;
    for (list<std::string>::iterator mine = m_items.begin();
         mine != m_items.end();) {
      if (*mine == *it) {
        mine = m_items.erase(mine);
      } else {
        ++mine;
      }
    }
  }
}

void CompoundList::addText(const std::string& text) {
  addAll(CompoundList(text, true));
}

void CompoundList::eraseText(const std::string& text) {
  eraseAll(CompoundList(text, false));
}

bool CompoundList::equals(const CompoundList& other) const {
  if (size() != other.size()) return false;
  for (const_iterator it = m_items.begin(); it != m_items.end(); ++it) {
    if (!other.contains(*it)) return false;
  }
  return true;
}

std::string CompoundList::toString(const std::string& delimiter) const {
  const std::string separator =
      delimiter.empty() ? std::string(COMPOUND_ATTRIBUTE_VALUE_DELIMITER)
                        : delimiter;
  std::string text;
  bool first = true;
  for (const_iterator it = m_items.begin(); it != m_items.end(); ++it) {
    if (!first) text += separator;
    text += *it;
    first = false;
  }
  return text;
}

}  // namespace Common
