/*
 * Builds the byte image a simulated controller answers identify-controller with. The length and
 * the offsets of the optional drive maps are settled first; then a zero-filled buffer is written
 * field by field, so whatever is not set reads as zero. Values come from the controller's topology
 * entry and from the "identify" object under its "information". A zoned-in location that matches
 * no drive is noted with the fault recorder and does not stop the build.
 */
#include "sim/identify_controller.h"

#include <algorithm>

#include "sim/controller_diagnostics.h"
#include "sim/controller_information.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

// Bits run from the lowest of each byte: drive 10 sets 0x04 in byte 1 of the map. The map must
// already lie within data, since nothing is grown here.
void SetBit(std::vector<std::uint8_t>& data, std::size_t mapOffset, std::size_t bit) {
  data[mapOffset + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

// The drive numbers of the zoned-in drives, by location; a location the
// controller has no drive at is reported and left out.
std::vector<std::uint16_t> ZonedInDrives(const Controller& controller, const nlohmann::json& identify) {
  std::vector<std::uint16_t> numbers;
  // SIZE_MAX lifts TextsOr's limit on the number of entries.
  for (const std::string& text : Json::TextsOr(identify, "zonedInDrives", SIZE_MAX)) {
    const auto drive = std::find_if(controller.physicalDrives.begin(), controller.physicalDrives.end(),
                                    [&text](const PhysicalDrive& d) { return d.location.Text() == text; });
    if (drive == controller.physicalDrives.end()) {
      Json::FaultRecorder::Note("\"zonedInDrives\" names no drive of this controller: " + text);
      continue;
    }
    numbers.push_back(drive->number);
  }
  return numbers;
}

// The flag bytes and the redundant-controller state.
void PutIdentifyFlags(const nlohmann::json& identify, std::uint8_t* p) {
  using namespace Identify;
  Bytes::Put8(p, kSwappedCableFlags, Json::ValueOr<std::uint8_t>(identify, "swappedCableFlags", 0));
  Bytes::Put8(p, kControllerFlags, Json::ValueOr<std::uint8_t>(identify, "controllerFlags", 0));
  Bytes::Put8(p, kExpandDisableCode, Json::ValueOr<std::uint8_t>(identify, "expandDisableCode", 0));
  Bytes::Put8(p, kMoreSwappedCableFlags, Json::ValueOr<std::uint8_t>(identify, "moreSwappedCableFlags", 0));
  Bytes::Put16(p, kYetMoreSwappedCableFlags, Json::ValueOr<std::uint16_t>(identify, "yetMoreSwappedCableFlags", 0));
  // Without a "redundancy" object this is an empty one, so the four bytes below fall back to 0.
  const nlohmann::json& redundancy = Json::ObjectOr(identify, "redundancy");
  Bytes::Put8(p, kSupportedRedundantModes, Json::ValueOr<std::uint8_t>(redundancy, "supported", 0));
  Bytes::Put8(p, kCurrentRedundantMode, Json::ValueOr<std::uint8_t>(redundancy, "current", 0));
  Bytes::Put8(p, kRedundantControllerStatus, Json::ValueOr<std::uint8_t>(redundancy, "status", 0));
  Bytes::Put8(p, kRedundantFailureReason, Json::ValueOr<std::uint8_t>(redundancy, "failureReason", 0));
}

}  // namespace

std::string ProductIdOf(const Controller& controller) {
  if (!controller.productId.empty()) return controller.productId;
  const std::string family = "Corvex ";
  // rfind from position 0 matches only at the start, so this is a prefix test: "Corvex P100" gives
  // "P100", while a model with the family name further in is returned whole.
  if (controller.model.rfind(family, 0) == 0) return controller.model.substr(family.size());
  return controller.model;
}

std::vector<std::uint8_t> BuildIdentifyController(const Controller& controller) {
  using namespace Identify;
  const std::size_t maxDrives = controller.limits.maxPhysicalDrives;
  const bool extendedMaps = maxDrives > 128;
  // Rounded up to whole bytes: 129 drives need 17.
  const std::size_t mapBytes = (maxDrives + 7) / 8;

  // The buffer holds at least the fixed part, even when the topology's identifyLength is smaller,
  // because the fixed offsets below are written in any case.
  std::size_t length = std::max<std::size_t>(kFixedSize, controller.limits.identifyLength);
  std::size_t extendedPresent = 0;
  std::size_t extendedExternal = 0;
  std::size_t extendedNonDisk = 0;
  std::size_t zonedIn = 0;
  const nlohmann::json& identify = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "identify");
  const std::vector<std::uint16_t> zonedInDrives = ZonedInDrives(controller, identify);
  // The maps are laid end to end after the fixed part. With 256 drives each takes 32 bytes:
  // present at 512, external at 544, non-disk at 576 and, only if drives are zoned in, zoned-in at
  // 608, so the data ends at 640. A longer identifyLength still wins.
  if (extendedMaps) {
    extendedPresent = kFixedSize;
    extendedExternal = extendedPresent + mapBytes;
    extendedNonDisk = extendedExternal + mapBytes;
    std::size_t end = extendedNonDisk + mapBytes;
    if (!zonedInDrives.empty()) {
      zonedIn = end;
      end += mapBytes;
    }
    length = std::max(length, end);
  }
  std::vector<std::uint8_t> data(length, 0);
  // Taken once the buffer has its final size; resizing data after this would leave p dangling.
  std::uint8_t* p = data.data();

  const std::size_t logicalDrives = controller.LogicalDriveCount();
  // The byte saturates at 255, which sends the reader to the 16-bit count written next.
  Bytes::Put8(p, kConfiguredLogicalDrives, logicalDrives >= 255 ? 255 : static_cast<std::uint8_t>(logicalDrives));
  Bytes::Put16(p, kExtendedLogicalUnitCount, static_cast<std::uint16_t>(logicalDrives));
  Bytes::PutText(p, kRamFirmwareRevision, 4, controller.firmwareVersion, ' ');
  Bytes::PutText(p, kRomFirmwareRevision, 4, controller.firmwareVersion, ' ');
  Bytes::Put32(p, kBoardId, controller.BoardId());

  std::uint32_t smallMap = 0;
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    // A drive may appear in up to three maps. Drive 40 is left out of the 32-bit one, where the
    // shift would be undefined, but is set in the 128-drive map.
    if (drive.number < 32) smallMap |= 1u << drive.number;
    if (drive.number < 128) SetBit(data, kBigDrivePresentMap, drive.number);
    if (extendedMaps) SetBit(data, extendedPresent, drive.number);
  }
  Bytes::Put32(p, kDrivePresentMap, smallMap);
  if (extendedMaps) {
    Bytes::Put16(p, kOffsetExtendedDrivePresentMap, static_cast<std::uint16_t>(extendedPresent));
    Bytes::Put16(p, kOffsetExtendedExternalDriveMap, static_cast<std::uint16_t>(extendedExternal));
    Bytes::Put16(p, kOffsetExtendedNonDiskMap, static_cast<std::uint16_t>(extendedNonDisk));
    Bytes::Put16(p, kOffsetZonedInDriveMap, static_cast<std::uint16_t>(zonedIn));
    if (zonedIn != 0)
      for (std::uint16_t number : zonedInDrives)
        if (number < maxDrives) SetBit(data, zonedIn, number);
  }

  Bytes::Put16(p, kMaximumLogicalDevices, controller.limits.maxLogicalDrives);
  Bytes::Put16(p, kMaximumPhysicalDevices, controller.limits.maxPhysicalDrives);
  Bytes::Put16(p, kMaximumDrivesPerLogicalUnit, controller.limits.maxDrivesPerLogicalDrive);
  Bytes::Put8(p, kEnclosureCount, static_cast<std::uint8_t>(std::min<std::size_t>(controller.enclosures.size(), 255)));
  Bytes::Put8(p, kPciSlot, static_cast<std::uint8_t>(std::min<std::uint32_t>(controller.slot, 255)));
  Bytes::Put16(p, kFirmwareBuildNumber, controller.firmwareBuild);
  // Without extended maps the topology's own figure is reported unchanged, so it can be smaller
  // than the buffer returned.
  const std::size_t reported = extendedMaps ? length : controller.limits.identifyLength;
  Bytes::Put32(p, kTotalStructureLength, static_cast<std::uint32_t>(reported));
  Bytes::PutText(p, kVendorId, 8, kVendorName, ' ');
  Bytes::PutText(p, kProductId, 16, ProductIdOf(controller), ' ');
  Bytes::Put32(p, kFixedStructureLength,
               Json::ValueOr<std::uint32_t>(identify, "fixedLength", static_cast<std::uint32_t>(kFixedSize)));
  PutIdentifyFlags(identify, p);
  const std::uint16_t taskFlags = Json::ValueOr<std::uint16_t>(identify, "taskFlags", 0);
  // The running bit follows PmsRunning alone, whatever "taskFlags" says: 0x0401 is written as
  // 0x0001 while monitoring is stopped.
  Bytes::Put16(p, kTaskFlags,
               static_cast<std::uint16_t>(PmsRunning(controller) ? taskFlags | kTaskPmsRunning : taskFlags & ~kTaskPmsRunning));

  // Flag words, features, limits, link and revisions
  // (sim/controller_information.h).
  PutIdentifyFeatures(controller, data);
  return data;
}

}  // namespace Sim
