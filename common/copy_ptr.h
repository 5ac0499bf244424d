// copy_ptr: the deep-copying owner of a controller structure buffer inside
// command and drive-map objects.
//
// The buffer is one of three kinds and is freed in the form that allocated
// it: a single T, an array of count T, or a plain byte array whose size was
// fixed at run time (used when a transfer needs more room than the
// structure). Copies never share buffers. Every buffer starts zero-filled.

#ifndef QMVLK_COMMON_COPY_PTR_H_
#define QMVLK_COMMON_COPY_PTR_H_

#include <cstring>
#include <type_traits>

namespace Common {

template <typename T>
class copy_ptr {
  static_assert(std::is_trivially_copyable_v<T>,
                "copy_ptr holds byte-copyable controller structures");

 public:
  // One zero-filled T.
  copy_ptr() : copy_ptr(1u) {}

  // count zero-filled T: one structure for 0 or 1, an array above 1.
  explicit copy_ptr(unsigned int count)
      : m_ptr(nullptr),
        m_count(count),
        m_isByteArray(false),
        m_size(count * static_cast<unsigned int>(sizeof(T))) {
    m_ptr = Allocate(m_count, m_isByteArray, m_size);
  }

  // One T holding a copy of value.
  static copy_ptr CopyOf(const T& value) {
    copy_ptr result(1u);
    std::memcpy(static_cast<void*>(result.m_ptr), &value, sizeof(T));
    return result;
  }

  // A zero-filled byte array of size bytes.
  static copy_ptr ByteArray(unsigned int size) {
    return copy_ptr(size, ByteArrayTag());
  }

  copy_ptr(const copy_ptr& other)
      : m_ptr(nullptr),
        m_count(other.m_count),
        m_isByteArray(other.m_isByteArray),
        m_size(other.m_size) {
    m_ptr = Duplicate(other);
  }

  copy_ptr& operator=(const copy_ptr& other) {
    if (this == &other) return *this;
    // The new buffer is built first, so a failed allocation leaves this
    // holder as it was.
    T* fresh = Duplicate(other);
    Free();
    m_ptr = fresh;
    m_count = other.m_count;
    m_isByteArray = other.m_isByteArray;
    m_size = other.m_size;
    return *this;
  }

  ~copy_ptr() { Free(); }

  // A new buffer of its kind holding size() bytes of data (at least that long; null, which would crash, copies
  // nothing). The old buffer is freed after the copy, so data may point into it: the holder holds what the copy
  // alone gives, and an old buffer no caller released is not left behind.
  void Assign(const void* data) {
    T* fresh = Allocate(m_count, m_isByteArray, m_size);
    if (fresh != nullptr && data != nullptr && m_size != 0) {
      std::memcpy(static_cast<void*>(fresh), data, m_size);
    }
    Free();
    m_ptr = fresh;
  }

  // Gives the holder a zero-filled byte array of size bytes in place of its
  // buffer: what assigning ByteArray(size) does, without building the
  // buffer twice.
  void ResetToByteArray(unsigned int size) {
    T* fresh = Allocate(1, true, size);
    Free();
    m_ptr = fresh;
    m_count = 1;
    m_isByteArray = true;
    m_size = size;
  }

  // Exchanges the two holders' buffers with their kinds, counts and sizes;
  // nothing is allocated or copied, so a caller can take a command's buffer
  // over instead of duplicating it.
  void swap(copy_ptr& other) noexcept {
    T* const ptr = m_ptr;
    const unsigned int count = m_count;
    const bool isByteArray = m_isByteArray;
    const unsigned int size = m_size;
    m_ptr = other.m_ptr;
    m_count = other.m_count;
    m_isByteArray = other.m_isByteArray;
    m_size = other.m_size;
    other.m_ptr = ptr;
    other.m_count = count;
    other.m_isByteArray = isByteArray;
    other.m_size = size;
  }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  T& operator[](unsigned int index) const { return m_ptr[index]; }
  unsigned char* bytes() const {
    return reinterpret_cast<unsigned char*>(m_ptr);
  }

  unsigned int count() const { return m_count; }
  unsigned int size() const { return m_size; }
  bool isByteArray() const { return m_isByteArray; }

 private:
  struct ByteArrayTag {};

  copy_ptr(unsigned int size, ByteArrayTag)
      : m_ptr(nullptr), m_count(1), m_isByteArray(true), m_size(size) {
    m_ptr = Allocate(m_count, m_isByteArray, m_size);
  }

  // A zero-filled buffer of the given kind, large enough for size bytes.
  static T* Allocate(unsigned int count, bool isByteArray, unsigned int size) {
    if (isByteArray) {
      return reinterpret_cast<T*>(new unsigned char[size]());
    }
    if (count <= 1) return new T();
    return new T[count]();
  }

  // A copy of other's buffer in a buffer of the same kind; null for null.
  // A byte array is not zero-filled first: the copy writes all of it.
  static T* Duplicate(const copy_ptr& other) {
    if (other.m_ptr == nullptr) return nullptr;
    T* fresh = other.m_isByteArray ? reinterpret_cast<T*>(new unsigned char[other.m_size])
                                   : Allocate(other.m_count, other.m_isByteArray, other.m_size);
    if (fresh != nullptr && other.m_size != 0) {
      std::memcpy(static_cast<void*>(fresh), other.m_ptr, other.m_size);
    }
    return fresh;
  }

  void Free() {
    if (m_ptr == nullptr) return;
    if (m_isByteArray) {
      delete[] reinterpret_cast<unsigned char*>(m_ptr);
    } else if (m_count > 1) {
      delete[] m_ptr;
    } else {
      delete m_ptr;
    }
    m_ptr = nullptr;
  }

  T* m_ptr;
  unsigned int m_count;
  bool m_isByteArray;
  unsigned int m_size;
};

}  // namespace Common

#endif  // QMVLK_COMMON_COPY_PTR_H_
