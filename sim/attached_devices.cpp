/*
 * Gives a controller the expanders and external controllers that its description lists, as entries
 * of a LUN report, as identify data and, for external controllers, as a device identification
 * page. Nothing is cached: each entry point collects the devices afresh through AttachedOf and
 * builds its bytes from their JSON, so the answers follow the description. Malformed values are
 * noted with Json::FaultRecorder and building goes on. CheckAttachedDevices runs the same builders
 * just for those notes, so a value read by a new builder is checked early only if the builder is
 * called there too.
 */
#include "sim/attached_devices.h"

#include <algorithm>

#include "sim/enclosure_processors.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/lun_reports.h"
#include "sim/physical_drive_structures.h"
#include "sim/scsi_replies.h"

namespace Sim {

namespace {

// An entry is the LUN in bytes 0 to 7, the world wide identifier in 8 to 15 and the device type in
// 16; the rest stays zero.
constexpr std::size_t kLunEntry = 24;
constexpr std::size_t kEntryDeviceType = 16;
constexpr std::uint8_t kDeviceTypeExpander = 5;
constexpr std::uint8_t kDeviceTypeExternalController = 7;
constexpr std::uint8_t kNoBox = 0xFF;
constexpr std::size_t kExternalUnitByte = 3;
constexpr std::size_t kExternalMarkerByte = 6;
constexpr std::uint8_t kExternalMarker = 0xEA;  // keeps the LUN apart from the controller's own all-zero one

// Identify data offsets written here.
constexpr std::size_t kPhyCount = 194;
constexpr std::size_t kPhyType = 196;          // 256 x u8
constexpr std::size_t kPhyIndex = 708;         // 256 x u16
constexpr std::size_t kPhyRate = 1224;         // 256 x u8
constexpr std::size_t kPhyMaxRate = 2031;      // 256 x u8
// The per-phy tables have this many slots, so a phy number must stay below it; the index table
// uses two bytes a slot, which puts phy 5 at 708 + 10 = 718.
constexpr std::size_t kPhyEntries = 256;
constexpr std::size_t kPathsPresent = 1736;
constexpr std::size_t kActivePath = 1738;
// Eight names of two characters fill 1739 to 1754, right up to the box numbers at 1755.
constexpr std::size_t kPathPorts = 1739;       // 8 x 2 characters
constexpr std::size_t kPathBoxes = 1755;       // 8 x u8
constexpr std::size_t kPaths = 8;

constexpr std::uint8_t kScsiInquiry = 0x12;
constexpr std::uint8_t kPeripheralStorageArrayController = 0x0C;
constexpr std::uint8_t kVpdDeviceIdentification = 0x83;
constexpr std::uint8_t kCodeSetBinary = 1;
constexpr std::uint8_t kDesignatorVendorSpecific = 0;
constexpr std::uint8_t kDesignatorNaa = 3;

enum class Kind { kExpander, kExternalController };

// The description points into the controller's own JSON, so an Attached must not outlive the
// controller or a change to its lists.
struct Attached {
  Kind kind;
  const nlohmann::json* description;
  std::uint16_t number;
};

// Expanders come before external controllers, and searches that stop at the first match depend on
// that order. A list or entry of the wrong kind is noted and skipped while the others are still
// collected.
std::vector<Attached> AttachedOf(const Controller& controller) {
  std::vector<Attached> out;
  const std::pair<const char*, Kind> lists[] = {{"expanders", Kind::kExpander},
                                                {"externalControllers", Kind::kExternalController}};
  for (const auto& [key, kind] : lists) {
    const auto found = controller.extra.find(key);
    if (found == controller.extra.end()) continue;
    if (!found->is_array()) {
      Json::FaultRecorder::Note(std::string("\"") + key + "\" is not a list: " + Json::Describe(*found));
      continue;
    }
    for (const nlohmann::json& device : *found) {
      if (!device.is_object()) {
        Json::FaultRecorder::Note(std::string("\"") + key + "\" holds a non-object entry: " + Json::Describe(device));
        continue;
      }
      // A device without a number gets 0, so two such devices share it.
      out.push_back({kind, &device, Json::ValueOr<std::uint16_t>(device, "number", 0)});
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint16_t> ExpanderNumbersIn(const Controller& controller, std::size_t enclosure) {
  std::vector<std::uint16_t> numbers;
  for (const Attached& device : AttachedOf(controller)) {
    // The key must be present: otherwise the fallback 0xFF would place an expander without one in
    // enclosure 255.
    if (device.kind != Kind::kExpander || !device.description->contains("enclosure")) continue;
    if (Json::ValueOr<std::uint8_t>(*device.description, "enclosure", kNoBox) == enclosure)
      numbers.push_back(device.number);
  }
  return numbers;
}

namespace {

// Number 3 with unit 2 gives 03 00 00 02 00 00 EA 00. ExecuteAttachedDevice compares against these
// same bytes, so the LUN reported and the LUN answered cannot drift apart.
std::vector<std::uint8_t> ExternalControllerLun(const Attached& device) {
  std::vector<std::uint8_t> lun(8, 0);
  lun[0] = static_cast<std::uint8_t>(device.number);
  // The unit's six bits; the marker bits above them are the LUN's own.
  lun[kExternalUnitByte] = Json::ValueIn<std::uint8_t>(*device.description, "unit", 0, 0x3F);
  lun[kExternalMarkerByte] = kExternalMarker;
  return lun;
}

// Expanders share the LUN format of physical drives, so their numbers come from the same range as
// drive numbers.
std::vector<std::uint8_t> LunOf(const Attached& device) {
  return device.kind == Kind::kExpander ? PhysicalDriveLun(device.number) : ExternalControllerLun(device);
}

// "0123456789ABCDEF" into 8 bytes; false (and nothing written) when it is
// not 16 hexadecimal digits.
bool HexBytes(const std::string& text, std::uint8_t* out) {
  if (text.size() != 16) return false;
  // Digits are gathered here first, so that a bad pair late in the text leaves the caller's bytes
  // as they were. Wwid relies on this to keep its derived address.
  std::uint8_t bytes[8];
  for (std::size_t i = 0; i < 8; ++i) {
    std::uint64_t value = 0;
    const std::string pair = text.substr(2 * i, 2);
    // Both characters are tested before "0x" is put in front, so the number parser sees nothing
    // but two hex digits; "5A" becomes 0x5A.
    if (!std::all_of(pair.begin(), pair.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }) ||
        !Json::ToUnsigned(nlohmann::json("0x" + pair), value))
      return false;
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  std::copy(std::begin(bytes), std::end(bytes), out);
  return true;
}

// The address is derived from the device number unless "wwid" in the "identify" section replaces
// it. A malformed "wwid" is noted and the derived address stays.
std::array<std::uint8_t, 8> Wwid(const Controller& controller, const Attached& device) {
  std::array<std::uint8_t, 8> wwid = PhysicalDriveSasAddress(controller, device.number);
  // Sets an external controller apart from a drive or expander of the same number: a last byte of
  // 05 becomes EF.
  if (device.kind == Kind::kExternalController) wwid[0] = 0x50, wwid[7] ^= 0xEA;
  const std::string text = Json::TextOr(Json::ObjectOr(*device.description, "identify"), "wwid", "");
  if (!text.empty() && !HexBytes(text, wwid.data())) Json::FaultRecorder::Note("\"wwid\" is not 16 hex digits: " + text);
  return wwid;
}

// The device's own identifier comes first and the enclosure's second. Both have the same
// designator type, so their order is what tells them apart.
std::vector<std::uint8_t> DeviceIdentificationPage(const Controller& controller, const Attached& device) {
  const nlohmann::json& d = *device.description;
  std::vector<std::uint8_t> page = {kPeripheralStorageArrayController, kVpdDeviceIdentification, 0, 0};
  // Appends a 4-byte designator header and the payload. The length has one byte, so a payload may
  // not exceed 255.
  auto add = [&page](std::uint8_t type, const std::uint8_t* bytes, std::size_t length) {
    page.push_back(kCodeSetBinary);
    page.push_back(type);
    page.push_back(0);
    page.push_back(static_cast<std::uint8_t>(length));
    page.insert(page.end(), bytes, bytes + length);
  };
  const std::array<std::uint8_t, 8> wwid = Wwid(controller, device);
  add(kDesignatorNaa, wwid.data(), wwid.size());
  const std::string enclosure = Json::TextOr(d, "enclosureAddress", "");
  std::uint8_t address[8] = {};
  if (!enclosure.empty()) {
    if (HexBytes(enclosure, address))
      add(kDesignatorNaa, address, sizeof address);
    else
      Json::FaultRecorder::Note("\"enclosureAddress\" is not 16 hex digits: " + enclosure);
  }
  std::uint8_t tbm[4] = {};
  std::string error;
  if (d.contains("tbmAddress")) {
    if (Json::ReadNumbers(d, "tbmAddress", tbm, 4, error)) {
      // Eight characters of padded text, eight zero bytes, then the four address numbers in bytes
      // 16 to 19.
      std::uint8_t vendor[20] = {'C', 'O', 'R', 'V', 'E', 'X', ' ', ' '};
      std::copy(std::begin(tbm), std::end(tbm), vendor + 16);
      add(kDesignatorVendorSpecific, vendor, sizeof vendor);
    } else {
      Json::FaultRecorder::Note(error);
    }
  }
  // Counts what follows the 4-byte header, so it is set last. The first designator alone gives 4 +
  // 8 = 12; with the enclosure's it is 24, and with the 4 + 20 bytes of the vendor one 48.
  page[3] = static_cast<std::uint8_t>(page.size() - 4);
  return page;
}

std::vector<std::uint8_t> IdentifyData(const Controller& controller, const Attached& device) {
  using namespace PhysicalDriveStatus;
  const nlohmann::json& d = *device.description;
  std::vector<std::uint8_t> data(kSize, 0);
  std::uint8_t* p = data.data();
  Bytes::PutText(p, kDriveModel, 8, Json::TextOr(d, "vendor", "CORVEX"), ' ');
  const std::string product = Json::TextOr(d, "product", device.kind == Kind::kExpander ? "SAS EXPANDER" : "EXTERNAL ARRAY");
  // An expander's product text goes into the serial number field, while an external controller's
  // follows the 8-character vendor in the model field.
  if (device.kind == Kind::kExpander)
    Bytes::PutText(p, kDriveSerialNumber, 16, product, ' ');
  else
    Bytes::PutText(p, kDriveModel + 8, 16, product, ' ');
  Bytes::PutText(p, kDriveFirmwareRevision, kDriveFirmwareRevisionWidth, Json::TextOr(d, "revision", ""), '\0');
  const std::string port = Json::TextOr(d, "port", "");
  Bytes::PutText(p, kPhysicalPort, kPhysicalPortWidth, port, '\0');
  Bytes::PutText(p, kLongConnectorName, kLongConnectorNameWidth, port, '\0');
  Bytes::Put8(p, kPhysicalBox, Json::ValueOr<std::uint8_t>(d, "box", kNoBox));
  Bytes::Put8(p, kPhysicalBay, kNoBox);
  Bytes::Put8(p, kBoxIndex, d.contains("enclosure") ? Json::ValueOr<std::uint8_t>(d, "enclosure", kNoBox) : kNoBox);
  Bytes::Put8(p, kDeviceType, device.kind == Kind::kExpander ? DeviceType::kExpander : DeviceType::kController);
  const std::array<std::uint8_t, 8> wwid = Wwid(controller, device);
  std::copy(wwid.begin(), wwid.end(), data.begin() + kWorldWideId);
  // Comes last because the "identify" section overrides what was set above: its "boxIndex", for
  // example, replaces the value taken from "enclosure".
  PutIdentifyExtras(Json::ObjectOr(d, "identify"), data);
  return data;
}

}  // namespace

// Fills the phy tables from the "phys" list, where the position in the list is the phy number.
// Data shorter than the full structure is left alone, since the offsets would reach past its end.
void PutPhyTables(const nlohmann::json& section, std::vector<std::uint8_t>& data) {
  if (data.size() < PhysicalDriveStatus::kSize) return;
  std::uint8_t* p = data.data();
  const auto phys = section.find("phys");
  std::uint16_t count = 0;
  if (phys != section.end()) {
    if (!phys->is_array()) {
      Json::FaultRecorder::Note("\"phys\" is not a list: " + Json::Describe(*phys));
    } else {
      for (std::size_t n = 0; n < phys->size() && n < kPhyEntries; ++n) {
        const nlohmann::json& phy = (*phys)[n];
        if (phy.is_null()) {
          // A null entry marks the type alone; the other tables keep what they held for that phy.
          Bytes::Put8(p, kPhyType + n, 0xFF);
        } else if (phy.is_object()) {
          Bytes::Put8(p, kPhyType + n, Json::ValueOr<std::uint8_t>(phy, "type", 0));
          Bytes::Put16(p, kPhyIndex + 2 * n, Json::ValueOr<std::uint16_t>(phy, "index", 0));
          Bytes::Put8(p, kPhyRate + n, Json::ValueOr<std::uint8_t>(phy, "rate", 0));
          Bytes::Put8(p, kPhyMaxRate + n, Json::ValueOr<std::uint8_t>(phy, "maxRate", 0));
        } else {
          Json::FaultRecorder::Note("\"phys\" holds an entry that is neither an object nor null: " + Json::Describe(phy));
        }
      }
      // Null and malformed entries are counted too, so a list of three with one null gives 3.
      // Entries past 256 are neither stored nor counted.
      count = static_cast<std::uint16_t>(std::min<std::size_t>(phys->size(), kPhyEntries));
    }
  }
  // An explicit "phyCount" wins over the length of the list, so a description can state a count
  // without listing phys.
  Bytes::Put16(p, kPhyCount, Json::ValueOr<std::uint16_t>(section, "phyCount", count));
}

void PutIdentifyExtras(const nlohmann::json& identify, std::vector<std::uint8_t>& data) {
  // An absent or empty section changes nothing, not even the size of data.
  if (identify.empty()) return;
  // May reallocate, so the pointer to the bytes is taken afterwards.
  if (data.size() < PhysicalDriveStatus::kSize) data.resize(PhysicalDriveStatus::kSize, 0);
  std::uint8_t* p = data.data();
  std::string error;
  PutPhyTables(identify, data);
  // These two are written with 0 when the key is missing, whereas "boxIndex", "longConnectorName"
  // and "wwid" below are touched only if present, so that values set earlier survive.
  Bytes::Put8(p, kPathsPresent, Json::ValueOr<std::uint8_t>(identify, "pathsPresent", 0));
  Bytes::Put8(p, kActivePath, Json::ValueOr<std::uint8_t>(identify, "activePath", 0));
  if (identify.contains("boxIndex"))
    Bytes::Put8(p, PhysicalDriveStatus::kBoxIndex, Json::ValueOr<std::uint8_t>(identify, "boxIndex", 0xFF));
  std::vector<std::string> ports;
  if (Json::ReadTexts(identify, "pathPorts", ports, error)) {
    for (std::size_t n = 0; n < ports.size() && n < kPaths; ++n) Bytes::PutText(p, kPathPorts + 2 * n, 2, ports[n], '\0');
  }
  std::uint8_t boxes[kPaths] = {};
  if (Json::ReadNumbers(identify, "pathBoxes", boxes, kPaths, error)) {
    for (std::size_t n = 0; n < kPaths; ++n) Bytes::Put8(p, kPathBoxes + n, boxes[n]);
  }
  if (identify.contains("longConnectorName"))
    Bytes::PutText(p, PhysicalDriveStatus::kLongConnectorName, PhysicalDriveStatus::kLongConnectorNameWidth,
                   Json::TextOr(identify, "longConnectorName", ""), '\0');
  if (identify.contains("wwid")) {
    const std::string text = Json::TextOr(identify, "wwid", "");
    if (!HexBytes(text, p + PhysicalDriveStatus::kWorldWideId)) Json::FaultRecorder::Note("\"wwid\" is not 16 hex digits: " + text);
  }
  if (!error.empty()) Json::FaultRecorder::Note(error);
}

// Adds 24 bytes per device and leaves the bytes already in reply alone; a list length in its
// header is not updated here.
void AppendAttachedDeviceLuns(const Controller& controller, std::vector<std::uint8_t>& reply) {
  for (const Attached& device : AttachedOf(controller)) {
    std::vector<std::uint8_t> entry = LunOf(device);
    // The LUN has 8 bytes, and growing the entry first gives the identifier and the type their
    // places.
    entry.resize(kLunEntry, 0);
    const std::array<std::uint8_t, 8> wwid = Wwid(controller, device);
    std::copy(wwid.begin(), wwid.end(), entry.begin() + 8);
    entry[kEntryDeviceType] = device.kind == Kind::kExpander ? kDeviceTypeExpander : kDeviceTypeExternalController;
    reply.insert(reply.end(), entry.begin(), entry.end());
  }
}

// Gives no data both for an unknown number and for a device marked "dead". The first device with
// the number settles it, and a dead one ends the search.
std::optional<std::vector<std::uint8_t>> BuildAttachedDeviceStatus(const Controller& controller, std::uint16_t number) {
  for (const Attached& device : AttachedOf(controller)) {
    if (device.number != number) continue;
    if (Json::FlagOr(*device.description, "dead", false)) return std::nullopt;
    return IdentifyData(controller, device);
  }
  return std::nullopt;
}

// True means that the exchange has been answered, be it with an error; false means that the LUN
// belongs to no external controller and the exchange is untouched. Expanders are passed over, so
// their LUNs give false.
bool ExecuteAttachedDevice(const Controller& controller, ScsiExchange& exchange) {
  for (const Attached& device : AttachedOf(controller)) {
    if (device.kind != Kind::kExternalController) continue;
    const std::vector<std::uint8_t> lun = ExternalControllerLun(device);
    // The length of exchange.lun governs the comparison, so it must not be longer than the 8 bytes
    // built here.
    if (!std::equal(exchange.lun.begin(), exchange.lun.end(), lun.begin())) continue;
    if (exchange.message) {
      exchange.commandStatus = kCommandStatusInvalidCommand;
      return true;
    }
    const std::vector<std::uint8_t>& cdb = exchange.cdb;
    // INQUIRY with the vital product data bit set and page 0x83 is the one command answered; a
    // plain INQUIRY is refused like the rest. The length test also covers the allocation length
    // read from bytes 3 and 4.
    const bool identification = cdb.size() >= 6 && cdb[0] == kScsiInquiry && (cdb[1] & 0x01) != 0 &&
                                cdb[2] == kVpdDeviceIdentification;
    if (!identification || Json::FlagOr(*device.description, "dead", false)) {
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
      return true;
    }
    exchange.Reply(DeviceIdentificationPage(controller, device), Bytes::GetBig16(cdb.data(), 3));
    return true;
  }
  return false;
}

// The results of the builders are thrown away; what counts is that they read the values and note
// the faults, so that these show up before a command asks for the device.
void CheckAttachedDevices(const Controller& controller) {
  for (const Attached& device : AttachedOf(controller)) {
    // An expander's number is a device number of the LUN report's range,
    // which ends where the enclosure processors' does: one past it loaded
    // and then was never found by the tool ("number": 16128).
    std::uint64_t number = 0;
    std::string fault;
    if (device.kind == Kind::kExpander && !Json::ReadUnsigned(*device.description, "number", kLastSepNumber, number, fault))
      Json::FaultRecorder::Note(fault);
    IdentifyData(controller, device);
    if (device.kind == Kind::kExternalController) {
      DeviceIdentificationPage(controller, device);
      ExternalControllerLun(device);
    }
  }
  for (const Enclosure& enclosure : controller.enclosures) {
    // A "sep" of the wrong kind is reported by the enclosure processors' own check.
    const auto found = enclosure.extra.find("sep");
    if (found == enclosure.extra.end() || !found->is_object()) continue;
    const nlohmann::json& sep = *found;
    // A scratch structure for an enclosure's "sep", whose "identify" section takes the same keys
    // as an attached device's.
    std::vector<std::uint8_t> data(PhysicalDriveStatus::kSize, 0);
    PutIdentifyExtras(Json::ObjectOr(sep, "identify"), data);
    Json::FlagOr(sep, "dead", false);
  }
}

}  // namespace Sim
