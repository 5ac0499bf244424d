// The simulated platform's random source: a deterministic byte stream
// seeded by the topology's "randomSeed" (0 when the topology has none), so
// that a test can draw the same bytes the tool drew and know the secrets
// it generated. Each process starts the stream afresh from the seed.
//
// The bytes come from SplitMix64: each 64-bit step gives eight bytes, the
// lowest first. Not for anything but the simulation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Sim {

class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed = 0) : m_state(seed) {}

  std::uint8_t NextByte();
  void Fill(void* buffer, std::size_t length);

 private:
  std::uint64_t m_state;
  std::uint64_t m_word = 0;
  int m_left = 0;  // bytes of m_word not yet handed out
};

}  // namespace Sim
