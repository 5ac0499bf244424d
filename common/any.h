// Any: typed values behind one interface.
//
// Any::ValueInterface is the abstract holder of one value of any type; it
// can name the type, copy the value, print it and compare it with another
// holder. Any::Value<T> is the holder of a T. Attribute values and operation
// arguments carry these holders, so an attribute can hold a string, a
// number, a list of values or a pointer.
//
// Any itself is the plain owner of one holder (or of none): copying clones
// the holder, and its text is the holder's text, "" when it holds nothing.
// A string holder, by far the most frequent, lives inside the Any itself,
// so a string value costs no allocation of its own; other holders live on
// the heap. A holder reached through content() stays where it is until its
// Any is moved, changed or destroyed.
//
// Any::Shared holds a text through the process's one shared holder of it:
// the constant texts of attribute values recur in every device, are too
// long for a string's own room, and would otherwise cost an allocation at
// every write and copy. Copying such an Any copies a pointer and destroying
// it frees nothing; in every other way it reads as a string holder. Shared
// holders are never freed, so they suit a bounded set of texts only.
//
// The text and equality of a held type come from AnyValueTraits<T>; a
// subsystem that needs other rules for one of its types specialises it
// beside that type.

#ifndef QMVLK_COMMON_ANY_H_
#define QMVLK_COMMON_ANY_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "common/convertible.h"
#include "common/list.h"
#include "common/shared_ptr.h"

namespace Common {

namespace any_detail {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<shared_ptr<T> > : std::true_type {};
template <typename T>
struct IsSharedPtr<VLKCOMMON::shared_ptr<T> > : std::true_type {};

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<list<T> > : std::true_type {};

// Decimal digits, a '-' before a negative number (the "%lld" and "%llu"
// texts).
std::string SignedText(long long value);
std::string UnsignedText(unsigned long long value);
std::string DoubleText(double value);
std::string SharedText(std::uintptr_t address, unsigned long count);

// The text of one list element: its GetText() when it has one (attribute
// values), else its Convertible text.
template <typename E>
std::string ElementText(const E& e);

}  // namespace any_detail

// How a held T prints and compares. The text rules:
//   string                 the string itself
//   integer or bool        decimal digits, '-' before a negative number
//                          ("%d", "%u", "%lld", "%llu"; bool "0" or "1")
//   double                 "%f"
//   char pointer           the characters; "" for null
//   other pointer          the address in decimal
//   shared_ptr             "%llx:%lx", address and count in hexadecimal
//   list                   the element texts joined by one blank
//   Convertible            its toString()
// Equality: T's == (strings byte for byte, numbers by value, so a NaN
// equals nothing, pointers by address, shared pointers by object); a type
// without == equals only the very same holder.
template <typename T>
struct AnyValueTraits {
  static std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else if constexpr (std::is_same_v<T, char*> ||
                         std::is_same_v<T, const char*>) {
      return v == nullptr ? std::string() : std::string(v);
    } else if constexpr (std::is_pointer_v<T>) {
      return any_detail::UnsignedText(reinterpret_cast<std::uintptr_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      return any_detail::SignedText(static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
      // bool included: "0" or "1".
      return any_detail::UnsignedText(static_cast<unsigned long long>(v));
    } else if constexpr (std::is_same_v<T, long double>) {
      return LongDoubleToString(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      return any_detail::DoubleText(static_cast<double>(v));
    } else if constexpr (any_detail::IsSharedPtr<T>::value) {
      return any_detail::SharedText(reinterpret_cast<std::uintptr_t>(v.get()),
                                    static_cast<unsigned long>(v.use_count()));
    } else if constexpr (any_detail::IsList<T>::value) {
      std::string text;
      bool first = true;
      for (typename T::const_iterator it = v.begin(); it != v.end(); ++it) {
        if (!first) text += ' ';
        text += any_detail::ElementText(*it);
        first = false;
      }
      return text;
    } else if constexpr (std::is_base_of_v<Convertible, T>) {
      return static_cast<const Convertible&>(v).toString();
    } else {
      return std::string();
    }
  }

  static bool Equal(const T& a, const T& b)
    requires requires(const T& x) { { x == x } -> std::convertible_to<bool>; }
  {
    return a == b;
  }
};

class Any {
 public:
  class ValueInterface {
   public:
    virtual ~ValueInterface();
    // The run-time type of the held value.
    virtual const std::type_info& type() const = 0;
    // A new holder of the same type with a copy of the value; the caller
    // owns it.
    virtual ValueInterface* clone() const = 0;
    virtual std::string toString() const = 0;
    // False for null and for a holder of any other type.
    virtual bool equals(const ValueInterface* other) const = 0;
    // Whether the holder is shared by every Any that holds it (and owned
    // by none of them).
    virtual bool IsShared() const noexcept { return false; }
  };

  template <typename T>
  class Value;
  class SharedString;

  // Holds the process's shared string holder of text, made on first use
  // and never freed.
  static Any Shared(std::string_view text);

  // Holds nothing.
  Any() : m_value(nullptr) {}
  // A string holder with a copy of text.
  Any(const std::string& text) : m_value(nullptr) { HoldString(text); }
  // A string holder that takes text over.
  Any(std::string&& text) : m_value(nullptr) { HoldString(std::move(text)); }
  // A string holder with a copy of text; "" for null.
  Any(const char* text);
  // Takes ownership of value (which may be null).
  explicit Any(ValueInterface* value) : m_value(value) {}

  Any(const Any& other);
  Any& operator=(const Any& other);
  // Takes the other's holder; the other is left holding nothing.
  Any(Any&& other) noexcept;
  Any& operator=(Any&& other) noexcept;
  ~Any();

  // The held value's text, "" when nothing is held.
  std::string toString() const;

  // The holder, or null.
  const ValueInterface* content() const { return m_value; }
  bool empty() const { return m_value == nullptr; }
  // The held string itself when the holder is a string holder (inline or
  // not), else null.
  const std::string* HeldString() const;

 private:
  // Room for a string holder: its table pointer and the string.
  static constexpr std::size_t kInlineSize = sizeof(void*) + sizeof(std::string);

  // Makes a string holder with text in the inline room; nothing is held.
  template <typename Text>
  void HoldString(Text&& text);
  // Takes over other's holder (moving an inline string); nothing is held
  // here, and other is left holding nothing.
  void TakeFrom(Any& other) noexcept;
  // Destroys the holder; nothing is held afterwards.
  void Release() noexcept;

  // Whether the holder is the string holder in the inline room (a holder's
  // interface is its first base, so it starts where the holder does).
  bool InlineHeld() const noexcept { return static_cast<const void*>(m_value) == static_cast<const void*>(m_inline); }
  // The inline string holder's string; only while InlineHeld().
  std::string& InlineString() noexcept;
  const std::string& InlineString() const noexcept;
  // Destroys the inline string holder, whose type is known, without a
  // call through its table; nothing is held afterwards.
  void ReleaseInline() noexcept;
  // Makes this Any hold a copy of other's holder: the same holder when it
  // is shared, else a clone. Nothing is held here, and other's holder is
  // not the inline one.
  void CopyHolderOf(const Any& other);

  ValueInterface* m_value;
  alignas(void*) unsigned char m_inline[kInlineSize];
};

template <typename T>
class Any::Value : public Any::ValueInterface {
 public:
  Value() : m_value() {}
  explicit Value(const T& value) : m_value(value) {}
  explicit Value(T&& value) : m_value(std::move(value)) {}

  const std::type_info& type() const override { return typeid(T); }
  ValueInterface* clone() const override { return new Value(m_value); }
  std::string toString() const override {
    return AnyValueTraits<T>::Text(m_value);
  }
  bool equals(const ValueInterface* other) const override {
    const Value* same = dynamic_cast<const Value*>(other);
    if (same == nullptr) return false;
    if constexpr (requires(const T& a) { AnyValueTraits<T>::Equal(a, a); }) {
      return AnyValueTraits<T>::Equal(m_value, same->m_value);
    } else {
      return same == this;
    }
  }

  T& value() { return m_value; }
  const T& value() const { return m_value; }

 private:
  T m_value;
};

// The holder Any::Shared hands out: a string holder that lives as long as
// the process.
class Any::SharedString final : public Any::Value<std::string> {
 public:
  explicit SharedString(std::string_view text) : Value(std::string(text)) {}
  bool IsShared() const noexcept override { return true; }
};

template <typename Text>
void Any::HoldString(Text&& text) {
  static_assert(sizeof(Value<std::string>) <= kInlineSize && alignof(Value<std::string>) <= alignof(void*));
  if constexpr (std::is_same_v<std::remove_cvref_t<Text>, std::string>) {
    // A string is copied or moved straight into the holder.
    m_value = ::new (static_cast<void*>(m_inline)) Value<std::string>(std::forward<Text>(text));
  } else {
    m_value = ::new (static_cast<void*>(m_inline)) Value<std::string>(std::string(std::forward<Text>(text)));
  }
}

inline std::string& Any::InlineString() noexcept { return static_cast<Value<std::string>*>(m_value)->value(); }

inline const std::string& Any::InlineString() const noexcept {
  return static_cast<const Value<std::string>*>(m_value)->value();
}

inline void Any::ReleaseInline() noexcept {
  typedef Value<std::string> StringHolder;
  static_cast<StringHolder*>(m_value)->StringHolder::~StringHolder();
  m_value = nullptr;
}

inline void Any::Release() noexcept {
  if (InlineHeld()) {
    ReleaseInline();
  } else {
    if (m_value != nullptr && !m_value->IsShared()) delete m_value;
    m_value = nullptr;
  }
}

inline void Any::TakeFrom(Any& other) noexcept {
  if (other.InlineHeld()) {
    HoldString(std::move(other.InlineString()));
    other.ReleaseInline();
  } else {
    m_value = other.m_value;
    other.m_value = nullptr;
  }
}

inline Any::Any(Any&& other) noexcept : m_value(nullptr) { TakeFrom(other); }

inline Any::~Any() { Release(); }

inline Any& Any::operator=(Any&& other) noexcept {
  if (this == &other) return *this;
  if (InlineHeld() && other.InlineHeld()) {
    // String to string: the string itself is moved, the holder stays.
    InlineString() = std::move(other.InlineString());
    other.ReleaseInline();
    return *this;
  }
  Release();
  TakeFrom(other);
  return *this;
}

inline const std::string* Any::HeldString() const {
  // The inline holder is always a string holder; a string holder on the
  // heap (given through the holder constructor, or shared) is known by its
  // type, as every holder is a Value<T> and its type() is typeid(T).
  if (InlineHeld() || (m_value != nullptr && m_value->type() == typeid(std::string))) {
    return &static_cast<const Value<std::string>*>(m_value)->value();
  }
  return nullptr;
}

namespace any_detail {

template <typename E>
std::string ElementText(const E& e) {
  if constexpr (requires { { e.GetText() } -> std::convertible_to<std::string>; }) {
    return e.GetText();
  } else {
    return AnyValueTraits<E>::Text(e);
  }
}

}  // namespace any_detail

}  // namespace Common

#endif  // QMVLK_COMMON_ANY_H_
