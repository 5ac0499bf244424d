// The word arrays of the controller's erase-state record over sensed
// bytes: where the header puts them, which controllers keep none, and the
// headers that must not be believed.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "operations/framework/erase_state.h"

namespace {

using Operations::LogicalDriveEraseWords;
using Operations::PhysicalDriveEraseWords;
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A record of 256 physical and 64 logical words, as a controller with
// those counts senses it.
Bytes Record() {
  Bytes b(512 + 512 + 128, 0);
  Put32(b, 0, 512);
  Put32(b, 4, 1024);
  Put32(b, 12, static_cast<std::uint32_t>(b.size()));
  Put32(b, 16, 512);
  b[512 + 2 * 5] = 0x42;   // physical drive 5: erasing
  b[1024 + 2 * 3] = 0x41;  // logical drive 3: queued
  return b;
}

TEST(EraseStateWordsTest, ArraysLieWhereTheHeaderPutsThemAndGoBackThere) {
  Bytes record = Record();
  PhysicalDriveEraseWords physical(256);
  LogicalDriveEraseWords logical(64);
  ASSERT_TRUE(physical.Load(record.data(), record.size()));
  ASSERT_TRUE(logical.Load(record.data(), record.size()));
  EXPECT_EQ(physical.capacity(), 256u);
  EXPECT_EQ(logical.capacity(), 64u);
  EXPECT_EQ(physical.Get(5), 0x42);
  EXPECT_EQ(logical.Get(3), 0x41);
  physical.Clear();
  logical.Clear();
  EXPECT_TRUE(physical.Set(255, 0x0081));
  EXPECT_FALSE(physical.Set(256, 0x0081));
  ASSERT_TRUE(physical.WriteToStructure(record.data(), record.size()));
  ASSERT_TRUE(logical.WriteToStructure(record.data(), record.size()));
  Bytes expected = Record();
  expected[512 + 2 * 5] = 0;
  expected[1024 + 2 * 3] = 0;
  expected[512 + 2 * 255] = 0x81;
  EXPECT_EQ(record, expected);
}

TEST(EraseStateWordsTest, SmallControllersKeepNoWords) {
  PhysicalDriveEraseWords physical(128);
  LogicalDriveEraseWords logical(32);
  EXPECT_EQ(physical.capacity(), 0u);
  EXPECT_EQ(logical.capacity(), 0u);
  EXPECT_FALSE(physical.Has(0));
  EXPECT_FALSE(logical.Set(0, 0x8041));
}

// On a small controller the maps reach the arrays the header states: its
// offsets with its counts, never past the record.
TEST(EraseStateWordsTest, SmallControllersReachTheArraysTheHeaderStates) {
  Bytes record = Record();
  record[8] = 128;  // wMaximumPhysicalDevicesSupported
  record[10] = 32;  // wMaximumLogicalDevicesSupported
  PhysicalDriveEraseWords physical(128);
  LogicalDriveEraseWords logical(32);
  physical.ReachStatedArray(record.data(), record.size());
  logical.ReachStatedArray(record.data(), record.size());
  ASSERT_TRUE(physical.Load(record.data(), record.size()));
  ASSERT_TRUE(logical.Load(record.data(), record.size()));
  EXPECT_EQ(physical.capacity(), 128u);
  EXPECT_EQ(logical.capacity(), 32u);
  EXPECT_EQ(physical.Get(5), 0x42);
  EXPECT_EQ(logical.Get(3), 0x41);
  EXPECT_FALSE(physical.Has(128));

  // Counts that reach past the record or its stated length, an offset into
  // the fixed part, no count: nothing reached.
  const struct {
    const char* what;
    std::size_t field;
    std::uint8_t value;
  } cases[] = {{"past the record", 9, 0x02}, {"inside the fixed part", 1, 0x00}, {"no drives stated", 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = record;
    bad[c.field] = c.value;
    PhysicalDriveEraseWords none(128);
    none.ReachStatedArray(bad.data(), bad.size());
    EXPECT_EQ(none.capacity(), 0u);
    EXPECT_TRUE(none.Load(bad.data(), bad.size()));
  }
  // A controller whose own count reaches the array keeps that count.
  PhysicalDriveEraseWords large(256);
  large.ReachStatedArray(record.data(), record.size());
  EXPECT_EQ(large.capacity(), 256u);
}

TEST(EraseStateWordsTest, AHeaderThatPointsOutsideTheRecordLoadsNothing) {
  const struct {
    const char* what;
    std::size_t field;
    std::uint32_t value;
  } cases[] = {
      {"offsets left 0, as a failed sense leaves them", 0, 0},
      {"an array inside the fixed part", 0, 100},
      {"an array past the bytes received", 0, 1000},
      {"a stated length shorter than the arrays", 12, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes record = Record();
    Put32(record, c.field, c.value);
    PhysicalDriveEraseWords physical(256);
    EXPECT_FALSE(physical.Load(record.data(), record.size()));
    EXPECT_FALSE(physical.WriteToStructure(record.data(), record.size()));
  }
}

}  // namespace
