/*
 * Checks and stores three flags of a written configuration record: drive mix, visibility and I/O
 * bypass. Each is kept in the "details" object of the drive's extra JSON, not in the record's
 * bytes. Clearing the hidden or bypass flag removes its key, and a details object left empty goes
 * too. IsIoBypassWrite only classifies a write by comparing it with the sensed record;
 * ApplyIoBypassWrite checks the drives and stores the bit without looking at other bytes.
 */
#include "sim/logical_drive_write_steps.h"

#include "sim/cache_config_writes.h"
#include "sim/logical_drive_structures.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

// Byte 131, the drive-mix flag (0 or 1): kept as the drive's details
// "driveMix" once a write changes it.
constexpr std::size_t kDriveMixFlag = 131;

}  // namespace

bool DriveMixIsValid(const std::uint8_t* record, std::string& reason) {
  if (record[kDriveMixFlag] <= 1) return true;
  return Refuse(reason, "the drive-mix flag " + std::to_string(record[kDriveMixFlag]) + " is neither 0 nor 1");
}

void KeepDriveMix(LogicalDrive& drive, const std::vector<std::uint8_t>& sensed, const std::uint8_t* record) {
  // Equal bytes store nothing. After a change a 0 is stored as false rather than by erasing the
  // key, so the written value stays explicit.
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
  // The lookup above creates "details" when it is absent; dropping an empty one leaves a visible
  // drive without details as it was.
  if (details.empty()) drive.extra.erase("details");
}

// A write that changes the I/O-bypass bit and nothing else but the format
// version the host recomputes.
bool IsIoBypassWrite(const std::vector<std::uint8_t>& sensed, const std::uint8_t* record) {
  using namespace LogicalDriveConfig;
  if (((sensed[kMoreUnitFlags] ^ record[kMoreUnitFlags]) & kIoBypassBit) == 0) return false;
  // The record carries no length here: it must hold at least as many bytes as sensed.
  for (std::size_t i = 0; i < sensed.size(); ++i) {
    if (i == kConfigModMajorVer) continue;
    // In the flags byte only the bypass bit is masked out, so a change of a neighbouring bit still
    // makes this false.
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
    // A location that matches no physical drive is refused like a drive whose interface lacks
    // "SSD". The test covers the whole array, and clearing the bit has to pass it too.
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

}  // namespace LogicalDriveWrite
}  // namespace Sim
