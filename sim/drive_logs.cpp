/*
 * Reads the "logs" object of a drive description into a DriveLogs and answers SCSI and ATA log
 * requests from it. ReadDriveLogs fills the structure; LogSenseData and AtaLogData only read it
 * and build a fresh buffer for each request. Both look first at the one list of refused codes, and
 * both use PutWearLevel, so SCSI page 36h and ATA log B6h carry the same fields at the same
 * offsets. An empty optional means the drive does not answer that page or log.
 */
#include "sim/drive_logs.h"

#include <algorithm>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kAtaPage = 512;
constexpr std::uint8_t kWearLevelLog = 0xB6;
constexpr std::uint8_t kWearLevelPage = 0x36;
constexpr std::uint8_t kInformationalExceptions = 0x2F;
constexpr std::size_t kWearHours = 18;
constexpr std::size_t kWearUtilization = 26;
constexpr std::size_t kWearLogFull = 28;
constexpr std::size_t kWearRating = 21;
constexpr std::size_t kWearLbaRead = 36;
constexpr std::size_t kWearLbaWritten = 44;
constexpr std::uint8_t kDeviceStatisticsLog = 0x04;
constexpr std::uint8_t kGeneralStatisticsPage = 0x01;
constexpr std::size_t kStatisticsPowerOnHours = 16;
constexpr std::size_t kStatisticsSectorsWritten = 24;
constexpr std::size_t kStatisticsSectorsRead = 40;
// A statistic's flags byte (supported, valid) above its value.
constexpr std::uint8_t kStatisticFlags = 0xC0;
constexpr std::uint64_t k48Bits = 0xFFFFFFFFFFFFull;
constexpr std::size_t kWearPageLength = 64;

// The wear-level fields at their offsets, big-endian.
void PutWearLevel(const DriveLogs& logs, std::vector<std::uint8_t>& data) {
  // The last field ends at byte 51, so the buffer must hold at least 52 bytes. Callers pass 64
  // bytes or at least one 512-byte page.
  Bytes::PutBig(data.data(), kWearHours, logs.powerOnHours, 2);
  Bytes::PutBig(data.data(), kWearUtilization, logs.utilization, 2);
  if (logs.logFull) Bytes::PutBig(data.data(), kWearLogFull, 0xFFFF, 2);
  Bytes::PutBig(data.data(), kWearRating, logs.rating, 2);
  Bytes::PutBig(data.data(), kWearLbaRead, logs.lbaRead, 8);
  Bytes::PutBig(data.data(), kWearLbaWritten, logs.lbaWritten, 8);
}

// The General Statistics page: each statistic little-endian in its 8 bytes,
// its flags in the last.
void PutStatistic(std::vector<std::uint8_t>& data, std::size_t offset, std::uint64_t value) {
  // Masking to 48 bits keeps the value out of the top two bytes; byte 7 then takes the flags and
  // byte 6 stays 0.
  Bytes::Put64(data.data(), offset, value & k48Bits);
  data[offset + 7] = kStatisticFlags;
}

}  // namespace

// A description without "logs" succeeds and leaves present false, which AtaLogData later answers
// with zeros. On failure out may already be partly filled, so a caller should not use it.
bool ReadDriveLogs(const nlohmann::json& description, DriveLogs& out, std::string& error) {
  const nlohmann::json* logs = nullptr;
  if (!Json::ReadObject(description, "logs", logs, error)) return false;
  if (logs == nullptr) return true;
  out.present = true;
  const nlohmann::json* wear = nullptr;
  std::uint32_t cycles = 0;
  // Remembers whether the key was written, because a written 0 must still produce parameter 4
  // while a missing key must leave it out.
  const bool hasCycles = logs->contains("powerCycles");
  if (!Json::ReadObject(*logs, "wear", wear, error) || !Json::ReadFlag(*logs, "wearOutTripped", out.wearOutTripped, error) ||
      !Json::Read(*logs, "powerCycles", cycles, error) || !Json::Read(*logs, "temperature", out.temperature, error)) {
    return false;
  }
  if (hasCycles) out.powerCycles = cycles;
  const nlohmann::json* refused = nullptr;
  if (!Json::ReadList(*logs, "refused", refused, error)) return false;
  if (refused != nullptr) {
    for (const nlohmann::json& code : *refused) {
      std::uint64_t value = 0;
      // The range is checked before the value is narrowed to a byte; otherwise 0x136 would quietly
      // become 0x36 and refuse the wrong page.
      if (!Json::ToUnsigned(code, value) || value > 0xFF) {
        error = "\"refused\" holds a value that is no page code: " + Json::Describe(code);
        return false;
      }
      out.refused.push_back(static_cast<std::uint8_t>(value));
    }
  }
  const nlohmann::json* statistics = nullptr;
  if (!Json::ReadObject(*logs, "deviceStatistics", statistics, error)) return false;
  if (statistics != nullptr) {
    out.statistics = true;
    if (!Json::Read(*statistics, "powerOnHours", out.statisticsPowerOnHours, error) ||
        !Json::ReadUnsigned(*statistics, "sectorsWritten", k48Bits, out.sectorsWritten, error) ||
        !Json::ReadUnsigned(*statistics, "sectorsRead", k48Bits, out.sectorsRead, error))
      return false;
  }
  if (wear == nullptr) return true;
  out.wear = true;
  return Json::Read(*wear, "powerOnHours", out.powerOnHours, error) &&
         Json::Read(*wear, "utilization", out.utilization, error) && Json::ReadFlag(*wear, "logFull", out.logFull, error) &&
         Json::Read(*wear, "rating", out.rating, error) && Json::Read(*wear, "lbaRead", out.lbaRead, error) &&
         Json::Read(*wear, "lbaWritten", out.lbaWritten, error) && Json::ReadFlag(*wear, "listed", out.listed, error);
}

std::optional<std::vector<std::uint8_t>> LogSenseData(const DriveLogs& logs, std::uint8_t page,
                                                      std::uint16_t parameterPointer) {
  if (std::find(logs.refused.begin(), logs.refused.end(), page) != logs.refused.end()) return std::nullopt;
  std::vector<std::uint8_t> data;
  if (page == 0x00) {
    // The length in bytes 2-3 fits the three codes listed here. Adding the wear page makes it 4,
    // which the common line at the end writes.
    data = {0x00, 0x00, 0x00, 0x03, 0x00, 0x0D, kInformationalExceptions};
    if (logs.wear && logs.listed) data.push_back(kWearLevelPage);
  } else if (page == kInformationalExceptions) {
    data = {kInformationalExceptions, 0x00, 0x00, 0x00};
    // The pointer picks the first parameter to return: 0 gives parameters 0 and 4, 1 to 4 give
    // only parameter 4, and anything higher leaves the bare header with length 0.
    if (parameterPointer == 0) {
      const std::uint8_t code = logs.wearOutTripped ? 0x5D : 0x00;
      const std::uint8_t qualifier = logs.wearOutTripped ? 0x73 : 0x00;
      const std::uint8_t first[] = {0x00, 0x00, 0x03, 0x04, code, qualifier, logs.temperature, 0x00};
      data.insert(data.end(), first, first + sizeof first);
    }
    if (logs.powerCycles && parameterPointer <= 4) {
      std::uint8_t cycles[] = {0x00, 0x04, 0x03, 0x04, 0, 0, 0, 0};
      Bytes::PutBig(cycles, 4, *logs.powerCycles, 4);
      data.insert(data.end(), cycles, cycles + sizeof cycles);
    }
  } else if (page == kWearLevelPage && logs.wear) {
    data.assign(kWearPageLength, 0);
    data[0] = kWearLevelPage;
    PutWearLevel(logs, data);
  } else {
    return std::nullopt;
  }
  // The length leaves out the 4-byte header: the 64-byte wear page reports 60, and page 2Fh with
  // both parameters has 20 bytes and reports 16.
  Bytes::PutBig(data.data(), 2, data.size() - 4, 2);
  return data;
}

std::optional<std::vector<std::uint8_t>> AtaLogData(const DriveLogs& logs, std::uint8_t address, std::uint8_t page,
                                                    std::uint8_t pageCount) {
  // A pageCount of 0 gives an empty buffer, so the code below tests for that before it writes.
  std::vector<std::uint8_t> data(kAtaPage * pageCount, 0);
  if (!logs.present) return data;
  if (std::find(logs.refused.begin(), logs.refused.end(), address) != logs.refused.end()) return std::nullopt;
  const bool statistics = address == kDeviceStatisticsLog && logs.statistics;
  if (address != 0x00 && !(address == kWearLevelLog && logs.wear) && !statistics) return std::nullopt;
  if (statistics) {
    // The log has pages 0 and 1, and the request must end within them: page 0 with a count of 2
    // just fits, page 1 with a count of 2 is refused.
    if (page > kGeneralStatisticsPage || pageCount > kGeneralStatisticsPage + 1 - page) return std::nullopt;
    if (page == 0 || data.empty()) return data;
    PutStatistic(data, kStatisticsPowerOnHours, logs.statisticsPowerOnHours);
    PutStatistic(data, kStatisticsSectorsWritten, logs.sectorsWritten);
    PutStatistic(data, kStatisticsSectorsRead, logs.sectorsRead);
    return data;
  }
  // Only page 0 of the directory and of the wear log has content, so a read that starts further on
  // gets zeros.
  if (page != 0 || data.empty()) return data;
  if (address == 0x00) {
    Bytes::Put16(data.data(), 0, 0x0001);  // the directory's version
    // The directory holds one 16-bit page count per log address, at twice the address: B6h is 182,
    // so its count lies at bytes 364-365.
    if (logs.wear && logs.listed) Bytes::Put16(data.data(), 2u * kWearLevelLog, 1);
    // Pages 0 (the list of pages) and 1 of the Device Statistics log.
    if (logs.statistics) Bytes::Put16(data.data(), 2u * kDeviceStatisticsLog, 2);
  } else {
    // Only the wear log gets here, since the statistics log has returned and other addresses were
    // refused above.
    PutWearLevel(logs, data);
  }
  return data;
}

}  // namespace Sim
