// The data blocks of a simulated volume: a sparse map from block address
// to block contents, kept in memory for the life of the process. A block
// that was never written (or was written with zeros) reads as zeros and
// takes no memory, so a volume of any size costs only what was written.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Sim {

class BlockStore {
 public:
  explicit BlockStore(std::uint32_t blockSize) : m_blockSize(blockSize) {}

  std::uint32_t BlockSize() const { return m_blockSize; }
  // Copies count blocks from lba on into out (count * BlockSize() bytes).
  void Read(std::uint64_t lba, std::uint32_t count, std::uint8_t* out) const;
  // Stores count blocks from in at lba on.
  void Write(std::uint64_t lba, std::uint32_t count, const std::uint8_t* in);
  // Blocks that hold anything but zeros.
  std::size_t StoredBlocks() const { return m_blocks.size(); }

 private:
  std::uint32_t m_blockSize;
  std::map<std::uint64_t, std::vector<std::uint8_t>> m_blocks;
};

}  // namespace Sim
