// The layout changes of the planner's model on records of its own, with no
// device behind them: where a new logical drive goes, how offsets round to
// the alignment unit, how an extended size rounds to the cylinder, and
// that a unit of 0 leaves an offset as it is.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/config/virtual_array.h"
#include "schema/logical_drive_geometry.h"

namespace {

using Operations::VirtualArray;
using Operations::VirtualLogicalDrive;

constexpr std::uint64_t kMiB = 1048576;

// A record at offset with size blocks on each drive; alignment in bytes.
VirtualLogicalDrive Record(std::uint16_t number, std::uint64_t offset, std::uint64_t size,
                           std::uint64_t alignment = 512) {
  VirtualLogicalDrive record{Common::shared_ptr<Core::Device>()};
  record.m_number = number;
  for (Operations::LogicalDriveLayout* layout : {&record.m_current, &record.m_planned}) {
    layout->dataOffset = offset;
    layout->blocksPerDrive = size;
    layout->usableBlocks = size;
    layout->alignment = alignment;
  }
  return record;
}

std::vector<std::uint64_t> PlannedOffsets(VirtualArray& model) {
  std::vector<std::uint64_t> offsets;
  for (auto it = model.LogicalDrivesBegin(); it != model.LogicalDrivesEnd(); ++it)
    offsets.push_back(it->m_planned.dataOffset);
  return offsets;
}

TEST(VirtualArrayModelTest, ANewLogicalDriveGoesBehindTheLastAtTheAlignmentUnit) {
  const struct {
    std::uint64_t lastEnd;  // where the array's last logical drive ends; 0: none
    bool align;
    std::uint32_t alignment;
    std::uint64_t offset;
  } cases[] = {
      {0, true, kMiB, 0},  // an empty model: offset 0 whatever the flag
      {0, false, kMiB, 0},
      {2049, true, kMiB, 4096},  // unit 2048
      {4096, true, kMiB, 4096},
      {2049, false, kMiB, 2049},
      {2049, true, 0, 2049},  // no unit: the offset stays
      {2049, true, 256, 2049},  // below the block size: no unit either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lastEnd << " " << c.align << " " << c.alignment);
    VirtualArray model{Common::shared_ptr<Core::Device>()};
    model.m_alignment = c.alignment;
    if (c.lastEnd != 0) model.AddLogicalDrive(Record(1, 0, c.lastEnd), false);
    model.AddLogicalDrive(Record(2, 0, 100, 0), c.align);
    EXPECT_EQ(c.offset, PlannedOffsets(model).back());
  }
}

TEST(VirtualArrayModelTest, RemovingGapsFromBelowTheFirstUnitLaysEverythingOutFromZero) {
  VirtualArray model{Common::shared_ptr<Core::Device>()};
  model.m_alignment = kMiB;
  model.m_plannedTotalBlocksPerDrive = 1000000;
  // The first drive starts at block 100, below its unit of 2048 blocks; the
  // others touch it.
  model.m_logicalDrives.push_back(Record(1, 100, 4096, kMiB));
  model.m_logicalDrives.push_back(Record(2, 4196, 4096, kMiB));
  model.RemoveGaps();
  EXPECT_EQ((std::vector<std::uint64_t>{0, 4096}), PlannedOffsets(model));
}

TEST(VirtualArrayModelTest, ExtendingAThirtyTwoOrSixtyThreeSectorDriveRoundsToTheCylinderBelowTheBootBoundary) {
  constexpr std::uint64_t k63 = Schema::LogicalDriveGeometry::MAX_BOOT_BOUNDARY_63;
  const struct {
    std::uint8_t sectors;
    std::uint64_t asked;
    std::uint64_t planned;
  } cases[] = {
      {63, 1000000, 1000000 - 1000000 % 16065},
      {63, k63 - 1, (k63 - 1) - (k63 - 1) % 16065},
      {63, k63, k63},
      {63, k63 + 1, k63 + 1},
      {32, 1000000, 1000000 - 1000000 % 8160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sectors) << " " << c.asked);
    VirtualArray model{Common::shared_ptr<Core::Device>()};
    VirtualLogicalDrive record = Record(1, 0, 2048);
    record.m_sectors = c.sectors;
    model.m_logicalDrives.push_back(record);
    model.ExtendLogicalDrive(1, c.asked);
    const VirtualLogicalDrive& extended = *model.LogicalDrivesBegin();
    EXPECT_EQ(c.planned, extended.m_planned.usableBlocks);
    // No drives and no strip give no data-drive count: the size per drive
    // stays rather than being divided by 0.
    EXPECT_EQ(2048u, extended.m_planned.blocksPerDrive);
  }
}

TEST(VirtualArrayModelTest, ChangingANumberNoRecordHasOnlyReLaysTheRecords) {
  VirtualArray model{Common::shared_ptr<Core::Device>()};
  model.m_alignment = kMiB;
  model.m_logicalDrives.push_back(Record(1, 0, 100));
  model.m_logicalDrives.push_back(Record(2, 5000, 100));
  model.ExtendLogicalDrive(9, 1 << 20);
  EXPECT_EQ((std::vector<std::uint64_t>{0, 100}), PlannedOffsets(model));
  for (auto it = model.LogicalDrivesBegin(); it != model.LogicalDrivesEnd(); ++it) {
    EXPECT_EQ(100u, it->m_planned.usableBlocks);
    EXPECT_EQ(512u, it->m_planned.alignment);
  }
}

}  // namespace
