// Drive bitmaps: bit order, the capacity bound and the controller sizes.
#include "schema/drive_map.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveMapTest, DriveNIsBitNMod8OfByteNDiv8WithinTheCapacityOnly) {
  const std::uint8_t bytes[2] = {0x81, 0x02};  // drives 0, 7 and 9
  PhysicalDriveMap map(bytes, 2);
  EXPECT_EQ(map.GetCapacity(), 16u);
  EXPECT_EQ(map.CountDrives(), 3u);
  for (unsigned drive = 0; drive < 20; ++drive) {
    SCOPED_TRACE(drive);
    EXPECT_EQ(map.IsSet(drive), drive == 0 || drive == 7 || drive == 9);
  }
  map.Set(16);  // beyond the capacity: ignored
  map.Set(15);
  map.Clear(0);
  EXPECT_EQ(map.GetByteCount(), 2u);
  EXPECT_EQ(map.GetBytes()[0], 0x80);
  EXPECT_EQ(map.GetBytes()[1], 0x82);

  PhysicalDriveMap copy = map;
  copy.Set(1);
  EXPECT_FALSE(copy == map);
  EXPECT_FALSE(PhysicalDriveMap(2) == PhysicalDriveMap(3));
  EXPECT_TRUE(PhysicalDriveMap(nullptr, 3) == PhysicalDriveMap(3));
  EXPECT_TRUE(PhysicalDriveMap().IsEmpty());
}

TEST(DriveMapTest, ControllerMapSizesFollowTheDriveLimits) {
  EXPECT_EQ(PhysicalDriveMap::ByteCountFor(0), 16u);
  EXPECT_EQ(PhysicalDriveMap::ByteCountFor(128), 16u);
  EXPECT_EQ(PhysicalDriveMap::ByteCountFor(129), 17u);
  EXPECT_EQ(PhysicalDriveMap::ByteCountFor(1024), 128u);
  EXPECT_EQ(LogicalDriveMap::ByteCountFor(32), 4u);
  EXPECT_EQ(LogicalDriveMap::ByteCountFor(33), 5u);
  EXPECT_EQ(LogicalDriveMap::ByteCountFor(64), 8u);
}

}  // namespace
