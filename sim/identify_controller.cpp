#include "sim/identify_controller.h"

#include <algorithm>

#include "sim/controller_information.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

void SetBit(std::vector<std::uint8_t>& data, std::size_t mapOffset, std::size_t bit) {
  data[mapOffset + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

}  // namespace

std::string ProductIdOf(const Controller& controller) {
  if (!controller.productId.empty()) return controller.productId;
  const std::string family = "Corvex ";
  if (controller.model.rfind(family, 0) == 0) return controller.model.substr(family.size());
  return controller.model;
}

std::vector<std::uint8_t> BuildIdentifyController(const Controller& controller) {
  using namespace Identify;
  const std::size_t maxDrives = controller.limits.maxPhysicalDrives;
  const bool extendedMaps = maxDrives > 128;
  const std::size_t mapBytes = (maxDrives + 7) / 8;

  std::size_t length = std::max<std::size_t>(kFixedSize, controller.limits.identifyLength);
  std::size_t extendedPresent = 0;
  std::size_t extendedExternal = 0;
  std::size_t extendedNonDisk = 0;
  if (extendedMaps) {
    extendedPresent = kFixedSize;
    extendedExternal = extendedPresent + mapBytes;
    extendedNonDisk = extendedExternal + mapBytes;
    length = std::max(length, extendedNonDisk + mapBytes);
  }
  std::vector<std::uint8_t> data(length, 0);
  std::uint8_t* p = data.data();

  const std::size_t logicalDrives = controller.LogicalDriveCount();
  Bytes::Put8(p, kConfiguredLogicalDrives, logicalDrives >= 255 ? 255 : static_cast<std::uint8_t>(logicalDrives));
  Bytes::Put16(p, kExtendedLogicalUnitCount, static_cast<std::uint16_t>(logicalDrives));
  Bytes::PutText(p, kRamFirmwareRevision, 4, controller.firmwareVersion, ' ');
  Bytes::PutText(p, kRomFirmwareRevision, 4, controller.firmwareVersion, ' ');
  Bytes::Put32(p, kBoardId, controller.BoardId());

  std::uint32_t smallMap = 0;
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    if (drive.number < 32) smallMap |= 1u << drive.number;
    if (drive.number < 128) SetBit(data, kBigDrivePresentMap, drive.number);
    if (extendedMaps) SetBit(data, extendedPresent, drive.number);
  }
  Bytes::Put32(p, kDrivePresentMap, smallMap);
  if (extendedMaps) {
    Bytes::Put16(p, kOffsetExtendedDrivePresentMap, static_cast<std::uint16_t>(extendedPresent));
    Bytes::Put16(p, kOffsetExtendedExternalDriveMap, static_cast<std::uint16_t>(extendedExternal));
    Bytes::Put16(p, kOffsetExtendedNonDiskMap, static_cast<std::uint16_t>(extendedNonDisk));
  }

  Bytes::Put16(p, kMaximumLogicalDevices, controller.limits.maxLogicalDrives);
  Bytes::Put16(p, kMaximumPhysicalDevices, controller.limits.maxPhysicalDrives);
  Bytes::Put16(p, kMaximumDrivesPerLogicalUnit, controller.limits.maxDrivesPerLogicalDrive);
  Bytes::Put8(p, kEnclosureCount, static_cast<std::uint8_t>(std::min<std::size_t>(controller.enclosures.size(), 255)));
  Bytes::Put8(p, kPciSlot, static_cast<std::uint8_t>(std::min<std::uint32_t>(controller.slot, 255)));
  Bytes::Put16(p, kFirmwareBuildNumber, controller.firmwareBuild);
  const std::size_t reported = extendedMaps ? length : controller.limits.identifyLength;
  Bytes::Put32(p, kTotalStructureLength, static_cast<std::uint32_t>(reported));
  Bytes::PutText(p, kVendorId, 8, kVendorName, ' ');
  Bytes::PutText(p, kProductId, 16, ProductIdOf(controller), ' ');
  Bytes::Put32(p, kFixedStructureLength, static_cast<std::uint32_t>(kFixedSize));

  // Flag words, features, limits, link and revisions
  // (sim/controller_information.h).
  PutIdentifyFeatures(controller, data);
  return data;
}

}  // namespace Sim
