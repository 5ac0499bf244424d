/*
 * Converts between a controller's JSON "maintenance" object and a binary record with one flag byte
 * per drive. BuildMaintenance lays the record out from the JSON. ApplySetMaintenance builds the
 * same record again to check the length and header words of a written one, then turns its flags
 * back into JSON. Both directions find the flag bytes through FlagsAt and FlagCount, so they agree
 * on the layout. The JSON names drives while the record numbers them, and NumberOf and NameOf
 * translate.
 */
#include "sim/drive_identification.h"

#include <algorithm>
#include <string>

#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/written_defaults.h"

namespace Sim {

namespace {

constexpr std::size_t kFixedLength = 512;
constexpr std::size_t kIdentifyDuration = 0;
constexpr std::size_t kIdentifyElapsed = 4;
constexpr std::size_t kStandardFlags = 8;
constexpr std::size_t kStandardFlagsLength = 256;
constexpr std::size_t kOffsetToExtendedFlags = 264;
constexpr std::size_t kTotalLength = 268;
constexpr std::size_t kHeaderWordsEnd = 276;
constexpr std::uint8_t kBlinking = 0x01;
constexpr std::uint8_t kLoadTests = 0x06;

// Where the flags lie and how many there are.
std::size_t FlagsAt(const Controller& controller) {
  return DriveMaps::UsesExtendedMaps(controller) ? kFixedLength : kStandardFlags;
}

std::size_t FlagCount(const Controller& controller) {
  // A limit of 0 counts as 128 drives. With a limit of 8, only bytes 8 to 15 of the flag area are
  // read or written.
  const std::size_t limit = controller.limits.maxPhysicalDrives;
  if (DriveMaps::UsesExtendedMaps(controller)) return limit;
  return std::min(limit == 0 ? DriveMaps::kBigMapDrives : limit, kStandardFlagsLength);
}

// Five digits at most, so std::stoul cannot overflow on the text. A number too large for the
// controller still passes here and is left to PutFlag's range check.
bool IsNumberText(const std::string& text) {
  return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The drive number a name stands for; false when it names nothing.
bool NumberOf(const Controller& controller, const std::string& name, std::size_t& number) {
  if (IsNumberText(name)) {
    number = std::stoul(name);
    return true;
  }
  const PhysicalDrive* drive = DriveMaps::FindDriveAt(controller, name);
  if (drive == nullptr) return false;
  number = drive->number;
  return true;
}

// Falls back to the decimal number so that a flag set for a number without a drive survives the
// round trip: NumberOf reads the same digits back.
std::string NameOf(const Controller& controller, std::size_t number) {
  const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(number));
  return drive != nullptr ? drive->location.Text() : std::to_string(number);
}

void PutFlag(const Controller& controller, std::vector<std::uint8_t>& data, const std::string& name, std::uint8_t bits,
             const char* list) {
  std::size_t number = 0;
  if (!NumberOf(controller, name, number)) {
    Json::FaultRecorder::Note(std::string("\"") + list + "\" names no drive of the controller: \"" + name + "\"");
    return;
  }
  // A number past the last flag is dropped without a note. OR-ing lets one drive both blink and
  // run a load test: 0x01 and 0x02 give 0x03.
  if (number < FlagCount(controller)) data[FlagsAt(controller) + number] |= bits;
}

}  // namespace

std::vector<std::uint8_t> BuildMaintenance(const Controller& controller) {
  const nlohmann::json& m = Json::ObjectOr(controller.extra, "maintenance");
  // The extended flags follow the 512-byte part, one byte per drive.
  const bool extended = DriveMaps::UsesExtendedMaps(controller);
  // A limit of 200 gives 512 + 200 = 712 bytes, with drive 0 at 512 and drive 199 at 711.
  std::vector<std::uint8_t> data(kFixedLength + (extended ? controller.limits.maxPhysicalDrives : 0u), 0);
  if (extended) Bytes::Put16(data.data(), kOffsetToExtendedFlags, static_cast<std::uint16_t>(kFixedLength));
  std::uint8_t* p = data.data();
  Bytes::Put32(p, kIdentifyDuration, Json::ValueOr<std::uint32_t>(m, "identifyDuration", 0));
  Bytes::Put32(p, kIdentifyElapsed, Json::ValueOr<std::uint32_t>(m, "identifyElapsed", 0));
  Bytes::Put32(p, kTotalLength, static_cast<std::uint32_t>(data.size()));
  std::vector<std::string> identifying;
  std::string error;
  if (!Json::ReadTexts(m, "identifyingDrives", identifying, error)) Json::FaultRecorder::Note(error);
  for (const std::string& name : identifying) PutFlag(controller, data, name, kBlinking, "identifyingDrives");
  const nlohmann::json& loadTests = Json::ObjectOr(m, "loadTestDrives");
  for (auto it = loadTests.begin(); it != loadTests.end(); ++it) {
    // The sign is tested before the value is read as unsigned, where -1 would turn into a huge
    // number. The mask then lets 0, 2, 4 and 6 through and refuses 1 or 8.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        (it->get<std::uint64_t>() & ~std::uint64_t{kLoadTests}) != 0) {
      Json::FaultRecorder::Note("\"loadTestDrives\" gives \"" + it.key() + "\" bits other than 2 and 4");
      continue;
    }
    PutFlag(controller, data, it.key(), static_cast<std::uint8_t>(it->get<std::uint64_t>()), "loadTestDrives");
  }
  return data;
}

bool ApplySetMaintenance(Controller& controller, const std::uint8_t* data, std::size_t length) {
  const std::vector<std::uint8_t> sensed = BuildMaintenance(controller);
  if (data == nullptr || length != sensed.size()) return false;
  // The length matched above, so both ranges lie inside their buffers. This is the last check
  // before the controller is changed, which is why a refused record leaves it as it was.
  if (!std::equal(sensed.begin() + kOffsetToExtendedFlags, sensed.begin() + kHeaderWordsEnd,
                  data + kOffsetToExtendedFlags))
    return false;
  nlohmann::json identifying = nlohmann::json::array();
  nlohmann::json loadTests = nlohmann::json::object();
  const std::size_t at = FlagsAt(controller);
  for (std::size_t i = 0; i < FlagCount(controller); ++i) {
    const std::uint8_t flags = data[at + i];
    if ((flags & kBlinking) != 0) identifying.push_back(NameOf(controller, i));
    if ((flags & kLoadTests) != 0) loadTests[NameOf(controller, i)] = static_cast<unsigned>(flags & kLoadTests);
  }
  // Kept as BuildMaintenance reads it, every key left out that gives what
  // its absence gives; a record that was there empty stays. The identify
  // time runs while a drive blinks: once none does, there is none.
  const bool heldEmpty = Json::Find(controller.extra, "maintenance") != nullptr &&
                         Json::ObjectOr(controller.extra, "maintenance").empty();
  const bool blinking = !identifying.empty();
  nlohmann::json& m = Json::ObjectAt(controller.extra, "maintenance");
  KeepWritten(m, "maintenance", "identifyDuration", blinking ? Bytes::Get32(data, kIdentifyDuration) : 0u);
  KeepWritten(m, "maintenance", "identifyElapsed", blinking ? Bytes::Get32(data, kIdentifyElapsed) : 0u);
  KeepWritten(m, "maintenance", "identifyingDrives", identifying);
  KeepWritten(m, "maintenance", "loadTestDrives", loadTests);
  if (!heldEmpty) Json::DropIfEmpty(controller.extra, "maintenance");
  return true;
}

}  // namespace Sim
