// set: a set of unique values in Less order, kept as the keys of a map
// whose mapped chars are all 0; SetIterator, a list iterator over the
// map's nodes, yields those keys.

#ifndef QMVLK_COMMON_SET_H_
#define QMVLK_COMMON_SET_H_

#include <cstddef>

#include "common/less.h"
#include "common/list.h"
#include "common/map.h"
#include "common/pair.h"

namespace Common {

// What a set's iterator yields of a map node: its key.
struct KeyOfNode {
  template <typename V>
  static auto& Of(V& value) {
    return value.first;
  }
};

// Walks the keys of the map a set keeps.
template <typename T, typename Ref, typename Ptr>
using SetIterator = ListIterator<T, Ref, Ptr, pair<T, char>, KeyOfNode>;

template <typename T, typename Less = Common::less<T> >
class set {
 public:
  typedef T value_type;
  typedef map<T, char, Less> Map;
  typedef SetIterator<T, T&, T*> iterator;
  typedef SetIterator<T, const T&, const T*> const_iterator;

  set() = default;
  set(const set&) = default;
  set& operator=(const set&) = default;
  virtual ~set() = default;

  iterator begin() { return iterator(m_map.begin().node()); }
  iterator end() { return iterator(m_map.end().node()); }
  const_iterator begin() const { return const_iterator(m_map.begin().node()); }
  const_iterator end() const { return const_iterator(m_map.end().node()); }

  size_t size() const { return m_map.size(); }
  bool empty() const { return m_map.empty(); }

  // Inserts value; false (and the set unchanged) when it was present.
  pair<iterator, bool> insert(const T& value) {
    // The mapped char of a present value is already 0, so the map's
    // replace leaves the set as it was.
    pair<typename Map::iterator, bool> r =
        m_map.insert(typename Map::value_type(value, 0));
    return pair<iterator, bool>(iterator(r.first.node()), r.second);
  }

  iterator find(const T& value) { return iterator(m_map.find(value).node()); }
  const_iterator find(const T& value) const {
    return const_iterator(m_map.find(value).node());
  }

  void erase(const T& value) { m_map.erase(value); }
  void clear() { m_map.clear(); }

 private:
  Map m_map;
};

}  // namespace Common

#endif  // QMVLK_COMMON_SET_H_
