// Whether a name is one of a fixed list of names (operation names,
// attribute values, unit texts), compared as whole texts; and whether a
// number is one of a fixed list of numbers (the values a field may take).

#ifndef QMVLK_COMMON_NAME_LISTS_H_
#define QMVLK_COMMON_NAME_LISTS_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace Common {

inline bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// The same over a table of names.
template <std::size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// The same for a number among numbers, each taken as value's type.
template <typename T>
  requires std::is_arithmetic_v<T>
bool IsOneOf(T value, std::initializer_list<std::type_identity_t<T>> values) {
  for (T candidate : values) {
    if (value == candidate) return true;
  }
  return false;
}

}  // namespace Common

#endif  // QMVLK_COMMON_NAME_LISTS_H_
