/*
 * Block arithmetic for planning array layouts: sizing a logical drive per data drive, aligning
 * offsets and testing extents for overlap. The commit order rests on that overlap test and replays
 * the moves on a copy of the layout.
 */
#include "operations/config/virtual_array_rules.h"

namespace Operations {

std::optional<std::uint64_t> StripRoundedBlocksPerDrive(std::uint64_t usableBlocks, std::uint16_t stripe,
                                                        std::uint16_t dataDrives) {
  if (stripe == 0 || dataDrives == 0) return std::nullopt;
  const std::uint64_t s = stripe;
  const std::uint64_t row = s * dataDrives;
  // An incomplete row of strips costs a whole strip per drive: 1000 blocks, strip 128, 3 drives
  // make 7 strips, hence 3 * 128 = 384. With 800 blocks the 6 strips fill 2 rows, and the 32
  // blocks left over give 288.
  if ((usableBlocks / s) % dataDrives != 0) return (usableBlocks / row + 1) * s;
  return (usableBlocks / row) * s + usableBlocks % s;
}

std::uint64_t RoundUpToUnit(std::uint64_t offset, std::uint64_t unit) {
  if (unit == 0) return offset;
  const std::uint64_t rest = offset % unit;
  // An offset whose rounding would wrap past 64 bits comes back unaligned.
  if (rest == 0 || offset > ~std::uint64_t{0} - (unit - rest)) return offset;
  return offset + (unit - rest);
}

bool ExtentsOverlap(std::uint64_t firstA, std::uint64_t blocksA, std::uint64_t firstB, std::uint64_t blocksB) {
  if (blocksA == 0 || blocksB == 0) return false;
  // a starts before b ends and b starts before a ends, without forming
  // first + blocks where it could wrap.
  const bool aBeforeEndOfB = firstA < firstB || firstA - firstB < blocksB;
  const bool bBeforeEndOfA = firstB < firstA || firstB - firstA < blocksA;
  return aBeforeEndOfB && bBeforeEndOfA;
}

// `VirtualArray::GetCommitOrder`.
std::optional<std::vector<std::size_t>> SafeCommitOrder(const std::vector<PlannedExtent>& extents) {
  std::vector<PlannedExtent> state = extents;
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < state.size(); ++i)
    if (state[i].changed) pending.push_back(i);
  std::vector<std::size_t> order;
  while (!pending.empty()) {
    bool moved = false;
    for (std::size_t p = 0; p < pending.size() && !moved; ++p) {
      const PlannedExtent& item = state[pending[p]];
      bool free = true;
      for (std::size_t other = 0; other < state.size() && free; ++other) {
        // A move may overlap its own current blocks, but not those of another extent, changed or
        // not.
        if (other == pending[p]) continue;
        free = !ExtentsOverlap(item.plannedFirst, item.plannedBlocks, state[other].currentFirst,
                               state[other].currentBlocks);
      }
      if (!free) continue;
      PlannedExtent& written = state[pending[p]];
      // Moving frees the old blocks: if A goes from 0-99 to 50-149 and B from 100-199 to 200-299,
      // B goes first.
      written.currentFirst = written.plannedFirst;
      written.currentBlocks = written.plannedBlocks;
      order.push_back(pending[p]);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(p));
      moved = true;
    }
    // Two extents swapping places block each other, so no order exists.
    if (!moved) return std::nullopt;
  }
  return order;
}

}  // namespace Operations
