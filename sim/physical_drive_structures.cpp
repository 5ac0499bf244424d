/*
 * Answers a drive number with its identify buffer, trying the controller's drives first, then its
 * enclosure processors and last the attached devices. For a drive the base fields are stored
 * first, because the details step that follows takes the device type and the world-wide id back
 * out of the buffer. Two separate checks tell whether an interface text and a block size are among
 * the known ones.
 */
#include "sim/physical_drive_structures.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "sim/attached_devices.h"
#include "sim/drive_maps.h"
#include "sim/enclosure_processors.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/lun_reports.h"
#include "sim/physical_drive_details.h"
#include "sim/reserved_sector.h"

namespace Sim {

namespace {

constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
constexpr std::uint8_t kUnknownPlace = 0xFF;
constexpr std::uint32_t kSolidStateSpeed = 1;

struct DriveInterface {
  std::uint8_t deviceType = DeviceType::kUnknown;
  bool solidState = false;
};

// Compares in upper case, so "sata ssd" is accepted too. A text outside the four keeps the default
// unknown type, which is what IsKnownDriveInterface tests for.
DriveInterface InterfaceOf(const std::string& text) {
  std::string upper = text;
  // toupper is undefined for most negative values, so the characters go through unsigned char.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "SAS") return {DeviceType::kSas, false};
  if (upper == "SATA") return {DeviceType::kSata, false};
  if (upper == "SAS SSD") return {DeviceType::kSas, true};
  if (upper == "SATA SSD") return {DeviceType::kSata, true};
  return {};
}

// 0xFF serves both as the ceiling and as the unknown mark: 7 stays 7, while 255 and 300 both
// become 0xFF.
std::uint8_t PlaceByte(std::uint32_t value) {
  return value < kUnknownPlace ? static_cast<std::uint8_t>(value) : kUnknownPlace;
}

// The index of the enclosure the drive sits in, as SENSE BUS PARAMETERS
// addresses it; 0xFF when no enclosure of the topology holds the drive.
std::uint8_t BoxIndexOf(const Controller& controller, const DriveLocation& location) {
  // Stopping before 255 keeps a real index from being mistaken for the 0xFF mark. Where two
  // enclosures share a port and box, the first one counts.
  for (std::size_t i = 0; i < controller.enclosures.size() && i < kUnknownPlace; ++i) {
    const Enclosure& enclosure = controller.enclosures[i];
    if (enclosure.port == location.port && enclosure.box == location.box) return static_cast<std::uint8_t>(i);
  }
  return kUnknownPlace;
}

}  // namespace

bool IsKnownDriveInterface(const std::string& text) { return InterfaceOf(text).deviceType != DeviceType::kUnknown; }

// The error text is written only on a refusal, so a valid size leaves the caller's text alone. The
// sizes stand both in the table and in the message, and the two have to change together.
bool CheckDriveBlockSize(std::uint32_t size, std::string& error) {
  static constexpr std::uint32_t kSizes[] = {512, 520, 528, 4096, 4104, 4112, 4160, 4224};
  if (std::find(std::begin(kSizes), std::end(kSizes), size) != std::end(kSizes)) return true;
  error = "\"blockSize\" is " + std::to_string(size) + ", not one of 512, 520, 528, 4096, 4104, 4112, 4160, 4224";
  return false;
}

namespace {

// The identify data of an enclosure processor: the enclosure's inquiry
// texts (vendor in the first 8 model bytes, product in the next 16), where
// it sits, its SAS address.
std::vector<std::uint8_t> BuildProcessorStatus(const Controller& controller, const EnclosureProcessor& sep) {
  using namespace PhysicalDriveStatus;
  // The index is used as it stands, so sep has to come from EnclosureProcessorsOf for this same
  // controller.
  const Enclosure& enclosure = controller.enclosures[sep.enclosure];
  std::vector<std::uint8_t> data(kSize, 0);
  std::uint8_t* p = data.data();
  Bytes::PutText(p, kDriveModel, 8, enclosure.vendor, ' ');
  Bytes::PutText(p, kDriveModel + 8, 16, enclosure.product, ' ');
  Bytes::PutText(p, kDriveSerialNumber, kDriveSerialNumberWidth, enclosure.serialNumber, '\0');
  // The firmware revision its INQUIRY reports.
  Bytes::PutText(p, kDriveFirmwareRevision, kDriveFirmwareRevisionWidth,
                 Json::TextOr(Json::ObjectOr(enclosure.extra, "sep"), "revision", ""), '\0');
  Bytes::PutText(p, kPhysicalPort, kPhysicalPortWidth, enclosure.port, '\0');
  Bytes::PutText(p, kLongConnectorName, kLongConnectorNameWidth, enclosure.port, '\0');
  Bytes::Put8(p, kPhysicalBox, PlaceByte(enclosure.box));
  Bytes::Put8(p, kPhysicalBay, kUnknownPlace);
  Bytes::Put8(p, kBoxIndex, PlaceByte(static_cast<std::uint32_t>(sep.enclosure)));
  Bytes::Put8(p, kDeviceType, DeviceType::kEnclosureProcessor);
  std::array<std::uint8_t, 8> wwid = PhysicalDriveSasAddress(controller, sep.number);
  // A SEP may carry a WWID of its own (one it took on a restart): 16 hex
  // digits.
  const std::string own = Json::TextOr(Json::ObjectOr(enclosure.extra, "sep"), "wwid", "");
  // Length and digits are both checked before the conversion, so stoul has nothing to throw on,
  // and a text that fails keeps the address derived from the number. "5000C500000000AB" gives 0x50
  // for the first byte and 0xAB for the last.
  if (own.size() == 2 * wwid.size() && own.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
    for (std::size_t i = 0; i < wwid.size(); ++i)
      wwid[i] = static_cast<std::uint8_t>(std::stoul(own.substr(2 * i, 2), nullptr, 16));
  std::copy(wwid.begin(), wwid.end(), data.begin() + kWorldWideId);
  return data;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildPhysicalDriveStatus(const Controller& controller, std::uint16_t number) {
  using namespace PhysicalDriveStatus;
  const PhysicalDrive* drive = DriveMaps::FindDrive(controller, number);
  if (drive == nullptr) {
    // The enclosure processors the physical LUN report lists answer too.
    for (const EnclosureProcessor& sep : EnclosureProcessorsOf(controller)) {
      if (sep.number != number) continue;
      const nlohmann::json& model = Json::ObjectOr(controller.enclosures[sep.enclosure].extra, "sep");
      // A dead processor ends the search with no data; the attached devices are not asked for its
      // number.
      if (Json::FlagOr(model, "dead", false)) return std::nullopt;
      std::vector<std::uint8_t> data = BuildProcessorStatus(controller, sep);
      PutIdentifyExtras(Json::ObjectOr(model, "identify"), data);
      return data;
    }
    // So do the expanders and external controllers.
    return BuildAttachedDeviceStatus(controller, number);
  }
  const DriveInterface interface = InterfaceOf(drive->interface);

  std::vector<std::uint8_t> data(kSize, 0);
  std::uint8_t* p = data.data();
  // Capped rather than cut to 16 bits, which would turn 65536 into 0.
  Bytes::Put16(p, kLogicalBlockSize, static_cast<std::uint16_t>(std::min<std::uint32_t>(drive->blockSize, 0xFFFF)));
  // A drive of 5000000000 blocks shows 0xFFFFFFFF here and its full count in the 64-bit field
  // written next.
  Bytes::Put32(p, kTotalBlocks, drive->sizeBlocks >= kFull32 ? kFull32 : static_cast<std::uint32_t>(drive->sizeBlocks));
  Bytes::Put64(p, kBigTotalBlockCount, drive->sizeBlocks);
  Bytes::PutText(p, kDriveModel, kDriveModelWidth, drive->model, '\0');
  Bytes::PutText(p, kDriveSerialNumber, kDriveSerialNumberWidth, drive->serialNumber, '\0');
  Bytes::PutText(p, kDriveFirmwareRevision, kDriveFirmwareRevisionWidth, drive->firmwareVersion, '\0');
  Bytes::Put8(p, kDeviceFlags, drive->failed ? 0 : kDeviceFlagUsable);
  Bytes::PutText(p, kPhysicalPort, kPhysicalPortWidth, drive->location.port, '\0');
  Bytes::PutText(p, kLongConnectorName, kLongConnectorNameWidth, drive->location.port, '\0');
  Bytes::Put8(p, kPhysicalBox, PlaceByte(drive->location.box));
  Bytes::Put8(p, kPhysicalBay, PlaceByte(drive->location.bay));
  Bytes::Put8(p, kBoxIndex, BoxIndexOf(controller, drive->location));
  // A solid-state interface overrides the drive's own rotational speed with 1.
  Bytes::Put32(p, kRotationalSpeed, interface.solidState ? kSolidStateSpeed : drive->rotationalSpeed);
  Bytes::Put8(p, kDeviceType, interface.deviceType);
  // This store sets the whole word; the details step ORs further bits into it and so has to come
  // later.
  Bytes::Put16(p, kExtraDeviceFlags, interface.solidState ? kExtraDeviceFlagSolidState : 0);
  const std::array<std::uint8_t, 8> wwid = PhysicalDriveSasAddress(controller, number);
  std::copy(wwid.begin(), wwid.end(), data.begin() + kWorldWideId);
  PutReservedSectorPlace(controller, *drive, data);
  PutPhysicalDriveDetails(*drive, data);
  return data;
}

}  // namespace Sim
