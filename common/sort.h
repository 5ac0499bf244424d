// sort: sorts a range of a list in place by exchanging element values; the
// nodes stay where they are. A bubble sort: comp(a, b) false exchanges the
// neighbours a and b, so with a strict comp ("a < b") equal neighbours are
// exchanged on every pass, an order that callers may see.

#ifndef QMVLK_COMMON_SORT_H_
#define QMVLK_COMMON_SORT_H_

#include <cstddef>
#include <utility>

namespace Common {

template <typename Iterator, typename Compare>
void sort(Iterator first, Iterator last, Compare comp) {
  size_t n = 0;
  for (Iterator it = first; it != last; ++it) ++n;
  if (n < 2) return;
  while (n > 1) {
    Iterator a = first;
    Iterator b = first;
    ++b;
    for (size_t pair = 0; pair + 1 < n; ++pair, ++a, ++b) {
      if (!comp(*a, *b)) {
        using std::swap;
        swap(*a, *b);
      }
    }
    --n;
  }
}

}  // namespace Common

#endif  // QMVLK_COMMON_SORT_H_
