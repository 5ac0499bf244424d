#include "sim/logical_drive_write_steps.h"

#include <algorithm>

#include "sim/encryption_engine.h"
#include "sim/json_values.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/lun_reports.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

// Byte 87 bit 4 of a new drive's record makes it a cache LUN.
constexpr std::size_t kNewLogicalDriveProperty = 87;
constexpr std::uint8_t kCacheLunBit = 0x04;

}  // namespace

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

}  // namespace LogicalDriveWrite
}  // namespace Sim
