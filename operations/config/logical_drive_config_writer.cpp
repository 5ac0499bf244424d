// VirtualArray::BuildLogicalDriveConfig: the one place that maps a planned
// logical drive onto the controller's configuration record. Only the
// members the planner owns are rewritten; a long record (extended drive
// maps behind the fixed 1024 bytes) is kept at its full length, and every
// other byte goes back as the controller reported it.

#include <cstring>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "operations/config/logical_drive_layout_codes.h"
#include "operations/config/virtual_array.h"
#include "operations/framework/drive_map_placement.h"
#include "operations/framework/drive_map_reader.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::size_t kFixedLength = sizeof(_LOGICAL_DRIVE_CONFIG);
constexpr std::uint32_t kLargestRecord = 64 * 1024;
constexpr std::uint8_t kIoBypassFlag = 0x08;
constexpr std::uint8_t kDistributionInterleave = 2;
constexpr std::uint8_t kDistributionParityGroups = 7;

struct RaidCodes {
  bool known = false;
  std::uint16_t faultTolerance = 0;
  std::uint8_t distribution = kDistributionInterleave;
};

RaidCodes CodesOf(const std::string& raid) {
  RaidCodes codes;
  codes.known = true;
  if (raid == LD::ATTR_VALUE_RAID_0) codes.faultTolerance = 0;
  else if (raid == LD::ATTR_VALUE_RAID_4) codes.faultTolerance = 1;
  else if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) codes.faultTolerance = 2;
  else if (raid == LD::ATTR_VALUE_RAID_5) codes.faultTolerance = 3;
  else if (raid == LD::ATTR_VALUE_RAID_6) codes.faultTolerance = 5;
  else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) codes.faultTolerance = 6;
  else if (raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60) {
    codes.faultTolerance = raid == LD::ATTR_VALUE_RAID_50 ? 3 : 5;
    codes.distribution = kDistributionParityGroups;
  } else {
    codes.known = false;
  }
  return codes;
}

// Stores one map through a view of the record, which clears the forms not
// in use. False, with the record unchanged, when the map's place lies
// outside the record.
template <typename View>
bool WriteMap(const DriveMap& map, std::uint16_t maxPhysicalDrives, std::uint8_t* bytes, std::size_t length) {
  return View::Write(map, maxPhysicalDrives, bytes, length);
}

bool DriveExposed(const Handle& controller, std::uint32_t index) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(index))));
  const Handle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return drive && drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
}

}  // namespace

bool VirtualArray::DrivesFitController(const VirtualLogicalDrive& record, std::uint16_t maxPhysicalDrives) const {
  const std::uint32_t capacity = PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(maxPhysicalDrives)).GetCapacity();
  return record.m_planned.drives.IsWithin(capacity) && m_spareDrives.IsWithin(capacity);
}

bool VirtualArray::BuildLogicalDriveConfig(const VirtualLogicalDrive& record, const Handle& controller,
                                           BMICDevice& device, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config,
                                           bool& exposed) const {
  const std::size_t length = config.size();
  if (config.get() == nullptr || length < kFixedLength) return false;
  const std::uint16_t maxPhysicalDrives = device.GetMaxPhysicalDrivesSupported();
  // The record's own length, where it reports one, must be believable and
  // the record must hold it whole.
  const std::uint32_t reported = config.get()->dwTotalStructureLength;
  const bool large = maxPhysicalDrives > 128 || device.GetMaxLogicalDrivesSupported() > 32;
  if ((large || reported != 0) && (reported < kFixedLength || reported > kLargestRecord || reported > length))
    return false;

  // Everything is written into a copy first, so that a record that cannot
  // take the maps stays as it was.
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> work = config;
  std::uint8_t* bytes = work.bytes();
  const LogicalDriveLayout& p = record.m_planned;
  const LogicalDriveLayout& c = record.m_current;

  // The data and spare drive maps. A drive the controller's maps have no place for is not
  // dropped from the record: the record is refused. A RAID 0 logical drive
  // without predictive spare rebuild gets no spares.
  if (!DrivesFitController(record, maxPhysicalDrives)) return false;
  PhysicalDriveMap spares(PhysicalDriveMap::ByteCountFor(maxPhysicalDrives));
  if (!(p.raid == LD::ATTR_VALUE_RAID_0 && !record.m_predictiveSpareRebuild)) spares.Add(m_spareDrives);
  PhysicalDriveMap drives(PhysicalDriveMap::ByteCountFor(maxPhysicalDrives));
  drives.Add(p.drives);
  if (!WriteMap<LogicalDriveDataDriveMapView>(drives, maxPhysicalDrives, bytes, length)) return false;
  if (!WriteMap<LogicalDriveSpareDriveMapView>(spares, maxPhysicalDrives, bytes, length)) return false;

  // A drive of the logical drive that the host sees wants a rescan.
  if (controller &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) {
    for (std::uint32_t i = 0; i < drives.GetCapacity() && !exposed; ++i) {
      if ((drives.IsSet(i) || spares.IsSet(i)) && DriveExposed(controller, i)) exposed = true;
    }
  }

  _LOGICAL_DRIVE_CONFIG& r = *work.get();
  // The drive count, the strip size and the block count.
  r.wAssignedDrives = static_cast<std::uint16_t>(drives.CountDrives());
  r.wDistribution = p.stripeSize;
  Schema::LogicalDrive::SetBlockCount(m_array, r, p.dataOffset);
  // The alignment: only a changed alignment is written.
  if (p.alignment != c.alignment) r.bLogicalDriveAlignment = AlignmentExponent(p.alignment, m_blockSize, p.dataOffset);
  // The controller's drive count, the fault-tolerance drives and the RAID
  // level's codes, with the parity group count where the level has groups.
  r.wPhysicalDrives = record.m_controllerDriveCount;
  r.bNumberOfParityGroups = 0;
  r.wDrivesConsumedForFaultTolerance = p.drivesForFaultTolerance;
  r.bDataDistributionMode = kDistributionInterleave;
  if (record.m_changed) r.bDriveTypeMixFlag = 0;
  const RaidCodes codes = CodesOf(p.raid);
  if (codes.known) r.wFaultToleranceMode = codes.faultTolerance;
  r.bDataDistributionMode = codes.distribution;
  if (codes.distribution == kDistributionParityGroups) {
    r.bNumberOfParityGroups = p.parityGroupCount;
    if (p.raid != c.raid || p.parityGroupCount != c.parityGroupCount) r.wOffsetToExtendedPhysicalDriveOrderList = 0;
  }
  // The parity layout, only where the plan changes it: a sensed code the
  // system cannot name (bParityDistributionMode 5, read as right
  // asymmetric) would otherwise be rewritten as 1 on a drive whose layout
  // the plan keeps, and the controller would take its parity to lie in
  // another layout.
  if (!p.parityDistribution.empty() && p.parityDistribution != c.parityDistribution)
    r.bParityDistributionMode = ParityDistributionCode(p.parityDistribution);
  if (!p.parityShift.empty() && p.parityShift != c.parityShift) r.bParityShiftFactor = ParityShiftCode(p.parityShift);
  // The geometry. A record without sectors per track has no cylinders to
  // count: it takes the large-drive form.
  const std::uint64_t cylinderBlocks = std::uint64_t{record.m_heads} * record.m_sectors;
  const std::uint64_t cylinders = cylinderBlocks == 0 ? ~std::uint64_t{0} : p.usableBlocks / cylinderBlocks;
  if (cylinders <= Schema::LogicalDrive::MAX_CYLINDERS) {
    // Blocks past the table's whole cylinders are named by the 64-bit
    // count: a drive re-laid keeps every block it has. With the count 0, a
    // drive of 534,773,759 blocks on 255 heads x 32 sectors would be taken
    // as its 65,535 whole cylinders, 534,765,600 blocks, and the data of
    // its last 8,159 blocks lost.
    const std::uint64_t beside = p.usableBlocks % cylinderBlocks == 0 ? 0 : p.usableBlocks;
    std::memcpy(&r.qwBigBlocksInLogicalDrive, &beside, sizeof beside);
    Schema::DRIVE_PARAM_TABLE table = Schema::LogicalDrive::GetParamTable(r);
    Schema::LogicalDrive::InitializeHeader(table, record.m_heads, record.m_sectors,
                                           static_cast<unsigned short>(cylinders));
    Schema::LogicalDrive::SetParamTable(r, table);
  } else {
    Schema::DRIVE_PARAM_TABLE table = Schema::LogicalDrive::GetParamTable(r);
    table.wMaxCylinders = 0xFFFF;
    table.wLandingZone = 0xFFFF;
    Schema::LogicalDrive::SetParamTable(r, table);
    std::memcpy(&r.qwBigBlocksInLogicalDrive, &p.usableBlocks, sizeof p.usableBlocks);
  }
  // The I/O bypass flag.
  r.bMoreUnitFlags = static_cast<std::uint8_t>(p.ioBypass ? (r.bMoreUnitFlags | kIoBypassFlag)
                                                           : (r.bMoreUnitFlags & ~kIoBypassFlag));
  // The configuration type code, last, as it reads what was written above.
  if (controller) Schema::LogicalDrive::SetConfigurationTypeCode(controller, device, work);
  config = work;
  return true;
}

}  // namespace Operations
