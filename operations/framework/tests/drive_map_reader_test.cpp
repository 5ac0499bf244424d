#include "operations/framework/drive_map_reader.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Operations::LogicalDriveDataDriveMapView;
using Operations::LogicalDriveSpareToReplaceTableView;

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
  bytes[at] = static_cast<std::uint8_t>(v);
  bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A configuration record with bit 3 set in the short data map and, at
// `extendedAt`, an extended map with drives 3 and 200.
std::vector<std::uint8_t> Record(std::uint16_t extendedAt) {
  std::vector<std::uint8_t> bytes(1100, 0);
  bytes[98] = 0x08;
  Put16(bytes, 250, extendedAt);
  if (extendedAt + 26u <= bytes.size()) {
    bytes[extendedAt] = 0x08;
    bytes[extendedAt + 25] = 0x01;  // drive 200
  }
  return bytes;
}

TEST(DriveMapReaderTest, LimitChoosesThePlaceAndTheBytesReceivedBoundIt) {
  const struct {
    const char* name;
    std::size_t length;
    std::uint16_t extendedAt;
    std::uint32_t limit;
    bool read;
    std::size_t mapBytes;
    bool has200;
  } cases[] = {
      {"128 drives: the short map", 1024, 1024, 128, true, 16, false},
      {"129 drives: extended, 17 bytes", 1100, 1024, 129, true, 17, false},
      {"256 drives: extended, 32 bytes", 1100, 1024, 256, true, 32, true},
      {"extended map ends exactly at the end", 1056, 1024, 256, true, 32, true},
      {"extended map one byte past the end", 1055, 1024, 256, false, 32, false},
      {"offset far beyond the record", 1100, 60000, 256, false, 32, false},
      {"short map beyond a truncated answer", 100, 0, 128, false, 16, false},
      {"offset member beyond a truncated answer", 251, 0, 256, false, 32, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is `length` bytes long; what lies beyond it was never
    // received.
    std::vector<std::uint8_t> bytes = Record(c.extendedAt);
    PhysicalDriveMap map;
    EXPECT_EQ(c.read, LogicalDriveDataDriveMapView::Read(bytes.data(), c.length, c.limit, map));
    EXPECT_EQ(c.mapBytes, map.GetByteCount());
    EXPECT_EQ(c.read, map.IsSet(3));
    EXPECT_EQ(c.has200, map.IsSet(200));
    if (!c.read) {
      EXPECT_TRUE(map.IsEmpty());
    }
  }
}

TEST(DriveMapReaderTest, WriteAndReadUseTheSamePlace) {
  for (std::uint32_t limit : {128u, 256u}) {
    SCOPED_TRACE(limit);
    std::vector<std::uint8_t> bytes = Record(1024);
    PhysicalDriveMap map(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(limit)));
    map.Set(5);
    map.Set(limit - 1);
    ASSERT_TRUE(LogicalDriveDataDriveMapView::Write(map, limit, bytes.data(), bytes.size()));
    PhysicalDriveMap back;
    ASSERT_TRUE(LogicalDriveDataDriveMapView::Read(bytes.data(), bytes.size(), limit, back));
    EXPECT_EQ(map, back);
  }
}

TEST(DriveMapReaderTest, SpareTableIsBytesUpTo128DrivesElseWordsAtTheOffset) {
  std::vector<std::uint8_t> bytes(1536 + 610, 0);
  bytes[843 + 2] = 9;          // short form: spare 2 stands in for drive 9
  Put16(bytes, 1012, 1536);
  Put16(bytes, 1536 + 2 * 300, 301);  // extended: spare 300 for drive 301
  std::vector<std::uint16_t> entries;
  ASSERT_TRUE(LogicalDriveSpareToReplaceTableView::Read(bytes.data(), 1536, 128, entries));
  ASSERT_EQ(128u, entries.size());
  EXPECT_EQ(9, entries[2]);
  ASSERT_TRUE(LogicalDriveSpareToReplaceTableView::Read(bytes.data(), bytes.size(), 300 + 1, entries));
  ASSERT_EQ(301u, entries.size());
  EXPECT_EQ(301, entries[300]);
  // A table that would run past what was received is not read at all.
  EXPECT_FALSE(LogicalDriveSpareToReplaceTableView::Read(bytes.data(), 1536 + 100, 301, entries));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
