// AttributeValue: the value of one attribute of a device, a result, a filter
// verdict or a capability node.
//
// It owns one typed holder (common/any.h). Almost every attribute holds a
// string; numbers, pointers, lists, maps and shares of composites occur as
// well and are read by their users element by element. The text of a value
// is its holder's text, or "" when it holds nothing. Copying clones the
// holder, except the holder of a constant text: a C string named like the
// attribute value constants ("ATTR_VALUE_..."), or a text given through
// OfConstant, too long for a string's own room, is held through the
// process's one shared holder of it (Common::Any::Shared), so writing and
// copying it costs no allocation. Moving hands the holder over. A value is the
// holder's owner and nothing more (no table of its own), as an attribute
// set keeps tens of thousands of them.
//
// Attribute is the record of one attribute: its name and its value.

#ifndef QMVLK_CORE_ATTRIBUTE_VALUE_H_
#define QMVLK_CORE_ATTRIBUTE_VALUE_H_

#include <string>
#include <string_view>
#include <utility>

#include "common/any.h"
#include "common/convertible.h"
#include "common/interned_name.h"
#include "common/list.h"
#include "common/pair.h"

namespace Core {

// Not a Common::Convertible: that base's toString answers "" for every
// attribute value and nothing reads a value so; its text is GetText. Left
// out, a value carries no table pointer beside its holder.
class AttributeValue {
 public:
  // Holds the empty string (a holder, not nothing).
  AttributeValue() : m_value(std::string()) {}
  // Hold a copy of text; a null pointer gives the empty string. A constant
  // text ("ATTR_VALUE_...") is held shared.
  AttributeValue(const char* text);
  AttributeValue(const std::string& text) : m_value(text) {}
  AttributeValue(std::string&& text) : m_value(std::move(text)) {}
  // Takes ownership of holder, which may be null (the value then holds
  // nothing).
  explicit AttributeValue(Common::Any::ValueInterface* holder);

  // A value holding text, one of the process's constant texts (a bounded
  // set, such as the values of flags): held shared when it is too long for
  // a string's own room. Assigning it is `Core::AttributeValue::SetCString`.
  static AttributeValue OfConstant(std::string_view text);

  // A value holding a copy of v in a holder of type T.
  template <typename T>
  static AttributeValue Of(const T& v) {
    return AttributeValue(new Common::Any::Value<T>(v));
  }

  AttributeValue(const AttributeValue& other) = default;
  AttributeValue& operator=(const AttributeValue& other) = default;
  // Takes the other's holder; the other is left holding nothing.
  AttributeValue(AttributeValue&& other) noexcept = default;
  AttributeValue& operator=(AttributeValue&& other) noexcept = default;
  ~AttributeValue() = default;

  // The holder's text; "" when nothing is held.
  std::string GetText() const;

  // The holder, or null.
  const Common::Any::ValueInterface* GetHolder() const {
    return m_value.content();
  }
  bool HoldsValue() const { return !m_value.empty(); }

  // The held string itself when the holder is a string holder, else null;
  // lets readers look at the text without a copy.
  const std::string* HeldString() const { return m_value.HeldString(); }
  // GetText() == text, without a copy when a string is held.
  bool TextIs(std::string_view text) const {
    if (const std::string* held = m_value.HeldString()) return Common::SameText(*held, text);
    return m_value.empty() ? text.empty() : GetText() == text;
  }

  // True when GetText() equals text byte for byte; null reads as "".
  bool operator==(const char* text) const;

 private:
  explicit AttributeValue(Common::Any&& value) : m_value(std::move(value)) {}

  Common::Any m_value;
};

// One attribute: (name, value).
typedef Common::pair<std::string, AttributeValue> Attribute;

}  // namespace Core

namespace Common {

// A list-valued attribute (the paths of a multi-path device, say). The
// items' values are read from the list itself; its text is only one blank
// between every two items (an item adds no text of its own), so a list of
// fewer than two items has the empty text and a publish that is not forced
// leaves it out.
//
// Two lists are equal when they have as many items and every item of the
// first has a match somewhere in the second: an item that holds a value of
// the same type and compares equal. The lists are compared as collections
// of values, so order does not count and neither do repetitions: (x, y)
// equals (y, x), and (x, x) equals (x, y), while (x, y) equals (x, x) only
// when y equals x. An item that holds nothing matches nothing.
template <>
struct AnyValueTraits<Common::list<Core::AttributeValue> > {
  typedef Common::list<Core::AttributeValue> List;

  static std::string Text(const List& items) {
    const std::size_t count = items.size();
    return std::string(count == 0 ? 0 : count - 1, ' ');
  }

  static bool Equal(const List& a, const List& b) {
    if (a.size() != b.size()) return false;
    for (List::const_iterator x = a.begin(); x != a.end(); ++x) {
      if (!HasMatch(*x, b)) return false;
    }
    return true;
  }

 private:
  static bool HasMatch(const Core::AttributeValue& item, const List& others) {
    const Any::ValueInterface* wanted = item.GetHolder();
    if (wanted == nullptr) return false;
    for (List::const_iterator y = others.begin(); y != others.end(); ++y) {
      const Any::ValueInterface* candidate = y->GetHolder();
      if (candidate != nullptr && candidate->type() == wanted->type() && candidate->equals(wanted)) return true;
    }
    return false;
  }
};

// A held (name, value) pair, such as a diagnostic record's meaning: its
// text is empty (a Convertible's), and two pairs are equal when their names
// are equal byte for byte and both values hold values of the same type
// that compare equal. A value that holds nothing equals nothing.
template <>
struct AnyValueTraits<Core::Attribute> {
  static std::string Text(const Core::Attribute&) { return std::string(); }

  static bool Equal(const Core::Attribute& a, const Core::Attribute& b) {
    if (a.first != b.first) return false;
    const Any::ValueInterface* x = a.second.GetHolder();
    const Any::ValueInterface* y = b.second.GetHolder();
    return x != nullptr && y != nullptr && x->type() == y->type() && x->equals(y);
  }
};

}  // namespace Common

#endif  // QMVLK_CORE_ATTRIBUTE_VALUE_H_
