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

TEST(DriveMapTest, ADriveBeyondTheCapacityIsRefusedNotDropped) {
  // A 16-byte map: drives 0 to 127.
  struct Case {
    std::uint32_t drive;
    bool taken;
  };
  const Case cases[] = {{0, true}, {127, true}, {128, false}, {129, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    PhysicalDriveMap map(16);
    EXPECT_EQ(c.taken, map.Set(c.drive));
    EXPECT_EQ(c.taken, map.IsSet(c.drive));
    EXPECT_EQ(c.taken ? 1u : 0u, map.CountDrives());
    EXPECT_EQ(16u, map.GetByteCount());
  }

  // Whether a map's drives all have a place in a smaller one.
  PhysicalDriveMap wide(32);  // drives 0 to 255
  EXPECT_TRUE(wide.IsWithin(0));
  ASSERT_TRUE(wide.Set(127));
  EXPECT_TRUE(wide.IsWithin(128));
  EXPECT_FALSE(wide.IsWithin(127));
  ASSERT_TRUE(wide.Set(200));
  EXPECT_FALSE(wide.IsWithin(128));
  EXPECT_TRUE(wide.IsWithin(201));
  EXPECT_TRUE(wide.IsWithin(4096));
}

TEST(DriveMapTest, ADefaultMapOfAnyKindHoldsDrives0To127AllClear) {
  const DriveMap plain;
  const PhysicalDriveMap physical;
  const LogicalDriveMap logical;
  for (const DriveMap* fresh : {&plain, static_cast<const DriveMap*>(&physical), static_cast<const DriveMap*>(&logical)}) {
    DriveMap map = *fresh;
    EXPECT_EQ(16u, map.GetByteCount());
    EXPECT_EQ(128u, map.GetCapacity());
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_TRUE(map.Set(127));
    EXPECT_FALSE(map.Set(128));
    EXPECT_FALSE(map.IsSet(128));
    EXPECT_EQ(1u, map.CountDrives());
  }
  // A wider map ORed in reaches the first 16 bytes only.
  PhysicalDriveMap wide(17);
  ASSERT_TRUE(wide.Set(3));
  ASSERT_TRUE(wide.Set(130));
  PhysicalDriveMap narrow;
  narrow.Add(wide);
  EXPECT_EQ(16u, narrow.GetByteCount());
  EXPECT_TRUE(narrow.IsSet(3));
  EXPECT_EQ(1u, narrow.CountDrives());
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
