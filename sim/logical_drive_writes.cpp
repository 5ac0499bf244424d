#include "sim/logical_drive_writes.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_write_steps.h"

namespace Sim {

// Which job a write is: a join or split, the creation of a drive, a flag
// or backup mark, a new spare map, a move to other drives, else a new
// layout (or, with no drives, the removal) of the drive.
bool ApplyLogicalDriveConfigWrite(Controller& controller, std::uint8_t opcode, std::uint16_t number,
                                  const std::uint8_t* record, std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  using namespace LogicalDriveWrite;
  if (opcode == kOpcodeJoinSplitLogicalDrive) return ApplyJoinSplitWrite(controller, number, record, length, reason);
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

  return LayOutLogicalDrive(controller, target, number, change, record, length, reason);
}

}  // namespace Sim
