// vector: an indexed sequence kept as a map from index (0 to n-1) to
// element, so elements never move and references to them stay valid while
// other elements come and go. Erasing or inserting renumbers the elements
// that follow. The iterator is an (index, map) pair that clamps at both
// ends: it never goes below begin() or past end().

#ifndef QMVLK_COMMON_VECTOR_H_
#define QMVLK_COMMON_VECTOR_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "common/map.h"
#include "common/pair.h"

namespace Common {

template <typename T, typename Ref, typename Ptr, typename MapT>
class VectorIterator {
 public:
  typedef std::forward_iterator_tag iterator_category;
  typedef T value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Ptr pointer;
  typedef Ref reference;

  VectorIterator() : m_index(0), m_map(nullptr) {}
  VectorIterator(unsigned int index, MapT* map) : m_index(index), m_map(map) {}
  template <typename R, typename P, typename M>
    requires std::is_convertible_v<R, Ref>
  VectorIterator(const VectorIterator<T, R, P, M>& other)
      : m_index(other.index()), m_map(other.owner()) {}

  // The element at the index; the index must be below size().
  Ref operator*() const { return m_map->find(m_index)->second; }
  Ptr operator->() const { return &m_map->find(m_index)->second; }

  // Advances only while below size(): end() stays end().
  VectorIterator& operator++() {
    if (m_index < m_map->size()) ++m_index;
    return *this;
  }
  VectorIterator operator++(int) {
    VectorIterator before(*this);
    ++*this;
    return before;
  }

  // index + offset, clamped to 0 .. size().
  VectorIterator operator+(std::int64_t offset) const {
    const std::int64_t size = static_cast<std::int64_t>(m_map->size());
    std::int64_t target = static_cast<std::int64_t>(m_index) + offset;
    if (target < 0) target = 0;
    if (target > size) target = size;
    return VectorIterator(static_cast<unsigned int>(target), m_map);
  }

  template <typename R, typename P, typename M>
  bool operator==(const VectorIterator<T, R, P, M>& other) const {
    return m_index == other.index() && m_map == other.owner();
  }

  unsigned int index() const { return m_index; }
  MapT* owner() const { return m_map; }

 private:
  unsigned int m_index;
  MapT* m_map;
};

template <typename T>
class vector {
 public:
  typedef T value_type;
  typedef map<unsigned int, T> Map;
  typedef VectorIterator<T, T&, T*, Map> iterator;
  typedef VectorIterator<T, const T&, const T*, const Map> const_iterator;

  vector() = default;
  vector(const vector&) = default;
  vector& operator=(const vector&) = default;
  virtual ~vector() = default;

  size_t size() const { return m_map.size(); }
  bool empty() const { return m_map.empty(); }

  iterator begin() { return iterator(0, &m_map); }
  iterator end() { return iterator(Count(), &m_map); }
  const_iterator begin() const { return const_iterator(0, &m_map); }
  const_iterator end() const { return const_iterator(Count(), &m_map); }

  // The element at index, which must be below size().
  T& operator[](unsigned int index) {
    assert(index < m_map.size());
    return m_map[index];
  }
  const T& operator[](unsigned int index) const {
    assert(index < m_map.size());
    return m_map.find(index)->second;
  }

  // Appends; the new key is the element count, so the walk of the map's
  // insert reaches the end and the cache then holds the new element.
  void push_back(const T& value) {
    m_map.insert(typename Map::value_type(Count(), value));
  }

  // Takes out the element at position and renumbers those after it;
  // returns the iterator at the same index, now the following element.
  // At or past the end nothing changes and end() is returned.
  iterator erase(iterator position) {
    const unsigned int index = position.index();
    if (index >= m_map.size()) return end();
    typedef typename Map::Links Links;
    Links* sentinel = m_map.m_list.Sentinel();
    Links* found = m_map.Find(index);
    for (Links* n = found->next; n != sentinel; n = n->next) --NodeOf(n)->value.first;
    m_map.m_cacheValid = false;
    Map::List::Unlink(found);
    delete NodeOf(found);
    return iterator(index, &m_map);
  }

  // Inserts value before position, renumbering the elements from there;
  // at end() it appends. Returns the iterator of the new element.
  iterator insert(iterator position, const T& value) {
    const unsigned int index = position.index();
    if (index < m_map.size()) {
      typedef typename Map::Links Links;
      Links* sentinel = m_map.m_list.Sentinel();
      for (Links* n = sentinel->next; n != sentinel; n = n->next) {
        if (NodeOf(n)->value.first >= index) ++NodeOf(n)->value.first;
      }
      m_map.m_cacheValid = false;
    }
    m_map[index] = value;
    return iterator(index, &m_map);
  }

  void clear() { m_map.clear(); }

  // Shrinking erases the element at index n until n remain; growing
  // appends copies of fill.
  void resize(size_t n, const T& fill = T()) {
    size_t count = size();
    while (count > n) {
      erase(iterator(static_cast<unsigned int>(n), &m_map));
      --count;
    }
    while (count < n) {
      push_back(fill);
      ++count;
    }
  }

  // Replaces the content with copies of [first, last).
  template <typename InputIt>
  void assign(InputIt first, InputIt last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }

 private:
  unsigned int Count() const { return static_cast<unsigned int>(m_map.size()); }

  Map m_map;
};

}  // namespace Common

#endif  // QMVLK_COMMON_VECTOR_H_
