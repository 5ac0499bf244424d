#include "sim/logical_drive_writes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "sim/cache_config_writes.h"
#include "sim/drive_maps.h"
#include "sim/encryption_engine.h"
#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/lun_reports.h"
#include "sim/raid_geometry.h"

namespace Sim {

namespace {

constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
constexpr std::uint64_t kFull16 = 0xFFFF;
constexpr std::size_t kEvenMoreControllerFlags = 268;  // identify controller, u32
constexpr std::uint32_t kLargeOffsetsBit = 1u << 9;    // 64-bit data offsets
constexpr std::size_t kMoreControllerFlags = 145;      // identify controller, u8
constexpr std::uint8_t kLargeLogicalDrivesBit = 0x80;  // drives beyond 2^32 - 1 blocks
constexpr std::uint32_t kDefaultReservedBlocks = 32;
constexpr std::uint8_t kStatusFailed = 1;
constexpr std::uint8_t kStatusInterimRecovery = 3;
constexpr std::uint8_t kStatusReadyForRecovery = 4;

struct Located {
  Array* array = nullptr;
  LogicalDrive* drive = nullptr;
};

Located Locate(Controller& controller, std::uint16_t number) {
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return {&array, &drive};
  return {};
}

bool HasLocation(const std::vector<std::string>& locations, const PhysicalDrive& drive) {
  const std::string text = drive.location.Text();
  return std::find(locations.begin(), locations.end(), text) != locations.end();
}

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

// Whether the controller's identify data sets bit of its more-controller
// flags byte.
bool HasMoreControllerFlag(const Controller& controller, std::uint8_t bit) {
  const std::vector<std::uint8_t> identify = BuildIdentifyController(controller);
  return identify.size() > kMoreControllerFlags && (identify[kMoreControllerFlags] & bit) != 0;
}

// Whether the controller makes logical drives of more than 2^32 - 1
// blocks.
bool LargeLogicalDrivesSupported(const Controller& controller) {
  return HasMoreControllerFlag(controller, kLargeLogicalDrivesBit);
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

// The topology's level text for the record's codes on driveCount drives;
// empty when the codes name no level those counts fit.
std::string LevelOf(std::uint8_t code, std::uint8_t mode, std::uint8_t groups, std::size_t n) {
  const bool grouped = mode == kDistributionParityGroups;
  switch (code) {
    case FaultTolerance::kNone:
      return n >= 1 ? "0" : "";
    case FaultTolerance::kParityDrive:
      return n >= 3 ? "4" : "";
    case FaultTolerance::kMirror:
      if (n == 2) return "1";
      return n >= 4 && n % 2 == 0 ? "1+0" : "";
    case FaultTolerance::kParity:
      if (!grouped) return n >= 3 ? "5" : "";
      return groups >= 2 && n % groups == 0 && n / groups >= 3 ? "50" : "";
    case FaultTolerance::kMirroredParity:
      return n >= 6 && n % 2 == 0 ? "51" : "";
    case FaultTolerance::kDoubleParity:
      if (!grouped) return n >= 4 ? "6" : "";
      return groups >= 2 && n % groups == 0 && n / groups >= 4 ? "60" : "";
    case FaultTolerance::kTripleMirror:
      if (n == 3) return "1voz";
      return n >= 6 && n % 3 == 0 ? "1+0voz" : "";
    default:
      return "";
  }
}

bool Refuse(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

// The logical drive's size that a record gives: the 64-bit count, which
// a drive too large for the geometry table carries (the table then full),
// or one ending inside the table's last cylinder (the blocks past its
// whole cylinders, which the table cannot name); else the table's whole
// cylinders, whose checksum must hold.
bool SizeOf(const std::uint8_t* record, std::uint64_t& size, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::uint64_t cylinder = std::uint64_t{Bytes::Get8(record, kMaxHeads)} * Bytes::Get8(record, kSectorsPerTrack);
  const std::uint64_t cylinders = Bytes::Get16(record, kMaxCylinders);
  const std::uint64_t big = Bytes::Get64(record, kBigBlocksInLogicalDrive);
  if (big != 0) {
    const bool pastTheTable = cylinders == kFull16 && (cylinder == 0 || big / cylinder > kFull16);
    const bool insideTheLastCylinder =
        cylinders != kFull16 && cylinder != 0 && big / cylinder == cylinders && big % cylinder != 0;
    if (!pastTheTable && !insideTheLastCylinder)
      return Refuse(reason, "the 64-bit size " + std::to_string(big) + " fits the geometry table");
    size = big;
    return true;
  }
  if (cylinder == 0) return Refuse(reason, "the geometry table names no cylinder size");
  if (cylinders == 0) return Refuse(reason, "the geometry table names no cylinders");
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < kParameterTableSize; ++i) sum = static_cast<std::uint8_t>(sum + record[kParameterTable + i]);
  if (sum != 0) return Refuse(reason, "the geometry table's checksum is wrong");
  size = cylinders * cylinder;
  return true;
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


// The drives a record's map assigns, by their locations; false (with a
// reason) when the map lies outside the record or names a missing drive.
bool MappedLocations(const Controller& controller, const std::uint8_t* record, std::size_t length,
                     std::vector<std::string>& locations, std::string& reason) {
  using namespace LogicalDriveConfig;
  std::size_t mapOffset = kBigDriveAssignmentMap;
  std::size_t mapBytes = DriveMaps::kBigMapBytes;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    mapOffset = Bytes::Get16(record, kOffsetToExtendedDriveAssignmentMap);
    mapBytes = DriveMaps::ExtendedMapBytes(controller);
  }
  if (mapOffset > length || length - mapOffset < mapBytes)
    return Refuse(reason, "the drive map offset " + std::to_string(mapOffset) + " lies outside the record");
  for (std::size_t bit = 0; bit < mapBytes * 8; ++bit) {
    if ((record[mapOffset + bit / 8] & (1u << (bit % 8))) == 0) continue;
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) return Refuse(reason, "drive " + std::to_string(bit) + " is missing");
    locations.push_back(drive->location.Text());
  }
  return true;
}

// The first array id ("A", "B", ... "Z", "AA" ...) no array holds.
std::string FreeArrayId(const Controller& controller) {
  for (std::size_t n = 0;; ++n) {
    std::string id;
    for (std::size_t k = n + 1; k > 0; k = (k - 1) / 26) id.insert(id.begin(), static_cast<char>('A' + (k - 1) % 26));
    const bool used = std::any_of(controller.arrays.begin(), controller.arrays.end(),
                                  [&](const Array& array) { return array.id == id; });
    if (!used) return id;
  }
}

}  // namespace

namespace {

bool TakeCreatedSpareMap(Controller& controller, Array& array, std::uint16_t number, const std::uint8_t* record,
                         std::size_t length, std::string& reason);
void KeepVisibility(LogicalDrive& drive, const std::uint8_t* record);
bool ApplyIoBypassWrite(Controller& controller, const Located& target, const std::uint8_t* record,
                        std::string& reason);

// Byte 87 bit 4 of a new drive's record makes it a cache LUN.
constexpr std::size_t kNewLogicalDriveProperty = 87;
constexpr std::uint8_t kCacheLunBit = 0x04;

// A set on a number no logical drive holds creates one: in the array whose
// data drives the map names exactly, or in a new array when the map names
// only drives no array holds. The new drive is laid out by the ordinary
// set path on a copy of the controller, which is kept only when accepted.
bool CreateLogicalDrive(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                        std::size_t length, std::string& reason) {
  std::vector<std::string> mapped;
  if (!MappedLocations(controller, record, length, mapped, reason)) return false;
  if (mapped.empty()) return Refuse(reason, "the drive map is empty");
  Controller trial = controller;
  Array* home = nullptr;
  std::size_t held = 0;
  for (Array& array : trial.arrays) {
    std::size_t mine = 0;
    for (const std::string& location : mapped)
      if (std::find(array.dataDrives.begin(), array.dataDrives.end(), location) != array.dataDrives.end() ||
          std::find(array.spares.begin(), array.spares.end(), location) != array.spares.end())
        ++mine;
    if (mine == 0) continue;
    if (home != nullptr) return Refuse(reason, "the drive map names drives of two arrays");
    home = &array;
    held = mine;
  }
  if (home != nullptr && (held != mapped.size() || home->dataDrives.size() != mapped.size()))
    return Refuse(reason, "the drive map mixes array " + home->id + "'s drives with others");
  if (home == nullptr) {
    Array fresh;
    fresh.id = FreeArrayId(trial);
    fresh.dataDrives = mapped;
    trial.arrays.push_back(fresh);
    home = &trial.arrays.back();
  }
  LogicalDrive placeholder;
  placeholder.number = number;
  placeholder.status = kStatusFailed;
  placeholder.sizeBlocks = 0;
  home->logicalDrives.push_back(placeholder);
  if (!ApplyLogicalDriveConfigWrite(trial, kOpcodeSetLogicalDriveConfig, number, record, length, reason)) return false;
  // The spares the record names are the new drive's, and so the array's.
  if (!TakeCreatedSpareMap(trial, *home, number, record, length, reason)) return false;
  // A drive written as a cache LUN stays one, and so its array is the
  // cache array; a drive made hidden (byte 73 bit 1) stays hidden from the
  // host.
  for (LogicalDrive& drive : home->logicalDrives) {
    if (drive.number != number) continue;
    // A new volume, named apart from any that held the number before.
    MarkLogicalDriveCreation(trial, drive);
    KeepVisibility(drive, record);
    if ((record[kNewLogicalDriveProperty] & kCacheLunBit) != 0) drive.extra["details"]["cacheLun"] = true;
    // A drive made in an array whose I/O bypasses the cache does so too.
    if ((record[LogicalDriveConfig::kMoreUnitFlags] & kIoBypassBit) != 0 &&
        !ApplyIoBypassWrite(trial, Located{home, &drive}, record, reason))
      return false;
  }
  // With encryption on, the controller encrypts every drive it makes.
  if (EncryptsNewVolumes(trial)) {
    for (LogicalDrive& drive : home->logicalDrives) {
      if (drive.number != number) continue;
      nlohmann::json& details = drive.extra["details"];
      details["encryptionFlags"] = Json::ValueOr(details, "encryptionFlags", std::uint32_t{0}) | 1u;
    }
  }
  controller = trial;
  return true;
}

// A change whose drive map shares no drive with the logical drive's array
// moves the drive: into the array whose data drives the map names exactly,
// or into a new array when the map names only drives no array holds. A
// spare, a drive of two arrays or part of one array is refused. The drive
// is taken over on a copy of the controller and laid out there by the
// ordinary change path, which checks the fit and the overlaps in its new
// array; the copy is kept only when accepted. An array its last logical
// drive left is gone, and its drives are unassigned again.
constexpr const char* kMovedFromKey = "movedFrom";

bool MoveLogicalDrive(Controller& controller, std::uint16_t number, const std::vector<std::string>& mapped,
                      const std::uint8_t* record, std::size_t length, std::string& reason) {
  Controller trial = controller;
  const Located source = Locate(trial, number);
  if (source.drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(number) + " is not configured");
  std::string homeId;
  std::size_t held = 0;
  for (const Array& array : trial.arrays) {
    std::size_t mine = 0;
    for (const std::string& location : mapped) {
      if (std::find(array.spares.begin(), array.spares.end(), location) != array.spares.end())
        return Refuse(reason, "drive " + location + " is a spare of array " + array.id);
      if (std::find(array.dataDrives.begin(), array.dataDrives.end(), location) != array.dataDrives.end()) ++mine;
    }
    if (mine == 0) continue;
    if (!homeId.empty()) return Refuse(reason, "the drive map names drives of two arrays");
    homeId = array.id;
    held = mine;
    if (held != mapped.size() || array.dataDrives.size() != mapped.size())
      return Refuse(reason, "the drive map mixes array " + array.id + "'s drives with others");
  }
  // Every drive of the source keeps the place it has now.
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(trial, *source.array);
  for (std::size_t i = 0; i < extents.size(); ++i) source.array->logicalDrives[i].dataOffset = extents[i].dataOffset;
  LogicalDrive moved = *source.drive;
  const std::string sourceId = source.array->id;
  const std::size_t sourceIndex = static_cast<std::size_t>(source.array - trial.arrays.data());
  auto& left = source.array->logicalDrives;
  left.erase(std::remove_if(left.begin(), left.end(), [number](const LogicalDrive& d) { return d.number == number; }),
             left.end());
  const bool emptied = left.empty();
  if (emptied) trial.arrays.erase(trial.arrays.begin() + static_cast<std::ptrdiff_t>(sourceIndex));
  std::size_t homeIndex = trial.arrays.size();
  for (std::size_t i = 0; i < trial.arrays.size(); ++i)
    if (trial.arrays[i].id == homeId) homeIndex = i;
  if (homeIndex == trial.arrays.size()) {
    Array fresh;
    fresh.id = FreeArrayId(trial);
    fresh.dataDrives = mapped;
    // The first logical drive of an array moving onto new drives: the new
    // array is that array's until its last logical drive has followed.
    if (!emptied) fresh.extra[kMovedFromKey] = sourceId;
    trial.arrays.push_back(fresh);
  }
  // An array whose last logical drive goes where its others went (or onto
  // new drives) has moved: the array there keeps its name and its place.
  Array* home = &trial.arrays[homeIndex];
  if (emptied && (homeId.empty() || Json::TextOr(home->extra, kMovedFromKey, "") == sourceId)) {
    Array renamed = std::move(*home);
    renamed.id = sourceId;
    renamed.extra.erase(kMovedFromKey);
    trial.arrays.erase(trial.arrays.begin() + static_cast<std::ptrdiff_t>(homeIndex));
    const std::size_t at = std::min(sourceIndex, trial.arrays.size());
    trial.arrays.insert(trial.arrays.begin() + static_cast<std::ptrdiff_t>(at), std::move(renamed));
    home = &trial.arrays[at];
  }
  const std::vector<LogicalDriveExtent> there = ExtentsOf(trial, *home);
  for (std::size_t i = 0; i < there.size(); ++i) home->logicalDrives[i].dataOffset = there[i].dataOffset;
  std::uint64_t offset = Bytes::Get32(record, LogicalDriveConfig::kDataOffset);
  if (offset == kFull32) offset = Bytes::Get64(record, LogicalDriveConfig::kExtendedOffsetToData);
  moved.dataOffset = offset;
  home->logicalDrives.push_back(moved);
  if (!ApplyLogicalDriveConfigWrite(trial, kOpcodeChangeLogicalDriveConfig, number, record, length, reason))
    return false;
  controller = std::move(trial);
  return true;
}

// The form of a drive map in use in record: the extended map at the offset
// its field holds (which must lie inside the record), else the 16-byte map.
// Nothing when the offset points outside.
std::optional<std::vector<std::uint8_t>> MapInUse(const Controller& controller, const std::uint8_t* record,
                                                  std::size_t length, std::size_t bigOffset, std::size_t offsetField) {
  std::size_t at = bigOffset;
  std::size_t bytes = DriveMaps::kBigMapBytes;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    at = Bytes::Get16(record, offsetField);
    bytes = DriveMaps::ExtendedMapBytes(controller);
    if (at < LogicalDriveConfig::kFixedSize || at > length || length - at < bytes) return std::nullopt;
  }
  return std::vector<std::uint8_t>(record + at, record + at + bytes);
}

// The smallest data drive of array, in blocks; 0 without one.
std::uint64_t SmallestDataDrive(const Controller& controller, const Array& array) {
  std::uint64_t smallest = 0;
  for (const std::string& location : array.dataDrives) {
    const PhysicalDrive* drive = DriveMaps::FindDriveAt(controller, location);
    if (drive != nullptr && (smallest == 0 || drive->sizeBlocks < smallest)) smallest = drive->sizeBlocks;
  }
  return smallest;
}

// When every logical drive of array carries one spare map, the map is the
// array's: its spares and spare type follow it.
void SettleArraySpares(Array& array) {
  if (array.logicalDrives.empty()) return;
  const nlohmann::json& first = array.logicalDrives.front().extra;
  const auto map = first.find("spareMap");
  if (map == first.end()) return;
  const bool roaming = Json::FlagOr(first, kRoamingKey, false);
  for (const LogicalDrive& drive : array.logicalDrives) {
    const auto own = drive.extra.find("spareMap");
    if (own == drive.extra.end() || *own != *map || Json::FlagOr(drive.extra, kRoamingKey, false) != roaming)
      return;
  }
  std::vector<std::string> spares;
  for (const nlohmann::json& location : *map)
    if (location.is_string()) spares.push_back(location.get<std::string>());
  array.spares = spares;
  if (roaming && !spares.empty()) array.extra[kSpareTypeKey] = "roaming";
  else array.extra.erase(kSpareTypeKey);
}

// Takes a spare map (its 16-byte or extended form) for a configured
// logical drive of array: every spare named a present drive that has not
// failed, is no data drive of any array and is not smaller than the
// array's data drives. The map is kept as the drive's "spareMap" (drive
// locations), with bMoreUnitFlags bit 0 (roaming) as "roamingSpares";
// once every logical drive of the array carries the same, it is also the
// array's.
bool TakeSpareMap(Controller& controller, Array& array, LogicalDrive& drive, const std::vector<std::uint8_t>& spares,
                  const std::uint8_t* record, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::uint64_t smallest = SmallestDataDrive(controller, array);
  nlohmann::json locations = nlohmann::json::array();
  for (std::size_t bit = 0; bit < spares.size() * 8; ++bit) {
    if ((spares[bit / 8] & (1u << (bit % 8))) == 0) continue;
    const std::string named = "drive " + std::to_string(bit);
    const PhysicalDrive* spare = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (spare == nullptr) return Refuse(reason, named + " is missing");
    if (spare->failed) return Refuse(reason, named + " has failed");
    for (const Array& other : controller.arrays)
      if (HasLocation(other.dataDrives, *spare)) return Refuse(reason, named + " is a data drive of array " + other.id);
    if (spare->sizeBlocks < smallest) return Refuse(reason, named + " is smaller than the drives of array " + array.id);
    locations.push_back(spare->location.Text());
  }
  drive.extra["spareMap"] = locations;
  drive.extra[kRoamingKey] = (Bytes::Get8(record, kMoreUnitFlags) & kRoamingSpareBit) != 0;
  SettleArraySpares(array);
  return true;
}

// Byte 73, bBIOSDisableFlag: bit 0x02 hides the volume from the host,
// kept as the drive's details "hidden".
constexpr std::size_t kBiosDisableFlag = 73;
constexpr std::uint8_t kHiddenBit = 0x02;

// Byte 131, the drive-mix flag (0 or 1): kept as the drive's details
// "driveMix" once a write changes it.
constexpr std::size_t kDriveMixFlag = 131;

bool DriveMixIsValid(const std::uint8_t* record, std::string& reason) {
  if (record[kDriveMixFlag] <= 1) return true;
  return Refuse(reason, "the drive-mix flag " + std::to_string(record[kDriveMixFlag]) + " is neither 0 nor 1");
}

void KeepDriveMix(LogicalDrive& drive, const std::vector<std::uint8_t>& sensed, const std::uint8_t* record) {
  if (sensed[kDriveMixFlag] == record[kDriveMixFlag]) return;
  nlohmann::json& details = drive.extra["details"];
  if (!details.is_object()) details = nlohmann::json::object();
  details["driveMix"] = record[kDriveMixFlag] == 1;
}

void KeepVisibility(LogicalDrive& drive, const std::uint8_t* record) {
  const bool hidden = (record[kBiosDisableFlag] & kHiddenBit) != 0;
  nlohmann::json& details = drive.extra["details"];
  if (!details.is_object()) details = nlohmann::json::object();
  if (hidden) details["hidden"] = true;
  else details.erase("hidden");
  if (details.empty()) drive.extra.erase("details");
}

// A new spare map for a configured logical drive: the data-drive map must
// be the sensed one; the spares are taken as TakeSpareMap takes them.
bool ApplySpareMapWrite(Controller& controller, Array& array, LogicalDrive& drive,
                        const std::vector<std::uint8_t>& sensed, const std::uint8_t* record, std::size_t length,
                        std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(drive.number);
  const auto data = MapInUse(controller, record, length, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap);
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!data || !spares) return Refuse(reason, "a drive map offset of " + name + " lies outside the record");
  const auto before = MapInUse(controller, sensed.data(), sensed.size(), kBigDriveAssignmentMap,
                               kOffsetToExtendedDriveAssignmentMap);
  if (!before || *before != *data) return Refuse(reason, name + " is configured and its data drives differ");
  return TakeSpareMap(controller, array, drive, *spares, record, reason);
}

// Creates logical drive number's spare map from its creating record, when
// the record names spares; the array takes them as ApplySpareMapWrite
// does. A record without spares leaves the drive as it was.
bool TakeCreatedSpareMap(Controller& controller, Array& array, std::uint16_t number, const std::uint8_t* record,
                         std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!spares) return Refuse(reason, "a drive map offset of logical drive " + std::to_string(number) + " lies outside the record");
  if (std::all_of(spares->begin(), spares->end(), [](std::uint8_t byte) { return byte == 0; })) return true;
  for (LogicalDrive& drive : array.logicalDrives)
    if (drive.number == number) return TakeSpareMap(controller, array, drive, *spares, record, reason);
  return Refuse(reason, "logical drive " + std::to_string(number) + " is not in array " + array.id);
}

// A write that changes the I/O-bypass bit and nothing else but the format
// version the host recomputes.
bool IsIoBypassWrite(const std::vector<std::uint8_t>& sensed, const std::uint8_t* record) {
  using namespace LogicalDriveConfig;
  if (((sensed[kMoreUnitFlags] ^ record[kMoreUnitFlags]) & kIoBypassBit) == 0) return false;
  for (std::size_t i = 0; i < sensed.size(); ++i) {
    if (i == kConfigModMajorVer) continue;
    const std::uint8_t mask = i == kMoreUnitFlags ? static_cast<std::uint8_t>(~kIoBypassBit) : 0xFF;
    if ((sensed[i] & mask) != (record[i] & mask)) return false;
  }
  return true;
}

// Only the drives of an SSD array bypass the cache, and none of an SSD
// cache pair.
bool ApplyIoBypassWrite(Controller& controller, const Located& target, const std::uint8_t* record,
                        std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(target.drive->number);
  for (const std::string& location : target.array->dataDrives) {
    const PhysicalDrive* drive = nullptr;
    for (const PhysicalDrive& candidate : controller.physicalDrives)
      if (candidate.location.Text() == location) drive = &candidate;
    if (drive == nullptr || drive->interface.find("SSD") == std::string::npos)
      return Refuse(reason, name + " is not on solid state drives: its I/O cannot bypass the cache");
  }
  if (IsInCachePair(controller, target.drive->number))
    return Refuse(reason, name + " is half of an SSD cache pair: its I/O cannot bypass the cache");
  if ((record[kMoreUnitFlags] & kIoBypassBit) != 0) {
    target.drive->extra["details"]["ioBypass"] = true;
  } else if (target.drive->extra.contains("details") && target.drive->extra["details"].is_object()) {
    target.drive->extra["details"].erase("ioBypass");
    if (target.drive->extra["details"].empty()) target.drive->extra.erase("details");
  }
  return true;
}

// The join/split record (0x5E): byte 56 says what to do (1 splits), bytes
// 232-233 name the new logical drive, bytes 58-61 carry its signature.
constexpr std::size_t kBreakUpFlags = 56;
constexpr std::uint8_t kBreakUpSplit = 1;
constexpr std::uint8_t kBreakUpRemirror = 2;   // join, the addressed drive's blocks win
constexpr std::uint8_t kBreakUpRollback = 14;  // the same, sent to the backup half
constexpr std::size_t kOtherVolumeDriveNumber = 232;
constexpr std::uint8_t kJoinSplitBit = 0x10;
// The keys a logical drive split from its array keeps until it is split
// too: the drives that leave and the array they go to.
constexpr const char* kSplitPendingKey = "splitPending";
constexpr const char* kSplitIntoKey = "splitInto";

bool JoinSplitSupported(const Controller& controller) { return HasMoreControllerFlag(controller, kJoinSplitBit); }

nlohmann::json& DetailsOf(LogicalDrive& drive) {
  nlohmann::json& details = drive.extra["details"];
  if (!details.is_object()) details = nlohmann::json::object();
  return details;
}

// True when leaving (drive locations) holds, of the array's data drives in
// their order, one drive of each mirror pair (drive k pairs with k + n/2)
// or two of each group of three (drive k is in group k mod n/3).
bool IsMirrorHalf(const std::vector<std::string>& drives, const std::vector<std::string>& leaving, bool triple) {
  const std::size_t n = drives.size();
  const std::size_t width = triple ? 3 : 2;
  if (n == 0 || n % width != 0) return false;
  const std::size_t groups = n / width;
  std::vector<std::size_t> taken(groups, 0);
  for (std::size_t k = 0; k < n; ++k)
    if (std::find(leaving.begin(), leaving.end(), drives[k]) != leaving.end()) ++taken[k % groups];
  const std::size_t wanted = triple ? 2 : 1;
  return std::all_of(taken.begin(), taken.end(), [wanted](std::size_t t) { return t == wanted; }) &&
         leaving.size() == groups * wanted;
}

// Pins every logical drive of array to the place it has now, so that a
// drive leaving the array moves none of the others.
void KeepPlaces(const Controller& controller, Array& array) {
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, array);
  for (std::size_t i = 0; i < extents.size(); ++i) array.logicalDrives[i].dataOffset = extents[i].dataOffset;
}

// Splits mirrored logical drive number as the join/split record asks.
bool ApplyLogicalDriveSplit(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                            std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(number);
  if (!JoinSplitSupported(controller)) return Refuse(reason, "the controller cannot split or join mirrors");
  Located target = Locate(controller, number);
  if (target.drive == nullptr) return Refuse(reason, name + " is not configured");
  const std::optional<std::vector<std::uint8_t>> sensed = BuildLogicalDriveConfig(controller, number);
  if (record == nullptr || !sensed || length < sensed->size())
    return Refuse(reason, "the record is shorter than the controller's " + std::to_string(sensed ? sensed->size() : 0) +
                              " bytes");
  if (record[kBreakUpFlags] != kBreakUpSplit) return Refuse(reason, "the record asks for no split");
  const std::string level = target.drive->raidLevel;
  const bool triple = level == "1voz" || level == "1+0voz";
  if (!triple && level != "1" && level != "1+0" && level != "10") return Refuse(reason, name + " is not mirrored");
  if (target.drive->status != 0) return Refuse(reason, name + " is not OK");

  const std::uint16_t other = Bytes::Get16(record, kOtherVolumeDriveNumber);
  if (other >= controller.limits.maxLogicalDrives)
    return Refuse(reason, "logical drive " + std::to_string(other) + " is beyond the controller's limit");
  if (Locate(controller, other).drive != nullptr)
    return Refuse(reason, "logical drive " + std::to_string(other) + " is in use");

  const auto map = MapInUse(controller, record, length, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap);
  if (!map) return Refuse(reason, "the drive map offset lies outside the record");
  std::vector<std::string> leaving;
  for (std::size_t bit = 0; bit < map->size() * 8; ++bit) {
    if (((*map)[bit / 8] & (1u << (bit % 8))) == 0) continue;
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) return Refuse(reason, "drive " + std::to_string(bit) + " is missing");
    leaving.push_back(drive->location.Text());
  }
  if (leaving.empty()) return Refuse(reason, "the drive map is empty");
  if (Bytes::Get16(record, kAssignedDrives) != leaving.size())
    return Refuse(reason, "the assigned drive count is not the map's " + std::to_string(leaving.size()));
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!spares || std::any_of(spares->begin(), spares->end(), [](std::uint8_t b) { return b != 0; }))
    return Refuse(reason, "the split record names spares");
  const std::string newLevel = LevelOf(static_cast<std::uint8_t>(Bytes::Get16(record, kFaultToleranceMode) & 0xFF), 0,
                                       0, leaving.size());
  if (newLevel.empty()) return Refuse(reason, "the RAID code does not fit " + std::to_string(leaving.size()) + " drives");

  // A drive whose array an earlier split already halved goes after the
  // drives that left then; any other takes one half of its own array.
  const nlohmann::json& known = Json::ObjectOr(target.drive->extra, "details");
  std::string into = Json::TextOr(known, kSplitIntoKey, "");
  if (!into.empty()) {
    std::vector<std::string> pending;
    const auto found = known.find(kSplitPendingKey);
    if (found != known.end() && found->is_array())
      for (const auto& location : *found)
        if (location.is_string()) pending.push_back(location.get<std::string>());
    std::vector<std::string> sortedLeaving = leaving;
    std::sort(pending.begin(), pending.end());
    std::sort(sortedLeaving.begin(), sortedLeaving.end());
    if (pending != sortedLeaving) return Refuse(reason, "the drives are not the half that left with array " + into);
  } else if (!IsMirrorHalf(target.array->dataDrives, leaving, triple)) {
    return Refuse(reason, triple ? "the drives are not two of each mirror group of " + name
                                 : "the drives are not one of each mirror pair of " + name);
  }

  // Accepted. The array's logical drives keep the places they have now.
  KeepPlaces(controller, *target.array);
  nlohmann::json& details = DetailsOf(*target.drive);
  LogicalDrive split;
  split.number = other;
  split.raidLevel = newLevel;
  split.sizeBlocks = target.drive->sizeBlocks;
  split.stripeSize = target.drive->stripeSize;
  split.dataOffset = target.drive->dataOffset;
  DetailsOf(split)["otherVolume"] = number;
  if ((record[kBiosDisableFlag] & kHiddenBit) != 0) DetailsOf(split)["hidden"] = true;
  details["otherVolume"] = other;
  details.erase(kSplitIntoKey);
  details.erase(kSplitPendingKey);
  target.drive->raidLevel = "0";

  if (into.empty()) {
    Array half;
    half.id = FreeArrayId(controller);
    half.dataDrives = leaving;
    half.extra["splitFrom"] = target.array->id;
    std::vector<std::string> kept;
    for (const std::string& location : target.array->dataDrives)
      if (std::find(leaving.begin(), leaving.end(), location) == leaving.end()) kept.push_back(location);
    target.array->dataDrives = kept;
    for (LogicalDrive& sibling : target.array->logicalDrives) {
      if (&sibling == target.drive) continue;
      DetailsOf(sibling)[kSplitIntoKey] = half.id;
      DetailsOf(sibling)[kSplitPendingKey] = leaving;
    }
    into = half.id;
    controller.arrays.push_back(std::move(half));
  }
  for (Array& array : controller.arrays)
    if (array.id == into) array.logicalDrives.push_back(std::move(split));
  return true;
}

// The backup marks of a split half: byte 73 bit 1 (hidden), byte 87 bit 1
// (a split-mirror backup), bytes 89-92 (the backup date stamp) and byte 82
// (the format version the host recomputes); bytes 58-61 written as 0 end
// the half's tie to its partner, and it becomes an ordinary drive.
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kLogicalDriveProperty = 87;
constexpr std::uint8_t kSplitMirrorBackupBit = 0x02;
constexpr std::size_t kBackupTimestamp = 89;

// True when record differs from the sensed one of a split half only in its
// backup marks and in the form its data-drive map takes (the same drives,
// no spares).
bool IsBackupMarkWrite(const Controller& controller, const LogicalDrive& drive, const std::vector<std::uint8_t>& sensed,
                       const std::uint8_t* record, std::size_t length) {
  using namespace LogicalDriveConfig;
  if (!Json::ObjectOr(drive.extra, "details").contains("otherVolume")) return false;
  const auto before = MapInUse(controller, sensed.data(), sensed.size(), kBigDriveAssignmentMap,
                               kOffsetToExtendedDriveAssignmentMap);
  const auto after = MapInUse(controller, record, length, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap);
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!before || !after || !spares || *before != *after) return false;
  if (std::any_of(spares->begin(), spares->end(), [](std::uint8_t b) { return b != 0; })) return false;
  std::size_t extended = sensed.size();
  if (DriveMaps::UsesExtendedMaps(controller)) extended = Bytes::Get16(sensed.data(), kOffsetToExtendedDriveAssignmentMap);
  const std::size_t extendedEnd = extended + DriveMaps::ExtendedMapBytes(controller);
  for (std::size_t i = 0; i < sensed.size(); ++i) {
    const bool map = (i >= kDriveAssignmentMap && i < kDriveAssignmentMap + 4) ||
                     (i >= kBigDriveAssignmentMap && i < kBigDriveAssignmentMap + DriveMaps::kBigMapBytes) ||
                     (i >= extended && i < extendedEnd);
    if (map || i == kConfigModMajorVer || (i >= kBackupTimestamp && i < kBackupTimestamp + 4)) continue;
    // The partner's signature may go: the half is then a split half no more.
    if (i >= kOtherVolumeSignature && i < kOtherVolumeSignature + 4 && Bytes::Get32(record, kOtherVolumeSignature) == 0)
      continue;
    std::uint8_t mask = 0xFF;
    if (i == kBiosDisableFlag) mask = static_cast<std::uint8_t>(~kHiddenBit);
    if (i == kLogicalDriveProperty) mask = static_cast<std::uint8_t>(~kSplitMirrorBackupBit);
    if ((sensed[i] & mask) != (record[i] & mask)) return false;
  }
  return true;
}

void KeepBackupMarks(LogicalDrive& drive, const std::uint8_t* record) {
  KeepVisibility(drive, record);
  nlohmann::json& details = DetailsOf(drive);
  if ((record[kLogicalDriveProperty] & kSplitMirrorBackupBit) != 0) details["splitMirrorBackup"] = true;
  else details.erase("splitMirrorBackup");
  const std::uint32_t stamp = Bytes::Get32(record, kBackupTimestamp);
  if (stamp != 0) details["backupTimestamp"] = stamp;
  else details.erase("backupTimestamp");
  if (Bytes::Get32(record, kOtherVolumeSignature) == 0) details.erase("otherVolume");
  if (details.empty()) drive.extra.erase("details");
}

// The offset a logical drive of array starts at now, and its blocks on each drive.
std::optional<LogicalDriveExtent> ExtentOf(const Controller& controller, const Array& array, const LogicalDrive& drive) {
  for (const LogicalDriveExtent& extent : ExtentsOf(controller, array))
    if (extent.drive == &drive) return extent;
  return std::nullopt;
}

// A temporary half: a hidden RAID 0 logical drive alone in its array that
// names no partner, written to be joined into a drive of another array.
bool IsTemporaryHalf(const Array& array, const LogicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  return array.logicalDrives.size() == 1 && drive.raidLevel == "0" && Json::FlagOr(details, "hidden", false) &&
         !details.contains("otherVolume");
}

constexpr const char* kJoinPendingKey = "joinPending";

// Once every logical drive of the keeper's array has been joined with one
// of the partner array's (each join takes the partner's logical drive out
// of its array), the set becomes one array: the keeper's, on its drives
// and then the partner's (drive k mirrors drive k + n/2), each logical
// drive at the level its join named, no longer a split half, with the
// marks its join record carried. The emptied
// partner array is gone. Before that the keeper array waits.
void SettleJoin(Controller& controller, Array& keeper, const std::string& partnerId) {
  auto found = std::find_if(controller.arrays.begin(), controller.arrays.end(),
                            [&](const Array& a) { return a.id == partnerId; });
  if (found == controller.arrays.end() || !found->logicalDrives.empty()) return;
  for (const LogicalDrive& drive : keeper.logicalDrives) {
    const nlohmann::json& pending = Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), kJoinPendingKey);
    if (Json::TextOr(pending, "array", "") != partnerId) return;
  }
  for (LogicalDrive& drive : keeper.logicalDrives) {
    nlohmann::json& details = DetailsOf(drive);
    drive.raidLevel = Json::TextOr(details[kJoinPendingKey], "level", drive.raidLevel);
    for (const char* key : {kJoinPendingKey, "otherVolume"}) details.erase(key);
    if (details.empty()) drive.extra.erase("details");
  }
  for (const std::string& location : found->dataDrives) keeper.dataDrives.push_back(location);
  keeper.extra.erase("splitFrom");
  controller.arrays.erase(found);
}

// Joins logical drive number (the keeper, whose blocks the joined drive
// keeps) with the one bytes 232-233 name, as the join record asks.
bool ApplyLogicalDriveJoin(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                           std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(number);
  if (!JoinSplitSupported(controller)) return Refuse(reason, "the controller cannot split or join mirrors");
  const Located keeper = Locate(controller, number);
  if (keeper.drive == nullptr) return Refuse(reason, name + " is not configured");
  const std::optional<std::vector<std::uint8_t>> sensed = BuildLogicalDriveConfig(controller, number);
  if (record == nullptr || !sensed || length < sensed->size())
    return Refuse(reason, "the record is shorter than the controller's " + std::to_string(sensed ? sensed->size() : 0) +
                              " bytes");
  const std::uint16_t other = Bytes::Get16(record, kOtherVolumeDriveNumber);
  const std::string otherName = "logical drive " + std::to_string(other);
  const Located partner = Locate(controller, other);
  if (partner.drive == nullptr || other == number) return Refuse(reason, otherName + " is no other configured drive");
  if (partner.array == keeper.array) return Refuse(reason, otherName + " is in the array of " + name);
  if (keeper.drive->status != 0 || partner.drive->status != 0) return Refuse(reason, "a half of the join is not OK");

  const nlohmann::json& mine = Json::ObjectOr(keeper.drive->extra, "details");
  const nlohmann::json& theirs = Json::ObjectOr(partner.drive->extra, "details");
  const bool halves = mine.contains("otherVolume") && theirs.contains("otherVolume") &&
                      Json::ValueOr<std::uint16_t>(mine, "otherVolume", 0) == other &&
                      Json::ValueOr<std::uint16_t>(theirs, "otherVolume", 0) == number;
  if (!halves && !(IsTemporaryHalf(*partner.array, *partner.drive) && !mine.contains("otherVolume")))
    return Refuse(reason, name + " and " + otherName + " are not the two halves of a split mirror");
  const std::optional<LogicalDriveExtent> a = ExtentOf(controller, *keeper.array, *keeper.drive);
  const std::optional<LogicalDriveExtent> b = ExtentOf(controller, *partner.array, *partner.drive);
  // A twin written from the keeper's record has the size that record
  // names.
  std::uint64_t named = 0;
  std::string unused;
  const bool twinSize = !halves && SizeOf(sensed->data(), named, unused) && named == partner.drive->sizeBlocks;
  if (!a || !b || (keeper.drive->sizeBlocks != partner.drive->sizeBlocks && !twinSize) || a->dataOffset != b->dataOffset ||
      keeper.drive->stripeSize != partner.drive->stripeSize)
    return Refuse(reason, otherName + " differs from " + name + " in size, offset or strip (" +
                              std::to_string(partner.drive->sizeBlocks) + "@" + std::to_string(b ? b->dataOffset : 0) +
                              "/" + std::to_string(partner.drive->stripeSize) + " against " +
                              std::to_string(keeper.drive->sizeBlocks) + "@" + std::to_string(a ? a->dataOffset : 0) +
                              "/" + std::to_string(keeper.drive->stripeSize) + ")");

  std::vector<std::string> mapped;
  if (!MappedLocations(controller, record, length, mapped, reason)) return false;
  std::vector<std::string> both = keeper.array->dataDrives;
  both.insert(both.end(), partner.array->dataDrives.begin(), partner.array->dataDrives.end());
  std::vector<std::string> sortedMapped = mapped;
  std::sort(sortedMapped.begin(), sortedMapped.end());
  std::sort(both.begin(), both.end());
  if (sortedMapped != both) return Refuse(reason, "the drive map is not the drives of both halves");
  const std::size_t n = mapped.size();
  if (Bytes::Get16(record, kAssignedDrives) != n)
    return Refuse(reason, "the assigned drive count is not the map's " + std::to_string(n));
  const std::uint8_t code = static_cast<std::uint8_t>(Bytes::Get16(record, kFaultToleranceMode) & 0xFF);
  const bool triple = keeper.drive->raidLevel != "0" || partner.drive->raidLevel != "0";
  if (code != (triple ? FaultTolerance::kTripleMirror : FaultTolerance::kMirror))
    return Refuse(reason, "the RAID code " + std::to_string(code) + " is not the mirror of the two halves");
  if (triple && Bytes::Get16(record, kDrivesForFaultTolerance) != 2 * n / 3)
    return Refuse(reason, "the drives for fault tolerance are not " + std::to_string(2 * n / 3));
  const std::string level = LevelOf(code, 0, 0, n);
  if (level.empty()) return Refuse(reason, "the RAID code does not fit " + std::to_string(n) + " drives");

  // Accepted: the partner's number is free at once; the set settles once
  // its last pair is joined.
  // The logical drives of both halves keep the places they have now: the
  // partner's others stay where they are once its joined one leaves.
  KeepPlaces(controller, *keeper.array);
  KeepPlaces(controller, *partner.array);
  // The joined drive takes the record's marks: hidden or shown, a backup
  // or not.
  KeepBackupMarks(*keeper.drive, record);
  DetailsOf(*keeper.drive)[kJoinPendingKey] = {{"partner", other}, {"array", partner.array->id}, {"level", level}};
  const std::string partnerId = partner.array->id;
  auto& left = partner.array->logicalDrives;
  left.erase(std::remove_if(left.begin(), left.end(), [other](const LogicalDrive& d) { return d.number == other; }),
             left.end());
  Array& keeperArray = *keeper.array;
  SettleJoin(controller, keeperArray, partnerId);
  return true;
}

}  // namespace

bool ApplyLogicalDriveConfigWrite(Controller& controller, std::uint8_t opcode, std::uint16_t number,
                                  const std::uint8_t* record, std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  if (opcode == kOpcodeJoinSplitLogicalDrive) {
    const bool join = record != nullptr && length > kBreakUpFlags &&
                      (record[kBreakUpFlags] == kBreakUpRemirror || record[kBreakUpFlags] == kBreakUpRollback);
    return join ? ApplyLogicalDriveJoin(controller, number, record, length, reason)
                : ApplyLogicalDriveSplit(controller, number, record, length, reason);
  }
  const bool change = opcode == kOpcodeChangeLogicalDriveConfig;
  const Located target = Locate(controller, number);
  if (target.drive == nullptr && !change && record != nullptr && length >= kFixedSize &&
      Bytes::Get16(record, kAssignedDrives) != 0)
    return CreateLogicalDrive(controller, number, record, length, reason);
  if (target.drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(number) + " is not configured");
  const std::optional<std::vector<std::uint8_t>> sensed = BuildLogicalDriveConfig(controller, number);
  if (record == nullptr || !sensed || length < sensed->size())
    return Refuse(reason, "the record is shorter than the controller's " + std::to_string(sensed ? sensed->size() : 0) +
                              " bytes");
  if (!change && IsIoBypassWrite(*sensed, record)) return ApplyIoBypassWrite(controller, target, record, reason);
  if (!change && IsBackupMarkWrite(controller, *target.drive, *sensed, record, length)) {
    KeepBackupMarks(*target.drive, record);
    return true;
  }
  // A configured drive that has not failed takes a new spare map only:
  // its data drives must be the ones it has.
  if (!change && target.drive->status != kStatusFailed && Bytes::Get16(record, kAssignedDrives) != 0) {
    if (!DriveMixIsValid(record, reason)) return false;
    if (!ApplySpareMapWrite(controller, *target.array, *target.drive, *sensed, record, length, reason)) return false;
    KeepDriveMix(*target.drive, *sensed, record);
    KeepVisibility(*target.drive, record);
    return true;
  }

  if (change) {
    std::vector<std::string> mapped;
    if (!MappedLocations(controller, record, length, mapped, reason)) return false;
    const bool shares = std::any_of(mapped.begin(), mapped.end(), [&](const std::string& location) {
      return std::find(target.array->dataDrives.begin(), target.array->dataDrives.end(), location) !=
             target.array->dataDrives.end();
    });
    if (!mapped.empty() && !shares) return MoveLogicalDrive(controller, number, mapped, record, length, reason);
  }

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
  // No drives assigned: the logical drive is deleted. The others keep the
  // places they have now; an array left without logical drives is gone,
  // and its spares with it.
  if (!change && Bytes::Get16(record, kAssignedDrives) == 0) {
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

  // A change names the spares that stay: only spares of this array, which
  // may leave it but not join it this way.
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
  if (change && keptSpares != target.array->spares) {
    target.array->spares = keptSpares;
    for (LogicalDrive& each : target.array->logicalDrives) each.extra.erase("spareMap");
    if (keptSpares.empty()) target.array->extra.erase(kSpareTypeKey);
  }
  return true;
}

}  // namespace Sim
