#include "sim/logical_drive_structures.h"

#include <algorithm>

#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/logical_drive_details.h"
#include "sim/le_bytes.h"
#include "sim/lun_reports.h"
#include "sim/raid_geometry.h"

namespace Sim {

namespace {

constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
constexpr std::uint16_t kMaxCylinderCount = 0xFFFF;
constexpr std::uint8_t kGuiOptionsValue = 8;
constexpr std::uint8_t kBigLogicalDrive = 0x01;
constexpr std::uint8_t kSparesDesignated = 0x01;
constexpr std::uint8_t kNoDriveRebuilding8 = 0xFF;
constexpr std::uint16_t kNoDriveRebuilding16 = 0xFFFF;

// One logical drive with what its records are built from.
struct Placed {
  const Array* array = nullptr;
  const LogicalDrive* drive = nullptr;
  std::vector<std::uint16_t> dataDrives;  // controller drive numbers
  std::vector<std::uint16_t> spares;
  bool roaming = false;  // the spares are roaming (auto-replace) spares
  RaidLayout layout;
  std::uint64_t dataOffset = 0;  // first block on each drive
  std::uint64_t blocksPerDrive = 0;
};

std::vector<std::uint16_t> NumbersOf(const Controller& controller, const std::vector<std::string>& locations) {
  std::vector<std::uint16_t> numbers;
  numbers.reserve(locations.size());
  std::size_t hint = 0;
  for (const std::string& location : locations)
    if (const PhysicalDrive* drive = DriveMaps::FindDriveAt(controller, location, hint))
      numbers.push_back(drive->number);
  return numbers;
}

std::optional<Placed> Place(const Controller& controller, std::uint16_t number) {
  for (const Array& array : controller.arrays) {
    // Only the array that holds the logical drive has its drives looked
    // up: doing it for every array made each answer cost arrays x drives.
    bool holds = false;
    for (const LogicalDrive& drive : array.logicalDrives) holds = holds || drive.number == number;
    if (!holds) continue;
    Placed placed;
    placed.array = &array;
    const auto own = std::find_if(array.logicalDrives.begin(), array.logicalDrives.end(),
                                  [number](const LogicalDrive& d) { return d.number == number; });
    placed.dataDrives = NumbersOf(controller, DataDrivesOf(array, *own));
    placed.spares = NumbersOf(controller, array.spares);
    placed.roaming = Json::TextOr(array.extra, kSpareTypeKey, "") == "roaming";
    const auto driveCount = static_cast<std::uint16_t>(placed.dataDrives.size());
    // The data drives were just found: the extents need not find them again.
    for (const LogicalDriveExtent& extent : ExtentsOf(array, driveCount)) {
      if (extent.drive->number != number) continue;
      placed.drive = extent.drive;
      // A spare map written for the drive itself replaces the array's.
      const auto ownSpares = extent.drive->extra.find("spareMap");
      if (ownSpares != extent.drive->extra.end() && ownSpares->is_array()) {
        std::vector<std::string> locations;
        for (const nlohmann::json& location : *ownSpares)
          if (location.is_string()) locations.push_back(location.get<std::string>());
        placed.spares = NumbersOf(controller, locations);
        placed.roaming = Json::FlagOr(extent.drive->extra, kRoamingKey, false);
      }
      placed.layout = LayoutOf(extent.drive->raidLevel, static_cast<std::uint16_t>(placed.dataDrives.size()),
                               extent.drive->parityGroups);
      placed.dataOffset = extent.dataOffset;
      placed.blocksPerDrive = extent.blocksPerDrive;
      return placed;
    }
  }
  return std::nullopt;
}

// A stable, non-zero volume signature per controller and logical drive.
std::uint32_t SignatureOf(const Controller& controller, std::uint16_t number) {
  const std::uint32_t signature = ControllerSeed(controller) ^ (0x9E3779B9u * (static_cast<std::uint32_t>(number) + 1));
  return signature == 0 ? 1 : signature;
}

std::uint32_t Clamp32(std::uint64_t value) { return value >= kFull32 ? kFull32 : static_cast<std::uint32_t>(value); }

// The translated disk geometry of a logical drive: the sectors a track
// and heads its configuration gave it (the tool's 32 and 255 unless the
// file says otherwise), the cylinder count capped at its field (the 64-bit
// block count then gives the size).
struct Geometry {
  std::uint8_t sectors;
  std::uint8_t heads;
  std::uint64_t Cylinder() const { return std::uint64_t{sectors} * heads; }
};

Geometry GeometryOf(const LogicalDrive& drive) {
  return {Json::ValueOr<std::uint8_t>(drive.extra, kSectorsPerTrackKey, kDefaultSectorsPerTrack),
          Json::ValueOr<std::uint8_t>(drive.extra, kHeadsKey, kDefaultHeads)};
}

void PutParameterTable(std::vector<std::uint8_t>& data, std::uint64_t totalBlocks, const Geometry& geometry) {
  using namespace LogicalDriveConfig;
  const std::uint8_t sectors = geometry.sectors;
  const std::uint64_t cylinders = std::min<std::uint64_t>(totalBlocks / geometry.Cylinder(), kMaxCylinderCount);
  std::uint8_t* p = data.data();
  Bytes::Put16(p, kMaxCylinders, static_cast<std::uint16_t>(cylinders));
  Bytes::Put8(p, kMaxHeads, geometry.heads);
  Bytes::Put16(p, kPreCompCylinder, 0xFFFF);
  Bytes::Put8(p, kDriveControl, geometry.heads > 8 ? 8 : 0);  // more than eight heads
  Bytes::Put16(p, kLandingZone, static_cast<std::uint16_t>(cylinders));
  Bytes::Put8(p, kSectorsPerTrack, sectors);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < kParameterTableSize; ++i) sum = static_cast<std::uint8_t>(sum + data[kParameterTable + i]);
  Bytes::Put8(p, kParameterTableChecksum, static_cast<std::uint8_t>(0x100 - sum));
}

// The configuration format version the record announces for what it uses.
std::uint8_t FormatVersion(const Placed& placed, std::uint8_t sectors, std::uint16_t cylinders) {
  const std::uint64_t total = placed.drive->sizeBlocks;
  if ((placed.dataOffset >> 32) != 0 || placed.blocksPerDrive > kFull32) return 10;
  if (total > kFull32) return 9;
  if (sectors == 32 && cylinders == kMaxCylinderCount && total != 0) return 8;
  if (placed.spares.size() > 1) return 7;
  if (total != 0) return 5;
  return 4;
}

// A number the controller addresses but has no logical drive under: the
// record of an unconfigured slot, all zero (no drives assigned) but for
// its length. Beyond the controller's limit there is no record.
std::optional<std::vector<std::uint8_t>> UnconfiguredRecord(const Controller& controller, std::uint16_t number,
                                                            std::size_t size, std::size_t lengthOffset) {
  if (number >= controller.limits.maxLogicalDrives) return std::nullopt;
  std::vector<std::uint8_t> data(size, 0);
  Bytes::Put32(data.data(), lengthOffset, static_cast<std::uint32_t>(data.size()));
  return data;
}

}  // namespace

std::vector<std::string> DataDrivesOf(const Array& array, const LogicalDrive& drive) {
  const auto own = drive.extra.find(kOwnDataDrivesKey);
  if (own == drive.extra.end() || !own->is_array()) return array.dataDrives;
  std::vector<std::string> locations;
  for (const nlohmann::json& location : *own)
    if (location.is_string()) locations.push_back(location.get<std::string>());
  return locations;
}

std::vector<LogicalDriveExtent> ExtentsOf(const Controller& controller, const Array& array) {
  std::uint16_t driveCount = 0;
  std::size_t hint = 0;
  for (const std::string& location : array.dataDrives)
    if (DriveMaps::FindDriveAt(controller, location, hint) != nullptr) ++driveCount;
  return ExtentsOf(array, driveCount);
}

std::vector<LogicalDriveExtent> ExtentsOf(const Array& array, std::uint16_t driveCount) {
  // The logical drives of an array follow each other on its drives in the
  // order the topology lists them, unless a drive names its own offset.
  std::vector<LogicalDriveExtent> extents;
  extents.reserve(array.logicalDrives.size());
  std::uint64_t offset = 0;
  for (const LogicalDrive& drive : array.logicalDrives) {
    const auto own = drive.extra.find(kOwnDataDrivesKey);
    const auto count = own != drive.extra.end() && own->is_array() ? static_cast<std::uint16_t>(own->size()) : driveCount;
    const RaidLayout layout = LayoutOf(drive.raidLevel, count, drive.parityGroups);
    LogicalDriveExtent extent;
    extent.drive = &drive;
    extent.dataOffset = drive.dataOffset.value_or(offset);
    extent.blocksPerDrive = BlocksPerDrive(drive.sizeBlocks, layout.dataDrives, drive.stripeSize);
    extents.push_back(extent);
    offset = extent.dataOffset + extent.blocksPerDrive;
  }
  return extents;
}

namespace {

// The block size of a placed logical drive: its first data drive's, 512
// when it has none (or the drive gives none).
std::uint32_t BlockSizeOf(const Controller& controller, const std::optional<Placed>& placed) {
  const PhysicalDrive* first = !placed || placed->dataDrives.empty()
                                   ? nullptr
                                   : DriveMaps::FindDrive(controller, placed->dataDrives.front());
  return first != nullptr && first->blockSize != 0 ? first->blockSize : 512;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildLogicalDriveConfig(const Controller& controller, std::uint16_t number) {
  using namespace LogicalDriveConfig;
  const std::optional<Placed> placed = Place(controller, number);
  if (!placed) return UnconfiguredRecord(controller, number, kFixedSize, kTotalStructureLength);
  const LogicalDrive& drive = *placed->drive;
  const RaidLayout& layout = placed->layout;

  std::vector<std::uint8_t> data(kFixedSize, 0);
  DriveMaps::Placement drives{kDriveAssignmentMap, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap};
  DriveMaps::Placement spares{kSpareAssignmentMap, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap};
  if (DriveMaps::UsesExtendedMaps(controller)) {
    const std::size_t bytes = DriveMaps::ExtendedMapBytes(controller);
    const std::size_t next = DriveMaps::PlaceExtended(data, drives, kFixedSize, bytes);
    DriveMaps::PlaceExtended(data, spares, next, bytes);
  }
  for (std::uint16_t n : placed->dataDrives) DriveMaps::Mark(data, drives, n);
  for (std::uint16_t n : placed->spares) DriveMaps::Mark(data, spares, n);

  std::uint8_t* p = data.data();
  Bytes::Put32(p, kSignature, SignatureOf(controller, number));
  Bytes::Put8(p, kDataDistributionMode, layout.distributionMode);
  Bytes::Put16(p, kAssignedDrives, static_cast<std::uint16_t>(placed->dataDrives.size()));
  Bytes::Put16(p, kFaultToleranceMode, layout.faultTolerance);
  Bytes::Put16(p, kDrivesForFaultTolerance, layout.drivesForFaultTolerance);
  // The 64-bit size is given only when the geometry table cannot name it:
  // more cylinders than its 16-bit field (the big-logical-drive bit says
  // so), or blocks past the table's last whole cylinder.
  const Geometry geometry = GeometryOf(drive);
  const std::uint64_t cylinder = geometry.Cylinder();
  const bool beyondTable = drive.sizeBlocks / cylinder > kMaxCylinderCount;
  const bool insideLastCylinder = drive.sizeBlocks % cylinder != 0;
  Bytes::Put64(p, kBigBlocksInLogicalDrive, beyondTable || insideLastCylinder ? drive.sizeBlocks : 0);
  Bytes::Put16(p, kBlockSize, static_cast<std::uint16_t>(BlockSizeOf(controller, placed)));
  Bytes::Put8(p, kNumberOfParityGroups, layout.parityGroups);
  PutParameterTable(data, drive.sizeBlocks, geometry);
  Bytes::Put16(p, kDistribution, drive.stripeSize);
  Bytes::Put32(p, kDataOffset, Clamp32(placed->dataOffset));
  Bytes::Put32(p, kBlocksOnVolume, Clamp32(drive.sizeBlocks));
  Bytes::Put32(p, kBlocksPerDrive, Clamp32(placed->blocksPerDrive));
  Bytes::Put8(p, kConfigModMajorVer,
              FormatVersion(*placed, Bytes::Get8(p, kSectorsPerTrack), Bytes::Get16(p, kMaxCylinders)));
  Bytes::Put8(p, kGuiOptions, kGuiOptionsValue);
  if (placed->roaming && !placed->spares.empty()) Bytes::Put8(p, kMoreUnitFlags, kRoamingSpareBit);
  Bytes::Put8(p, kLogicalDriveProperty, beyondTable ? kBigLogicalDrive : 0);
  Bytes::Put8(p, kLogicalDriveAlignment, Json::ValueOr<std::uint8_t>(drive.extra, kAlignmentKey, 0));
  Bytes::Put64(p, kExtendedOffsetToData, placed->dataOffset);
  Bytes::Put64(p, kExtendedBlocksPerDrive, placed->blocksPerDrive);
  Bytes::Put32(p, kTotalStructureLength, static_cast<std::uint32_t>(data.size()));
  PutLogicalDriveConfigDetails(controller, drive, data);
  return data;
}

std::uint32_t LogicalDriveSignature(const Controller& controller, std::uint16_t number) {
  return SignatureOf(controller, number);
}

std::uint32_t LogicalDriveBlockSize(const Controller& controller, std::uint16_t number) {
  return BlockSizeOf(controller, Place(controller, number));
}

std::optional<std::vector<std::uint8_t>> BuildLogicalDriveStatus(const Controller& controller, std::uint16_t number) {
  using namespace LogicalDriveStatus;
  const std::optional<Placed> placed = Place(controller, number);
  if (!placed) return UnconfiguredRecord(controller, number, kFixedSize, kTotalStructureLength);

  std::vector<std::uint8_t> data(kFixedSize, 0);
  DriveMaps::Placement failed{kFailureMap, kBigFailureMap, kOffsetToExtendedFailureMap};
  DriveMaps::Placement replacement{kReplacementDriveMap, kBigReplacementDriveMap, kOffsetToExtendedReplacementDriveMap};
  DriveMaps::Placement activeSpares{kActiveSpareMap, kBigActiveSpareMap, kOffsetToExtendedActiveSpareMap};
  if (DriveMaps::UsesExtendedMaps(controller)) {
    const std::size_t bytes = DriveMaps::ExtendedMapBytes(controller);
    std::size_t next = DriveMaps::PlaceExtended(data, failed, kFixedSize, bytes);
    next = DriveMaps::PlaceExtended(data, replacement, next, bytes);
    next = DriveMaps::PlaceExtended(data, activeSpares, next, bytes);
    // One rebuild percentage byte per drive the controller supports; no
    // drive is being rebuilt, so all stay 0.
    data.resize(next + controller.limits.maxPhysicalDrives, 0);
    Bytes::Put16(data.data(), kOffsetToDriveRebuildPercentage, static_cast<std::uint16_t>(next));
  }
  // The spares of the array stand in, in their order, for its failed data
  // drives, in theirs. On controllers with extended maps the table of what
  // each spare stands in for follows the record once a spare stands in.
  std::size_t spareToReplace = 0;
  std::size_t nextSpare = 0;
  for (std::uint16_t n : placed->dataDrives) {
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, n);
    if (drive == nullptr || !drive->failed) continue;
    DriveMaps::Mark(data, failed, n);
    if (nextSpare == placed->spares.size()) continue;
    const std::uint16_t spare = placed->spares[nextSpare++];
    if (spareToReplace == 0 && DriveMaps::UsesExtendedMaps(controller)) {
      spareToReplace = data.size();
      data.resize(spareToReplace + 2u * controller.limits.maxPhysicalDrives, 0);
      Bytes::Put16(data.data(), kOffsetToExtendedSpareToReplaceMap, static_cast<std::uint16_t>(spareToReplace));
    }
    DriveMaps::Mark(data, activeSpares, spare);
    if (spare < 32) Bytes::Put8(data.data(), kSpareToReplaceMap + spare, static_cast<std::uint8_t>(n));
    if (spare < 128) Bytes::Put8(data.data(), kBigSpareToReplaceMap + spare, static_cast<std::uint8_t>(n));
    if (spareToReplace != 0) Bytes::Put16(data.data(), spareToReplace + 2u * spare, n);
  }

  // The replaced-marked-good map, the remap counts and the redundant-path
  // map follow, in that order, on controllers with extended maps.
  DriveMaps::Placement markedOk{DriveMaps::kNone, kBigReplacedMarkedOKMap, kOffsetToExtendedReplacedMarkedOKMap};
  DriveMaps::Placement redundantPath{DriveMaps::kNone, kBigRedundantPathFailureMap,
                                     kOffsetToExtendedRedundantPathFailureMap};
  std::size_t remapCounts = 0;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    const std::size_t bytes = DriveMaps::ExtendedMapBytes(controller);
    remapCounts = DriveMaps::PlaceExtended(data, markedOk, data.size(), bytes);
    data.resize(remapCounts + 2u * controller.limits.maxPhysicalDrives, 0);
    Bytes::Put16(data.data(), kOffsetToExtendedRemapCount, static_cast<std::uint16_t>(remapCounts));
    DriveMaps::PlaceExtended(data, redundantPath, data.size(), bytes);
  }
  std::vector<std::uint16_t> members = placed->dataDrives;
  members.insert(members.end(), placed->spares.begin(), placed->spares.end());
  for (std::uint16_t n : members) {
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, n);
    if (drive == nullptr) continue;
    const nlohmann::json& details = Json::ObjectOr(drive->extra, "details");
    if (Json::FlagOr(details, "redundantPathFailed", false)) DriveMaps::Mark(data, redundantPath, n);
    const std::uint16_t remaps = Json::ValueOr<std::uint16_t>(details, "remapCount", 0);
    if (n < 128) Bytes::Put16(data.data(), kBigRemapCount + 2u * n, remaps);
    if (remapCounts != 0) Bytes::Put16(data.data(), remapCounts + 2u * n, remaps);
  }

  std::uint8_t* p = data.data();
  Bytes::Put8(p, kUnitStatus, placed->drive->status);
  Bytes::Put8(p, kSpareStatus, placed->spares.empty() ? 0 : kSparesDesignated);
  Bytes::Put8(p, kBigDriveRebuilding, kNoDriveRebuilding8);
  Bytes::Put16(p, kExtendedDriveRebuilding, kNoDriveRebuilding16);
  Bytes::Put32(p, kTotalStructureLength, static_cast<std::uint32_t>(data.size()));
  Bytes::Put32(p, kFixedStructureLength, static_cast<std::uint32_t>(kFixedSize));
  PutLogicalDriveStatusDetails(controller, *placed->drive, data);
  return data;
}

std::optional<std::vector<std::uint8_t>> BuildMirrorDrivePairs(const Controller& controller, std::uint16_t number) {
  using namespace MirrorDrivePairs;
  const std::optional<Placed> placed = Place(controller, number);
  if (!placed) return std::nullopt;
  std::vector<std::uint8_t> data(kFixedSize, 0);
  std::size_t table = kPairedDrive;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    table = kFixedSize;
    data.resize(kFixedSize + 2u * controller.limits.maxPhysicalDrives, 0);
    Bytes::Put16(data.data(), kOffsetToExtendedPairedDrive, static_cast<std::uint16_t>(table));
  }
  const std::vector<std::uint16_t>& drives = placed->dataDrives;
  const std::size_t n = drives.size();
  const std::uint8_t code = placed->layout.faultTolerance;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint16_t entry = 0;
    if (code == FaultTolerance::kMirror && n % 2 == 0) {
      // The first half of the drives is mirrored by the second.
      entry = drives[k < n / 2 ? k + n / 2 : k - n / 2];
    } else if (code == FaultTolerance::kTripleMirror && n % 3 == 0) {
      entry = static_cast<std::uint16_t>(k % (n / 3));
    } else if (placed->layout.parityGroups != 0) {
      entry = static_cast<std::uint16_t>(k / (n / placed->layout.parityGroups));
    }
    // The fixed table holds drives 0 to 255 on every controller; the
    // extended one every drive.
    if (drives[k] < kPairedDriveEntries) Bytes::Put16(data.data(), kPairedDrive + 2u * drives[k], entry);
    const std::size_t at = table + 2u * drives[k];
    if (table != kPairedDrive && at + 2 <= data.size()) Bytes::Put16(data.data(), at, entry);
  }
  Bytes::Put16(data.data(), kMaximumDrivesPerLogicalUnit, controller.limits.maxDrivesPerLogicalDrive);
  Bytes::Put32(data.data(), kTotalStructureLength, static_cast<std::uint32_t>(data.size()));
  return data;
}

}  // namespace Sim
