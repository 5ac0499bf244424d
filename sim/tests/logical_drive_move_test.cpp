// A change (0x54) whose drive map names none of the logical drive's own
// drives moves the drive: onto the drives of the array the map names
// whole, or onto unassigned drives as a new array. Drives of two arrays,
// part of an array, a spare, an extent that overlaps another drive there
// or reaches past the drives are refused, and the controller stays as it
// was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/topology.h"

namespace {

using namespace Sim;

// transform-lab.json: logical drive 1 is the first of array B (1I:1:4 to
// 1I:1:7, RAID 5, 100,000,000 blocks per drive); array D (2I:1:7 to
// 2I:1:10, drive numbers 21 to 24) holds logical drive 4 from block 0 on;
// 1I:1:8 to 1I:1:11 (numbers 7 to 10) are unassigned.
class LogicalDriveMoveTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kNumber = 1;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/transform-lab.json", topology, error))
        << error;
    controller = &topology.controllers.at(0);
  }

  // Logical drive 1's own record on the drives numbered drives, at offset.
  std::vector<std::uint8_t> Record(const std::vector<std::uint16_t>& drives, std::uint64_t offset) const {
    using namespace LogicalDriveConfig;
    std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(*controller, kNumber);
    for (std::size_t i = 0; i < 16; ++i) record[kBigDriveAssignmentMap + i] = 0;
    for (std::uint16_t drive : drives)
      record[kBigDriveAssignmentMap + drive / 8] = static_cast<std::uint8_t>(record[kBigDriveAssignmentMap + drive / 8] | (1u << (drive % 8)));
    Bytes::Put16(record.data(), kAssignedDrives, static_cast<std::uint16_t>(drives.size()));
    Bytes::Put32(record.data(), kDataOffset, static_cast<std::uint32_t>(offset));
    return record;
  }

  bool Change(const std::vector<std::uint8_t>& record, std::uint16_t number = kNumber) {
    reason.clear();
    return ApplyLogicalDriveConfigWrite(*controller, kOpcodeChangeLogicalDriveConfig, number, record.data(),
                                        record.size(), reason);
  }

  // Logical drive number's own record, its data offset kept, on the drives
  // numbered drives.
  std::vector<std::uint8_t> OnDrives(std::uint16_t number, const std::vector<std::uint16_t>& drives) const {
    using namespace LogicalDriveConfig;
    std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(*controller, number);
    for (std::size_t i = 0; i < 16; ++i) record[kBigDriveAssignmentMap + i] = 0;
    for (std::uint16_t drive : drives)
      record[kBigDriveAssignmentMap + drive / 8] = static_cast<std::uint8_t>(record[kBigDriveAssignmentMap + drive / 8] | (1u << (drive % 8)));
    Bytes::Put16(record.data(), kAssignedDrives, static_cast<std::uint16_t>(drives.size()));
    return record;
  }

  const Array* ArrayOf(std::uint16_t number) const {
    for (const Array& array : controller->arrays)
      for (const LogicalDrive& drive : array.logicalDrives)
        if (drive.number == number) return &array;
    return nullptr;
  }

  Topology topology;
  Controller* controller = nullptr;
  std::string reason;
};

TEST_F(LogicalDriveMoveTest, TheDriveGoesToTheArrayOrNewArrayItsMapNames) {
  const struct {
    const char* what;
    std::vector<std::uint16_t> drives;
    std::uint64_t offset;
    const char* array;
    std::vector<std::string> arrayDrives;
  } cases[] = {
      {"behind D's drive", {21, 22, 23, 24}, 400000000, "D", {"2I:1:7", "2I:1:8", "2I:1:9", "2I:1:10"}},
      {"unassigned drives", {7, 8, 9, 10}, 0, "E", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}},
  };
  for (const auto& c : cases) {
    SetUp();
    ASSERT_TRUE(Change(Record(c.drives, c.offset))) << c.what << ": " << reason;
    const Array* home = ArrayOf(kNumber);
    ASSERT_NE(nullptr, home) << c.what;
    EXPECT_EQ(c.array, home->id) << c.what;
    EXPECT_EQ(c.arrayDrives, home->dataDrives) << c.what;
    for (const LogicalDrive& drive : home->logicalDrives) {
      if (drive.number == kNumber) {
        EXPECT_EQ(c.offset, drive.dataOffset.value_or(~0ull)) << c.what;
      }
    }
    // B keeps its other drive, where it was.
    const Array* b = ArrayOf(2);
    ASSERT_NE(nullptr, b) << c.what;
    EXPECT_EQ("B", b->id);
    EXPECT_EQ(1u, b->logicalDrives.size()) << c.what;
  }
}

TEST_F(LogicalDriveMoveTest, WhatNoControllerTakesChangesNothing) {
  controller->arrays.at(3).spares = {"1I:1:12"};
  const std::string before = SerializeTopology(topology);
  const struct {
    const char* what;
    std::vector<std::uint16_t> drives;
    std::uint64_t offset;
    const char* why;
  } cases[] = {
      {"over D's own drive", {21, 22, 23, 24}, 0, "overlaps logical drive 4"},
      {"past the drives' end", {21, 22, 23, 24}, 2344225968u - 1000, "reaches past"},
      {"three of D's drives and an unassigned one", {21, 22, 23, 7}, 400000000, "mixes array D"},
      {"A's drives and an unassigned one", {0, 1, 2, 7}, 0, "mixes array A"},
      {"a spare of D", {7, 8, 9, 11}, 0, "is a spare"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Change(Record(c.drives, c.offset))) << c.what;
    EXPECT_NE(std::string::npos, reason.find(c.why)) << c.what << ": " << reason;
    EXPECT_EQ(before, SerializeTopology(topology)) << c.what;
  }
}

// A record whose geometry table names no sectors a track or no heads is
// refused, also where its 64-bit size stands beside a full table: the
// drive could not be laid out or sensed again.
TEST_F(LogicalDriveMoveTest, ARecordWithoutSectorsOrHeadsChangesNothing) {
  using namespace LogicalDriveConfig;
  const std::string before = SerializeTopology(topology);
  for (const std::size_t field : {kSectorsPerTrack, kMaxHeads}) {
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::to_string(field) + (big ? " with the 64-bit size" : ""));
      std::vector<std::uint8_t> record = Record({21, 22, 23, 24}, 400000000);
      record[field] = 0;
      if (big) {
        Bytes::Put16(record.data(), kMaxCylinders, 0xFFFF);
        Bytes::Put64(record.data(), kBigBlocksInLogicalDrive, 300000000);
      }
      EXPECT_FALSE(Change(record));
      EXPECT_NE(std::string::npos, reason.find("names no cylinder size")) << reason;
      EXPECT_EQ(before, SerializeTopology(topology));
    }
  }
}

// An array moving onto new drives sends one change per logical drive: the
// first reads as that drive alone moving to a new array; once the last one
// has followed, the array has moved and keeps its name and its place, and
// the drives it left are unassigned. Drives of another interface make no
// difference to the controller.
TEST_F(LogicalDriveMoveTest, AnArrayWhoseLogicalDrivesAllMoveKeepsItsNameAndPlace) {
  const struct {
    const char* what;
    std::vector<std::uint16_t> drives;
    std::vector<std::string> locations;
  } cases[] = {
      {"SAS drives", {7, 8, 9, 10}, {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}},
      {"SATA drives", {12, 25, 30, 31}, {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"}},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::vector<std::uint8_t> first = OnDrives(1, c.drives);
    const std::vector<std::uint8_t> second = OnDrives(2, c.drives);
    ASSERT_TRUE(Change(first, 1)) << c.what << ": " << reason;
    ASSERT_NE(nullptr, ArrayOf(2)) << c.what;
    EXPECT_EQ("B", ArrayOf(2)->id) << c.what;
    EXPECT_NE("B", ArrayOf(1)->id) << c.what;
    ASSERT_TRUE(Change(second, 2)) << c.what << ": " << reason;

    // Read back from the saved form.
    Topology saved;
    std::string error;
    ASSERT_TRUE(ParseTopology(SerializeTopology(topology), saved, error)) << error;
    const Controller& after = saved.controllers.at(0);
    ASSERT_EQ(4u, after.arrays.size()) << c.what;
    const Array& b = after.arrays.at(1);
    EXPECT_EQ("B", b.id) << c.what;
    EXPECT_EQ(c.locations, b.dataDrives) << c.what;
    ASSERT_EQ(2u, b.logicalDrives.size()) << c.what;
    EXPECT_EQ(1, b.logicalDrives[0].number) << c.what;
    EXPECT_EQ(2, b.logicalDrives[1].number) << c.what;
    EXPECT_FALSE(b.extra.contains("movedFrom")) << c.what;
    for (const Array& array : after.arrays)
      for (const char* left : {"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7"})
        EXPECT_EQ(array.dataDrives.end(), std::find(array.dataDrives.begin(), array.dataDrives.end(), left))
            << c.what << ": " << left << " is still in array " << array.id;
  }
}

}  // namespace
