// pair: two values carried together, the entry type of every map and the
// (name, value) record of attributes and parameters. A Convertible whose
// text form is empty.

#ifndef QMVLK_COMMON_PAIR_H_
#define QMVLK_COMMON_PAIR_H_

#include <concepts>
#include <utility>

#include "common/convertible.h"
#include "common/less.h"

namespace Common {

template <typename A, typename B>
class pair : public Convertible {
 public:
  typedef A first_type;
  typedef B second_type;

  // Both members value-initialised: 0, false, "", a null shared pointer.
  pair() : first(), second() {}
  pair(const A& a, const B& b) : first(a), second(b) {}
  // Builds each member from its argument as it is given (a temporary is
  // moved in, a literal builds the member directly).
  template <typename U, typename V>
    requires std::constructible_from<A, U&&> && std::constructible_from<B, V&&>
  pair(U&& a, V&& b) : first(std::forward<U>(a)), second(std::forward<V>(b)) {}
  // A pair of other member types, each member built from the other's (an
  // attribute set's entry read as an Attribute, say).
  template <typename U, typename V>
    requires(!std::same_as<pair<U, V>, pair<A, B> >) && std::constructible_from<A, const U&> &&
            std::constructible_from<B, const V&>
  pair(const pair<U, V>& other) : first(other.first), second(other.second) {}

  A first;
  B second;
};

template <typename A, typename B>
  requires requires(const A& a, const B& b) {
    { a == a } -> std::convertible_to<bool>;
    { b == b } -> std::convertible_to<bool>;
  }
bool operator==(const pair<A, B>& x, const pair<A, B>& y) {
  return x.first == y.first && x.second == y.second;
}

// Pairs order by first, then by second when the firsts are equal.
template <typename A, typename B>
struct less<pair<A, B> > {
  bool operator()(const pair<A, B>& x, const pair<A, B>& y) const {
    if (less<A>()(x.first, y.first)) return true;
    if (less<A>()(y.first, x.first)) return false;
    return less<B>()(x.second, y.second);
  }
};

}  // namespace Common

#endif  // QMVLK_COMMON_PAIR_H_
