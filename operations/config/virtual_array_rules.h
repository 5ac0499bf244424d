// The arithmetic of the layout planner (operations/config/virtual_array.h),
// kept apart from the model so that each rule is stated once: strip
// rounding, rounding up to an alignment unit, extent overlap, and the safe
// order in which changed logical drives may be written.
//
// Extents are half-open: [first, first + blocks). Two extents that only
// touch (one ends where the other starts) do not overlap.

#ifndef QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_RULES_H_
#define QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_RULES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Operations {

// Blocks per drive of a logical drive of usableBlocks with strip stripe
// (blocks) over dataDrives data drives: whole stripe rows, the last row
// rounded up to a whole strip on each drive unless it fills the drives
// evenly, in which case only the partial strip counts. Nothing for a strip
// or data-drive count of 0.
std::optional<std::uint64_t> StripRoundedBlocksPerDrive(std::uint64_t usableBlocks, std::uint16_t stripe,
                                                        std::uint16_t dataDrives);

// offset rounded up to a multiple of unit; unchanged for a unit of 0. The
// largest offsets that cannot be rounded without overflow stay unchanged
// too.
std::uint64_t RoundUpToUnit(std::uint64_t offset, std::uint64_t unit);

bool ExtentsOverlap(std::uint64_t firstA, std::uint64_t blocksA, std::uint64_t firstB, std::uint64_t blocksB);

// One logical drive as the order sees it: where it lies now and where the
// plan puts it; changed drives are the ones to write.
struct PlannedExtent {
  std::uint64_t currentFirst = 0;
  std::uint64_t currentBlocks = 0;
  std::uint64_t plannedFirst = 0;
  std::uint64_t plannedBlocks = 0;
  bool changed = false;
};

// The indexes of the changed extents in an order in which each, when it is
// written, lands on no block that another logical drive holds at that
// moment (the drives written before it hold their planned extents, the
// others their current ones). Among the drives that may go, the first in
// list order goes first. Nothing when at some point no remaining drive may
// go.
// Both ends of every extent are exact: a test that lets a drive's planned
// first block be its neighbour's current last block (planned offset at
// least the neighbour's offset + blocks - 1), or its planned last block be
// the next drive's current first one, would write a drive onto a block its
// neighbour still holds: with drive 0 at [0, 1000), drive 1 planned to
// start at 999 overwrites drive 0's last block, which the controller
// refuses. Failing the commit when no drive may go keeps such a plan from
// looping.
std::optional<std::vector<std::size_t>> SafeCommitOrder(const std::vector<PlannedExtent>& extents);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_RULES_H_
