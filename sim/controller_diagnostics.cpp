/*
 * Builds the controller's diagnostic answers from the topology's JSON and writes back the few
 * settings that commands change. Reads go through Information on a const controller; changes go
 * through WritableSection, which creates what is absent, so using it for a read would add sections
 * to the topology. A sample and its counter reset are two calls, BuildPmsSample and then
 * AfterPmsSample, so that the answer still carries the old counters. CheckControllerDiagnostics
 * calls the same builders and drops their results, because reading a key is what reports a bad
 * one.
 */
#include "sim/controller_diagnostics.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::uint16_t kDebugLogSize = 0x0001;
constexpr std::uint16_t kDebugLogData = 0x0101;
constexpr std::uint32_t kDebugLogSizeLength = 4;
constexpr std::uint32_t kMaxDebugLogPiece = 16384;

// Sample layout: the fixed header, and where its fields lie.
constexpr std::size_t kPmsHeader = 104;
// The sample's buffer is at least this long. With few drives the records end earlier, and the
// length field still states that earlier end.
constexpr std::size_t kPmsMinimum = 5464;
constexpr std::size_t kInterval = 0;
constexpr std::size_t kVersion = 4;
constexpr std::size_t kTotalLength = 72;
constexpr std::size_t kMaxLogical = 76;
constexpr std::size_t kMaxPhysical = 78;
constexpr std::size_t kVolumeOffset = 80;
constexpr std::size_t kPhysicalOffset = 84;
constexpr std::size_t kFixedLength = 88;
constexpr std::size_t kVolumeSize = 100;
constexpr std::size_t kPhysicalSize = 102;
constexpr std::size_t kLegacyVolumeOffset = 88;
constexpr std::uint32_t kPhysicalStride = 52;
constexpr std::uint32_t kResetCounters = 0x100;
constexpr std::uint32_t kMaxTotalLength = 0xFFFF;
// The header's counters (every 32-bit field that is not layout).
constexpr std::size_t kHeaderCounters[] = {8,  12, 16, 20, 24, 28, 32, 36, 40, 44,
                                           48, 52, 56, 60, 64, 68, 92, 96};

const nlohmann::json& Information(const Controller& controller, const char* name) {
  return Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), name);
}

// Indexing an absent key inserts null, which the is_object tests then turn into an empty object.
// Any other value that is not an object is replaced the same way, so the caller can assign keys at
// once.
nlohmann::json& WritableSection(Controller& controller, const char* name) {
  nlohmann::json& information = controller.extra["information"];
  if (!information.is_object()) information = nlohmann::json::object();
  nlohmann::json& section = information[name];
  if (!section.is_object()) section = nlohmann::json::object();
  return section;
}

// A stride is the distance from one record to the next, a length the part of the record that gets
// counters; the rest stays zero. Physical records have the same stride in every version
// (kPhysicalStride), so only their length is kept.
struct PmsLayout {
  std::uint32_t volumeStride, volumeLength, physicalLength;
};

// Record sizes by sample version.
PmsLayout LayoutOf(std::uint32_t version) {
  // The tests run upwards and the first match wins: version 104 falls through to the third and
  // gets 56 of 64 bytes per logical drive. At 100 and below the physical length is 0, so
  // FillCounters writes nothing for physical drives.
  if (version <= 100) return {64, 32, 0};
  if (version <= 103) return {64, 56, 12};
  if (version <= 106) return {64, 56, 20};
  if (version == 107) return {64, 64, 24};
  if (version == 108) return {96, 84, 24};
  if (version == 109) return {96, 84, 28};
  return {320, 320, 28};
}

// With counters 1000 and length 12 the record reads 1000, 1001, 1002. Zero is a special case that
// gives all zeros rather than 0, 1, 2, which is how a reset shows. A tail shorter than four bytes
// is left alone.
void FillCounters(std::uint8_t* record, std::size_t length, std::uint32_t counters) {
  for (std::size_t at = 0; at + 4 <= length; at += 4)
    Bytes::Put32(record, at, counters == 0 ? 0 : counters + static_cast<std::uint32_t>(at / 4));
}

// Where each structure that reports its own length keeps it.
struct LengthField {
  std::uint8_t opcode;
  std::size_t offset;
};
// An opcode may appear only once: ApplyAnswerLength changes transferred inside its loop over this
// table.
constexpr LengthField kLengthFields[] = {{0x11, 196}, {0x17, 268}, {0x59, 44},  {0x65, 412},
                                         {0x66, 704}, {0x70, 1422}, {0xC1, 16}, {0xE5, 12}};

// The answer length the topology gives for opcode; 0 for none.
std::uint32_t AnswerLength(const Controller& controller, std::uint8_t opcode) {
  const nlohmann::json& lengths = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "answerLengths");
  return Json::ValueIn<std::uint32_t>(lengths, Json::Hex(opcode, 2).c_str(), 0, 0xFFFF);
}

}  // namespace

// transferred comes in as the bytes the answer filled and goes out as the bytes delivered. For
// 0x65 with length 2000, a 4096-byte buffer and 1024 bytes filled, bytes 1024 to 1999 are zeroed
// and transferred becomes 2000. With length 512 nothing is zeroed and the answer is cut to 512.
void ApplyAnswerLength(const Controller& controller, std::uint8_t opcode, std::uint8_t* data, std::size_t dataLength,
                       std::size_t& transferred) {
  // Only a structure that reports its own length is ever cut short: any
  // other answer goes without a look at the topology's lengths.
  if (std::none_of(std::begin(kLengthFields), std::end(kLengthFields),
                   [opcode](const LengthField& field) { return field.opcode == opcode; }))
    return;
  const std::uint32_t length = AnswerLength(controller, opcode);
  if (length == 0 || data == nullptr) return;
  for (const LengthField& field : kLengthFields) {
    if (field.opcode != opcode) continue;
    const std::size_t delivered = std::min<std::size_t>(length, dataLength);
    for (std::size_t i = transferred; i < delivered; ++i) data[i] = 0;
    // The field states the configured length even when the buffer is shorter: 2000 in a 1024-byte
    // transfer still reads 2000, while transferred is 1024. The test keeps the four bytes inside
    // the buffer.
    if (field.offset + 4 <= dataLength) Bytes::Put32(data, field.offset, length);
    transferred = delivered;
  }
}

std::optional<std::vector<std::uint8_t>> BuildDebugLogAnswer(const Controller& controller, std::uint16_t driveIndex,
                                                             std::uint32_t blockField, std::uint32_t length) {
  const nlohmann::json& log = Information(controller, "debugLog");
  const std::uint32_t size = Json::ValueOr<std::uint32_t>(log, "length", 0);
  const std::string fill = Json::TextOr(log, "fill", "Corvex debug log entry");
  if (driveIndex == kDebugLogSize) {
    if (blockField != 0 || length != kDebugLogSizeLength) return std::nullopt;
    std::vector<std::uint8_t> answer(kDebugLogSizeLength, 0);
    Bytes::Put32(answer.data(), 0, size);
    return answer;
  }
  // The offset is compared with the size first, so that size - blockField cannot wrap. In a log of
  // 40000 bytes, offset 39990 allows 10 bytes and refuses 11; offset 40000 leaves 0 and refuses
  // every length.
  if (driveIndex != kDebugLogData || length == 0 || length > kMaxDebugLogPiece || blockField > size ||
      length > size - blockField)
    return std::nullopt;
  std::vector<std::uint8_t> answer(length, 0);
  // The extra NUL keeps the period at 1 or more, so an empty fill gives NULs instead of a division
  // by zero. With fill "abc" the period is 4, and log offset 5 gives 5 % 4 = 1, the letter b.
  const std::size_t period = fill.size() + 1;  // the text, then a NUL
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::size_t at = (std::size_t{blockField} + i) % period;
    answer[i] = at < fill.size() ? static_cast<std::uint8_t>(fill[at]) : 0;
  }
  return answer;
}

std::vector<std::uint8_t> BuildPmsSample(const Controller& controller) {
  const nlohmann::json& pms = Information(controller, "pms");
  const std::uint32_t version = Json::ValueOr<std::uint32_t>(pms, "version", 110);
  const std::uint32_t counters = Json::ValueOr<std::uint32_t>(pms, "counters", 1000);
  const std::uint32_t interval = Json::ValueOr<std::uint32_t>(pms, "sampleInterval", 60);
  const PmsLayout layout = LayoutOf(version);
  const std::size_t maxLogical = controller.limits.maxLogicalDrives;
  const std::size_t maxPhysical = controller.limits.maxPhysicalDrives;
  const bool ownOffsets = version >= 105;
  const std::size_t volumeOffset = ownOffsets ? kPmsHeader : kLegacyVolumeOffset;
  // Space is laid out for the controller's limits, not for the drives present. Version 110 with
  // limits of 64 logical and 128 physical drives puts the physical records at 104 + 64 * 320 =
  // 20584 and the end at 20584 + 128 * 52 = 27240.
  const std::size_t physicalOffset = volumeOffset + maxLogical * layout.volumeStride;
  const std::size_t end = physicalOffset + maxPhysical * kPhysicalStride;
  // A length past what one transfer can carry is refused when loaded.
  const std::uint32_t total =
      Json::ValueIn<std::uint32_t>(pms, "totalLength", static_cast<std::uint32_t>(end), kMaxTotalLength);

  // The buffer covers the records even when "totalLength" is smaller, since they are written below
  // regardless; a larger one adds zeros at the end.
  std::vector<std::uint8_t> data(std::max({end, kPmsMinimum, std::size_t{total}}), 0);
  std::uint8_t* p = data.data();
  Bytes::Put32(p, kInterval, interval);
  Bytes::Put32(p, kVersion, version);
  // The index added is the field's place in the header, counted in 32-bit words: with counters
  // 1000, offset 8 reads 1002 and offset 96 reads 1024.
  for (std::size_t at : kHeaderCounters) Bytes::Put32(p, at, counters == 0 ? 0 : counters + static_cast<std::uint32_t>(at / 4));
  Bytes::Put32(p, kTotalLength, total);
  Bytes::Put16(p, kMaxLogical, static_cast<std::uint16_t>(maxLogical));
  Bytes::Put16(p, kMaxPhysical, static_cast<std::uint16_t>(maxPhysical));
  if (ownOffsets) {
    Bytes::Put32(p, kVolumeOffset, static_cast<std::uint32_t>(volumeOffset));
    Bytes::Put32(p, kPhysicalOffset, static_cast<std::uint32_t>(physicalOffset));
  }
  Bytes::Put32(p, kFixedLength, static_cast<std::uint32_t>(kPmsHeader));
  Bytes::Put16(p, kVolumeSize, static_cast<std::uint16_t>(layout.volumeStride));
  Bytes::Put16(p, kPhysicalSize, static_cast<std::uint16_t>(kPhysicalStride));
  // The records come after the header fields, because before version 105 record 0 starts at 88 and
  // covers the header fields from there on. Drives numbered at or above the limit are skipped: the
  // buffer has no record for them.
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives)
      if (drive.number < maxLogical)
        FillCounters(p + volumeOffset + drive.number * layout.volumeStride, layout.volumeLength, counters);
  for (const PhysicalDrive& drive : controller.physicalDrives)
    if (drive.number < maxPhysical)
      FillCounters(p + physicalOffset + drive.number * kPhysicalStride, layout.physicalLength, counters);
  return data;
}

bool AfterPmsSample(Controller& controller, std::uint32_t blockField) {
  if ((blockField & kResetCounters) == 0) return false;
  // Stored as 0 rather than erased, since an absent key reads as 1000 in BuildPmsSample.
  WritableSection(controller, "pms")["counters"] = 0;
  return true;
}

bool PmsRunning(const Controller& controller) { return Json::FlagOr(Information(controller, "pms"), "running", false); }

void SetPmsRunning(Controller& controller, bool running) {
  // Left out, monitoring is off: a stop while it is off leaves the file as
  // it was rather than adding "pms": {"running": false}.
  if (!running && !Information(controller, "pms").contains("running")) return;
  WritableSection(controller, "pms")["running"] = running;
}

void CheckControllerDiagnostics(const Controller& controller) {
  const nlohmann::json& lengths = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "answerLengths");
  for (const auto& [key, value] : lengths.items()) {
    std::uint64_t opcode = 0;
    // An opcode outside kLengthFields passes this check, although ApplyAnswerLength makes no use
    // of it.
    if (!Json::ToUnsigned(nlohmann::json(key), opcode) || opcode > 0xFF)
      Json::FaultRecorder::Note("\"answerLengths\" names no opcode: \"" + key.substr(0, 40) + "\"");
    else
      Json::ValueIn<std::uint32_t>(lengths, key.c_str(), 0, 0xFFFF);
  }
  // Both calls read "length" and "fill" before they branch, so the keys are checked even where the
  // request itself is refused, as the second is when there is no log.
  BuildDebugLogAnswer(controller, kDebugLogSize, 0, kDebugLogSizeLength);
  BuildDebugLogAnswer(controller, kDebugLogData, 0, 1);
  BuildPmsSample(controller);
  // BuildPmsSample does not read "running", so it needs a call of its own.
  PmsRunning(controller);
}

}  // namespace Sim
