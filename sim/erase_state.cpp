#include "sim/erase_state.h"

#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_details.h"

namespace Sim {

namespace {

constexpr std::size_t kFixedLength = 512;
constexpr std::size_t kOffsetToPhysicalDriveWords = 0;  // u32
constexpr std::size_t kOffsetToLogicalDriveWords = 4;   // u32
constexpr std::size_t kMaximumPhysicalDevices = 8;      // u16
constexpr std::size_t kMaximumLogicalDevices = 10;      // u16
constexpr std::size_t kTotalLength = 12;                // u32
constexpr std::size_t kFixedLengthField = 16;           // u32
constexpr std::uint32_t kPhysicalWordsAbove = 128;
constexpr std::uint32_t kLogicalWordsAbove = 32;

}  // namespace

std::uint16_t DriveEraseWord(const nlohmann::json& details) {
  const nlohmann::json& erase = Json::ObjectOr(details, "erase");
  if (erase.empty()) return 0;
  // Each value as wide as its field in the word; percent up to 100.
  const unsigned state = Json::ValueIn<std::uint8_t>(erase, "state", 2, 0x7);
  const unsigned kind = Json::ValueIn<std::uint8_t>(erase, "kind", 0, 0x7);
  const unsigned method = Json::ValueIn<std::uint8_t>(erase, "method", 0, 0x3);
  const unsigned percent = Json::ValueIn<std::uint8_t>(erase, "percent", 0, 100);
  return static_cast<std::uint16_t>(state | method << 3 | kind << 5 | percent << 8);
}

std::vector<std::uint8_t> BuildEraseState(const Controller& controller) {
  const std::uint32_t physical = controller.limits.maxPhysicalDrives;
  const std::uint32_t logical = controller.limits.maxLogicalDrives;
  const std::size_t physicalAt = physical > kPhysicalWordsAbove ? kFixedLength : 0;
  const std::size_t physicalBytes = physicalAt != 0 ? 2u * physical : 0;
  const std::size_t logicalAt = logical > kLogicalWordsAbove ? kFixedLength + physicalBytes : 0;
  const std::size_t total = kFixedLength + physicalBytes + (logicalAt != 0 ? 2u * logical : 0);

  std::vector<std::uint8_t> data(total, 0);
  std::uint8_t* p = data.data();
  Bytes::Put32(p, kOffsetToPhysicalDriveWords, static_cast<std::uint32_t>(physicalAt));
  Bytes::Put32(p, kOffsetToLogicalDriveWords, static_cast<std::uint32_t>(logicalAt));
  Bytes::Put16(p, kMaximumPhysicalDevices, static_cast<std::uint16_t>(physical));
  Bytes::Put16(p, kMaximumLogicalDevices, static_cast<std::uint16_t>(logical));
  Bytes::Put32(p, kTotalLength, static_cast<std::uint32_t>(total));
  Bytes::Put32(p, kFixedLengthField, static_cast<std::uint32_t>(kFixedLength));
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    if (physicalAt == 0 || drive.number >= physical) continue;
    Bytes::Put16(p, physicalAt + 2u * drive.number, DriveEraseWord(Json::ObjectOr(drive.extra, "details")));
  }
  for (const Array& array : controller.arrays) {
    for (const LogicalDrive& drive : array.logicalDrives) {
      if (logicalAt == 0 || drive.number >= logical) continue;
      Bytes::Put16(p, logicalAt + 2u * drive.number, LogicalDriveEraseWord(drive));
    }
  }
  return data;
}

}  // namespace Sim
