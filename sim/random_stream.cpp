#include "sim/random_stream.h"

namespace Sim {

std::uint8_t RandomStream::NextByte() {
  if (m_left == 0) {
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    m_word = z ^ (z >> 31);
    m_left = 8;
  }
  const auto byte = static_cast<std::uint8_t>(m_word & 0xFF);
  m_word >>= 8;
  --m_left;
  return byte;
}

void RandomStream::Fill(void* buffer, std::size_t length) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = NextByte();
}

}  // namespace Sim
