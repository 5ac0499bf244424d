// CompoundList: several items carried in one attribute value.
//
// An attribute value is one string; when it has to carry several items they
// are joined by COMPOUND_ATTRIBUTE_VALUE_DELIMITER ("*-*"). A CompoundList
// is the parsed form: the items in insertion order, with a flag, fixed at
// construction, that says whether equal items may be held more than once.
// There is no escaping, so an item that holds the delimiter is cut in two
// by the next parse. Items compare as byte strings.
//
// Not thread-safe.

#ifndef QMVLK_COMMON_COMPOUND_LIST_H_
#define QMVLK_COMMON_COMPOUND_LIST_H_

#include <cstddef>
#include <string>

#include "common/list.h"

// "*-*": the separator of the items of a compound attribute value.
extern const char* const COMPOUND_ATTRIBUTE_VALUE_DELIMITER;

namespace Common {

class CompoundList {
 public:
  typedef list<std::string>::const_iterator const_iterator;

  explicit CompoundList(bool allowDuplicates);
  // A list filled by parse(text).
  CompoundList(const std::string& text, bool allowDuplicates);
  ~CompoundList();

  CompoundList(const CompoundList&) = default;
  CompoundList& operator=(const CompoundList&) = default;

  // Appends the items of a compound text through add(). The empty text has
  // no item; otherwise every piece between delimiters is an item, empty
  // pieces included ("a*-*" gives "a" and "").
  void parse(const std::string& text);

  // Appends item, unless duplicates are not allowed and it is held already.
  void add(const std::string& item);
  bool contains(const std::string& item) const;
  void clear();

  // add() of each of other's items in order; this list's rule applies.
  void addAll(const CompoundList& other);
  // Deletes from this list every item equal to one of other's items.
  void eraseAll(const CompoundList& other);
  // addAll / eraseAll of the items of a compound text.
  void addText(const std::string& text);
  void eraseText(const std::string& text);

  // True when both hold as many items and every item of this list is
  // contained in other; order and repetition are not compared further.
  bool equals(const CompoundList& other) const;

  // The items joined by delimiter, or by COMPOUND_ATTRIBUTE_VALUE_DELIMITER
  // when delimiter is empty. A list of one empty item and an empty list
  // both give "".
  std::string toString(const std::string& delimiter = std::string()) const;

  bool allowDuplicates() const { return m_allowDuplicates; }

  std::size_t size() const { return m_items.size(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

 private:
  list<std::string> m_items;
  bool m_allowDuplicates;
};

}  // namespace Common

#endif  // QMVLK_COMMON_COMPOUND_LIST_H_
