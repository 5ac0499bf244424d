#include "sim/logical_drive_write_steps.h"

#include <algorithm>

#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/written_defaults.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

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
// array's: its spares and spare type follow it, and the drives' own maps
// go, as they now say what the array says (a drive without a map takes
// its array's spares, roaming when the array's spare type is).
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
  // A roaming bit on a map of no spares is the drives' own to report.
  if (roaming && spares.empty()) return;
  for (LogicalDrive& drive : array.logicalDrives) {
    drive.extra.erase("spareMap");
    drive.extra.erase(kRoamingKey);
  }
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
  KeepWritten(drive.extra, "logicalDrives", kRoamingKey, (Bytes::Get8(record, kMoreUnitFlags) & kRoamingSpareBit) != 0);
  SettleArraySpares(array);
  return true;
}

// The spares a logical drive of array has: its own map, else the array's.
std::vector<std::string> SparesOf(const Array& array, const LogicalDrive& drive) {
  const auto own = drive.extra.find("spareMap");
  if (own == drive.extra.end() || !own->is_array()) return array.spares;
  std::vector<std::string> spares;
  for (const nlohmann::json& location : *own)
    if (location.is_string()) spares.push_back(location.get<std::string>());
  return spares;
}

}  // namespace

// The record of a change names the spares of its own logical drive. The
// other logical drives keep theirs, and the array's spares are the spares
// any of them still names, in the order the array had them; a spare none
// names any longer leaves the array. Once every logical drive names the
// same spares they are the array's alone again.
void TakeChangedSpares(Array& array, LogicalDrive& changed, const std::vector<std::string>& spares) {
  if (SparesOf(array, changed) == spares) return;
  const bool roaming = Json::TextOr(array.extra, kSpareTypeKey, "") == "roaming";
  for (LogicalDrive& each : array.logicalDrives) {
    if (each.extra.contains("spareMap")) continue;
    each.extra["spareMap"] = array.spares;
    each.extra[kRoamingKey] = roaming;
  }
  changed.extra["spareMap"] = spares;

  std::vector<std::string> named;
  for (const std::string& location : array.spares)
    for (const LogicalDrive& each : array.logicalDrives) {
      const std::vector<std::string> own = SparesOf(array, each);
      if (std::find(own.begin(), own.end(), location) != own.end()) {
        named.push_back(location);
        break;
      }
    }
  bool same = true;
  for (const LogicalDrive& each : array.logicalDrives)
    same = same && SparesOf(array, each) == spares &&
           Json::FlagOr(each.extra, kRoamingKey, false) == Json::FlagOr(changed.extra, kRoamingKey, false);
  if (same) {
    const bool settledRoaming = Json::FlagOr(changed.extra, kRoamingKey, false);
    for (LogicalDrive& each : array.logicalDrives) {
      each.extra.erase("spareMap");
      each.extra.erase(kRoamingKey);
    }
    if (settledRoaming && !spares.empty()) array.extra[kSpareTypeKey] = "roaming";
    else array.extra.erase(kSpareTypeKey);
  }
  array.spares = same ? spares : named;
  if (array.spares.empty()) array.extra.erase(kSpareTypeKey);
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

}  // namespace LogicalDriveWrite
}  // namespace Sim
