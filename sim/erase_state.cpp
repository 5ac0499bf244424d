#include "sim/erase_state.h"

#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_details.h"

namespace Sim {

namespace {

constexpr std::size_t kOffsetToPhysicalDriveWords = 0;  // u32
constexpr std::size_t kMaximumPhysicalDevices = 8;      // u16
constexpr std::size_t kMaximumLogicalDevices = 10;      // u16
constexpr std::size_t kTotalLength = 12;                // u32
constexpr std::uint32_t kPhysicalWordsAbove = 128;

}  // namespace

std::uint16_t DriveEraseWord(const nlohmann::json& details) {
  const nlohmann::json& erase = Json::ObjectOr(details, "erase");
  if (erase.empty()) return 0;
  const unsigned state = Json::ValueOr<std::uint8_t>(erase, "state", 2) & 0x7u;
  const unsigned kind = Json::ValueOr<std::uint8_t>(erase, "kind", 0) & 0x7u;
  const unsigned method = Json::ValueOr<std::uint8_t>(erase, "method", 0) & 0x3u;
  const unsigned percent = Json::ValueOr<std::uint8_t>(erase, "percent", 0) & 0x7Fu;
  return static_cast<std::uint16_t>(state | method << 3 | kind << 5 | percent << 8);
}

std::vector<std::uint8_t> BuildEraseState(const Controller& controller) {
  std::vector<std::uint8_t> data = BuildEraseProgress(controller);
  const std::uint32_t physical = controller.limits.maxPhysicalDrives;
  if (physical > kPhysicalWordsAbove) {
    const std::size_t physicalAt = data.size();
    data.resize(physicalAt + 2u * physical, 0);
    Bytes::Put32(data.data(), kOffsetToPhysicalDriveWords, static_cast<std::uint32_t>(physicalAt));
    for (const PhysicalDrive& drive : controller.physicalDrives) {
      if (drive.number >= physical) continue;
      Bytes::Put16(data.data(), physicalAt + 2u * drive.number, DriveEraseWord(Json::ObjectOr(drive.extra, "details")));
    }
  }
  Bytes::Put16(data.data(), kMaximumPhysicalDevices, static_cast<std::uint16_t>(physical));
  Bytes::Put16(data.data(), kMaximumLogicalDevices, controller.limits.maxLogicalDrives);
  Bytes::Put32(data.data(), kTotalLength, static_cast<std::uint32_t>(data.size()));
  return data;
}

}  // namespace Sim
