#include "sim/logical_drive_write_steps.h"

#include <algorithm>
#include <numeric>

#include "sim/cache_config_writes.h"
#include "sim/drive_maps.h"
#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/raid_geometry.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

constexpr std::size_t kEvenMoreControllerFlags = 268;  // identify controller, u32
constexpr std::uint32_t kLargeOffsetsBit = 1u << 9;    // 64-bit data offsets
constexpr std::uint32_t kDefaultReservedBlocks = 32;

// The drive now lies on locations. A re-layout of an array reaches its
// logical drives one write at a time: until its own write is taken each
// other logical drive keeps the drives it lies on, and the array holds
// every drive one of them lies on. Once all lie on the same drives they
// need no drives of their own.
void KeepDrivesOfEachLogicalDrive(Array& array, LogicalDrive& drive, const std::vector<std::string>& locations) {
  for (LogicalDrive& other : array.logicalDrives)
    if (&other != &drive && !other.extra.contains(kOwnDataDrivesKey)) other.extra[kOwnDataDrivesKey] = array.dataDrives;
  drive.extra[kOwnDataDrivesKey] = locations;
  bool same = true;
  for (const LogicalDrive& other : array.logicalDrives) same = same && DataDrivesOf(array, other) == locations;
  if (same) {
    for (LogicalDrive& each : array.logicalDrives) each.extra.erase(kOwnDataDrivesKey);
    array.dataDrives = locations;
    return;
  }
  std::vector<std::string> held;
  const auto hold = [&held](const std::string& location) {
    if (std::find(held.begin(), held.end(), location) == held.end()) held.push_back(location);
  };
  for (const std::string& location : array.dataDrives)
    for (const LogicalDrive& each : array.logicalDrives) {
      const std::vector<std::string> own = DataDrivesOf(array, each);
      if (std::find(own.begin(), own.end(), location) != own.end()) hold(location);
    }
  for (const LogicalDrive& each : array.logicalDrives)
    for (const std::string& location : DataDrivesOf(array, each)) hold(location);
  array.dataDrives = held;
}

bool LargeOffsetsSupported(const Controller& controller) {
  const std::vector<std::uint8_t> identify = BuildIdentifyController(controller);
  return identify.size() >= kEvenMoreControllerFlags + 4 &&
         (Bytes::Get32(identify.data(), kEvenMoreControllerFlags) & kLargeOffsetsBit) != 0;
}

// A drive the controller is erasing, or whose erase it keeps a word of,
// holds no place for a logical drive.
bool IsErasing(const PhysicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  return Json::FlagOr(details, "erasing", false) || !Json::ObjectOr(details, "erase").empty();
}

std::uint64_t UsableBlocksOf(const PhysicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  const std::uint64_t reserved = Json::ValueOr<std::uint32_t>(details, "reservedBlocks", kDefaultReservedBlocks);
  return drive.sizeBlocks > reserved ? drive.sizeBlocks - reserved : 0;
}

// The transformation memory a controller's cache names (its expansion
// memory, as the expansion-ability record reports it, times two); 0 when
// the topology names none, and then no strip change is held back.
std::uint64_t TransformationMemoryOf(const Controller& controller) {
  const nlohmann::json& cache = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "cache");
  return 2ull * Json::ValueOr<std::uint32_t>(cache, "expansionMemory", 0);
}

std::uint64_t LeastCommonMultipleOf(std::uint64_t a, std::uint64_t b) {
  if (a == 0) a = 1;
  if (b == 0) b = 1;
  return a / std::gcd(a, b) * b;
}

// The alignment unit in blocks that the record's alignment exponent names:
// 2 to the power (exponent + 9) bytes; 0 when the exponent is 0 (no
// alignment) or the unit is below one block. False for an exponent whose
// unit has no 32-bit block count.
bool AlignmentUnitOf(const std::uint8_t* record, std::uint32_t blockSize, std::uint32_t& unit, std::string& reason) {
  const std::uint8_t exponent = Bytes::Get8(record, LogicalDriveConfig::kLogicalDriveAlignment);
  unit = 0;
  if (exponent == 0) return true;
  const std::uint64_t block = blockSize == 0 ? 512 : blockSize;
  if (exponent + 9u >= 64 || ((std::uint64_t{1} << (exponent + 9u)) / block) > kFull32)
    return Refuse(reason, "the alignment exponent " + std::to_string(exponent) + " is out of range");
  unit = static_cast<std::uint32_t>((std::uint64_t{1} << (exponent + 9u)) / block);
  return true;
}

// The logical drive is deleted. The others keep the places they have now;
// an array left without logical drives is gone, and its spares with it.
bool RemoveLogicalDrive(Controller& controller, const Located& target, std::uint16_t number, std::string& reason) {
  if (IsInCachePair(controller, number))
    return Refuse(reason, "logical drive " + std::to_string(number) + " is half of an SSD cache pair");
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, *target.array);
  for (std::size_t i = 0; i < extents.size(); ++i) target.array->logicalDrives[i].dataOffset = extents[i].dataOffset;
  auto& drives = target.array->logicalDrives;
  drives.erase(std::remove_if(drives.begin(), drives.end(), [number](const LogicalDrive& d) { return d.number == number; }),
               drives.end());
  if (drives.empty()) {
    auto& arrays = controller.arrays;
    const Array* gone = target.array;
    arrays.erase(std::remove_if(arrays.begin(), arrays.end(), [gone](const Array& a) { return &a == gone; }),
                 arrays.end());
  }
  return true;
}

}  // namespace

bool LayOutLogicalDrive(Controller& controller, const Located& target, std::uint16_t number, bool change,
                        const std::uint8_t* record, std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  // The data drives: the extended map behind the fixed part on controllers
  // with more than 128 drives, else the 16-byte map.
  std::size_t mapOffset = kBigDriveAssignmentMap;
  std::size_t mapBytes = DriveMaps::kBigMapBytes;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    mapOffset = Bytes::Get16(record, kOffsetToExtendedDriveAssignmentMap);
    mapBytes = DriveMaps::ExtendedMapBytes(controller);
    if (mapOffset < kFixedSize || mapOffset > length || length - mapOffset < mapBytes)
      return Refuse(reason, "the drive map offset " + std::to_string(mapOffset) + " lies outside the record");
  }
  // No drives assigned: the logical drive is removed.
  if (!change && Bytes::Get16(record, kAssignedDrives) == 0) return RemoveLogicalDrive(controller, target, number, reason);

  std::vector<const PhysicalDrive*> drives;
  for (std::size_t bit = 0; bit < mapBytes * 8; ++bit) {
    if ((record[mapOffset + bit / 8] & (1u << (bit % 8))) == 0) continue;
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    const std::string name = "drive " + std::to_string(bit);
    if (drive == nullptr) return Refuse(reason, name + " is missing");
    if (drive->failed) return Refuse(reason, name + " has failed");
    if (IsErasing(*drive)) return Refuse(reason, name + " is being erased");
    for (const Array& array : controller.arrays) {
      if (HasLocation(array.spares, *drive)) return Refuse(reason, name + " is a spare");
      if (&array != target.array && HasLocation(array.dataDrives, *drive))
        return Refuse(reason, name + " belongs to array " + array.id);
    }
    drives.push_back(drive);
  }
  if (drives.empty()) return Refuse(reason, "the drive map is empty");
  if (Bytes::Get16(record, kAssignedDrives) != drives.size())
    return Refuse(reason, "the assigned drive count is not the map's " + std::to_string(drives.size()));

  const std::uint8_t code = static_cast<std::uint8_t>(Bytes::Get16(record, kFaultToleranceMode) & 0xFF);
  const std::uint8_t mode = Bytes::Get8(record, kDataDistributionMode);
  const std::uint8_t groups = Bytes::Get8(record, kNumberOfParityGroups);
  const std::string level = LevelOf(code, mode, groups, drives.size());
  if (level.empty()) return Refuse(reason, "the RAID code does not fit " + std::to_string(drives.size()) + " drives");
  const std::uint16_t stripe = Bytes::Get16(record, kDistribution);
  if (stripe == 0) return Refuse(reason, "the strip size is 0");

  std::uint64_t offset = Bytes::Get32(record, kDataOffset);
  if (offset == kFull32) {
    if (!LargeOffsetsSupported(controller)) return Refuse(reason, "the controller has no 64-bit data offsets");
    offset = Bytes::Get64(record, kExtendedOffsetToData);
  }

  // The size: the 64-bit count, or the geometry table.
  std::uint64_t size = 0;
  if (!SizeOf(record, size, reason)) return false;
  // Without large logical drive support no drive is made or grown beyond
  // 2^32 - 1 blocks.
  if (size > kFull32 && size > target.drive->sizeBlocks && !LargeLogicalDrivesSupported(controller))
    return Refuse(reason, "the size " + std::to_string(size) + " is beyond the 2^32 - 1 blocks the controller holds");
  // A change keeps the drive's blocks: it never makes the drive smaller.
  if (change && size < target.drive->sizeBlocks)
    return Refuse(reason, "the size " + std::to_string(size) + " is below the drive's " +
                              std::to_string(target.drive->sizeBlocks) + " blocks");
  std::uint32_t alignmentUnit = 0;
  if (!AlignmentUnitOf(record, LogicalDriveBlockSize(controller, number), alignmentUnit, reason)) return false;
  if (alignmentUnit > 1 && offset % alignmentUnit != 0)
    return Refuse(reason, "the data offset " + std::to_string(offset) + " is not a multiple of its alignment of " +
                              std::to_string(alignmentUnit) + " blocks");
  const RaidLayout layout = LayoutOf(level, static_cast<std::uint16_t>(drives.size()), groups);
  // Re-laying a drive's stripes in place goes through the transformation
  // memory, which must hold a whole number of old and new full stripes.
  if (change) {
    const RaidLayout before =
        LayoutOf(target.drive->raidLevel,
                 static_cast<std::uint16_t>(DataDrivesOf(*target.array, *target.drive).size()), target.drive->parityGroups);
    const std::uint64_t oldStripe = std::uint64_t{target.drive->stripeSize} * before.dataDrives;
    const std::uint64_t newStripe = std::uint64_t{stripe} * layout.dataDrives;
    const std::uint64_t memory = TransformationMemoryOf(controller);
    if (memory != 0 && oldStripe != newStripe && LeastCommonMultipleOf(oldStripe, newStripe) > memory)
      return Refuse(reason, "the full stripe change from " + std::to_string(oldStripe) + " to " +
                                std::to_string(newStripe) + " blocks does not fit the transformation memory of " +
                                std::to_string(memory));
  }
  const std::uint64_t perDrive = BlocksPerDrive(size, layout.dataDrives, stripe);
  std::uint64_t usable = ~std::uint64_t{0};
  std::uint64_t smallest = ~std::uint64_t{0};
  for (const PhysicalDrive* drive : drives) {
    if (drive->sizeBlocks < smallest) {
      smallest = drive->sizeBlocks;
      usable = UsableBlocksOf(*drive);
    }
  }
  if (perDrive == 0 || offset > usable || usable - offset < perDrive)
    return Refuse(reason, "the extent " + std::to_string(offset) + "+" + std::to_string(perDrive) +
                              " reaches past the drives' " + std::to_string(usable) + " usable blocks");
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, *target.array);
  for (const LogicalDriveExtent& other : extents) {
    if (other.drive == target.drive || other.blocksPerDrive == 0) continue;
    if (offset < other.dataOffset + other.blocksPerDrive && other.dataOffset < offset + perDrive)
      return Refuse(reason, "the extent overlaps logical drive " + std::to_string(other.drive->number));
  }

  // A change names the spares of this logical drive: only spares of its
  // array, which may leave the drive but not join the array this way.
  std::vector<std::string> keptSpares = target.array->spares;
  if (change) {
    const auto spareMap =
        MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
    if (!spareMap) return Refuse(reason, "the spare map offset lies outside the record");
    keptSpares.clear();
    for (std::size_t bit = 0; bit < spareMap->size() * 8; ++bit) {
      if (((*spareMap)[bit / 8] & (1u << (bit % 8))) == 0) continue;
      const PhysicalDrive* spare = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
      if (spare == nullptr || !HasLocation(target.array->spares, *spare))
        return Refuse(reason, "drive " + std::to_string(bit) + " is no spare of array " + target.array->id);
      keptSpares.push_back(spare->location.Text());
    }
  }

  // Accepted. Every logical drive of the array keeps the place it has now;
  // this one takes its new layout (its blocks go with it).
  for (std::size_t i = 0; i < extents.size(); ++i) target.array->logicalDrives[i].dataOffset = extents[i].dataOffset;
  LogicalDrive& drive = *target.drive;
  drive.raidLevel = level;
  drive.parityGroups = layout.parityGroups;
  drive.stripeSize = stripe;
  drive.sizeBlocks = size;
  drive.dataOffset = offset;
  const std::uint8_t exponent = Bytes::Get8(record, kLogicalDriveAlignment);
  if (exponent != 0) drive.extra[kAlignmentKey] = exponent;
  else drive.extra.erase(kAlignmentKey);
  // The geometry as the record writes it, shown and laid out by from now on.
  Json::KeepValue(drive.extra, kSectorsPerTrackKey, Bytes::Get8(record, kSectorsPerTrack), kDefaultSectorsPerTrack);
  Json::KeepValue(drive.extra, kHeadsKey, Bytes::Get8(record, kMaxHeads), kDefaultHeads);
  if (!change) drive.status = 0;
  // A degraded drive laid over healthy drives only is rebuilt at once: the
  // simulated controller keeps no rebuild running.
  if (change && (drive.status == kStatusInterimRecovery || drive.status == kStatusReadyForRecovery))
    drive.status = 0;
  std::vector<std::string> locations;
  for (const std::string& location : DataDrivesOf(*target.array, drive)) {
    const PhysicalDrive* kept = DriveMaps::FindDriveAt(controller, location);
    if (kept != nullptr && std::find(drives.begin(), drives.end(), kept) != drives.end()) locations.push_back(location);
  }
  for (const PhysicalDrive* added : drives)
    if (!HasLocation(locations, *added)) locations.push_back(added->location.Text());
  KeepDrivesOfEachLogicalDrive(*target.array, drive, locations);
  if (change) TakeChangedSpares(*target.array, drive, keptSpares);
  return true;
}

}  // namespace LogicalDriveWrite
}  // namespace Sim
