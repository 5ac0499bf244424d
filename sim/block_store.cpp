/*
 * Copies whole blocks between a caller's buffer and a map that holds just the blocks with a
 * nonzero byte, so a missing entry means zeros to both directions.
 */
#include "sim/block_store.h"

#include <algorithm>
#include <cstring>

namespace Sim {

void BlockStore::Read(std::uint64_t lba, std::uint32_t count, std::uint8_t* out) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    // Widened before the multiplication, so that on 64-bit hosts a large transfer's byte offset
    // does not wrap at 32 bits.
    std::uint8_t* at = out + static_cast<std::size_t>(i) * m_blockSize;
    const auto found = m_blocks.find(lba + i);
    if (found == m_blocks.end())
      std::memset(at, 0, m_blockSize);
    else
      std::memcpy(at, found->second.data(), m_blockSize);
  }
}

void BlockStore::Write(std::uint64_t lba, std::uint32_t count, const std::uint8_t* in) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* at = in + static_cast<std::size_t>(i) * m_blockSize;
    if (std::all_of(at, at + m_blockSize, [](std::uint8_t b) { return b == 0; }))
      m_blocks.erase(lba + i);  // a zeroed block reads as zeros without being kept
    else
      m_blocks[lba + i].assign(at, at + m_blockSize);
  }
}

}  // namespace Sim
