// The maintenance record's flag array on records built at their literal
// offsets: where the entries are read from and written to in each layout,
// and which records give them no place.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "operations/framework/maintenance_flags.h"

namespace Operations {
namespace {

std::vector<std::uint8_t> Record(std::size_t size, std::uint16_t extendedAt) {
  std::vector<std::uint8_t> r(size, 0);
  r[264] = static_cast<std::uint8_t>(extendedAt);
  r[265] = static_cast<std::uint8_t>(extendedAt >> 8);
  return r;
}

TEST(MaintenanceFlagArrayTest, EntriesComeFromAndGoToTheLayoutsPlaces) {
  const struct {
    const char* label;
    std::uint16_t drives;
    std::size_t size;
    std::uint16_t extendedAt;
    std::size_t readFrom;                 // where entry 0 is loaded from
    std::vector<std::size_t> writtenTo;   // where entry 0 lands
    std::vector<std::size_t> zeroed;      // stale bytes written as 0
  } cases[] = {
      {"128 drives, no extended area", 128, 512, 0, 8, {8}, {}},
      {"128 drives with an extended area", 128, 768, 512, 8, {8, 512}, {}},
      {"128 drives with an extended area in the reserved bytes", 128, 512, 276, 8, {8, 276}, {}},
      {"256 drives", 256, 768, 512, 512, {512}, {8, 8 + 255}},
      {"200 drives, extended area at the standard area", 200, 512, 8, 8, {8}, {8 + 255}},
      {"128 drives, extended area ending at the offset word", 128, 512, 136, 8, {8, 136}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> r = Record(c.size, c.extendedAt);
    r[c.readFrom] = 0x04;       // a load test running on drive 0
    r[c.readFrom + 3] = 0x01;   // drive 3 blinking
    for (std::size_t z : c.zeroed) r[z] = 0x55;
    MaintenanceFlagArray flags(c.drives);
    ASSERT_TRUE(flags.Load(r.data(), r.size()));
    EXPECT_EQ(0x04, flags.Get(0));
    EXPECT_EQ(0x01, flags.Get(3));
    EXPECT_EQ(2u, flags.CountSet());
    EXPECT_TRUE(flags.Set(0, 0x05));
    ASSERT_TRUE(flags.WriteToStructure(r.data(), r.size()));
    for (std::size_t at : c.writtenTo) EXPECT_EQ(0x05, r[at]) << at;
    for (std::size_t z : c.zeroed) EXPECT_EQ(0, r[z]) << z;
  }
}

// As many entries as the controller supports: none for a count of 0, and
// a record then loads and writes back unchanged.
TEST(MaintenanceFlagArrayTest, TheEntriesAreTheControllersDriveCount) {
  const struct {
    std::uint16_t drives;
    std::uint32_t entries;
  } cases[] = {{0, 0}, {1, 1}, {64, 64}, {128, 128}, {129, 129}, {256, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives);
    std::vector<std::uint8_t> r = Record(1024, c.drives > 128 ? 512 : 0);
    r[8] = 0x01;
    const std::vector<std::uint8_t> before = r;
    MaintenanceFlagArray flags(c.drives);
    EXPECT_EQ(c.entries, flags.capacity());
    ASSERT_TRUE(flags.Load(r.data(), r.size()));
    EXPECT_EQ(c.drives == 0 || c.drives > 128 ? 0u : 1u, flags.CountSet());
    if (c.drives <= 128) {
      ASSERT_TRUE(flags.WriteToStructure(r.data(), r.size()));
      EXPECT_EQ(before, r);
    }
  }
}

TEST(MaintenanceFlagArrayTest, TheStandardLayoutTouchesOnlyItsEntries) {
  std::vector<std::uint8_t> r = Record(512, 0);
  r[8 + 128] = 0x77;  // past 128 entries: not a drive of this controller
  MaintenanceFlagArray flags(128);
  ASSERT_TRUE(flags.Load(r.data(), r.size()));
  EXPECT_EQ(128u, flags.capacity());
  EXPECT_FALSE(flags.Set(128, 1));
  flags.Set(127, 1);
  ASSERT_TRUE(flags.WriteToStructure(r.data(), r.size()));
  EXPECT_EQ(1, r[8 + 127]);
  EXPECT_EQ(0x77, r[8 + 128]);
}

TEST(MaintenanceFlagArrayTest, ARecordThatGivesTheEntriesNoPlaceIsRefused) {
  const struct {
    const char* label;
    std::uint16_t drives;
    std::size_t size;
    std::uint16_t extendedAt;
  } cases[] = {
      {"256 drives without an extended area", 256, 768, 0},
      {"extended area inside the fixed part", 256, 768, 264},
      {"extended area reaching the offset word", 200, 768, 100},
      {"extended area over the elapsed time", 200, 768, 4},
      {"extended area past the bytes received", 256, 600, 512},
      {"128 drives, extended area over the record's own fields", 128, 512, 264},
      {"128 drives, extended area over the fixed length", 128, 512, 272},
      {"128 drives, extended area past the bytes received", 128, 512, 512},
      {"shorter than the fixed part", 128, 300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> r = Record(c.size, c.extendedAt);
    if (r.size() > 20) r[8] = 0x01;
    const std::vector<std::uint8_t> before = r;
    MaintenanceFlagArray flags(c.drives);
    EXPECT_FALSE(flags.Load(r.data(), r.size()));
    EXPECT_EQ(0u, flags.CountSet());
    EXPECT_FALSE(flags.WriteToStructure(r.data(), r.size()));
    EXPECT_EQ(before, r);
  }
}

// A reading counts the marked drives where the layout puts them; up to
// 128 drives the extended position is not looked at, so a record whose
// word there is unusable still counts its standard entries.
TEST(MaintenanceFlagArrayTest, AReadingCountsTheMarkedDrivesOfItsLayout) {
  const struct {
    const char* label;
    std::uint16_t drives;
    std::size_t size;
    std::uint16_t extendedAt;
    unsigned marked;
  } cases[] = {
      {"64 drives: entries past the 64th ignored", 64, 512, 0, 2},
      {"128 drives, extended word inside the fixed part", 128, 512, 300, 3},
      {"128 drives, extended word past the bytes received", 128, 512, 512, 3},
      {"no drive reported", 0, 512, 0, 0},
      {"256 drives at the extended area", 256, 768, 512, 1},
      {"256 drives, extended area past the bytes received", 256, 600, 512, 0},
      {"200 drives, extended area over the standard area", 200, 512, 8, 3},
      {"200 drives, extended area from 100 reaching the offset word", 200, 512, 100, 0},
      {"200 drives, extended area over the elapsed time", 200, 512, 4, 0},
      {"256 drives, extended area over the record's own fields", 256, 1024, 264, 0},
      {"200 drives, extended offset 0", 200, 512, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> r = Record(c.size, c.extendedAt);
    r[8] = 0x01;
    r[8 + 10] = 0x03;     // one drive, whatever bits
    r[8 + 100] = 0x04;    // past 64
    if (r.size() > 520) r[512 + 7] = 0x02;
    EXPECT_EQ(c.marked, CountMarkedDrives(r.data(), r.size(), c.drives));
  }
}

}  // namespace
}  // namespace Operations
