// Reading a fuzz input piece by piece: numbers and byte runs taken from
// the front, zeros once it is used up, so that every input drives a whole
// run of the code under test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qmvlk_fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool Empty() const { return m_at >= m_size; }

  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

  std::uint32_t Number(std::uint32_t bytes = 4) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i) value = (value << 8) | Byte();
    return value;
  }

  // Up to length bytes into out (the rest zero); the count taken.
  std::size_t Fill(void* out, std::size_t length) {
    const std::size_t n = std::min(length, m_size - std::min(m_at, m_size));
    if (n != 0) std::memcpy(out, m_data + m_at, n);
    if (n < length) std::memset(static_cast<std::uint8_t*>(out) + n, 0, length - n);
    m_at += n;
    return n;
  }

  // A run whose length comes first (two bytes), at most max.
  std::vector<std::uint8_t> Run(std::size_t max) {
    std::vector<std::uint8_t> run(std::min<std::size_t>(Number(2), max));
    run.resize(Fill(run.data(), run.size()));
    return run;
  }

  std::string Text(std::size_t max) {
    const std::vector<std::uint8_t> run = Run(max);
    return std::string(run.begin(), run.end());
  }

  // Whatever is left.
  std::string Rest() {
    const std::size_t at = std::min(m_at, m_size);
    m_at = m_size;
    return std::string(reinterpret_cast<const char*>(m_data) + at, m_size - at);
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace qmvlk_fuzz
