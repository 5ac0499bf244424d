// shared_ptr: the reference-counted pointer that holds devices,
// capabilities, operations, creators, output streams and mutexes.
//
// Every shared pointer owns a count cell, a null one too, so copies of a
// null pointer share one cell like any other. There is no weak form. The
// count is atomic, so threads may copy and release pointers that share a
// cell at once (the device tree's mutex, a device a poller thread holds);
// one pointer object itself is still not written from two threads at once.
//
// VLKCOMMON::shared_ptr is a twin with the same layout and rules, used by
// the product-common services (controller locks, report properties).

#ifndef QMVLK_COMMON_SHARED_PTR_H_
#define QMVLK_COMMON_SHARED_PTR_H_

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Common {

// A shared pointer's count cell.
typedef std::atomic<unsigned int> SharedCount;
static_assert(SharedCount::is_always_lock_free,
              "counts change in signal handlers too");

template <typename T>
class shared_ptr {
 public:
  typedef T element_type;

  // A null pointer with a count cell of its own.
  shared_ptr() : m_ptr(nullptr), m_count(new SharedCount(1)) {}

  // Takes ownership of p (which may be null).
  explicit shared_ptr(T* p) : m_ptr(p), m_count(NewCell(p)) {}

  shared_ptr(const shared_ptr& other)
      : m_ptr(other.m_ptr), m_count(other.m_count) {
    ++*m_count;
  }

  // A pointer to a derived class shares its cell with the base form.
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  shared_ptr(const shared_ptr<U>& other)
      : m_ptr(other.m_ptr), m_count(other.m_count) {
    ++*m_count;
  }

  ~shared_ptr() { Release(); }

  shared_ptr& operator=(const shared_ptr& other) {
    Assign(other.m_ptr, other.m_count);
    return *this;
  }

  template <typename U>
    requires std::is_convertible_v<U*, T*>
  shared_ptr& operator=(const shared_ptr<U>& other) {
    Assign(other.m_ptr, other.m_count);
    return *this;
  }

  // Drops this pointer's share. Other owners keep the object and the old
  // cell; this pointer becomes null with a fresh cell. The last owner
  // deletes the object and keeps its cell, set back to 1.
  void reset() {
    if (m_ptr == nullptr) return;
    if (--*m_count != 0) {
      m_count = new SharedCount(1);
    } else {
      delete m_ptr;
      *m_count = 1;
    }
    m_ptr = nullptr;
  }

  // Exchanges the objects of two pointers; both counts stay right and
  // nothing is deleted.
  void swap(shared_ptr& other) {
    shared_ptr temp(*this);
    *this = other;
    other = temp;
  }

  T* get() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  bool operator!() const { return m_ptr == nullptr; }

  // The number of pointers that share this pointer's cell.
  unsigned int use_count() const { return m_count->load(); }

  // A pointer to p that counts in count, a cell that the caller allocated
  // with new and that may start at 0; this pointer adds one. The last
  // owner deletes p and the cell as usual. For an object that hands out
  // handles on itself without owning one (the module root).
  static shared_ptr ShareCell(T* p, SharedCount* count) {
    return shared_ptr(p, count);
  }

  // The cell this pointer counts in: an object that remembers the cell of
  // the handle owning it makes further owners from it with ShareCell,
  // without a search for that handle. Valid while the object lives.
  SharedCount* cell() const { return m_count; }

 private:
  template <typename U>
  friend class shared_ptr;
  template <typename To, typename From>
  friend shared_ptr<To> dynamic_pointer_cast(const shared_ptr<From>& from);

  shared_ptr(T* p, SharedCount* count) : m_ptr(p), m_count(count) {
    ++*m_count;
  }

  // Allocates the cell for a newly adopted object; if that fails the object
  // is deleted, so adopting never leaks.
  static SharedCount* NewCell(T* p) {
    try {
      return new SharedCount(1);
    } catch (...) {
      delete p;
      throw;
    }
  }

  void Assign(T* p, SharedCount* count) {
    if (count == m_count) return;
    ++*count;  // before the release, in case this pointer owns the other
    Release();
    m_ptr = p;
    m_count = count;
  }

  void Release() {
    if (--*m_count != 0) return;
    DestroyLast(m_ptr, m_count);
  }

  // Kept out of line: the compiler cannot follow the count across the
  // owners of one cell, and would otherwise see each later use of a shared
  // cell as a use after this free.
  [[gnu::noinline]] static void DestroyLast(T* p, SharedCount* count) {
    delete p;
    delete count;
  }

  T* m_ptr;
  SharedCount* m_count;
};

template <typename T, typename U>
bool operator==(const shared_ptr<T>& a, const shared_ptr<U>& b) {
  return a.get() == b.get();
}

template <typename T>
bool operator==(const shared_ptr<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}

// A shared pointer to the same object seen as To, sharing the cell; a null
// pointer (with a cell of its own) when the object is not a To.
template <typename To, typename From>
shared_ptr<To> dynamic_pointer_cast(const shared_ptr<From>& from) {
  To* p = dynamic_cast<To*>(from.m_ptr);
  if (p == nullptr) return shared_ptr<To>();
  return shared_ptr<To>(p, from.m_count);
}

}  // namespace Common

namespace VLKCOMMON {

template <typename T>
class shared_ptr : public Common::shared_ptr<T> {
 public:
  using Common::shared_ptr<T>::shared_ptr;
  shared_ptr() = default;
  shared_ptr(const Common::shared_ptr<T>& other)
      : Common::shared_ptr<T>(other) {}
};

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_SHARED_PTR_H_
