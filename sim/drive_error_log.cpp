#include "sim/drive_error_log.h"

#include <cstdio>
#include <string>

#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kLogSize = 1536;
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kEntryCapacity = 64;
// The log header, then the entries from byte 8, then the log's time.
constexpr std::size_t kEntrySizeByte = 0;
constexpr std::size_t kEntryCount = 1;       // u16, at an odd offset
constexpr std::size_t kNextEntryOffset = 3;  // u8: the slot the next error takes
constexpr std::size_t kErrorsLogged = 4;     // u32
constexpr std::size_t kEntries = 8;
constexpr std::size_t kReferenceTime = 1288;  // u32
// One entry.
constexpr std::size_t kErrorType = 0;
constexpr std::size_t kScsiOperationCode = 1;
constexpr std::size_t kScsiStatus = 2;
constexpr std::size_t kSenseKey = 4;
constexpr std::size_t kQualifier = 5;
constexpr std::size_t kSenseCode = 6;
constexpr std::size_t kBlockValid = 7;
constexpr std::size_t kBlock = 8;             // u32
constexpr std::size_t kEntryReferenceTime = 12;  // u32

const nlohmann::json& Details(const PhysicalDrive& drive) { return Json::ObjectOr(drive.extra, "details"); }

// "K/AA/QQ" in hexadecimal; false for any other text.
bool ParseSense(const std::string& text, DriveRefusal& refusal) {
  unsigned key = 0, asc = 0, ascq = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%x/%x/%x%c", &key, &asc, &ascq, &end) != 3 || key > 0x0F || asc > 0xFF ||
      ascq > 0xFF)
    return false;
  refusal = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(asc), static_cast<std::uint8_t>(ascq)};
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildDriveErrorLog(const Controller& controller, std::uint16_t number) {
  const PhysicalDrive* drive = DriveMaps::FindDrive(controller, number);
  if (drive == nullptr) return std::nullopt;
  const nlohmann::json& log = Json::ObjectOr(Details(*drive), "errorLog");
  const nlohmann::json& entries = Json::ListOr(log, "entries");
  std::vector<std::uint8_t> data(kLogSize, 0);
  std::uint8_t* p = data.data();
  // The newest 64 entries stay, the oldest first.
  const std::size_t total = entries.size();
  const std::size_t kept = total < kEntryCapacity ? total : kEntryCapacity;
  // The log is a ring written from slot 0: error n (counted from 0) takes
  // slot n modulo the capacity, so once it has wrapped the oldest entry
  // kept is in the slot the next error takes.
  const std::uint32_t logged =
      Json::ValueOr<std::uint32_t>(log, "errorsLogged", static_cast<std::uint32_t>(total));
  const bool wrapped = logged >= kept && logged > kEntryCapacity;
  std::uint32_t latest = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const nlohmann::json& entry = entries[total - kept + i];
    const std::size_t slot = wrapped ? (logged - kept + i) % kEntryCapacity : i;
    std::uint8_t* e = p + kEntries + slot * kEntrySize;
    Bytes::Put8(e, kErrorType, Json::ValueOr<std::uint8_t>(entry, "type", 0));
    Bytes::Put8(e, kScsiOperationCode, Json::ValueOr<std::uint8_t>(entry, "opcode", 0));
    Bytes::Put8(e, kScsiStatus, Json::ValueOr<std::uint8_t>(entry, "scsiStatus", 0));
    Bytes::Put8(e, kSenseKey, Json::ValueOr<std::uint8_t>(entry, "senseKey", 0));
    Bytes::Put8(e, kSenseCode, Json::ValueOr<std::uint8_t>(entry, "asc", 0));
    Bytes::Put8(e, kQualifier, Json::ValueOr<std::uint8_t>(entry, "ascq", 0));
    if (entry.is_object() && entry.contains("block")) {
      Bytes::Put8(e, kBlockValid, 1);
      Bytes::Put32(e, kBlock, Json::ValueOr<std::uint32_t>(entry, "block", 0));
    }
    const std::uint32_t time = Json::ValueOr<std::uint32_t>(entry, "time", 0);
    Bytes::Put32(e, kEntryReferenceTime, time);
    if (time > latest) latest = time;
  }
  Bytes::Put8(p, kEntrySizeByte, static_cast<std::uint8_t>(kEntrySize));
  Bytes::Put16(p, kEntryCount, static_cast<std::uint16_t>(kept));
  Bytes::Put8(p, kNextEntryOffset, static_cast<std::uint8_t>((wrapped ? logged : kept) % kEntryCapacity));
  Bytes::Put32(p, kErrorsLogged, logged);
  Bytes::Put32(p, kReferenceTime, latest);
  return data;
}

std::optional<DriveRefusal> DriveRefusalFor(const Controller& controller, std::uint16_t number, std::uint8_t opcode) {
  const PhysicalDrive* drive = DriveMaps::FindDrive(controller, number);
  if (drive == nullptr) return std::nullopt;
  const nlohmann::json& refused = Json::ObjectOr(Details(*drive), "refused");
  for (auto it = refused.begin(); it != refused.end(); ++it) {
    unsigned code = 0;
    char end = 0;
    if (std::sscanf(it.key().c_str(), "%x%c", &code, &end) != 1 || code != opcode) continue;
    DriveRefusal refusal;
    if (it->is_string() && ParseSense(it->get<std::string>(), refusal)) return refusal;
    Json::FaultRecorder::Note("\"refused\" holds no sense \"K/ASC/ASCQ\" for " + it.key());
  }
  return std::nullopt;
}

}  // namespace Sim
