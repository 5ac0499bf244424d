// list: the doubly linked list of the foundation library, and ListIterator,
// the node iterator shared with map.
//
// The list is circular through a sentinel that lives inside the list object
// itself and holds only the two links, no T: an empty list allocates
// nothing, and each element costs one allocation, its own node. There is no
// stored size: size() walks the nodes. Nodes never move, so references to
// elements stay valid until their own node is erased; moving a list hands
// its nodes over (end() is then the new owner's).
//
// Not thread-safe.

#ifndef QMVLK_COMMON_LIST_H_
#define QMVLK_COMMON_LIST_H_

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Common {

template <typename T>
struct ListNode;

// The links of a node; the sentinel of a list is links alone. Links are
// only ever read and written as links, never through a node, so the
// sentinel (which is no node) is never touched as one.
template <typename T>
struct ListLinks {
  ListLinks* next;
  ListLinks* prev;
};

template <typename T>
struct ListNode : ListLinks<T> {
  T value;
};

// The node whose links these are; never the sentinel.
template <typename T>
inline ListNode<T>* NodeOf(ListLinks<T>* links) {
  return static_cast<ListNode<T>*>(links);
}

template <typename K, typename V, typename Less>
class map;
template <typename T>
class vector;

// What an iterator yields of a node's value: the whole value, as a list's
// iterator does, or a part of it (set's iterator yields a pair's first).
struct WholeValue {
  template <typename V>
  static V& Of(V& value) {
    return value;
  }
};

// Walks the nodes of a list, or of the list a map or set keeps; Stored is
// the value a node holds and Select what of it the iterator yields as T.
template <typename T, typename Ref, typename Ptr, typename Stored = T, typename Select = WholeValue>
class ListIterator {
 public:
  typedef std::bidirectional_iterator_tag iterator_category;
  typedef T value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Ptr pointer;
  typedef Ref reference;
  typedef ListLinks<Stored> Links;

  ListIterator() : m_node(nullptr) {}
  explicit ListIterator(Links* node) : m_node(node) {}
  // An iterator converts to its read-only form.
  template <typename R, typename P>
    requires std::is_convertible_v<R, Ref>
  ListIterator(const ListIterator<T, R, P, Stored, Select>& other) : m_node(other.node()) {}

  Ref operator*() const { return Select::Of(NodeOf(m_node)->value); }
  Ptr operator->() const { return &Select::Of(NodeOf(m_node)->value); }

  ListIterator& operator++() {
    m_node = m_node->next;
    return *this;
  }
  ListIterator operator++(int) {
    ListIterator before(*this);
    m_node = m_node->next;
    return before;
  }
  ListIterator& operator--() {
    m_node = m_node->prev;
    return *this;
  }
  ListIterator operator--(int) {
    ListIterator before(*this);
    m_node = m_node->prev;
    return before;
  }

  template <typename R, typename P>
  bool operator==(const ListIterator<T, R, P, Stored, Select>& other) const {
    return m_node == other.node();
  }

  Links* node() const { return m_node; }

 private:
  Links* m_node;
};

template <typename T>
class list {
 public:
  typedef T value_type;
  typedef ListNode<T> Node;
  typedef ListLinks<T> Links;
  typedef ListIterator<T, T&, T*> iterator;
  typedef ListIterator<T, const T&, const T*> const_iterator;

  list() { Reset(); }

  list(const list& other) {
    Reset();
    try {
      AppendAll(other);
    } catch (...) {
      clear();
      throw;
    }
  }

  list& operator=(const list& other) {
    if (this == &other) return *this;
    clear();
    AppendAll(other);
    return *this;
  }

  // Takes the other's nodes (they stay where they are, so iterators and
  // references to elements stay valid); the other is left empty.
  list(list&& other) noexcept { Adopt(other); }

  list& operator=(list&& other) noexcept {
    if (this == &other) return *this;
    clear();
    Adopt(other);
    return *this;
  }

  ~list() { clear(); }

  iterator begin() { return iterator(m_head.next); }
  iterator end() { return iterator(Sentinel()); }
  const_iterator begin() const { return const_iterator(m_head.next); }
  const_iterator end() const { return const_iterator(Sentinel()); }

  // The number of nodes, counted.
  size_t size() const {
    size_t count = 0;
    for (const Links* n = m_head.next; n != Sentinel(); n = n->next) ++count;
    return count;
  }
  bool empty() const { return m_head.next == Sentinel(); }

  void push_back(const T& value) { insert(end(), value); }
  void push_back(T&& value) { insert(end(), std::move(value)); }

  // Inserts a copy of value before position; returns the new node.
  iterator insert(iterator position, const T& value) { return Link(position, new Node{{nullptr, nullptr}, value}); }
  // Inserts value, moved in, before position.
  iterator insert(iterator position, T&& value) {
    return Link(position, new Node{{nullptr, nullptr}, std::move(value)});
  }

  // Deletes the node at position; returns the node that followed it.
  iterator erase(iterator position) {
    Links* node = position.node();
    Links* next = node->next;
    Unlink(node);
    delete NodeOf(node);
    return iterator(next);
  }

  // Deletes every node.
  void clear() {
    Links* sentinel = Sentinel();
    Links* n = m_head.next;
    while (n != sentinel) {
      Links* next = n->next;
      delete NodeOf(n);
      n = next;
    }
    Reset();
  }

 private:
  template <typename K, typename V, typename Less>
  friend class map;
  template <typename U>
  friend class vector;

  // The sentinel: links alone (the end iterator is never dereferenced).
  Links* Sentinel() const { return const_cast<Links*>(&m_head); }

  // Links the sentinel to itself both ways: no elements. This is the list's
  // `init` (`Common::list::init`); the sentinel lives in the object, so a
  // list is initialised from its construction on and the `m_initialised`
  // flag of a lazily made sentinel is always true here.
  void Reset() {
    m_head.next = Sentinel();
    m_head.prev = Sentinel();
  }

  // Takes other's nodes, whose ends are re-linked to this sentinel; other
  // is left empty. This list holds no nodes.
  void Adopt(list& other) {
    if (other.empty()) {
      Reset();
      return;
    }
    m_head = other.m_head;
    m_head.next->prev = Sentinel();
    m_head.prev->next = Sentinel();
    other.Reset();
  }

  // Links node in before position; returns it.
  iterator Link(iterator position, Links* node) {
    Links* next = position.node();
    node->next = next;
    node->prev = next->prev;
    next->prev->next = node;
    next->prev = node;
    return iterator(node);
  }

  static void Unlink(Links* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
  }

  void AppendAll(const list& other) {
    for (const_iterator it = other.begin(); it != other.end(); ++it) {
      push_back(*it);
    }
  }

  Links m_head;
};

}  // namespace Common

#endif  // QMVLK_COMMON_LIST_H_
