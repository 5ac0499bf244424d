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

// What a case reads of a list: whether it was read, how many drives it
// holds, and the entry (or, for a bitmap, whether the bit is set) at index.
struct ListRead {
  bool read;
  std::size_t count;
  std::uint16_t value;
  bool operator==(const ListRead&) const = default;
};

template <typename View>
ListRead ReadMap(const std::uint8_t* bytes, std::size_t received, std::uint32_t limit, std::uint32_t index) {
  PhysicalDriveMap map;
  const bool read = View::Read(bytes, received, limit, map);
  return {read, map.GetCapacity(), static_cast<std::uint16_t>(map.IsSet(index) ? 1 : 0)};
}

template <typename View>
ListRead ReadTable(const std::uint8_t* bytes, std::size_t received, std::uint32_t limit, std::uint32_t index) {
  std::vector<std::uint16_t> entries;
  const bool read = View::Read(bytes, received, limit, entries);
  return {read, entries.size(), index < entries.size() ? entries[index] : std::uint16_t{0}};
}

// The status and mirror-pair lists: the fixed form up to 128 drives
// (the legacy one is never read), else the extended form at the offset
// word; each holds as many drives as its form, and none when its form
// does not lie inside the answer.
TEST(DriveMapReaderTest, StatusAndMirrorListsTakeTheFormOfTheDriveCount) {
  using namespace Operations;
  typedef ListRead (*Reader)(const std::uint8_t*, std::size_t, std::uint32_t, std::uint32_t);
  const struct {
    const char* name;
    Reader read;
    std::uint32_t limit;
    std::size_t received;
    std::uint32_t index;
    ListRead expected;
  } cases[] = {
      {"remap counts, 128 drives: 128 words at 555", &ReadTable<LogicalDriveRemapCountTableView>, 128, 1536, 5,
       {true, 128, 0x0102}},
      {"remap counts, 129 drives: 129 words at the offset", &ReadTable<LogicalDriveRemapCountTableView>, 129, 2000,
       128, {true, 129, 0x0304}},
      {"remap counts past the answer", &ReadTable<LogicalDriveRemapCountTableView>, 256, 1536 + 300, 0, {false, 0, 0}},
      {"replaced marked OK, no drive count: the 16 bytes at 971", &ReadMap<LogicalDriveReplacedMarkedOKMapView>, 0,
       1536, 9, {true, 128, 1}},
      {"failure map, 200 drives at 1100: drive 192 is bit 0 of byte 1124", &ReadMap<LogicalDriveFailedDriveMapView>,
       200, 2000, 192, {true, 200, 1}},
      {"redundant path, 128 drives: the 16 bytes at 1028", &ReadMap<LogicalDriveRedundantPathFailureMapView>, 128, 1536,
       3, {true, 128, 1}},
      {"redundant path, 129 drives: 17 bytes at the offset", &ReadMap<LogicalDriveRedundantPathFailureMapView>, 129,
       2000, 129, {true, 136, 1}},
      {"paired drives, 128 drives: 256 words at 0", &ReadTable<MirrorPairedDriveTableView>, 128, 1024, 200,
       {true, 256, 201}},
      {"paired drives, 130 drives: 130 words at the offset", &ReadTable<MirrorPairedDriveTableView>, 130, 2200, 129,
       {true, 130, 7}},
      {"paired drives past the answer", &ReadTable<MirrorPairedDriveTableView>, 130, 1024, 0, {false, 0, 0}},
  };
  // A status answer: remap count 0x0102 for drive 5 in the fixed form,
  // drive 9 replaced and marked OK, drive 3 with a failed redundant path,
  // and behind the fixed part the extended remap counts (offset 1536),
  // failure map (1100) and redundant-path map (1800).
  std::vector<std::uint8_t> bytes(2200, 0);
  Put16(bytes, 555 + 2 * 5, 0x0102);
  bytes[971 + 1] = 0x02;
  bytes[1028] = 0x08;
  Put16(bytes, 1014, 1536);
  Put16(bytes, 1536 + 2 * 128, 0x0304);
  Put16(bytes, 1004, 1100);
  bytes[1124] = 0x01;
  Put16(bytes, 1024, 1800);
  bytes[1800 + 16] = 0x02;
  // The paired drives of a mirror answer share the buffer: drive 200's
  // partner at word 200, the extended form at 1900 (the offset word at 512).
  Put16(bytes, 2 * 200, 201);
  Put16(bytes, 512, 1900);
  Put16(bytes, 1900 + 2 * 129, 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the bytes received are there to read.
    const std::vector<std::uint8_t> received(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.received));
    EXPECT_EQ(c.read(received.data(), received.size(), c.limit, c.index), c.expected);
  }
}

// The cache-disabled map of a cache configuration record: one form is in
// force after a write. Up to 32 logical drives the 4 bytes at 0, and an
// extended-map offset inside the record goes as 0 (one beyond it is not
// an offset of this record and stays); beyond 32 the map at the offset
// the record names, and the 4 bytes at 0 go as 0. A map whose place lies
// outside the record leaves the record as it was.
TEST(DriveMapReaderTest, CacheDisabledMapWriteLeavesOneFormInForce) {
  using Operations::CacheDisabledMapView;
  const struct {
    const char* name;
    std::uint32_t limit;
    std::uint16_t offset;
    bool written;
    std::uint32_t shortMap;      // the 4 bytes at 0 afterwards
    std::uint16_t offsetAfter;   // the offset word at 9 afterwards
    std::uint8_t extendedFirst;  // the byte at 300 afterwards
  } cases[] = {
      {"32 drives, no extended map", 32, 0, true, 0x00000022, 0, 0xAA},
      {"32 drives, an offset inside the record is cleared", 32, 300, true, 0x00000022, 0, 0xAA},
      {"32 drives, an offset beyond the record stays", 32, 600, true, 0x00000022, 600, 0xAA},
      {"64 drives: the extended map, the 4 bytes at 0 cleared", 64, 300, true, 0, 300, 0x22},
      {"64 drives, the map beyond the record: nothing written", 64, 508, false, 0xFFFFFFFF, 508, 0xAA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As the controller reported it: every drive of the short map off,
    // something else at 300.
    std::vector<std::uint8_t> record(512, 0);
    Put16(record, 0, 0xFFFF);
    Put16(record, 2, 0xFFFF);
    Put16(record, 9, c.offset);
    record[300] = 0xAA;
    DriveMap map(c.limit > 32 ? (c.limit + 7) / 8 : 4);
    map.Set(1);
    map.Set(5);
    EXPECT_EQ(c.written, CacheDisabledMapView::Write(map, c.limit, record.data(), record.size()));
    const std::uint32_t shortMap = static_cast<std::uint32_t>(record[0]) | record[1] << 8 | record[2] << 16 |
                                   static_cast<std::uint32_t>(record[3]) << 24;
    EXPECT_EQ(c.shortMap, shortMap);
    EXPECT_EQ(c.offsetAfter, static_cast<std::uint16_t>(record[9] | record[10] << 8));
    EXPECT_EQ(c.extendedFirst, record[300]);
  }
}

// A configuration record's drive maps after a write: the legacy map at 46
// (52 for spares) goes as 0 whatever it held; with the extended map the
// big map at 98 (114) goes as 0 too; with the big map the extended-map
// offset word at 250 (252) goes as 0 and the bytes behind it stay.
TEST(DriveMapReaderTest, ConfigurationMapWriteLeavesOnlyTheFormInUse) {
  using Operations::LogicalDriveSpareDriveMapView;
  const struct {
    const char* name;
    bool spares;
    std::uint32_t limit;
    std::size_t legacy, big, offsetWord;
    bool bigCleared, offsetCleared;
  } cases[] = {
      {"data, 128 drives", false, 128, 46, 98, 250, false, true},
      {"data, 256 drives", false, 256, 46, 98, 250, true, false},
      {"spares, 128 drives", true, 128, 52, 114, 252, false, true},
      {"spares, 256 drives", true, 256, 52, 114, 252, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(1100, 0);
    for (std::size_t i = 0; i < 4; ++i) bytes[c.legacy + i] = 0xFF;
    for (std::size_t i = 0; i < 16; ++i) bytes[c.big + i] = 0xEE;
    Put16(bytes, 250, 1024);
    Put16(bytes, 252, 1056);
    bytes[254] = 0x77;  // the member behind the offset words
    PhysicalDriveMap map(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(c.limit)));
    map.Set(2);
    const bool written = c.spares ? LogicalDriveSpareDriveMapView::Write(map, c.limit, bytes.data(), bytes.size())
                                  : LogicalDriveDataDriveMapView::Write(map, c.limit, bytes.data(), bytes.size());
    ASSERT_TRUE(written);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(0, bytes[c.legacy + i]) << i;
    EXPECT_EQ(c.bigCleared ? 0x00 : 0x04, bytes[c.big]);
    EXPECT_EQ(c.offsetCleared, bytes[c.offsetWord] == 0 && bytes[c.offsetWord + 1] == 0);
    EXPECT_EQ(0x77, bytes[254]);
  }
}

}  // namespace
