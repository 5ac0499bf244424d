#include "sim/controller_actions.h"

#include "sim/json_values.h"

namespace Sim {

namespace {

constexpr char kActivityKey[] = "backgroundActivity";
constexpr char kWaitingKey[] = "onRescan";

constexpr std::uint8_t kRecoverySupported = 0x20;  // support flags bit 5
constexpr std::uint32_t kCacheDisabledFlags = 0x06;  // flags bits 1-2
constexpr std::uint32_t kDefaultCacheFlags = 0x10001;

}  // namespace

void PauseBackgroundActivity(Controller& controller, bool holdHotPlugEvents) {
  controller.extra["information"][kActivityKey] = {{"paused", true}, {"hotPlugHeld", holdHotPlugEvents}};
}

bool ResumeBackgroundActivity(Controller& controller) {
  const bool paused =
      Json::FlagOr(Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), kActivityKey), "paused", false);
  // Resumed, the controller is as it was before the pause: no record stays.
  const auto information = controller.extra.find("information");
  if (information != controller.extra.end() && information->is_object()) {
    information->erase(kActivityKey);
    if (information->empty()) controller.extra.erase(information);
  }
  if (!paused || controller.waitingDrives.empty()) return paused;
  for (PhysicalDrive& drive : controller.waitingDrives) {
    drive.extra.erase(kWaitingKey);
    controller.physicalDrives.push_back(std::move(drive));
  }
  controller.waitingDrives.clear();
  return true;
}

namespace {

LogicalDrive* FindLogicalDrive(Controller& controller, std::uint16_t number) {
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return &drive;
  return nullptr;
}

// Clears the drive's details flag when it is set; true then.
bool ClearDetailsFlag(LogicalDrive& drive, const char* flag) {
  auto details = drive.extra.find("details");
  if (details == drive.extra.end() || !details->is_object() || !Json::FlagOr(*details, flag, false)) return false;
  details->erase(flag);
  return true;
}

}  // namespace

bool AcceptBypassVolumeState(Controller& controller, std::uint16_t logicalDrive, bool& accepted) {
  LogicalDrive* drive = FindLogicalDrive(controller, logicalDrive);
  const bool changed = drive != nullptr && ClearDetailsFlag(*drive, "expandFailure");
  accepted = drive != nullptr;
  return changed;
}

bool AcceptMediaExchange(Controller& controller, std::uint16_t logicalDrive, bool& accepted) {
  LogicalDrive* drive = FindLogicalDrive(controller, logicalDrive);
  accepted = drive != nullptr && ClearDetailsFlag(*drive, "mediaExchanged");
  return accepted;
}

bool FailPhysicalDrive(Controller& controller, const std::uint8_t* block, std::size_t length) {
  if (block == nullptr || length < 2) return false;
  const std::uint16_t number = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
  for (PhysicalDrive& drive : controller.physicalDrives) {
    if (drive.number != number) continue;
    drive.failed = true;
    return true;
  }
  return false;
}

bool RecoverCacheModule(Controller& controller) {
  // The defaults are the cache configuration status's own.
  const nlohmann::json& section = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "cache");
  const std::uint8_t support = Json::ValueOr<std::uint8_t>(section, "supportFlags", 0x24);
  if ((support & kRecoverySupported) == 0) return false;
  const std::uint32_t flags = Json::ValueOr<std::uint32_t>(section, "flags", kDefaultCacheFlags);
  // A key the file leaves out is written only where the recovery gives it
  // another value than the one the controller answers without it: a cache
  // that was never disabled (no "cache" section at all) leaves the file as
  // it was, instead of gaining {"disableCode": 0, "flags": "0x10001"}.
  const bool hadInformation = controller.extra.contains("information");
  nlohmann::json& information = Json::ObjectAt(controller.extra, "information");
  const bool hadCache = information.contains("cache");
  nlohmann::json& cache = Json::ObjectAt(information, "cache");
  const auto put = [&cache](const char* key, const nlohmann::json& value, const nlohmann::json& fallback) {
    if (cache.contains(key) || !Json::SameValue(value, fallback)) cache[key] = value;
  };
  put("flags", Json::Hex(flags & ~kCacheDisabledFlags, 5), kDefaultCacheFlags);
  put("disableCode", 0, 0);
  if (!hadCache) Json::DropIfEmpty(information, "cache");
  if (!hadInformation) Json::DropIfEmpty(controller.extra, "information");
  return true;
}

}  // namespace Sim
