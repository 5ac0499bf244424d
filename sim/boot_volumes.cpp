/*
 * Moves boot volume identifiers between their saved hex text and the raw bytes of a parameter
 * block, and checks a written choice against the volumes the host can see. PutBootVolumes fills a
 * block from the saved section. For a written block BootVolumesAcceptable has to come before
 * TakeBootVolumes, which saves the slots without checking them.
 */
#include "sim/boot_volumes.h"

#include <algorithm>
#include <string>

#include "sim/drive_maps.h"
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/lun_reports.h"
#include "sim/physical_drive_structures.h"

namespace Sim {

namespace {

constexpr std::uint8_t kExtendedLogicalFormat = 1;
constexpr std::size_t kReportHeader = 8;
constexpr std::size_t kExtendedEntry = 24;
constexpr std::size_t kEntryUniqueId = 8;
constexpr std::size_t kDriveUniqueId = 2015;  // in the 0x15 identify data

constexpr const char* kSlotKeys[] = {"primaryBootVolume", "secondaryBootVolume"};
constexpr std::size_t kSlotOffsets[] = {kPrimaryBootVolumeOffset, kSecondaryBootVolumeOffset};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A saved slot: exactly 32 hex digits.
bool ParseId(const std::string& text, BootVolumeId& id) {
  // With the length fixed here, the loop can index both digits of each byte without running past
  // the text.
  if (text.size() != 2 * kBootVolumeWidth) return false;
  for (std::size_t i = 0; i < kBootVolumeWidth; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The first digit is the high half: "3A" gives 3 << 4 | 10 = 58.
    id[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

bool PassedToHost(const Controller& controller, const PhysicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  return !drive.failed && !Json::FlagOr(details, "maskedFromHost", false) && !DriveMaps::InAnyArray(controller, drive);
}

bool IsZero(const std::uint8_t* p) {
  return std::all_of(p, p + kBootVolumeWidth, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<BootVolumeId> BootVolumeCandidates(const Controller& controller) {
  std::vector<BootVolumeId> ids;
  if (const auto report = BuildLogicalLunReport(controller, kExtendedLogicalFormat)) {
    // An entry counts only if all its 24 bytes are there. A 56-byte report has entries at 8 and
    // 32, with identifiers at 16 and 40; the next would end at 80, so the loop stops.
    for (std::size_t at = kReportHeader; at + kExtendedEntry <= report->size(); at += kExtendedEntry) {
      BootVolumeId id{};
      std::copy_n(report->begin() + static_cast<std::ptrdiff_t>(at + kEntryUniqueId), kBootVolumeWidth, id.begin());
      ids.push_back(id);
    }
  }
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    if (!PassedToHost(controller, drive)) continue;
    const auto identify = BuildPhysicalDriveStatus(controller, drive.number);
    // A drive without identify data, or with less than the 2031 bytes that reach the identifier's
    // end, is left out rather than read past its end.
    if (!identify || identify->size() < kDriveUniqueId + kBootVolumeWidth) continue;
    BootVolumeId id{};
    std::copy_n(identify->begin() + static_cast<std::ptrdiff_t>(kDriveUniqueId), kBootVolumeWidth, id.begin());
    ids.push_back(id);
  }
  // An all-zero identifier names no volume.
  ids.erase(std::remove_if(ids.begin(), ids.end(), [](const BootVolumeId& id) { return IsZero(id.data()); }),
            ids.end());
  return ids;
}

void PutBootVolumes(const Controller& controller, std::vector<std::uint8_t>& data) {
  const auto information = controller.extra.find("information");
  if (information == controller.extra.end() || !information->is_object()) return;
  const nlohmann::json& parameters = Json::ObjectOr(*information, "parameters");
  for (std::size_t slot = 0; slot < 2; ++slot) {
    if (!parameters.contains(kSlotKeys[slot])) continue;
    BootVolumeId id{};
    const std::string text = Json::TextOr(parameters, kSlotKeys[slot], "");
    if (!ParseId(text, id)) {
      // The bad text is noted and the slot keeps the bytes data already had; the other slot is
      // still handled.
      Json::FaultRecorder::Note(std::string("\"") + kSlotKeys[slot] + "\" is not 32 hexadecimal digits: " + text);
      continue;
    }
    std::copy(id.begin(), id.end(), data.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[slot]));
  }
}

bool BootVolumesAcceptable(const Controller& controller, const std::uint8_t* block, const std::uint8_t* sensed) {
  std::vector<BootVolumeId> candidates;
  // The candidates are built at most once, and only when a slot really changes, since that takes
  // the identify data of each passed-through drive.
  bool listed = false;
  for (std::size_t offset : kSlotOffsets) {
    const std::uint8_t* slot = block + offset;
    // An unchanged slot passes even if its volume has since gone; otherwise a stale identifier
    // would block writes of unrelated settings.
    if (IsZero(slot) || std::equal(slot, slot + kBootVolumeWidth, sensed + offset)) continue;
    if (!listed) {
      candidates = BootVolumeCandidates(controller);
      listed = true;
    }
    const bool known = std::any_of(candidates.begin(), candidates.end(), [&](const BootVolumeId& id) {
      return std::equal(id.begin(), id.end(), slot);
    });
    if (!known) return false;
  }
  return true;
}

void TakeBootVolumes(const std::uint8_t* block, nlohmann::json& parameters) {
  for (std::size_t slot = 0; slot < 2; ++slot) {
    const std::uint8_t* p = block + kSlotOffsets[slot];
    // An empty slot that was never set keeps no key, so that writes of
    // other settings leave the saved section as it was.
    if (IsZero(p) && !parameters.contains(kSlotKeys[slot])) continue;
    // A slot cleared by the host is saved as 32 zeros while its key exists. Dropping the key
    // instead would let PutBootVolumes leave older bytes in the block.
    parameters[kSlotKeys[slot]] = HexText(std::vector<std::uint8_t>(p, p + kBootVolumeWidth));
  }
}

}  // namespace Sim
