#include "sim/cache_config_writes.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "sim/cache_config_layout.h"
#include "sim/controller_information.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/written_defaults.h"

namespace Sim {

namespace {

constexpr std::size_t kShortMapBytes = 4;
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

namespace {

constexpr std::size_t kRecordBytes = Cache::kSize;
constexpr std::size_t kFreeHeadEnd = 11;  // bytes 0-10: map, sizes, flag, offset
constexpr std::uint8_t kSettableFlags = 0x06;  // no-battery write cache, wait for room
constexpr std::uint32_t kTemporarilyDisabled = 0x02;

nlohmann::json& CacheSection(Controller& controller) {
  nlohmann::json& information = controller.extra["information"];
  if (!information.is_object()) information = nlohmann::json::object();
  nlohmann::json& cache = information["cache"];
  if (!cache.is_object()) cache = nlohmann::json::object();
  return cache;
}

}  // namespace

bool ApplyCacheConfigStatusWrite(Controller& controller, const std::uint8_t* record, std::size_t length,
                                 std::string& reason) {
  const std::uint32_t limit = LogicalLimit(controller);
  if (record == nullptr || length < kRecordBytes) return Refuse(reason, "the cache configuration record is short");
  // Only the head (map, sizes, all-off flag, map offset), two flag bits and
  // the extended map are the host's to change; the rest goes back as the
  // controller last reported it.
  const std::vector<std::uint8_t> reported = BuildCacheConfigStatus(controller);
  std::size_t mapOffset = 0;
  std::size_t mapBytes = kShortMapBytes;
  if (limit > kShortMapLimit) {
    mapOffset = Bytes::Get16(record, Cache::kOffsetToExtendedMap);
    mapBytes = (limit + 7) / 8;
    if (mapOffset != Bytes::Get16(reported.data(), Cache::kOffsetToExtendedMap) || length - mapOffset < mapBytes)
      return Refuse(reason, "the cache-disabled map offset " + std::to_string(mapOffset) + " is not the controller's");
    // The 4 bytes at 0 are the map of up to 32 logical drives: above that
    // they go as 0, or as the copy of drives 0 to 31 that the controller
    // reports there.
    const std::uint32_t shortMap = Bytes::Get32(record, 0);
    if (shortMap != 0 && shortMap != Bytes::Get32(record, mapOffset))
      return Refuse(reason, "the 4-byte cache-disabled map is neither 0 nor drives 0 to 31 of the extended map");
  }
  for (std::size_t i = kFreeHeadEnd; i < kRecordBytes && i < reported.size(); ++i) {
    if (limit > kShortMapLimit && i >= mapOffset && i < mapOffset + mapBytes) continue;
    if (i == Cache::kPercentRead || i == Cache::kPercentWrite) continue;
    const std::uint8_t mask = i == Cache::kConfigurationFlags ? static_cast<std::uint8_t>(~kSettableFlags) : 0xFF;
    if ((record[i] & mask) != (reported[i] & mask))
      return Refuse(reason, "byte " + std::to_string(i) + " of the cache configuration is not the host's to change");
  }
  const std::uint16_t total = Bytes::Get16(record, Cache::kTotalMemorySize);
  const std::uint16_t read = Bytes::Get16(record, Cache::kReadCacheSize);
  const std::uint16_t write = Bytes::Get16(record, Cache::kWriteCacheSize);
  if (static_cast<std::uint32_t>(read) + write > total)
    return Refuse(reason, "a read cache of " + std::to_string(read) + " and a write cache of " + std::to_string(write) +
                              " exceed the memory of " + std::to_string(total));
  const std::uint8_t allOff = Bytes::Get8(record, Cache::kDisableFlag);
  if (allOff > 1) return Refuse(reason, "the all-off flag " + std::to_string(allOff) + " is neither 0 nor 1");

  for (std::size_t bit = 0; bit < mapBytes * 8 && bit < limit; ++bit) {
    // With the all-off flag every drive is off, whatever the map says.
    const bool disabled = allOff == 1 || (record[mapOffset + bit / 8] & (1u << (bit % 8))) != 0;
    LogicalDrive* drive = FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) continue;  // a free slot: its bit says nothing
    if (disabled) {
      drive->extra["details"]["cacheDisabled"] = true;
    } else if (drive->extra.contains("details") && drive->extra["details"].is_object()) {
      drive->extra["details"].erase("cacheDisabled");
      if (drive->extra["details"].empty()) drive->extra.erase("details");
    }
  }
  // Only what the record changes is kept: a write that sends back what the
  // controller reported leaves its state, the held shares included, as it
  // was. A value the controller answers without its key then goes, so that
  // a change and its reverse leave the file as it was.
  // A section that was there empty stays; one this write empties goes.
  const nlohmann::json* held = Json::Find(Json::ObjectOr(controller.extra, "information"), "cache");
  const bool heldEmpty = held != nullptr && held->is_object() && held->empty();
  std::vector<const char*> changed;
  const auto keep = [&controller, &changed](const char* key, unsigned value, unsigned before) {
    if (value == before) return;
    CacheSection(controller)[key] = value;
    changed.push_back(key);
  };
  const std::uint16_t readBefore = Bytes::Get16(reported.data(), Cache::kReadCacheSize);
  const std::uint16_t writeBefore = Bytes::Get16(reported.data(), Cache::kWriteCacheSize);
  if (read != readBefore || write != writeBefore) {
    keep("readCache", read, readBefore);
    keep("writeCache", write, writeBefore);
    // The shares follow new sizes, as parts of the whole memory the host
    // cut them from, rounded to the nearest whole percent (the shares a
    // record sensed before an earlier size change carries are the old
    // ones).
    const unsigned readShare =
        total == 0 ? 0 : std::min(100u, static_cast<unsigned>((read * 200u + total) / (2u * total)));
    const unsigned writeShare = total == 0 || read + write == 0 ? 0 : 100u - readShare;
    keep("readPercent", readShare, reported[Cache::kPercentRead]);
    keep("writePercent", writeShare, reported[Cache::kPercentWrite]);
  }
  keep("disableFlag", allOff, Bytes::Get8(reported.data(), Cache::kDisableFlag));
  keep("configurationFlags", record[Cache::kConfigurationFlags], reported[Cache::kConfigurationFlags]);
  if (!changed.empty()) {
    nlohmann::json& cache = CacheSection(controller);
    // A share goes where the controller answers it anyway; the sizes only
    // once no share of the write is left, since with one they follow it
    // (and are written out beside it).
    const auto answer = [&controller] { return BuildCacheConfigStatus(controller); };
    std::vector<const char*> shares;
    std::vector<const char*> sizes;
    std::vector<const char*> flags;
    for (const char* key : changed) {
      const std::string_view name(key);
      if (name == "readPercent" || name == "writePercent")
        shares.push_back(key);
      else if (name == "readCache" || name == "writeCache")
        sizes.push_back(key);
      else
        flags.push_back(key);
    }
    DropKeysAnsweredAnyway(cache, shares, answer);
    if (std::none_of(shares.begin(), shares.end(), [&cache](const char* key) { return cache.contains(key); }))
      DropKeysAnsweredAnyway(cache, sizes, answer);
    DropKeysAnsweredAnyway(cache, flags, answer);
    nlohmann::json& information = controller.extra["information"];
    if (cache.empty() && !heldEmpty) {
      information.erase("cache");
      if (information.empty()) controller.extra.erase("information");
    }
  }
  return true;
}

bool ApplyFlushDisableCache(Controller& controller, const std::uint8_t* record, std::size_t length,
                            std::string& reason) {
  if (record == nullptr || length < kRecordBytes) return Refuse(reason, "the flush-and-disable block is short");
  const std::vector<std::uint8_t> reported = BuildCacheConfigStatus(controller);
  if (Bytes::Get8(reported.data(), Cache::kBoardPresent) == 0) return Refuse(reason, "no cache board is present");
  const std::uint16_t flag = Bytes::Get16(record, 0);
  if (flag > 1) return Refuse(reason, "the disable flag " + std::to_string(flag) + " is neither 0 nor 1");
  for (std::size_t i = 2; i < kRecordBytes; ++i)
    if (record[i] != 0) return Refuse(reason, "byte " + std::to_string(i) + " of the flush-and-disable block is not 0");
  std::uint32_t flags = Bytes::Get32(reported.data(), Cache::kCacheFlags);
  flags = flag == 1 ? (flags | kTemporarilyDisabled) : (flags & ~kTemporarilyDisabled);
  CacheSection(controller)["flags"] = flags;
  return true;
}

namespace {

// LU_CACHE_CREATE, as the create and change functions carry it.
constexpr std::size_t kCreateBlockBytes = 512;
constexpr std::size_t kAlgorithm = 3;
constexpr std::size_t kWritePolicy = 4;
constexpr std::size_t kPrimaryUnit = 5;  // u16
constexpr std::size_t kLineSize = 7;     // u32, blocks
constexpr std::size_t kMaxWriteCommands = 11;
constexpr std::size_t kMaxReadCommands = 12;
constexpr std::size_t kWarmDepth = 75;
constexpr std::uint8_t kMostCommands = 64;
constexpr std::uint32_t kChangeParameters = 5;

// The cache memory report (0xC1 function 3): the memory the caching may
// use at 7, then records of 7 bytes from 11 (type, bytes per cache line,
// u16 fixed header size, ...), as many as the valid length at 0 holds.
constexpr std::size_t kRamValidLength = 0;
constexpr std::size_t kRamAvailable = 7;
constexpr std::size_t kRamFirstRecord = 11;
constexpr std::size_t kRamRecordSize = 7;
constexpr std::uint32_t kMostCacheLines = 512;

// The cache lines the caching memory holds for algorithm, at most 512;
// kMostCacheLines for an algorithm the report holds no record of (its
// lines are then not the memory's to limit).
std::uint32_t CacheLineCount(const Controller& controller, std::uint8_t algorithm) {
  const std::vector<std::uint8_t> ram = BuildCacheRamInfo(controller);
  const std::uint8_t* p = ram.data();
  const std::size_t valid = Bytes::Get16(p, kRamValidLength);
  const std::uint32_t available = Bytes::Get32(p, kRamAvailable);
  for (std::size_t at = kRamFirstRecord; at + kRamRecordSize <= ram.size() && at + kRamRecordSize <= valid + 2;
       at += kRamRecordSize) {
    if (Bytes::Get8(p, at) != algorithm) continue;
    const std::uint32_t perLine = Bytes::Get8(p, at + 1);
    const std::uint32_t header = Bytes::Get16(p, at + 2);
    if (perLine == 0 || available < header) return 0;
    return std::min(kMostCacheLines, (available - header) / perLine);
  }
  return kMostCacheLines;
}

bool IsCacheLun(const LogicalDrive& drive) {
  return Json::FlagOr(Json::ObjectOr(drive.extra, "details"), "cacheLun", false);
}

// The policy and the two command limits, which both functions carry.
bool CheckPolicyAndLimits(const std::uint8_t* record, std::string& reason) {
  const std::uint8_t policy = Bytes::Get8(record, kWritePolicy);
  if (policy < 1 || policy > 3) return Refuse(reason, "write policy " + std::to_string(policy) + " is not taken");
  for (std::size_t at : {kMaxWriteCommands, kMaxReadCommands})
    if (Bytes::Get8(record, at) > kMostCommands)
      return Refuse(reason, "a limit of " + std::to_string(Bytes::Get8(record, at)) + " commands is above 64");
  return true;
}

bool CreatePair(Controller& controller, std::uint16_t unit, const std::uint8_t* record, std::size_t length,
                std::string& reason) {
  if (record == nullptr || length < kCreateBlockBytes) return Refuse(reason, "the SSD cache create block is short");
  const std::uint8_t algorithm = Bytes::Get8(record, kAlgorithm);
  const std::uint8_t policy = Bytes::Get8(record, kWritePolicy);
  const std::uint16_t primaryUnit = Bytes::Get16(record, kPrimaryUnit);
  const std::uint32_t line = Bytes::Get32(record, kLineSize);
  if (algorithm < 1 || algorithm > 4) return Refuse(reason, "caching algorithm " + std::to_string(algorithm) + " is not taken");
  if (!CheckPolicyAndLimits(record, reason)) return false;
  if (line < 32 || line > 512 || (line & (line - 1)) != 0)
    return Refuse(reason, "a cache line of " + std::to_string(line) + " blocks is not taken");
  if (line > CacheLineCount(controller, algorithm))
    return Refuse(reason, "a cache line of " + std::to_string(line) + " blocks is above the " +
                              std::to_string(CacheLineCount(controller, algorithm)) + " lines of algorithm " +
                              std::to_string(algorithm));
  if (primaryUnit == unit) return Refuse(reason, "logical drive " + std::to_string(unit) + " cannot cache itself");
  LogicalDrive* cache = FindDrive(controller, unit);
  LogicalDrive* primary = FindDrive(controller, primaryUnit);
  for (const auto& [drive, number] : {std::pair{cache, unit}, std::pair{primary, primaryUnit}}) {
    if (drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(number) + " is not configured");
    if (CachingOf(*drive) != nullptr)
      return Refuse(reason, "logical drive " + std::to_string(number) + " is in a cache pair already");
  }
  if (!IsCacheLun(*cache)) return Refuse(reason, "logical drive " + std::to_string(unit) + " is not on the cache array");
  if (IsCacheLun(*primary) || Json::FlagOr(Json::ObjectOr(primary->extra, "details"), "splitMirrorBackup", false))
    return Refuse(reason, "logical drive " + std::to_string(primaryUnit) + " is not a data logical drive");
  const std::uint8_t writes = Bytes::Get8(record, kMaxWriteCommands);
  const std::uint8_t reads = Bytes::Get8(record, kMaxReadCommands);
  const std::uint8_t warm = Bytes::Get8(record, kWarmDepth);
  auto bind = [&](LogicalDrive& drive, const char* role, std::uint16_t other) {
    drive.extra["details"]["ssdCaching"] = {{"role", role},
                                            {"other", other},
                                            {"algorithm", algorithm},
                                            {"writePolicy", policy},
                                            {"lineSize", line},
                                            {"state", 1},
                                            {"requestedWritePolicy", policy},
                                            {"maxWriteCommands", writes},
                                            {"maxReadCommands", reads},
                                            {"warmDepth", warm}};
  };
  bind(*cache, "cache", primaryUnit);
  bind(*primary, "primary", unit);
  return true;
}

// Function 5 on a cache LUN: the pair's write policy and command limits.
// The block names the pair's primary; algorithm, line size and warm
// depth stay the pair's.
bool ChangePair(Controller& controller, std::uint16_t unit, const std::uint8_t* record, std::size_t length,
                std::string& reason) {
  if (record == nullptr || length < kCreateBlockBytes) return Refuse(reason, "the SSD cache change block is short");
  LogicalDrive* cache = FindDrive(controller, unit);
  if (cache == nullptr) return Refuse(reason, "logical drive " + std::to_string(unit) + " is not configured");
  const nlohmann::json* caching = CachingOf(*cache);
  if (caching == nullptr || Json::TextOr(*caching, "role", "") != "cache")
    return Refuse(reason, "logical drive " + std::to_string(unit) + " is no cache LUN of a pair");
  const auto other = Json::ValueOr<std::uint16_t>(*caching, "other", 0);
  if (Bytes::Get16(record, kPrimaryUnit) != other)
    return Refuse(reason, "the block names primary " + std::to_string(Bytes::Get16(record, kPrimaryUnit)) +
                              ", the pair's is " + std::to_string(other));
  if (!CheckPolicyAndLimits(record, reason)) return false;
  LogicalDrive* primary = FindDrive(controller, other);
  for (LogicalDrive* half : {cache, primary}) {
    if (half == nullptr) continue;
    // The command limits come back as the tool sensed them: one the file
    // leaves out stays out while it is the zero a reader takes for it.
    nlohmann::json& entry = half->extra["details"]["ssdCaching"];
    entry["writePolicy"] = Bytes::Get8(record, kWritePolicy);
    entry["requestedWritePolicy"] = Bytes::Get8(record, kWritePolicy);
    Json::KeepValue(entry, "maxWriteCommands", Bytes::Get8(record, kMaxWriteCommands), 0);
    Json::KeepValue(entry, "maxReadCommands", Bytes::Get8(record, kMaxReadCommands), 0);
  }
  return true;
}

}  // namespace

bool ApplySsdCacheWrite(Controller& controller, std::uint32_t blockValue, const std::uint8_t* record,
                        std::size_t length, std::string& reason) {
  const std::uint32_t function = blockValue >> 16;
  const auto unit = static_cast<std::uint16_t>(blockValue & 0xFFFF);
  if (function == kCreate) return CreatePair(controller, unit, record, length, reason);
  if (function == kChangeParameters) return ChangePair(controller, unit, record, length, reason);
  if (function != kDestroyForced && function != kDestroySafe)
    return Refuse(reason, "SSD cache function " + std::to_string(function) + " is not taken");
  if (record == nullptr || length < kCreateBlockBytes) return Refuse(reason, "the SSD cache destroy block is short");
  for (std::size_t i = 0; i < kCreateBlockBytes; ++i)
    if (record[i] != 0) return Refuse(reason, "byte " + std::to_string(i) + " of the SSD cache destroy block is not 0");
  LogicalDrive* drive = FindDrive(controller, unit);
  if (drive == nullptr) return Refuse(reason, "logical drive " + std::to_string(unit) + " is not configured");
  const nlohmann::json* caching = CachingOf(*drive);
  if (caching == nullptr) return Refuse(reason, "logical drive " + std::to_string(unit) + " is in no cache pair");
  const auto other = Json::ValueOr<std::uint16_t>(*caching, "other", 0);
  for (LogicalDrive* half : {drive, FindDrive(controller, other)}) {
    if (half == nullptr || !half->extra.contains("details")) continue;
    nlohmann::json& details = half->extra["details"];
    // The cache half stays a cache LUN on the cache array, unpaired.
    const nlohmann::json* pair = CachingOf(*half);
    if (pair != nullptr && Json::TextOr(*pair, "role", "") == "cache") details["cacheLun"] = true;
    details.erase("ssdCaching");
    if (details.empty()) half->extra.erase("details");
  }
  return true;
}

}  // namespace Sim
