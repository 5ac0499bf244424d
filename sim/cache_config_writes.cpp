#include "sim/cache_config_writes.h"

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kShortMapBytes = 4;
constexpr std::size_t kOffsetToExtendedMap = 9;  // u16
constexpr std::uint32_t kShortMapLimit = 32;
constexpr std::uint32_t kCreate = 1;
constexpr std::uint32_t kDestroyForced = 2;
constexpr std::uint32_t kDestroySafe = 3;

std::uint32_t LogicalLimit(const Controller& controller) {
  return controller.limits.maxLogicalDrives == 0 ? 32 : controller.limits.maxLogicalDrives;
}

LogicalDrive* FindDrive(Controller& controller, std::uint16_t number) {
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return &drive;
  return nullptr;
}

const nlohmann::json* CachingOf(const LogicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  const nlohmann::json& caching = Json::ObjectOr(details, "ssdCaching");
  return caching.empty() ? nullptr : &caching;
}

bool Refuse(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

}  // namespace

bool IsInCachePair(const Controller& controller, std::uint16_t number) {
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number && CachingOf(drive) != nullptr) return true;
  return false;
}

bool ApplyCacheConfigStatusWrite(Controller& controller, const std::uint8_t* record, std::size_t length,
                                 std::string& reason) {
  const std::uint32_t limit = LogicalLimit(controller);
  if (record == nullptr || length < 512) return Refuse(reason, "the cache configuration record is short");
  std::size_t mapOffset = 0;
  std::size_t mapBytes = kShortMapBytes;
  if (limit > kShortMapLimit) {
    mapOffset = Bytes::Get16(record, kOffsetToExtendedMap);
    mapBytes = (limit + 7) / 8;
    if (mapOffset < kOffsetToExtendedMap + 2 || mapOffset > length || length - mapOffset < mapBytes)
      return Refuse(reason, "the cache-disabled map offset " + std::to_string(mapOffset) + " lies outside the record");
  }
  for (std::size_t bit = 0; bit < mapBytes * 8 && bit < limit; ++bit) {
    const bool disabled = (record[mapOffset + bit / 8] & (1u << (bit % 8))) != 0;
    LogicalDrive* drive = FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) {
      if (disabled) return Refuse(reason, "logical drive " + std::to_string(bit) + " is not configured");
      continue;
    }
    if (disabled) {
      drive->extra["details"]["cacheDisabled"] = true;
    } else if (drive->extra.contains("details") && drive->extra["details"].is_object()) {
      drive->extra["details"].erase("cacheDisabled");
      if (drive->extra["details"].empty()) drive->extra.erase("details");
    }
  }
  return true;
}

namespace {

// LU_CACHE_CREATE, as the create function carries it.
constexpr std::size_t kCreateBlockBytes = 512;
constexpr std::size_t kAlgorithm = 3;
constexpr std::size_t kWritePolicy = 4;
constexpr std::size_t kPrimaryUnit = 5;  // u16
constexpr std::size_t kLineSize = 7;     // u32, blocks

bool CreatePair(Controller& controller, std::uint16_t unit, const std::uint8_t* record, std::size_t length,
                std::string& reason) {
  if (record == nullptr || length < kCreateBlockBytes) return Refuse(reason, "the SSD cache create block is short");
  const std::uint8_t algorithm = Bytes::Get8(record, kAlgorithm);
  const std::uint8_t policy = Bytes::Get8(record, kWritePolicy);
  const std::uint16_t primaryUnit = Bytes::Get16(record, kPrimaryUnit);
  const std::uint32_t line = Bytes::Get32(record, kLineSize);
  if (algorithm < 1 || algorithm > 4) return Refuse(reason, "caching algorithm " + std::to_string(algorithm) + " is not taken");
  if (policy < 1 || policy > 3) return Refuse(reason, "write policy " + std::to_string(policy) + " is not taken");
  if (line < 32 || line > 512 || (line & (line - 1)) != 0)
    return Refuse(reason, "a cache line of " + std::to_string(line) + " blocks is not taken");
  if (primaryUnit == unit) return Refuse(reason, "logical drive " + std::to_string(unit) + " cannot cache itself");
  LogicalDrive* cache = FindDrive(controller, unit);
  LogicalDrive* primary = FindDrive(controller, primaryUnit);
  for (const auto& [drive, number] : {std::pair{cache, unit}, std::pair{primary, primaryUnit}}) {
    if (drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(number) + " is not configured");
    if (CachingOf(*drive) != nullptr)
      return Refuse(reason, "logical drive " + std::to_string(number) + " is in a cache pair already");
  }
  auto bind = [&](LogicalDrive& drive, const char* role, std::uint16_t other) {
    drive.extra["details"]["ssdCaching"] = {{"role", role},         {"other", other},        {"algorithm", algorithm},
                                            {"writePolicy", policy}, {"lineSize", line},      {"state", 1},
                                            {"requestedWritePolicy", policy}};
  };
  bind(*cache, "cache", primaryUnit);
  bind(*primary, "primary", unit);
  return true;
}

}  // namespace

bool ApplySsdCacheWrite(Controller& controller, std::uint32_t blockValue, const std::uint8_t* record,
                        std::size_t length, std::string& reason) {
  const std::uint32_t function = blockValue >> 16;
  const auto unit = static_cast<std::uint16_t>(blockValue & 0xFFFF);
  if (function == kCreate) return CreatePair(controller, unit, record, length, reason);
  if (function != kDestroyForced && function != kDestroySafe)
    return Refuse(reason, "SSD cache function " + std::to_string(function) + " is not taken");
  LogicalDrive* drive = FindDrive(controller, unit);
  if (drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(unit) + " is not configured");
  const nlohmann::json* caching = CachingOf(*drive);
  if (caching == nullptr) return Refuse(reason, "logical drive " + std::to_string(unit) + " is in no cache pair");
  const auto other = Json::ValueOr<std::uint16_t>(*caching, "other", 0);
  for (LogicalDrive* half : {drive, FindDrive(controller, other)}) {
    if (half == nullptr || !half->extra.contains("details")) continue;
    nlohmann::json& details = half->extra["details"];
    details.erase("ssdCaching");
    if (details.empty()) half->extra.erase("details");
  }
  return true;
}

}  // namespace Sim
