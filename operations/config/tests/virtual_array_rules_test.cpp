// The planner's arithmetic: strip rounding, alignment rounding, extent
// overlap and the safe order of writing changed logical drives.

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "operations/config/virtual_array_rules.h"
#include "operations/info/array_geometry.h"

namespace {

using Operations::PlannedExtent;

TEST(StripRoundingTest, RoundsTheLastRowAsTheControllerDoes) {
  struct Case {
    std::uint64_t usable;
    std::uint16_t stripe;
    std::uint16_t data;
    std::optional<std::uint64_t> perDrive;
  };
  const Case cases[] = {
      {1000, 128, 3, 384},  // 7 strips: not whole rows, the row is rounded up
      {768, 128, 3, 256},   // 6 strips: whole rows
      {800, 128, 3, 288},   // whole rows and a partial strip
      {1000, 0, 3, std::nullopt},
      {1000, 128, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.perDrive, Operations::StripRoundedBlocksPerDrive(c.usable, c.stripe, c.data)) << c.usable;
}

TEST(AlignmentRoundingTest, RoundsUpToTheUnitAndLeavesAZeroUnitAlone) {
  EXPECT_EQ(4096u, Operations::RoundUpToUnit(2049, 2048));
  EXPECT_EQ(4096u, Operations::RoundUpToUnit(4096, 2048));
  EXPECT_EQ(2049u, Operations::RoundUpToUnit(2049, 0));
  EXPECT_EQ(~std::uint64_t{0}, Operations::RoundUpToUnit(~std::uint64_t{0}, 8));
}

TEST(ExtentOverlapTest, TouchingExtentsDoNotOverlap) {
  EXPECT_FALSE(Operations::ExtentsOverlap(0, 100, 100, 50));
  EXPECT_TRUE(Operations::ExtentsOverlap(0, 101, 100, 50));
  EXPECT_TRUE(Operations::ExtentsOverlap(120, 1, 100, 50));
  EXPECT_FALSE(Operations::ExtentsOverlap(0, 0, 0, 50));
  EXPECT_FALSE(Operations::ExtentsOverlap(~std::uint64_t{0} - 1, 2, 0, 10));
}

TEST(LeastCommonMultipleTest, ComesFromTheGreatestCommonDivisor) {
  EXPECT_EQ(768u, Operations::LeastCommonMultiple(384, 768));
  // Stepping would take some 2^31 additions here.
  EXPECT_EQ(2147483647ull * 2147483629ull, Operations::LeastCommonMultiple(2147483647ull, 2147483629ull));
}

PlannedExtent Extent(std::uint64_t first, std::uint64_t blocks, std::uint64_t plannedFirst,
                     std::uint64_t plannedBlocks) {
  PlannedExtent e;
  e.currentFirst = first;
  e.currentBlocks = blocks;
  e.plannedFirst = plannedFirst;
  e.plannedBlocks = plannedBlocks;
  e.changed = first != plannedFirst || blocks != plannedBlocks;
  return e;
}

TEST(SafeCommitOrderTest, WritesEachDriveOnlyWhereNoOtherStillLies) {
  struct Case {
    const char* name;
    std::vector<PlannedExtent> extents;
    std::optional<std::vector<std::size_t>> order;
  };
  const Case cases[] = {
      {"moving down: the first goes first", {Extent(100, 100, 0, 100), Extent(200, 100, 100, 100)},
       std::vector<std::size_t>{0, 1}},
      {"moving up: the last goes first", {Extent(0, 100, 50, 100), Extent(100, 100, 150, 100)},
       std::vector<std::size_t>{1, 0}},
      {"growing to touch the next", {Extent(0, 100, 0, 200), Extent(200, 100, 200, 100)},
       std::vector<std::size_t>{0}},
      // Ending on the next drive's first block is an overlap.
      {"growing one block into the next", {Extent(0, 100, 0, 201), Extent(200, 100, 201, 100)},
       std::vector<std::size_t>{1, 0}},
      // Starting on the previous drive's last block likewise.
      {"moving down onto the previous drive's last block", {Extent(0, 100, 0, 100), Extent(150, 50, 99, 50)},
       std::nullopt},
      {"trading places", {Extent(0, 100, 100, 100), Extent(100, 100, 0, 100)}, std::nullopt},
      {"nothing changed", {Extent(0, 100, 0, 100)}, std::vector<std::size_t>{}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.order, Operations::SafeCommitOrder(c.extents)) << c.name;
}

}  // namespace
