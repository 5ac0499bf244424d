// The layout changes of a VirtualArray. Each rewrites only planned fields;
// offsets are laid out again in list order from a running offset.

#include "operations/config/virtual_array.h"

#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/virtual_array_rules.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

bool IsGrouped(const std::string& raid) { return raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60; }

// False when from has a drive that into cannot hold; into then has the
// drives that fit.
bool CopyDrives(PhysicalDriveMap& into, const DriveMap& from) {
  into = PhysicalDriveMap(into.GetByteCount());
  into.Add(from);
  return from.IsWithin(into.GetCapacity());
}

// The parity groups of a RAID 50/60 record after changing its drives by
// delta whole groups' worth (8 bits, as the record holds them); unchanged
// where groups or drives per group are 0. A removal of every group leaves
// 0 groups, which validation refuses.
std::uint8_t RegroupedCount(std::uint8_t groups, std::uint32_t drivesBefore, std::uint32_t changed, bool adding) {
  if (groups == 0 || drivesBefore / groups == 0) return groups;
  const std::uint32_t delta = changed / (drivesBefore / groups);
  return static_cast<std::uint8_t>(adding ? groups + delta : groups - delta);
}

// A mirrored level keeps its mirror pairs over any even drive count: two
// drives are RAID 1, four or more RAID 1+0 (the controller stores both the
// same way). Kept under its old name, a 2-drive RAID 1 expanded by two
// drives is a RAID 1 of 4, for which the RAID rule gives no data drives:
// it would be sent with all 4 drives as fault tolerance and its size per
// drive not recomputed (likewise a 4-drive RAID 1+0 shrunk to 2). Other
// levels are left as they are.
void NameMirrorLevel(std::string& raid, std::uint32_t drives) {
  if (raid != LD::ATTR_VALUE_RAID_1 && raid != LD::ATTR_VALUE_RAID_10) return;
  if (drives == 2) raid = LD::ATTR_VALUE_RAID_1;
  else if (drives >= 4 && drives % 2 == 0) raid = LD::ATTR_VALUE_RAID_10;
}

}  // namespace

std::uint64_t VirtualArray::AlignOffset(VirtualLogicalDrive& record, std::uint64_t offset,
                                        std::uint64_t alignment) const {
  std::uint64_t unit = 0;
  if (record.m_current.alignment < alignment) {
    unit = UnitOf(alignment);
    record.m_planned.alignment = alignment;
  } else {
    unit = UnitOf(record.m_current.alignment);
  }
  return RoundUpToUnit(offset, unit);
}

void VirtualArray::ResizePlanned(VirtualLogicalDrive& record) const {
  const std::optional<std::uint64_t> perDrive = StripRoundedBlocksPerDrive(
      record.m_planned.usableBlocks, record.m_planned.stripeSize, record.PlannedDataDrives());
  if (perDrive) record.m_planned.blocksPerDrive = *perDrive;
}

void VirtualArray::AddLogicalDrive(VirtualLogicalDrive record, bool align) {
  std::uint64_t offset = 0;
  if (m_logicalDrives.empty()) {
    const bool bypass = record.m_current.ioBypass && m_currentAcceleratedIOPath;
    m_plannedAcceleratedIOPath = bypass;
    record.m_planned.ioBypass = bypass;
    record.m_planned.alignment = m_blockSize;
  } else {
    const VirtualLogicalDrive& last = m_logicalDrives.back();
    offset = last.m_planned.dataOffset + last.m_planned.blocksPerDrive;
    record.m_planned.ioBypass = m_plannedAcceleratedIOPath;
    if (align) {
      record.m_planned.alignment = m_alignment;
      offset = AlignOffset(record, offset, m_alignment);
    } else {
      record.m_planned.alignment = m_blockSize;
    }
  }
  CopyDrives(record.m_planned.drives, m_plannedDataDrives);
  record.m_changed = true;
  record.m_planned.dataOffset = offset;
  m_logicalDrives.push_back(record);
}

void VirtualArray::DeleteLogicalDrive(std::uint16_t number) {
  for (auto it = m_logicalDrives.begin(); it != m_logicalDrives.end(); ++it) {
    if (it->m_number == number) {
      m_logicalDrives.erase(it);
      break;
    }
  }
  RemoveGaps();
}

void VirtualArray::RemoveGaps() {
  if (m_logicalDrives.empty()) return;
  auto start = m_logicalDrives.begin();
  std::uint64_t startOffset = 0;
  std::uint64_t end = 0;
  for (auto it = m_logicalDrives.begin(); it != m_logicalDrives.end(); ++it) {
    const std::uint64_t unit = UnitOf(it->m_current.alignment);
    const std::uint64_t gap = it->m_current.dataOffset - end;
    if (unit != 0 && gap > unit - 1) {
      start = it;
      startOffset = end;
      break;
    }
    end = it->m_current.dataOffset + it->m_current.blocksPerDrive;
  }
  std::uint64_t offset = startOffset;
  for (auto it = start; it != m_logicalDrives.end(); ++it) {
    it->m_planned.dataOffset = AlignOffset(*it, offset, m_alignment);
    offset = it->m_planned.dataOffset + it->m_planned.blocksPerDrive;
  }
  // Reserved blocks beyond the total leave no room (not a wrapped total):
  // validation then refuses either layout, as it refuses the first.
  const std::uint64_t available =
      m_plannedTotalBlocksPerDrive > m_reservedBlocksPerDrive ? m_plannedTotalBlocksPerDrive - m_reservedBlocksPerDrive
                                                              : 0;
  if (available >= offset) return;
  offset = startOffset;
  for (auto it = start; it != m_logicalDrives.end(); ++it) {
    it->m_planned.alignment = it->m_current.alignment;
    it->m_planned.dataOffset = RoundUpToUnit(offset, UnitOf(it->m_planned.alignment));
    offset = it->m_planned.dataOffset + it->m_planned.blocksPerDrive;
  }
}

void VirtualArray::AlignLogicalDrives() {
  std::uint64_t offset = 0;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    std::uint64_t unit = 0;
    if (record.m_current.alignment >= m_alignment) {
      unit = UnitOf(record.m_current.alignment);
    } else {
      record.m_planned.alignment = m_alignment;
      unit = UnitOf(m_alignment);
    }
    record.m_planned.dataOffset = RoundUpToUnit(offset, unit);
    offset = record.m_planned.dataOffset + record.m_planned.blocksPerDrive;
  }
}

void VirtualArray::SetArrayDrives(const DriveMap& dataDrives, const DriveMap& spareDrives) {
  if (!CopyDrives(m_plannedDataDrives, dataDrives)) m_driveBeyondMap = true;
  if (!CopyDrives(m_spareDrives, spareDrives)) m_driveBeyondMap = true;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    CopyDrives(record.m_planned.drives, m_plannedDataDrives);
    record.m_changed = true;
  }
}

void VirtualArray::ExpandArray(const DriveMap& drivesToAdd, bool addParityGroups, std::uint32_t alignment) {
  if (!drivesToAdd.IsWithin(m_plannedDataDrives.GetCapacity())) m_driveBeyondMap = true;
  m_plannedDataDrives.Add(drivesToAdd);
  m_alignment = alignment;
  const std::uint32_t n = m_plannedDataDrives.CountDrives();
  std::uint64_t offset = 0;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    LogicalDriveLayout& p = record.m_planned;
    if (addParityGroups && IsGrouped(p.raid))
      p.parityGroupCount = RegroupedCount(p.parityGroupCount, p.drives.CountDrives(), drivesToAdd.CountDrives(), true);
    CopyDrives(p.drives, m_plannedDataDrives);
    if ((p.raid == LD::ATTR_VALUE_RAID_1 || p.raid == LD::ATTR_VALUE_RAID_10) && n % 2 == 1) {
      if (n >= 4 && m_raid6Offered) {
        p.stripeSize = m_raid6DefaultStripe;
        p.raid = LD::ATTR_VALUE_RAID_6;
      } else if (m_raid5Offered) {
        p.stripeSize = m_raid5DefaultStripe;
        p.raid = LD::ATTR_VALUE_RAID_5;
      }
    }
    NameMirrorLevel(p.raid, n);
    const std::uint16_t data = record.PlannedDataDrives();
    p.drivesForFaultTolerance = static_cast<std::uint8_t>(n - data);
    ResizePlanned(record);
    p.dataOffset = AlignOffset(record, offset, m_alignment);
    offset = p.dataOffset + p.blocksPerDrive;
  }
}

void VirtualArray::ShrinkArray(const DriveMap& drivesToRemove, bool removeParityGroups, std::uint32_t alignment) {
  if (!drivesToRemove.IsWithin(m_plannedDataDrives.GetCapacity())) m_driveBeyondMap = true;
  m_plannedDataDrives.Remove(drivesToRemove);
  m_alignment = alignment;
  const std::uint32_t n = m_plannedDataDrives.CountDrives();
  std::uint64_t offset = 0;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    LogicalDriveLayout& p = record.m_planned;
    const bool regroup = removeParityGroups && IsGrouped(p.raid);
    if (regroup)
      p.parityGroupCount =
          RegroupedCount(p.parityGroupCount, p.drives.CountDrives(), drivesToRemove.CountDrives(), false);
    CopyDrives(p.drives, m_plannedDataDrives);
    const bool mirrored = p.raid == LD::ATTR_VALUE_RAID_1 || p.raid == LD::ATTR_VALUE_RAID_10;
    NameMirrorLevel(p.raid, n);
    const std::uint16_t data = record.PlannedDataDrives();
    // A shrunk mirror recounts too: its old count would name more mirror
    // drives than it has (RAID 1+0 from 6 drives to 4 keeping 3).
    const bool recount = regroup || mirrored || p.raid == LD::ATTR_VALUE_RAID_1VOZ || p.raid == LD::ATTR_VALUE_RAID_10VOZ;
    if (recount) p.drivesForFaultTolerance = static_cast<std::uint8_t>(n - data);
    ResizePlanned(record);
    p.dataOffset = AlignOffset(record, offset, m_alignment);
    offset = p.dataOffset + p.blocksPerDrive;
  }
}

void VirtualArray::MigrateLogicalDrive(std::uint16_t number, const std::string& raid, std::uint8_t parityGroups,
                                       std::uint16_t stripeSize, const std::string& parityShift,
                                       const std::string& parityDistribution) {
  bool after = false;
  std::uint64_t offset = 0;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    LogicalDriveLayout& p = record.m_planned;
    if (record.m_number == number && !after) {
      p.parityGroupCount = parityGroups;
      p.stripeSize = stripeSize;
      p.raid = raid;
      p.parityShift = parityShift;
      p.parityDistribution = parityDistribution;
      const std::uint16_t data = record.PlannedDataDrives();
      p.drivesForFaultTolerance = static_cast<std::uint8_t>(p.drives.CountDrives() - data);
      ResizePlanned(record);
      p.alignment = m_alignment;
      after = true;
    } else if (after) {
      p.alignment = m_alignment;
    }
    p.dataOffset = RoundUpToUnit(offset, UnitOf(p.alignment));
    offset = p.dataOffset + p.blocksPerDrive;
  }
}

void VirtualArray::ExtendLogicalDrive(std::uint16_t number, std::uint64_t usableBlocks) {
  bool after = false;
  std::uint64_t offset = 0;
  for (VirtualLogicalDrive& record : m_logicalDrives) {
    LogicalDriveLayout& p = record.m_planned;
    if (record.m_number == number && !after) {
      p.usableBlocks = Schema::LogicalDrive::RoundDownToCylinders(usableBlocks, record.m_heads, record.m_sectors);
      p.alignment = m_alignment;
      ResizePlanned(record);
      after = true;
    } else if (after) {
      p.alignment = m_alignment;
    }
    p.dataOffset = RoundUpToUnit(offset, UnitOf(p.alignment));
    offset = p.dataOffset + p.blocksPerDrive;
  }
}

std::uint64_t VirtualArray::RequiredSpacePerDrive(std::uint64_t alignment) const {
  std::uint64_t total = 0;
  for (const VirtualLogicalDrive& record : m_logicalDrives) {
    if (record.m_planned.dataOffset != 0) total = RoundUpToUnit(total, UnitOf(alignment));
    total += record.m_planned.blocksPerDrive;
  }
  return total;
}

}  // namespace Operations
