// The step and the fewest drives a logical drive allows an array to shrink
// to, by RAID level, and the raw blocks it takes over a new drive count.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "operations/config/write_shrink_array.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using Operations::WriteShrinkArray;

Handle Drive(const char* raid, const char* groups) {
  Handle drive(new Schema::LogicalDrive(0, "ld"));
  drive->SetAttribute(Core::Attribute("ATTR_NAME_RAID", raid));
  if (groups != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_PARITY_GROUP_COUNT", groups));
  return drive;
}

TEST(ShrinkDriveCountsTest, IncrementAndMinimumFollowTheRaidLevel) {
  struct Case {
    const char* raid;
    const char* groups;  // nullptr: no parity group count
    std::uint16_t n;
    bool removeGroups;
    std::uint16_t increment;
    std::uint16_t minimum;
  };
  const Case cases[] = {
      {"ATTR_VALUE_RAID_0", nullptr, 4, false, 1, 1},
      {"ATTR_VALUE_RAID_1", nullptr, 4, false, 2, 2},
      {"ATTR_VALUE_RAID_10", nullptr, 4, false, 2, 2},
      {"ATTR_VALUE_RAID_5", nullptr, 4, false, 1, 3},
      {"ATTR_VALUE_RAID_6", nullptr, 5, false, 1, 4},
      {"ATTR_VALUE_RAID_1VOZ", nullptr, 6, false, 3, 3},
      {"ATTR_VALUE_RAID_10VOZ", nullptr, 6, false, 3, 3},
      {"ATTR_VALUE_RAID_50", "3", 12, false, 3, 9},
      {"ATTR_VALUE_RAID_50", "3", 12, true, 4, 8},
      {"ATTR_VALUE_RAID_60", "2", 12, false, 2, 8},
      {"ATTR_VALUE_RAID_60", "2", 12, true, 6, 12},
      {"ATTR_VALUE_RAID_50", nullptr, 12, false, 0, 0},
      {"ATTR_VALUE_RAID_50", nullptr, 12, true, 0, 0xFFFF},
      {"ATTR_VALUE_RAID_ADG", nullptr, 12, false, 1, 0xFFFF},
  };
  for (const Case& c : cases) {
    const Handle drive = Drive(c.raid, c.groups);
    const std::string what = std::string(c.raid) + (c.removeGroups ? " removing groups" : "");
    EXPECT_EQ(c.increment, WriteShrinkArray::GetShrinkDriveIncrement(drive, c.n, c.removeGroups)) << what;
    EXPECT_EQ(c.minimum, WriteShrinkArray::GetShrinkMinimumDriveCount(drive, c.n, c.removeGroups)) << what;
  }
}

TEST(ShrinkDriveCountsTest, ARaid50WithoutAGroupCountIsLaidOverTheNewCountWithoutParity) {
  Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                 PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                 Schema::Array::EntryList(), 0, 0));
  Handle drive = Drive("ATTR_VALUE_RAID_50", nullptr);
  drive->SetAttribute(Core::Attribute("ATTR_NAME_USEABLE_BLOCKS", "1000"));
  array->AddChild(drive);
  // ceil(1000 / 3) x 3
  EXPECT_EQ(1002u, Operations::GetRequiredRawBlocks(array, 6, 3, false));
  EXPECT_EQ(~std::uint64_t{0}, Operations::GetRequiredRawBlocks(array, 6, 3, true));
}

}  // namespace
