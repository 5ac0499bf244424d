/*
 * Checks how a DriveMap counts its drives and how its bytes are copied into raw structures.
 * CopyDriveMapValue fills a plain destination, while WriteDriveMapToStructure puts the bitmap
 * either at the member itself or at a position read from that member. Buffers hold known bytes
 * beforehand, so a missing or misplaced write shows up.
 */
#include "operations/framework/drive_map_placement.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The size is in bytes, eight drives to each: 16 bytes hold drives 0 to 127.
DriveMap MapWith(std::size_t bytes, std::vector<std::uint32_t> drives) {
  DriveMap map(bytes);
  for (std::uint32_t d : drives) map.Set(d);
  return map;
}

TEST(DriveMapPlacementTest, CountsBitsLeastSignificantFirst) {
  EXPECT_EQ(0u, DriveMap().CountDrives());
  // Both ends of byte 0, the start of byte 1 and the last bit of byte 15.
  EXPECT_EQ(4u, MapWith(16, {0, 7, 8, 127}).CountDrives());
}

// A scalar copy happens for 1, 2, 4 or 8 bytes and otherwise leaves the destination alone; a
// non-scalar copy takes any of the sizes tried.
TEST(DriveMapPlacementTest, ScalarCopiesOnlyWholeIntegerWidths) {
  const struct {
    std::size_t bytes;
    bool scalar;
    bool copied;
  } cases[] = {{1, true, true},   {2, true, true},  {4, true, true},
               {8, true, true},   {3, true, false}, {16, true, false},
               {3, false, true},  {16, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    DriveMap map(c.bytes);
    for (std::size_t i = 0; i < c.bytes; ++i) map.GetBytes()[i] = static_cast<std::uint8_t>(0xA0 + i);
    // The extra byte is a guard behind the map; 0x55 never occurs among the source bytes, which
    // start at 0xA0.
    std::vector<std::uint8_t> destination(c.bytes + 1, 0x55);
    Operations::CopyDriveMapValue(map, c.scalar, destination.data());
    for (std::size_t i = 0; i < c.bytes; ++i) {
      EXPECT_EQ(c.copied ? 0xA0 + i : 0x55u, destination[i]);
    }
    EXPECT_EQ(0x55, destination[c.bytes]);  // never past the map
  }
}

TEST(DriveMapPlacementTest, DirectAndIndirectPlacements) {
  const DriveMap map = MapWith(16, {0, 9, 127});
  // Drive 9 is bit 1 of byte 1 (0x02), and drive 127 is bit 7 of byte 15 (0x80).
  const std::uint8_t expected[16] = {0x01, 0x02, 0, 0, 0, 0, 0, 0,
                                     0,    0,    0, 0, 0, 0, 0, 0x80};
  const struct {
    const char* label;
    Operations::DriveMapPlacement placement;
    std::size_t bitmapAt;
  } cases[] = {
      {"direct", {98, 0, false}, 98},
      {"one-byte position", {250, 1, false}, 200},
      {"two-byte position", {250, 2, false}, 0x0120},
      {"width 8 reads four bytes", {250, 8, false}, 0x0120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> structure(1024, 0);
    // Positions are little-endian: 0x20, 0x01 reads as 0x0120. In the one-byte row the 0x01 behind
    // must be ignored, or 200 would become 456.
    structure[250] = c.placement.indirectionWidth == 1 ? 200 : 0x20;
    structure[251] = 0x01;
    ASSERT_TRUE(Operations::WriteDriveMapToStructure(map, c.placement, structure.data(),
                                                     structure.size()));
    EXPECT_EQ(0, std::memcmp(expected, structure.data() + c.bitmapAt, sizeof expected));
  }
}

TEST(DriveMapPlacementTest, PositionFromTheControllerNeverWritesPastTheBuffer) {
  const DriveMap map = MapWith(16, {3});
  // The bitmap needs 16 bytes of 1024, so 1020 and 1016 both run over. Position 16 would fit, but
  // width 3 is refused.
  const struct {
    const char* label;
    Operations::DriveMapPlacement placement;
    std::uint16_t storedPosition;
  } cases[] = {
      {"bitmap reaches past the end", {250, 2, false}, 1020},
      {"bitmap starts past the end", {250, 2, false}, 0xFFFF},
      {"position field past the end", {1023, 2, false}, 0},
      {"direct member past the end", {1016, 0, false}, 0},
      {"unknown width", {250, 3, false}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> structure(1024, 0);
    // For the field at 1023 the second byte would lie outside the buffer, so the test stores
    // nothing there.
    if (c.placement.memberOffset + 1 < structure.size()) {
      structure[c.placement.memberOffset] = static_cast<std::uint8_t>(c.storedPosition);
      structure[c.placement.memberOffset + 1] = static_cast<std::uint8_t>(c.storedPosition >> 8);
    }
    const std::vector<std::uint8_t> before = structure;
    EXPECT_FALSE(Operations::WriteDriveMapToStructure(map, c.placement, structure.data(),
                                                      structure.size()));
    // A refused write must leave no partial bitmap behind.
    EXPECT_EQ(before, structure);
  }
}

}  // namespace
