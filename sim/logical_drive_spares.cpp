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

// The spares a logical drive of array has: its own map, else the array's;
// and whether they are roaming spares.
std::vector<std::string> SparesOf(const Array& array, const LogicalDrive& drive) {
  const auto own = drive.extra.find("spareMap");
  if (own == drive.extra.end() || !own->is_array()) return array.spares;
  std::vector<std::string> spares;
  for (const nlohmann::json& location : *own)
    if (location.is_string()) spares.push_back(location.get<std::string>());
  return spares;
}
bool IsRoaming(const Array& array, const LogicalDrive& drive) {
  if (!drive.extra.contains("spareMap")) return Json::TextOr(array.extra, kSpareTypeKey, "") == "roaming";
  return Json::FlagOr(drive.extra, kRoamingKey, false);
}

// The array's spares follow the spare maps of its logical drives. When all
// of them name the same spares, those are the array's, its spare type
// follows their roaming bit, and the drives' own maps go, as they now say
// what the array says. Otherwise the array holds every spare one of
// them names, in the order it had them and new ones after; a spare none
// names leaves it. A logical drive without a map of its own keeps, as its
// own, the spares it had before the array's change under it.
void SettleArraySpares(Array& array) {
  if (array.logicalDrives.empty()) return;
  const LogicalDrive& front = array.logicalDrives.front();
  const std::vector<std::string> first = SparesOf(array, front);
  const bool roaming = IsRoaming(array, front);
  bool same = true;
  for (const LogicalDrive& drive : array.logicalDrives)
    same = same && SparesOf(array, drive) == first && IsRoaming(array, drive) == roaming;
  if (same) {
    array.spares = first;
    if (roaming && !first.empty()) array.extra[kSpareTypeKey] = "roaming";
    else array.extra.erase(kSpareTypeKey);
    // A roaming bit on a map of no spares is the drives' own to report.
    if (roaming && first.empty()) return;
    for (LogicalDrive& drive : array.logicalDrives) {
      drive.extra.erase("spareMap");
      drive.extra.erase(kRoamingKey);
    }
    return;
  }
  std::vector<std::string> named;
  const auto names = [&array](const std::string& location) {
    for (const LogicalDrive& drive : array.logicalDrives) {
      const std::vector<std::string> own = SparesOf(array, drive);
      if (std::find(own.begin(), own.end(), location) != own.end()) return true;
    }
    return false;
  };
  for (const std::string& location : array.spares)
    if (names(location)) named.push_back(location);
  for (const LogicalDrive& drive : array.logicalDrives)
    for (const std::string& location : SparesOf(array, drive))
      if (std::find(named.begin(), named.end(), location) == named.end()) named.push_back(location);
  if (named == array.spares) return;
  const bool arrayRoaming = Json::TextOr(array.extra, kSpareTypeKey, "") == "roaming";
  for (LogicalDrive& drive : array.logicalDrives) {
    if (drive.extra.contains("spareMap")) continue;
    drive.extra["spareMap"] = array.spares;
    if (arrayRoaming) drive.extra[kRoamingKey] = true;
    else drive.extra.erase(kRoamingKey);
  }
  array.spares = named;
  if (named.empty()) array.extra.erase(kSpareTypeKey);
}

// Takes a spare map (its 16-byte or extended form) for a configured
// logical drive of array: every spare named a present drive that has not
// failed, is no data drive of any array and is not smaller than the
// array's data drives. The map is kept as the drive's "spareMap" (drive
// locations), with bMoreUnitFlags bit 0 (roaming) as "roamingSpares";
// the array's spares then follow (SettleArraySpares).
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

}  // namespace

// The record of a change names the spares of its own logical drive; the
// array's spares then follow its logical drives' maps (SettleArraySpares).
// The drive's roaming bit stays as it was.
void TakeChangedSpares(Array& array, LogicalDrive& changed, const std::vector<std::string>& spares) {
  if (SparesOf(array, changed) == spares) return;
  changed.extra[kRoamingKey] = IsRoaming(array, changed);
  changed.extra["spareMap"] = spares;
  SettleArraySpares(array);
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
