// Whether a name is one of a fixed list of names (operation names,
// attribute values, unit texts), compared as whole texts.

#ifndef QMVLK_COMMON_NAME_LISTS_H_
#define QMVLK_COMMON_NAME_LISTS_H_

#include <cstddef>
#include <initializer_list>
#include <string>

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

}  // namespace Common

#endif  // QMVLK_COMMON_NAME_LISTS_H_
