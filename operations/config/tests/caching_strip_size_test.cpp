// The strip size of a new SSD caching logical drive: fixed for the
// mirrored and striped levels, worked out from the controller's largest
// safe full stripe for RAID 5, the sensed one kept for the other levels,
// and none at all (0) for a RAID 5 of one data drive, whose search for a
// strip would never end.

#include <string>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/write_create_logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

struct StripCase {
  const char* raid;
  std::uint32_t dataDrives;
  std::uint32_t maxSafeFullStripe;
  std::uint16_t sensed;
  std::uint16_t expected;
};

class CachingStripSizeTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(CachingStripSizeTest, FollowsTheLevelAndTheFullStripe) {
  const StripCase& c = GetParam();
  EXPECT_EQ(Operations::WriteCreateLogicalDrive::CachingStripSize(c.raid, c.dataDrives, c.maxSafeFullStripe, c.sensed),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CachingStripSizeTest,
    ::testing::Values(StripCase{LD::ATTR_VALUE_RAID_0, 2, 64, 7, 128}, StripCase{LD::ATTR_VALUE_RAID_1, 2, 64, 7, 128},
                      StripCase{LD::ATTR_VALUE_RAID_10, 4, 64, 7, 128}, StripCase{LD::ATTR_VALUE_RAID_1VOZ, 3, 64, 7, 128},
                      // RAID 5 on D + 1 drives with a full stripe of 64.
                      StripCase{LD::ATTR_VALUE_RAID_5, 2, 64, 7, 128}, StripCase{LD::ATTR_VALUE_RAID_5, 3, 64, 7, 64},
                      StripCase{LD::ATTR_VALUE_RAID_5, 4, 64, 7, 32}, StripCase{LD::ATTR_VALUE_RAID_5, 5, 64, 7, 32},
                      StripCase{LD::ATTR_VALUE_RAID_5, 6, 64, 7, 16},
                      // Above 65 counts as 64; a small full stripe gives the smallest strip.
                      StripCase{LD::ATTR_VALUE_RAID_5, 2, 1024, 7, 128}, StripCase{LD::ATTR_VALUE_RAID_5, 3, 0, 7, 16},
                      // One data drive: no parity stripe to size; never a loop without end.
                      StripCase{LD::ATTR_VALUE_RAID_5, 1, 64, 7, 0}, StripCase{LD::ATTR_VALUE_RAID_5, 0, 64, 7, 0},
                      StripCase{LD::ATTR_VALUE_RAID_6, 4, 64, 7, 7}, StripCase{LD::ATTR_VALUE_RAID_50, 6, 64, 9, 9}));

}  // namespace
