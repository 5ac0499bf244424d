/*
 * Clears the whole configuration or one drive's share of it, with every check made before the
 * first change, so a refusal leaves the model as it was.
 */
#include "sim/configuration_clear.h"

#include <vector>

#include "sim/drive_maps.h"
#include "sim/identify_controller.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kRecordLength = 512;
constexpr std::size_t kActionBits = 0;
constexpr std::size_t kDriveSpecifier = 4;
constexpr std::uint32_t kWholeConfiguration = 1;
constexpr std::uint32_t kOneDrive = 2;

constexpr std::size_t kExtraControllerFlags = 286;  // identify data, u32
constexpr std::uint32_t kClearSupported = 1u << 3;

}  // namespace

bool ApplyClearConfiguration(Controller& controller, const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length < kRecordLength) return false;
  // Built anew for each request, so the support bit follows the controller's present state.
  const std::vector<std::uint8_t> identify = BuildIdentifyController(controller);
  if ((Bytes::Get32(identify.data(), kExtraControllerFlags) & kClearSupported) == 0) return false;
  // Compared as a whole number, not bit by bit: 3 is refused.
  const std::uint32_t action = Bytes::Get32(data, kActionBits);
  if (action == kWholeConfiguration) {
    controller.arrays.clear();
    return true;
  }
  if (action != kOneDrive) return false;
  // Kept at 32 bits so that 0x10001 is not cut down to drive 1.
  const std::uint32_t number = Bytes::Get32(data, kDriveSpecifier);
  for (PhysicalDrive& drive : controller.physicalDrives) {
    if (drive.number != number) continue;
    // The configuration data of a drive an array still counts on stays.
    if (DriveMaps::InAnyArray(controller, drive)) return false;
    nlohmann::json& details = drive.extra["details"];
    // Replaces the whole object, so nothing else stored under "ris" survives.
    details["ris"] = {{"valid", false}};
    details.erase("maskedFromHost");
    return true;
  }
  return false;
}

}  // namespace Sim
