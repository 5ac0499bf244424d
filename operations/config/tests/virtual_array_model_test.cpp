// The layout changes of the planner's model on records of its own, with no
// device behind them: where a new logical drive goes, how offsets round to
// the alignment unit, how an extended size rounds to the cylinder, and
// that a unit of 0 leaves an offset as it is.

#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "common/shared_ptr.h"
#include "core/attributes/storagemod_logical_drive.h"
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

TEST(VirtualArrayModelTest, ALogicalDriveStartingInsideItsNeighbourIsWhereTheGapsAreClosed) {
  VirtualArray model{Common::shared_ptr<Core::Device>()};
  model.m_alignment = kMiB;
  model.m_plannedTotalBlocksPerDrive = 1000000;
  // Drive 2 is reported starting inside drive 1: the layout is re-laid from
  // drive 2 on, and drive 1 keeps its place and its alignment.
  model.m_logicalDrives.push_back(Record(1, 0, 4096));
  model.m_logicalDrives.push_back(Record(2, 4000, 100));
  model.RemoveGaps();
  EXPECT_EQ((std::vector<std::uint64_t>{0, 4096}), PlannedOffsets(model));
  EXPECT_EQ(512u, model.LogicalDrivesBegin()->m_planned.alignment);
  EXPECT_EQ(kMiB, std::next(model.LogicalDrivesBegin())->m_planned.alignment);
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

namespace expansion {

namespace LD = Interface::StorageMod::LogicalDrive;

PhysicalDriveMap FirstDrives(std::uint32_t count, std::uint32_t from = 0) {
  PhysicalDriveMap map(16);
  for (std::uint32_t n = from; n < from + count; ++n) map.Set(n);
  return map;
}

// One logical drive of 1,000,000 usable blocks, strip 128, on the first
// drives of the model.
VirtualArray ModelOfOne(const char* raid, std::uint32_t drives, std::uint8_t groups) {
  VirtualArray model{Common::shared_ptr<Core::Device>()};
  model.m_plannedDataDrives = FirstDrives(drives);
  VirtualLogicalDrive record = Record(1, 0, 500000);
  for (Operations::LogicalDriveLayout* layout : {&record.m_current, &record.m_planned}) {
    layout->raid = raid;
    layout->drives = FirstDrives(drives);
    layout->parityGroupCount = groups;
    layout->stripeSize = 128;
    layout->usableBlocks = 1000000;
  }
  model.m_logicalDrives.push_back(record);
  model.m_raid5DefaultStripe = 32;
  model.m_raid6DefaultStripe = 64;
  return model;
}

TEST(VirtualArrayModelTest, ExpandingMirrorsOntoAnOddDriveCountTurnsThemIntoParityAndRegroupsParityGroups) {
  const struct {
    const char* name;
    const char* raid;
    std::uint32_t drives;
    std::uint8_t groups;
    std::uint32_t added;
    bool addGroups;
    bool raid5;
    bool raid6;
    const char* plannedRaid;
    std::uint16_t plannedStripe;
    std::uint8_t plannedGroups;
    std::uint8_t faultTolerance;
    std::uint64_t blocksPerDrive;  // 500000: as before
  } cases[] = {
      // 1,000,000 blocks over 2 data drives of strip 32: 31,250 strips, 15,625 rows.
      {"2-drive RAID 1 + 1, RAID 5 only", LD::ATTR_VALUE_RAID_1, 2, 0, 1, false, true, false, LD::ATTR_VALUE_RAID_5, 32,
       0, 1, 500000},
      // Three drives are too few for RAID 6 even where it is offered.
      {"2-drive RAID 1 + 1, RAID 5 and 6", LD::ATTR_VALUE_RAID_1, 2, 0, 1, false, true, true, LD::ATTR_VALUE_RAID_5, 32,
       0, 1, 500000},
      // Three data drives of strip 64: 15,625 strips, 5,208 rows and one
      // partial row, rounded up to 5,209 rows of 64 blocks.
      {"4-drive RAID 10 + 1, RAID 6 offered", LD::ATTR_VALUE_RAID_10, 4, 0, 1, false, true, true, LD::ATTR_VALUE_RAID_6,
       64, 0, 2, 5209 * 64},
      {"4-drive RAID 10 + 1, RAID 5 only", LD::ATTR_VALUE_RAID_10, 4, 0, 1, false, true, false, LD::ATTR_VALUE_RAID_5,
       32, 0, 1, 250016},
      // Nothing to turn into: the level stays and the rule gives no data
      // drives, so the size per drive is kept (validation refuses it) and
      // the fault-tolerance count is n - 0.
      {"2-drive RAID 1 + 1, no parity level", LD::ATTR_VALUE_RAID_1, 2, 0, 1, false, false, false,
       LD::ATTR_VALUE_RAID_1, 128, 0, 3, 500000},
      {"4-drive RAID 10 + 2 stays RAID 10", LD::ATTR_VALUE_RAID_10, 4, 0, 2, false, true, true, LD::ATTR_VALUE_RAID_10,
       128, 0, 3, 2604 * 128 + 64},
      // An even count keeps the mirror under the name of its drive count:
      // as RAID 1 of 4 it would have no data drives and 4 of fault
      // tolerance, its size per drive left as before.
      {"2-drive RAID 1 + 2 becomes RAID 1+0", LD::ATTR_VALUE_RAID_1, 2, 0, 2, false, true, true, LD::ATTR_VALUE_RAID_10,
       128, 0, 2, 3906 * 128 + 64},
      // RAID 50 of 6 drives in 2 groups: 3 drives a group.
      {"RAID 50 + 3 drives, groups added", LD::ATTR_VALUE_RAID_50, 6, 2, 3, true, true, true, LD::ATTR_VALUE_RAID_50,
       128, 3, 3, 1302 * 128 + 64},
      {"RAID 50 + 2 drives, no whole group", LD::ATTR_VALUE_RAID_50, 6, 2, 2, true, true, true, LD::ATTR_VALUE_RAID_50,
       128, 2, 2, 1302 * 128 + 64},
      // 9 drives do not split into 2 groups: the rule gives nothing.
      {"RAID 50 + 3 drives, groups kept", LD::ATTR_VALUE_RAID_50, 6, 2, 3, false, true, true, LD::ATTR_VALUE_RAID_50,
       128, 2, 9, 500000},
      // No groups, or more groups than drives: no drives per group to
      // divide by; the count stays, and with no data drives every drive
      // counts as fault tolerance.
      {"RAID 50 without groups", LD::ATTR_VALUE_RAID_50, 6, 0, 3, true, true, true, LD::ATTR_VALUE_RAID_50, 128, 0,
       9, 500000},
      {"RAID 50 with more groups than drives", LD::ATTR_VALUE_RAID_50, 6, 7, 3, true, true, true,
       LD::ATTR_VALUE_RAID_50, 128, 7, 9, 500000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualArray model = ModelOfOne(c.raid, c.drives, c.groups);
    model.m_raid5Offered = c.raid5;
    model.m_raid6Offered = c.raid6;
    const std::uint8_t toleranceBefore = 0x7E;
    model.m_logicalDrives.front().m_planned.drivesForFaultTolerance = toleranceBefore;
    model.ExpandArray(FirstDrives(c.added, c.drives), c.addGroups, 512);
    const VirtualLogicalDrive& record = model.m_logicalDrives.front();
    EXPECT_EQ(c.plannedRaid, record.m_planned.raid);
    EXPECT_EQ(c.plannedStripe, record.m_planned.stripeSize);
    EXPECT_EQ(c.plannedGroups, record.m_planned.parityGroupCount);
    EXPECT_EQ(c.faultTolerance, record.m_planned.drivesForFaultTolerance);
    EXPECT_EQ(c.blocksPerDrive, record.m_planned.blocksPerDrive);
    EXPECT_EQ(c.drives + c.added, record.m_planned.drives.CountDrives());
    // The current set stays as read.
    EXPECT_EQ(c.raid, record.m_current.raid);
    EXPECT_EQ(c.groups, record.m_current.parityGroupCount);
  }
}

TEST(VirtualArrayModelTest, ShrinkingAParityGroupArrayRemovesWholeGroupsOnly) {
  const struct {
    std::uint32_t removed;
    bool removeGroups;
    std::uint8_t groups;
  } cases[] = {{3, true, 2}, {2, true, 3}, {3, false, 3}, {9, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.removed << " " << c.removeGroups);
    VirtualArray model = ModelOfOne(LD::ATTR_VALUE_RAID_50, 9, 3);
    model.ShrinkArray(FirstDrives(c.removed, 9 - c.removed), c.removeGroups, 512);
    EXPECT_EQ(c.groups, model.m_logicalDrives.front().m_planned.parityGroupCount);
  }
}

TEST(VirtualArrayModelTest, AShrunkMirrorIsNamedAndCountedForTheDrivesLeft) {
  // Kept from before the shrink, the fault tolerance would name more
  // mirror drives than there are (3 of RAID 1+0 from 6 drives to 4).
  const struct {
    const char* raid;
    std::uint32_t drives;
    std::uint32_t removed;
    const char* plannedRaid;
    std::uint8_t faultTolerance;
    std::uint64_t blocksPerDrive;
  } cases[] = {
      {LD::ATTR_VALUE_RAID_10, 6, 2, LD::ATTR_VALUE_RAID_10, 2, 3906 * 128 + 64},
      {LD::ATTR_VALUE_RAID_10, 4, 2, LD::ATTR_VALUE_RAID_1, 1, 1000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drives << " less " << c.removed);
    VirtualArray model = ModelOfOne(c.raid, c.drives, 0);
    model.m_logicalDrives.front().m_planned.drivesForFaultTolerance = static_cast<std::uint8_t>(c.drives / 2);
    model.ShrinkArray(FirstDrives(c.removed, c.drives - c.removed), false, 512);
    const VirtualLogicalDrive& record = model.m_logicalDrives.front();
    EXPECT_EQ(c.plannedRaid, record.m_planned.raid);
    EXPECT_EQ(c.faultTolerance, record.m_planned.drivesForFaultTolerance);
    EXPECT_EQ(c.drives - c.removed, record.m_planned.drivesForFaultTolerance + record.PlannedDataDrives());
    EXPECT_EQ(c.blocksPerDrive, record.m_planned.blocksPerDrive);
  }
}

TEST(VirtualArrayModelTest, ExtendingADriveWithoutACylinderKeepsItsSize) {
  VirtualArray model{Common::shared_ptr<Core::Device>()};
  VirtualLogicalDrive record = Record(1, 0, 2048);
  record.m_sectors = 32;
  record.m_heads = 0;
  model.m_logicalDrives.push_back(record);
  model.ExtendLogicalDrive(1, 1000001);
  EXPECT_EQ(1000001u, model.LogicalDrivesBegin()->m_planned.usableBlocks);
}

}  // namespace expansion

}  // namespace
