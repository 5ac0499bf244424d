// String lists: helpers on short lists of strings held in a Common::vector.
//
// Membership, containment of one list in another, equality ignoring order,
// the items of one list missing from another, joining with commas and
// splitting a text into trimmed pieces. Items compare as byte strings. The
// helpers search linearly, so they serve short lists.

#ifndef QMVLK_COMMON_STRING_LIST_H_
#define QMVLK_COMMON_STRING_LIST_H_

#include <string>
#include <vector>

#include "common/vector.h"

namespace Common {

// True when an item equal to item is in list.
bool Contains(const vector<std::string>& list, const std::string& item);

// True when first is not empty and holds every item of second; an empty
// second list gives true exactly when first is not empty.
bool ContainsAll(const vector<std::string>& first,
                 const vector<std::string>& second);

// True when both lists have the same number of items and every item of
// first is in second; order and repetition are not compared.
bool SameItems(const vector<std::string>& first,
               const vector<std::string>& second);

// The items of second that are not in first, in second's order, repeated
// items kept.
vector<std::string> Difference(const vector<std::string>& first,
                               const vector<std::string>& second);

// The items in order joined by ","; the empty text for an empty list.
std::string JoinWithComma(const vector<std::string>& list);
std::string JoinWithComma(const std::vector<std::string>& list);

// text cut at every occurrence of separator, each piece trimmed with
// Common::Trim; empty pieces are kept. An empty separator cuts nothing: the
// result is the one trimmed text.
vector<std::string> SplitAndTrim(const std::string& text,
                                 const std::string& separator);

}  // namespace Common

#endif  // QMVLK_COMMON_STRING_LIST_H_
