/*
 * Builds the containment, equality and difference tests on one linear search, Contains, so each of
 * them costs up to the product of the two list lengths. Both joins share one template, and the
 * split leans only on Trim.
 */
#include "common/string_list.h"

#include "common/string_utils.h"

namespace Common {

namespace {

// Both join forms: the items in order with "," between them.
template <typename List>
std::string Join(const List& list) {
  std::string joined;
  // A flag, not joined.empty(), decides on the comma, so a leading empty item keeps its place: ""
  // and "a" give ",a".
  bool first = true;
  for (const std::string& item : list) {
    if (!first) joined += ",";
    joined += item;
    first = false;
  }
  return joined;
}

}  // namespace

bool Contains(const vector<std::string>& list, const std::string& item) {
  for (const std::string& candidate : list) {
    if (candidate == item) return true;
  }
  return false;
}

bool ContainsAll(const vector<std::string>& first,
                 const vector<std::string>& second) {
  if (first.empty()) return false;
  for (const std::string& item : second) {
    if (!Contains(first, item)) return false;
  }
  return true;
}

bool SameItems(const vector<std::string>& first,
               const vector<std::string>& second) {
  if (first.size() != second.size()) return false;
  for (const std::string& item : first) {
    if (!Contains(second, item)) return false;
  }
  return true;
}

vector<std::string> Difference(const vector<std::string>& first,
                               const vector<std::string>& second) {
  vector<std::string> missing;
  for (const std::string& item : second) {
    if (!Contains(first, item)) missing.push_back(item);
  }
  return missing;
}

std::string JoinWithComma(const vector<std::string>& list) {
  return Join(list);
}

std::string JoinWithComma(const std::vector<std::string>& list) {
  return Join(list);
}

vector<std::string> SplitAndTrim(const std::string& text,
                                 const std::string& separator) {
  vector<std::string> pieces;
  // An empty separator would be found at start again and again without moving it, and the loop
  // below would not end.
  if (separator.empty()) {
    pieces.push_back(Trim(text));
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t found = text.find(separator, start);
    if (found == std::string::npos) break;
    pieces.push_back(Trim(text.substr(start, found - start)));
    start = found + separator.size();
  }
  // What follows the last separator is a piece even when empty: "a,,b," gives "a", "", "b" and "",
  // and an empty text gives one empty piece.
  pieces.push_back(Trim(text.substr(start)));
  return pieces;
}

}  // namespace Common
