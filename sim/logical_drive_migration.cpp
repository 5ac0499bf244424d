#include "sim/logical_drive_write_steps.h"

#include <algorithm>

#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/raid_geometry.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

constexpr const char* kMovedFromKey = "movedFrom";

}  // namespace

// A change whose drive map shares no drive with the logical drive's array
// moves the drive: into the array whose data drives the map names exactly,
// or into a new array when the map names only drives no array holds. A
// spare, a drive of two arrays or part of one array is refused. The drive
// is taken over on a copy of the controller and laid out there by the
// ordinary change path, which checks the fit and the overlaps in its new
// array; the copy is kept only when accepted. An array its last logical
// drive left is gone, and its drives are unassigned again.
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

}  // namespace LogicalDriveWrite
}  // namespace Sim
