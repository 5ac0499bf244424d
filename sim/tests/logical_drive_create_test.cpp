// A set logical drive configuration (0x51) on a number no logical drive
// holds creates the drive: in a new array on drives no array holds, or in
// the array whose drives the map names. What a controller would refuse
// leaves the controller as it was. A drive made on the number of one
// deleted is another volume, with a unique identifier of its own.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/controller_devices.h"
#include "sim/drive_maps.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/topology.h"

namespace {

using namespace Sim;

class LogicalDriveCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/delete-lab.json", topology, error))
        << error;
    controller = &topology.controllers.at(1);  // array A on bays 1 and 2, bays 3 and 4 unassigned
  }

  // Logical drive 0's record with the drive map set to the drives at
  // bays, placed at offset on each.
  std::vector<std::uint8_t> Record(const std::vector<int>& bays, std::uint32_t offset) {
    using namespace LogicalDriveConfig;
    std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(*controller, 0);
    for (std::size_t i = 0; i < DriveMaps::kBigMapBytes; ++i) record[kBigDriveAssignmentMap + i] = 0;
    for (int bay : bays) {
      const PhysicalDrive* drive = DriveMaps::FindDriveAt(*controller, "1I:1:" + std::to_string(bay));
      record[kBigDriveAssignmentMap + drive->number / 8] |= static_cast<std::uint8_t>(1u << (drive->number % 8));
    }
    Bytes::Put16(record.data(), kAssignedDrives, static_cast<std::uint16_t>(bays.size()));
    Bytes::Put32(record.data(), kDataOffset, offset);
    return record;
  }

  bool Set(std::uint16_t number, const std::vector<std::uint8_t>& record) {
    reason.clear();
    return ApplyLogicalDriveConfigWrite(*controller, kOpcodeSetLogicalDriveConfig, number, record.data(), record.size(),
                                        reason);
  }

  Topology topology;
  Controller* controller = nullptr;
  std::string reason;
};

TEST_F(LogicalDriveCreateTest, AFreeNumberOnUnassignedDrivesMakesANewArray) {
  ASSERT_TRUE(Set(5, Record({3, 4}, 0))) << reason;
  ASSERT_EQ(2u, controller->arrays.size());
  const Array& made = controller->arrays.back();
  EXPECT_EQ("B", made.id);
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4"}), made.dataDrives);
  ASSERT_EQ(1u, made.logicalDrives.size());
  EXPECT_EQ(5, made.logicalDrives[0].number);
  EXPECT_EQ(0, made.logicalDrives[0].status);
  EXPECT_EQ(0u, made.logicalDrives[0].dataOffset.value_or(1));
  EXPECT_TRUE(BuildLogicalDriveConfig(*controller, 5).has_value()) << "the new drive answers 0x50";
}

TEST_F(LogicalDriveCreateTest, WhatAControllerRefusesChangesNothing) {
  const std::vector<std::uint8_t> end = Record({1, 2}, 0x7FFFFFF0);
  struct Case {
    const char* what;
    std::uint16_t number;
    std::vector<std::uint8_t> record;
  } cases[] = {
      {"a number in use", 0, Record({3, 4}, 0)},
      {"drives of an array mixed with others", 5, Record({1, 3}, 0)},
      {"part of an array's drives", 5, Record({1}, 0)},
      {"an extent over logical drive 0", 5, Record({1, 2}, 0)},
      {"an extent past the drives' end", 5, end},
  };
  const std::string before = controller->arrays.back().id + std::to_string(controller->arrays.size());
  for (const Case& c : cases) {
    EXPECT_FALSE(Set(c.number, c.record)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(1u, controller->arrays.size()) << c.what;
    EXPECT_EQ(2u, controller->arrays[0].logicalDrives.size()) << c.what;
  }
}

// A controller without large logical drive support (bit 7 of identify
// byte 145) makes no drive beyond 2^32 - 1 blocks; one with it does.
TEST_F(LogicalDriveCreateTest, ADriveBeyond32BitsNeedsLargeLogicalDriveSupport) {
  using namespace LogicalDriveConfig;
  constexpr std::uint64_t kBlocks = 4400000000ull;  // RAID 0 on two drives of 2344225968
  std::vector<std::uint8_t> record = Record({3, 4}, 0);
  Bytes::Put16(record.data(), kFaultToleranceMode, 0);
  Bytes::Put16(record.data(), kDrivesForFaultTolerance, 0);
  Bytes::Put16(record.data(), kMaxCylinders, 0xFFFF);
  Bytes::Put16(record.data(), kLandingZone, 0xFFFF);
  Bytes::Put64(record.data(), kBigBlocksInLogicalDrive, kBlocks);
  EXPECT_FALSE(Set(5, record));
  EXPECT_EQ(0u, reason.rfind("the size 4400000000 is beyond", 0)) << reason;
  EXPECT_EQ(1u, controller->arrays.size());

  controller->extra["information"]["identify"]["moreFlags"] = 0xB0;
  ASSERT_TRUE(Set(5, record)) << reason;
  ASSERT_EQ(2u, controller->arrays.size());
  ASSERT_EQ(1u, controller->arrays.back().logicalDrives.size());
  EXPECT_EQ(kBlocks, controller->arrays.back().logicalDrives[0].sizeBlocks);
}

TEST_F(LogicalDriveCreateTest, DrivesOfTwoArraysAreRefused) {
  ASSERT_TRUE(Set(5, Record({3, 4}, 0))) << reason;
  EXPECT_FALSE(Set(6, Record({1, 2, 3, 4}, 0)));
  EXPECT_EQ("the drive map names drives of two arrays", reason);
  EXPECT_EQ(2u, controller->arrays.size());
}

TEST_F(LogicalDriveCreateTest, ADriveMadeAgainOnADeletedNumberIsNamedAnew) {
  const std::array<std::uint8_t, 16> fromTheFile = ReportedUniqueId(*controller, 0);
  ASSERT_TRUE(Set(5, Record({3, 4}, 0))) << reason;
  const std::array<std::uint8_t, 16> first = ReportedUniqueId(*controller, 5);
  ASSERT_TRUE(Set(5, Record({}, 0))) << reason;
  ASSERT_EQ(1u, controller->arrays.size()) << "the drive and its array are gone";
  ASSERT_TRUE(Set(5, Record({3, 4}, 0))) << reason;
  const std::array<std::uint8_t, 16> second = ReportedUniqueId(*controller, 5);
  EXPECT_NE(first, second);
  EXPECT_EQ(fromTheFile, ReportedUniqueId(*controller, 0)) << "a drive the file brings keeps its name";

  // The controller counts what it made; the saved drive says which it is.
  const nlohmann::json saved = nlohmann::json::parse(SerializeTopology(topology))["controllers"][1];
  EXPECT_EQ(2, saved.value("logicalDrivesMade", 0));
  EXPECT_EQ(2, saved["arrays"][1]["logicalDrives"][0].value("creation", 0));
  EXPECT_FALSE(saved["arrays"][0]["logicalDrives"][0].contains("creation"));
}

}  // namespace
