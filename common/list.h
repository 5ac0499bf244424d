// list: the doubly linked list of the foundation library, and ListIterator,
// the node iterator shared with map.
//
// The list is circular through a sentinel node that is created on first
// use, so a list that is never used allocates nothing. The sentinel holds a
// default-constructed T, so T must be default-constructible. There is no
// stored size: size() walks the nodes. Nodes never move, so references to
// elements stay valid until their own node is erased.
//
// Not thread-safe; even reads may create the sentinel.

#ifndef QMVLK_COMMON_LIST_H_
#define QMVLK_COMMON_LIST_H_

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Common {

template <typename T>
struct ListNode {
  ListNode* next;
  ListNode* prev;
  T value;
};

template <typename K, typename V, typename Less>
class map;
template <typename T>
class vector;

template <typename T, typename Ref, typename Ptr>
class ListIterator {
 public:
  typedef std::bidirectional_iterator_tag iterator_category;
  typedef T value_type;
  typedef std::ptrdiff_t difference_type;
  typedef Ptr pointer;
  typedef Ref reference;
  typedef ListNode<T> Node;

  ListIterator() : m_node(nullptr) {}
  explicit ListIterator(Node* node) : m_node(node) {}
  // An iterator converts to its read-only form.
  template <typename R, typename P>
    requires std::is_convertible_v<R, Ref>
  ListIterator(const ListIterator<T, R, P>& other) : m_node(other.node()) {}

  Ref operator*() const { return m_node->value; }
  Ptr operator->() const { return &m_node->value; }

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
  bool operator==(const ListIterator<T, R, P>& other) const {
    return m_node == other.node();
  }

  Node* node() const { return m_node; }

 private:
  Node* m_node;
};

template <typename T>
class list {
 public:
  typedef T value_type;
  typedef ListNode<T> Node;
  typedef ListIterator<T, T&, T*> iterator;
  typedef ListIterator<T, const T&, const T*> const_iterator;

  list() : m_head(nullptr), m_initialised(false) {}

  list(const list& other) : m_head(nullptr), m_initialised(false) {
    init();
    try {
      AppendAll(other);
    } catch (...) {
      Destroy();
      throw;
    }
  }

  list& operator=(const list& other) {
    if (this == &other) return *this;
    clear();
    init();
    AppendAll(other);
    return *this;
  }

  // Takes the other's nodes (they stay where they are, so iterators and
  // references into them stay valid); the other is left empty.
  list(list&& other) noexcept : m_head(other.m_head), m_initialised(other.m_initialised) {
    other.m_head = nullptr;
    other.m_initialised = false;
  }

  list& operator=(list&& other) noexcept {
    if (this == &other) return *this;
    Destroy();
    m_head = other.m_head;
    m_initialised = other.m_initialised;
    other.m_head = nullptr;
    other.m_initialised = false;
    return *this;
  }

  ~list() { Destroy(); }

  iterator begin() {
    init();
    return iterator(m_head->next);
  }
  iterator end() {
    init();
    return iterator(m_head);
  }
  const_iterator begin() const {
    init();
    return const_iterator(m_head->next);
  }
  const_iterator end() const {
    init();
    return const_iterator(m_head);
  }

  // The number of nodes, counted; 0 for a list never used.
  size_t size() const {
    if (!m_initialised) return 0;
    size_t count = 0;
    for (Node* n = m_head->next; n != m_head; n = n->next) ++count;
    return count;
  }
  bool empty() const { return !m_initialised || m_head->next == m_head; }

  void push_back(const T& value) { insert(end(), value); }
  void push_back(T&& value) { insert(end(), std::move(value)); }

  // Inserts a copy of value before position; returns the new node.
  iterator insert(iterator position, const T& value) { return Link(position, new Node{nullptr, nullptr, value}); }
  // Inserts value, moved in, before position.
  iterator insert(iterator position, T&& value) {
    return Link(position, new Node{nullptr, nullptr, std::move(value)});
  }

  // Deletes the node at position; returns the node that followed it.
  iterator erase(iterator position) {
    init();
    Node* node = position.node();
    Node* next = node->next;
    Unlink(node);
    delete node;
    return iterator(next);
  }

  // Deletes every node; the sentinel stays.
  void clear() {
    if (!m_initialised) return;
    Node* n = m_head->next;
    while (n != m_head) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_head->next = m_head;
    m_head->prev = m_head;
  }

 private:
  template <typename K, typename V, typename Less>
  friend class map;
  template <typename U>
  friend class vector;

  // Creates the sentinel, linked to itself both ways.
  void init() const {
    if (m_initialised) return;
    Node* sentinel = new Node{nullptr, nullptr, T()};
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
    m_head = sentinel;
    m_initialised = true;
  }

  Node* Sentinel() const {
    init();
    return m_head;
  }

  // Links node in before position; returns it.
  iterator Link(iterator position, Node* node) {
    init();
    Node* next = position.node();
    node->next = next;
    node->prev = next->prev;
    next->prev->next = node;
    next->prev = node;
    return iterator(node);
  }

  static void Unlink(Node* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
  }

  void AppendAll(const list& other) {
    for (const_iterator it = other.begin(); it != other.end(); ++it) {
      push_back(*it);
    }
  }

  void Destroy() {
    if (!m_initialised) return;
    clear();
    delete m_head;
    m_head = nullptr;
    m_initialised = false;
  }

  mutable Node* m_head;
  mutable bool m_initialised;
};

}  // namespace Common

#endif  // QMVLK_COMMON_LIST_H_
