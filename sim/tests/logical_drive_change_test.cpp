// A change of a configured logical drive's layout (0x54) re-lays it in
// place and keeps its blocks: a new RAID level or strip is taken when the
// controller's transformation memory holds the change of full stripe, and
// a change the memory cannot hold, or one that makes the drive smaller,
// leaves the controller as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/raid_geometry.h"
#include "sim/topology.h"

namespace {

using namespace Sim;

// extend-lab.json: logical drive 1 (RAID 5 on four drives, strip 128) is
// the last of its array; the transformation memory is 1536 blocks.
class LogicalDriveChangeTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kNumber = 1;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/extend-lab.json", topology, error))
        << error;
    controller = &topology.controllers.at(0);
  }

  const LogicalDrive& Drive() const { return controller->arrays.at(0).logicalDrives.at(kNumber); }

  // The drive's own record with a new fault-tolerance code, strip and
  // 64-bit size (0: the size as sensed).
  std::vector<std::uint8_t> Record(std::uint8_t code, std::uint16_t drivesForFaultTolerance, std::uint16_t strip,
                                   std::uint64_t blocks) {
    using namespace LogicalDriveConfig;
    std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(*controller, kNumber);
    Bytes::Put16(record.data(), kFaultToleranceMode, code);
    Bytes::Put16(record.data(), kDrivesForFaultTolerance, drivesForFaultTolerance);
    Bytes::Put16(record.data(), kDistribution, strip);
    if (blocks != 0) {
      // A size inside the last cylinder that the table names.
      const std::uint64_t cylinder = std::uint64_t{Bytes::Get8(record.data(), kMaxHeads)} *
                                     Bytes::Get8(record.data(), kSectorsPerTrack);
      Bytes::Put16(record.data(), kMaxCylinders, static_cast<std::uint16_t>(blocks / cylinder));
      std::uint8_t sum = 0;
      record[kParameterTableChecksum] = 0;
      for (std::size_t i = 0; i < kParameterTableSize; ++i) sum = static_cast<std::uint8_t>(sum + record[kParameterTable + i]);
      record[kParameterTableChecksum] = static_cast<std::uint8_t>(-sum);
      Bytes::Put64(record.data(), kBigBlocksInLogicalDrive, blocks);
    }
    return record;
  }

  bool Change(const std::vector<std::uint8_t>& record) {
    reason.clear();
    return ApplyLogicalDriveConfigWrite(*controller, kOpcodeChangeLogicalDriveConfig, kNumber, record.data(),
                                        record.size(), reason);
  }

  Topology topology;
  Controller* controller = nullptr;
  std::string reason;
};

TEST_F(LogicalDriveChangeTest, ANewLevelOrStripWithinTheTransformationMemoryIsTaken) {
  struct Case {
    const char* what;
    std::uint8_t code;
    std::uint16_t consumed;
    std::uint16_t strip;
    const char* level;
  } cases[] = {
      {"RAID 6 with the same strip (full stripe 384 to 256)", FaultTolerance::kDoubleParity, 2, 128, "6"},
      {"a strip of 512 (full stripe 384 to 1536)", FaultTolerance::kParity, 1, 512, "5"},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::uint64_t size = Drive().sizeBlocks;
    ASSERT_TRUE(Change(Record(c.code, c.consumed, c.strip, 0))) << c.what << ": " << reason;
    EXPECT_EQ(c.level, Drive().raidLevel) << c.what;
    EXPECT_EQ(c.strip, Drive().stripeSize) << c.what;
    EXPECT_EQ(size, Drive().sizeBlocks) << c.what;
  }
}

TEST_F(LogicalDriveChangeTest, WhatTheControllerCannotTransformChangesNothing) {
  const std::uint64_t size = Drive().sizeBlocks;
  // The drive's 500000000 blocks end inside a cylinder: its sensed record
  // names them by the 64-bit size, without which the table's whole
  // cylinders are the size.
  std::vector<std::uint8_t> tableAlone = Record(FaultTolerance::kParity, 1, 128, 0);
  ASSERT_EQ(size, Bytes::Get64(tableAlone.data(), LogicalDriveConfig::kBigBlocksInLogicalDrive));
  Bytes::Put64(tableAlone.data(), LogicalDriveConfig::kBigBlocksInLogicalDrive, 0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    const char* reasonStart;
  } cases[] = {
      {"a strip of 1024 (full stripe 3072)", Record(FaultTolerance::kParity, 1, 1024, 0), "the full stripe change"},
      {"a smaller size", Record(FaultTolerance::kParity, 1, 128, size - 8160 * 4 - 1), "the size "},
      {"the table's whole cylinders alone", tableAlone, "the size "},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Change(c.record)) << c.what;
    EXPECT_EQ(0u, reason.rfind(c.reasonStart, 0)) << c.what << ": " << reason;
    EXPECT_EQ("5", Drive().raidLevel) << c.what;
    EXPECT_EQ(128, Drive().stripeSize) << c.what;
    EXPECT_EQ(size, Drive().sizeBlocks) << c.what;
  }
}

}  // namespace
