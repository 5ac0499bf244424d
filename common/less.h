// less: the ordering of map and set keys. Strings compare byte-wise as
// unsigned characters, a prefix before its extensions ("B" < "a",
// "ab" < "abc"); numbers by value. Key types without an ordering of their
// own get an explicit specialisation from their user.

#ifndef QMVLK_COMMON_LESS_H_
#define QMVLK_COMMON_LESS_H_

#include <cstring>
#include <string>

namespace Common {

template <typename T>
struct less {
  bool operator()(const T& a, const T& b) const { return a < b; }
};

template <>
struct less<std::string> {
  bool operator()(const std::string& a, const std::string& b) const {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0;
    return a.size() < b.size();
  }
};

}  // namespace Common

#endif  // QMVLK_COMMON_LESS_H_
