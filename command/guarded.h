// Guarded: a value with a lock of its own, for the transport state of a
// device (its address, a controller's transfer-size table) that
// rediscovery replaces in a live device while another thread may be
// sending through it. Readers take a copy and send with that; copying and
// assigning whole guarded values take each side's lock in turn, never both.
#pragma once

#include <mutex>
#include <utility>

template <typename T>
class Guarded {
 public:
  explicit Guarded(T value) : m_value(std::move(value)) {}
  Guarded(const Guarded& other) : m_value(other.Get()) {}
  Guarded& operator=(const Guarded& other) {
    if (this != &other) Set(other.Get());
    return *this;
  }

  T Get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_value;
  }
  void Set(T value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_value = std::move(value);
  }
  // Runs f on the value under the lock and returns what f returns.
  template <typename F>
  auto With(F f) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return f(m_value);
  }
  template <typename F>
  auto With(F f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return f(m_value);
  }

 private:
  mutable std::mutex m_mutex;
  T m_value;
};
