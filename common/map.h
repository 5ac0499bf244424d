// map: the ordered map of the foundation library.
//
// The entries are a list of pairs sorted by Less and searched linearly for
// an equal key; inserting an existing key replaces its value. The map is
// made for the small collections of this system (attribute sets, parameter
// lists), where a plain list beats a tree. A one-entry cache remembers one
// key and its answer, so that the frequent patterns are cheap: reading a key
// right after inserting it, and asking again for a key just erased. It
// holds the key last inserted as new, the key last erased (answer: absent)
// or the key last looked up through lookup(); find(), insert_absent() and
// the erase of an entry by its position never write it.
//
// Entry nodes never move, so references to values stay valid until their
// own entry is erased. Not thread-safe; even reads may write.

#ifndef QMVLK_COMMON_MAP_H_
#define QMVLK_COMMON_MAP_H_

#include <concepts>
#include <cstddef>
#include <utility>

#include "common/convertible.h"
#include "common/less.h"
#include "common/list.h"
#include "common/pair.h"

namespace Common {

template <typename T>
class vector;

template <typename K, typename V, typename Less = Common::less<K> >
class map : public Convertible {
 public:
  typedef K key_type;
  typedef V mapped_type;
  typedef pair<K, V> value_type;
  typedef list<value_type> List;
  typedef typename List::Node Node;
  typedef typename List::Links Links;
  typedef typename List::iterator iterator;
  typedef typename List::const_iterator const_iterator;

  map() : m_list(), m_cacheValid(false), m_cacheKey(), m_cacheNode(nullptr) {}

  map(const map& other)
      : Convertible(other),
        m_list(other.m_list),
        m_cacheValid(false),
        m_cacheKey(),
        m_cacheNode(nullptr) {}

  map& operator=(const map& other) {
    if (this == &other) return *this;
    m_cacheValid = false;
    m_list = other.m_list;
    return *this;
  }

  // Takes the other's entries (the nodes stay where they are); the other is
  // left empty.
  map(map&& other) noexcept
      : Convertible(other),
        m_list(static_cast<List&&>(other.m_list)),
        m_cacheValid(false),
        m_cacheKey(),
        m_cacheNode(nullptr) {
    other.m_cacheValid = false;
  }

  map& operator=(map&& other) noexcept {
    if (this == &other) return *this;
    m_cacheValid = false;
    other.m_cacheValid = false;
    m_list = static_cast<List&&>(other.m_list);
    return *this;
  }

  ~map() override = default;

  iterator begin() { return m_list.begin(); }
  iterator end() { return m_list.end(); }
  const_iterator begin() const { return m_list.begin(); }
  const_iterator end() const { return m_list.end(); }

  // The number of entries, counted.
  size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }

  // The entry with key, or end(). Never writes the cache.
  iterator find(const K& key) { return iterator(Find(key)); }
  const_iterator find(const K& key) const { return const_iterator(Find(key)); }

  // The same answer as find(); when it had to walk, it remembers the answer
  // (the entry, or absent) for the next search of the same key.
  iterator lookup(const K& key) { return iterator(Lookup(key)); }
  const_iterator lookup(const K& key) const {
    return const_iterator(Lookup(key));
  }

  // Replaces the value of an existing key (false) or inserts a new entry in
  // key order (true).
  pair<iterator, bool> insert(const value_type& entry) {
    Links* found = Find(entry.first);
    if (found != m_list.Sentinel()) {
      NodeOf(found)->value.second = entry.second;
      return pair<iterator, bool>(iterator(found), false);
    }
    return pair<iterator, bool>(iterator(InsertNew(entry)), true);
  }

  // Inserts entry in key order; the caller knows its key is absent (an
  // index of its own says so), so no search for an equal key is made. The
  // cache is forgotten rather than given the key: such a caller finds its
  // entries through its index, and a copy of every key would cost it an
  // allocation per entry.
  iterator insert_absent(const value_type& entry) { return iterator(InsertAbsent(m_list.Sentinel(), entry)); }
  iterator insert_absent(value_type&& entry) { return iterator(InsertAbsent(m_list.Sentinel(), std::move(entry))); }
  // The same, looking for the place after hint (an entry of this map, or
  // end()) when hint's key is less than the entry's: entries written in
  // runs of rising keys each find their place in a step or two.
  iterator insert_absent(iterator hint, value_type&& entry) {
    return iterator(InsertAbsent(hint.node(), std::move(entry)));
  }

  // The value of key; an absent key is first inserted with a default value.
  V& operator[](const K& key) {
    Links* found = Find(key);
    if (found != m_list.Sentinel()) return NodeOf(found)->value.second;
    return NodeOf(InsertNew(value_type(key, V())))->value.second;
  }

  // Takes the entry with key out, if present.
  void erase(const K& key) {
    Links* found = Find(key);
    Links* sentinel = m_list.Sentinel();
    if (found == sentinel) return;
    Remember(key, sentinel);
    List::Unlink(found);
    delete NodeOf(found);
  }

  // Takes the entry at position out; the caller found it itself (through
  // an index of its own), so no search is made.
  void erase(iterator position) {
    Links* node = position.node();
    if (m_cacheNode == node) m_cacheValid = false;
    List::Unlink(node);
    delete NodeOf(node);
  }

  void clear() {
    m_cacheValid = false;
    m_list.clear();
  }

 private:
  template <typename T>
  friend class vector;

  static bool KeysEqual(const K& a, const K& b) {
    if constexpr (requires { { a == b } -> std::convertible_to<bool>; }) {
      return a == b;
    } else {
      return !Less()(a, b) && !Less()(b, a);
    }
  }

  // The node holding key, or the sentinel: the cache when it holds key,
  // else a walk from the front that stops only at an equal key.
  Links* Find(const K& key) const {
    Links* sentinel = m_list.Sentinel();
    if (m_cacheValid && KeysEqual(m_cacheKey, key)) return m_cacheNode;
    Links* n = sentinel->next;
    while (n != sentinel && !KeysEqual(NodeOf(n)->value.first, key)) n = n->next;
    return n;
  }

  Links* Lookup(const K& key) const {
    if (m_cacheValid && KeysEqual(m_cacheKey, key)) return m_cacheNode;
    Links* found = Find(key);
    Remember(key, found);
    return found;
  }

  void Remember(const K& key, Links* node) const {
    // Invalid while the key is copied, so a failed copy never leaves the
    // cache pairing a key with a node that does not hold it.
    m_cacheValid = false;
    m_cacheKey = key;
    m_cacheNode = node;
    m_cacheValid = true;
  }

  // Links a copy of entry (whose key is absent) before the first entry not
  // less than its key; the cache is forgotten. A key beyond the last entry
  // (sets are often filled in key order) goes to the end without a walk.
  template <typename Entry>
  Links* InsertAbsent(Links* hint, Entry&& entry) {
    Links* sentinel = m_list.Sentinel();
    Links* next = sentinel->next;
    if (next != sentinel && Less()(NodeOf(sentinel->prev)->value.first, entry.first)) {
      next = sentinel;
    } else if (hint != sentinel && Less()(NodeOf(hint)->value.first, entry.first)) {
      next = hint->next;
    }
    while (next != sentinel && Less()(NodeOf(next)->value.first, entry.first)) {
      next = next->next;
    }
    m_cacheValid = false;
    return m_list.insert(iterator(next), std::forward<Entry>(entry)).node();
  }

  // The same, remembering the new entry.
  template <typename Entry>
  Links* InsertNew(Entry&& entry) {
    Links* node = InsertAbsent(m_list.Sentinel(), std::forward<Entry>(entry));
    Remember(NodeOf(node)->value.first, node);
    return node;
  }

  List m_list;
  mutable bool m_cacheValid;
  mutable K m_cacheKey;
  mutable Links* m_cacheNode;
};

}  // namespace Common

#endif  // QMVLK_COMMON_MAP_H_
