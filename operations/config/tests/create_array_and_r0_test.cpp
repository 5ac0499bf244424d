// How many one-drive arrays a controller can still take: one logical drive
// each, so no more than logical drives can still be made, and never more
// than the unassigned drives; a count above the limit wraps, leaving the
// unassigned drives.

#include <gtest/gtest.h>

#include "operations/config/write_create_array_and_r0.h"

namespace {

TEST(CreateArrayAndR0Test, BudgetIsTheLogicalDrivesLeftAtMostTheUnassignedDrives) {
  const struct {
    std::uint32_t limit, logicalDrives, unassigned, budget;
  } cases[] = {
      {32, 30, 5, 2}, {32, 20, 3, 3}, {32, 32, 5, 0}, {2, 5, 3, 3}, {64, 0, 0, 0}, {0, 0, 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.budget, Operations::WriteCreateArrayAndR0::ArrayBudget(c.limit, c.logicalDrives, c.unassigned))
        << c.limit << " " << c.logicalDrives << " " << c.unassigned;
}

}  // namespace
