/*
 * Builds the answer that describes one box: finds the enclosure, marks its drives in the bus and
 * installed maps, then fills in the inquiry data, location, enclosure processors and environment.
 * The buffer starts at the fixed size and can grow at both ends of this work, so raw pointers into
 * it are taken after growth, and the counts and total length are written last.
 */
#include "sim/bus_parameters.h"

#include <algorithm>

#include "sim/attached_devices.h"
#include "sim/drive_maps.h"
#include "sim/enclosure_environment.h"
#include "sim/enclosure_processors.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/tape_drives.h"

namespace Sim {

namespace {

constexpr std::size_t kInquiryLength = 36;
constexpr std::uint32_t kBoxIndexMask = 0xFF;

// Connector names ending in "E" ("1E", "2E") are the controller's
// external connectors.
bool IsExternal(const std::string& port) { return !port.empty() && (port.back() == 'E' || port.back() == 'e'); }

// The SEP's "type" (default: an enclosure processor).
std::uint8_t SepType(const Enclosure& enclosure) {
  const nlohmann::json* sep = Json::Find(enclosure.extra, "sep");
  if (sep == nullptr || !sep->is_object()) return BusParameters::kSepTypeEnclosureProcessor;
  return Json::ValueOr<std::uint8_t>(*sep, "type", BusParameters::kSepTypeEnclosureProcessor);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildBusParameters(const Controller& controller, std::uint32_t boxAddress) {
  using namespace BusParameters;
  const std::uint32_t boxIndex = boxAddress & kBoxIndexMask;
  // Any bit above the low byte names no box: 0x102 is refused, though its low byte 2 would pick
  // the third enclosure.
  if ((boxAddress & ~kBoxIndexMask) != 0 || boxIndex >= controller.enclosures.size()) return std::nullopt;
  const Enclosure& enclosure = controller.enclosures[boxIndex];

  std::vector<std::uint8_t> data(kFixedSize, 0);
  DriveMaps::Placement bus{kBusMap, kBigBusMap, kOffsetToExtendedBusMap};
  DriveMaps::Placement installed{kInstalledDriveMap, kBigInstalledDriveMap, kOffsetToExtendedInstalledDriveMap};
  if (DriveMaps::UsesExtendedMaps(controller)) {
    const std::size_t mapBytes = DriveMaps::ExtendedMapBytes(controller);
    // Both extended maps are placed before the first Mark, the second starting where the first
    // ends, so that drive bits have somewhere to go.
    const std::size_t next = DriveMaps::PlaceExtended(data, bus, kFixedSize, mapBytes);
    DriveMaps::PlaceExtended(data, installed, next, mapBytes);
  }
  // Drives and tape drives of the box are installed there and on its bus.
  for (const PhysicalDrive& drive : controller.physicalDrives)
    if (drive.location.port == enclosure.port && drive.location.box == enclosure.box) {
      DriveMaps::Mark(data, bus, drive.number);
      DriveMaps::Mark(data, installed, drive.number);
    }
  for (std::uint16_t number : TapeDriveNumbersIn(controller, enclosure.port, enclosure.box)) {
    DriveMaps::Mark(data, bus, number);
    DriveMaps::Mark(data, installed, number);
  }

  std::uint8_t* p = data.data();
  // With neither vendor nor product the inquiry bytes stay zero and the valid flag stays 0.
  const bool identified = !enclosure.vendor.empty() || !enclosure.product.empty();
  if (identified) {
    Bytes::Put8(p, kInquiryData, kPeripheralEnclosureServices);
    // SCSI counts the bytes after this one: 36 - 5 = 31.
    Bytes::Put8(p, kInquiryData + 4, static_cast<std::uint8_t>(kInquiryLength - 5));  // additional length
    Bytes::PutText(p, kInquiryVendor, 8, enclosure.vendor, ' ');
    Bytes::PutText(p, kInquiryProduct, 16, enclosure.product, ' ');
    Bytes::PutText(p, kInquiryRevision, 4, "", ' ');
    Bytes::Put8(p, kInquiryValid, 1);
  }
  // Capped rather than cut to a byte: box 300 shows as 255, not 44.
  Bytes::Put8(p, kPhysicalBox, static_cast<std::uint8_t>(std::min<std::uint32_t>(enclosure.box, 0xFF)));
  Bytes::Put16(p, kConnectionFlags, IsExternal(enclosure.port) ? kConnectionExternal : 0);
  Bytes::PutText(p, kPhysicalPort, kPhysicalPortWidth, enclosure.port, '\0');
  Bytes::Put8(p, kBayCount, static_cast<std::uint8_t>(std::min<std::uint32_t>(enclosure.bays, 0xFF)));
  Bytes::PutText(p, kChassisSerialNumber, kChassisSerialNumberWidth, enclosure.serialNumber, '\0');
  Bytes::PutText(p, kLongConnectorName, kLongConnectorNameWidth, enclosure.port, '\0');
  // The box's enclosure processor, as the physical LUN report lists it.
  std::size_t seps = 0;
  for (const EnclosureProcessor& sep : EnclosureProcessorsOf(controller)) {
    // The tables hold 16 entries; a 17th type would land at 325 + 16 = 341, on top of the first
    // device number.
    if (sep.enclosure != boxIndex || seps == kMostSeps) continue;
    Bytes::Put8(p, kSepDeviceTypes + seps, SepType(controller.enclosures[sep.enclosure]));
    Bytes::Put16(p, kSepDeviceNumbers + 2 * seps, sep.number);
    ++seps;
  }
  // The environment step takes the count so far and returns the new one, so it has to follow the
  // loop and precede the write of the SEP count.
  seps = PutEnclosureEnvironment(enclosure, data, seps);
  PutExpanderNumbers(enclosure, ExpanderNumbersIn(controller, boxIndex), data);
  AppendModuleBlock(enclosure, data);
  // The module block may have made data grow and move, which would leave the earlier pointer
  // dangling.
  p = data.data();
  Bytes::Put8(p, kSepCount, static_cast<std::uint8_t>(seps));
  // Taken from the final size, so it covers the extended maps and the module block too.
  Bytes::Put32(p, kTotalStructureLength, static_cast<std::uint32_t>(data.size()));
  return data;
}

}  // namespace Sim
