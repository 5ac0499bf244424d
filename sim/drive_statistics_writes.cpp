/*
 * Checks a 512-byte statistics record sent to a simulated drive and applies it to the JSON kept
 * under "details" in the drive's extra data. Both entry points look the drive up by number and
 * test every argument before they touch that JSON, so a refusal leaves the model as it was.
 */
#include "sim/drive_statistics_writes.h"

#include <algorithm>

#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kRecordLength = 512;
constexpr std::size_t kPredictiveFailures = 208;
constexpr std::size_t kResetTextLength = 80;
constexpr std::uint8_t kWriteStatistics = 8;
constexpr std::uint8_t kResetAll = 0x84;
constexpr std::uint8_t kEraseData = 0x10;

PhysicalDrive* Find(Controller& controller, std::uint16_t number) {
  for (PhysicalDrive& drive : controller.physicalDrives)
    if (drive.number == number) return &drive;
  return nullptr;
}

bool Zero(const std::uint8_t* from, const std::uint8_t* to) {
  return std::all_of(from, to, [](std::uint8_t b) { return b == 0; });
}

// Takes details by reference, so a set that is missing or not an object becomes an empty object,
// while an existing one keeps its counter names and only has each value replaced by 0.
void ZeroCounters(nlohmann::json& details, const char* set) {
  nlohmann::json& counters = details[set];
  if (!counters.is_object()) counters = nlohmann::json::object();
  for (auto it = counters.begin(); it != counters.end(); ++it) *it = 0;
}

}  // namespace

bool ApplySetMnpStatistics(Controller& controller, std::uint16_t number, std::uint8_t selector, std::uint8_t function,
                           const std::uint8_t* data, std::size_t length) {
  PhysicalDrive* drive = Find(controller, number);
  if (drive == nullptr || data == nullptr || length != kRecordLength || selector > 1 || function != kWriteStatistics)
    return false;
  // Indexing creates the set when it is absent, so this must stay after the checks above. Other
  // counters of the set are kept.
  nlohmann::json& set = drive->extra["details"][selector == 0 ? "mnp" : "mnpSinceReset"];
  if (!set.is_object()) set = nlohmann::json::object();
  set["predictiveFailures"] = Bytes::Get32(data, kPredictiveFailures);
  return true;
}

bool ApplyResetMnpStatistics(Controller& controller, std::uint16_t number, std::uint8_t selector,
                             std::uint8_t function, const std::uint8_t* data, std::size_t length) {
  PhysicalDrive* drive = Find(controller, number);
  if (drive == nullptr || data == nullptr || length != kRecordLength || selector != 0) return false;
  if (function == kResetAll) {
    // The range ends at 0x7E and leaves out NUL, so a shorter text must be padded with spaces; one
    // padded with zeros is refused.
    const bool text = std::all_of(data, data + kResetTextLength, [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
    if (!text || !Zero(data + kResetTextLength, data + length)) return false;
    nlohmann::json& details = drive->extra["details"];
    ZeroCounters(details, "mnp");
    ZeroCounters(details, "mnpSinceReset");
    return true;
  }
  if (function == kEraseData && Zero(data, data + length)) {
    nlohmann::json& details = drive->extra["details"];
    details.erase("mnp");
    details.erase("mnpSinceReset");
    return true;
  }
  return false;
}

}  // namespace Sim
