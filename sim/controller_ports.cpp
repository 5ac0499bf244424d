/*
 * Turns the JSON port list into the tables of two controller replies, and takes connector modes
 * back from a parameter block. The reply builders and the lookup by connection number all walk the
 * internal ports first and then the external ones, counting as they go, so a port without a
 * "connectionNumber" gets the same default everywhere. ApplyConnectorModes stores an accepted mode
 * as "pendingMode", which PutConnectorModes then reports in place of "mode".
 */
#include "sim/controller_ports.h"

#include <string>
#include <utility>
#include <vector>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kPortsPerKind = 8;
constexpr std::size_t kInternalPortInfo = 496;  // 8 x 12: phy map (8), short name (2), 2 reserved
constexpr std::size_t kExternalPortInfo = 592;
constexpr std::size_t kPortInfoSize = 12;
constexpr std::size_t kShortName = 8;
constexpr std::size_t kAdditionalInternal = 708;  // 8 x 32: SAS address (8), connection number, mode, support
constexpr std::size_t kAdditionalExternal = 964;
constexpr std::size_t kAdditionalSize = 32;
constexpr std::size_t kConnectionNumber = 8;
constexpr std::size_t kConnectionMode = 9;
constexpr std::size_t kModeSupport = 10;
constexpr std::size_t kCableInfo = 1260;  // 8 x 40
constexpr std::size_t kCableSize = 40;
constexpr std::size_t kCableState = 0;
constexpr std::size_t kCablePartNumber = 4;     // 16 characters
constexpr std::size_t kCableRevision = 20;      // 2 characters
constexpr std::size_t kCableSerialNumber = 22;  // 16 characters
constexpr std::size_t kCableLength = 38;
constexpr std::size_t kCableEntries = 8;
constexpr std::size_t kLongNameInternal = 1584;  // 8 x 8 characters
constexpr std::size_t kLongNameExternal = 1648;
constexpr std::size_t kLongNameSize = 8;
constexpr std::size_t kConnectorModes = 207;  // of the controller parameters, 16 bytes
constexpr std::size_t kConnectorModeCount = 16;

// Yields a shared empty array when there is no usable list, so callers can loop without a null
// check. It is static because a reference to it is returned.
const nlohmann::json& Ports(const Controller& controller) {
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json& information = Json::ObjectOr(controller.extra, "information");
  const auto found = information.find("ports");
  if (found == information.end()) return kNone;
  if (!found->is_array()) {
    Json::FaultRecorder::Note("\"ports\" is not a list: " + Json::Describe(*found));
    return kNone;
  }
  return *found;
}

bool IsExternal(const nlohmann::json& port) { return Json::FlagOr(port, "external", false); }

// The listed ports of one kind, in order, at most 8.
std::vector<const nlohmann::json*> PortsOfKind(const Controller& controller, bool external) {
  std::vector<const nlohmann::json*> out;
  for (const nlohmann::json& port : Ports(controller)) {
    if (!port.is_object()) {
      Json::FaultRecorder::Note("\"ports\" holds a non-object entry: " + Json::Describe(port));
      continue;
    }
    // A ninth port of a kind is passed over, which keeps every table index below 8. The pointers
    // refer into the controller's own JSON and last only while that list is not altered.
    if (IsExternal(port) == external && out.size() < kPortsPerKind) out.push_back(&port);
  }
  return out;
}

// Each pair of digits becomes one byte, in text order, so "5001" stores 0x50 and then 0x01. Short
// text leaves the later bytes untouched, and a pair that does not parse ends the copy with the
// earlier bytes already written.
void PutSasAddress(std::uint8_t* p, std::size_t offset, const std::string& hex) {
  for (std::size_t i = 0; i < 8 && 2 * i + 1 < hex.size(); ++i) {
    std::uint64_t value = 0;
    if (!Json::ToUnsigned(nlohmann::json("0x" + hex.substr(2 * i, 2)), value)) {
      Json::FaultRecorder::Note("\"sasAddress\" is not hexadecimal: " + hex);
      return;
    }
    Bytes::Put8(p, offset + i, static_cast<std::uint8_t>(value));
  }
}

}  // namespace

// Looks at the raw list, so an entry that is not an object counts here although PortsOfKind skips
// it.
bool HasListedPorts(const Controller& controller) { return !Ports(controller).empty(); }

std::uint8_t ListedPortCount(const Controller& controller, bool external) {
  return static_cast<std::uint8_t>(PortsOfKind(controller, external).size());
}

void PutSubsystemPorts(const Controller& controller, std::vector<std::uint8_t>& data) {
  // The last table, the external long names, ends at 1648 + 8 * 8 = 1712, so 2048 bytes hold every
  // write below.
  if (data.size() < 2048) data.resize(2048, 0);
  std::uint8_t* p = data.data();
  std::size_t id = 0;
  bool cabled[kCableEntries] = {};
  for (const bool external : {false, true}) {
    const std::vector<const nlohmann::json*> ports = PortsOfKind(controller, external);
    // k restarts for each kind and picks the table row, while id runs on across both kinds and
    // supplies the default connection number. With two internal ports, the first external one has
    // k 0 and id 2.
    for (std::size_t k = 0; k < ports.size(); ++k, ++id) {
      const nlohmann::json& port = *ports[k];
      // External port 1 starts at 592 + 1 * 12 = 604, which puts its short name at 612.
      const std::size_t info = (external ? kExternalPortInfo : kInternalPortInfo) + k * kPortInfoSize;
      Bytes::PutText(p, info + kShortName, 2, Json::TextOr(port, "name", ""), '\0');
      const std::size_t more = (external ? kAdditionalExternal : kAdditionalInternal) + k * kAdditionalSize;
      PutSasAddress(p, more, Json::TextOr(port, "sasAddress", ""));
      Bytes::Put8(p, more + kConnectionNumber, Json::ValueOr<std::uint8_t>(port, "connectionNumber", static_cast<std::uint8_t>(id)));
      Bytes::Put8(p, more + kConnectionMode, Json::ValueOr<std::uint8_t>(port, "mode", 0));
      Bytes::Put8(p, more + kModeSupport, Json::ValueOr<std::uint8_t>(port, "modeSupport", 0));
      const std::size_t longName = (external ? kLongNameExternal : kLongNameInternal) + k * kLongNameSize;
      Bytes::PutText(p, longName, kLongNameSize, Json::TextOr(port, "longName", ""), '\0');
      const nlohmann::json& cable = Json::ObjectOr(port, "cable");
      if (cable.empty() || k >= kCableEntries) continue;
      // Internal port k and external port k share cable entry k.
      if (cabled[k]) {
        Json::FaultRecorder::Note("two ports of index " + std::to_string(k) + " carry a \"cable\": they share one entry");
        continue;
      }
      // Marked only once a cable is really written, so the internal port's cable wins and a later
      // external one of the same index is noted and skipped.
      cabled[k] = true;
      const std::size_t entry = kCableInfo + k * kCableSize;
      Bytes::Put32(p, entry + kCableState, Json::ValueOr<std::uint32_t>(cable, "state", 0));
      Bytes::PutText(p, entry + kCablePartNumber, 16, Json::TextOr(cable, "partNumber", ""), '\0');
      Bytes::PutText(p, entry + kCableRevision, 2, Json::TextOr(cable, "revision", ""), '\0');
      Bytes::PutText(p, entry + kCableSerialNumber, 16, Json::TextOr(cable, "serialNumber", ""), '\0');
      Bytes::Put16(p, entry + kCableLength, Json::ValueOr<std::uint16_t>(cable, "length", 0));
    }
  }
}

void PutConnectorModes(const Controller& controller, std::vector<std::uint8_t>& data) {
  if (data.size() < 512) data.resize(512, 0);
  std::size_t id = 0;
  for (const bool external : {false, true}) {
    for (const nlohmann::json* port : PortsOfKind(controller, external)) {
      const std::uint8_t connection = Json::ValueOr<std::uint8_t>(*port, "connectionNumber", static_cast<std::uint8_t>(id));
      const std::uint8_t mode = Json::ValueOr<std::uint8_t>(*port, "mode", 0);
      // There are 16 mode bytes, so a port with connection number 16 or above gets none.
      if (connection < kConnectorModeCount)
        Bytes::Put8(data.data(), kConnectorModes + connection, Json::ValueOr<std::uint8_t>(*port, "pendingMode", mode));
      // Advances even for a port that wrote no byte or names its own number, because
      // PortOfConnection counts the same way.
      ++id;
    }
  }
}

namespace {

// The listed port whose connection number is connection, or null.
nlohmann::json* PortOfConnection(Controller& controller, std::size_t connection) {
  nlohmann::json& information = controller.extra["information"];
  if (!information.is_object()) return nullptr;
  const auto found = information.find("ports");
  if (found == information.end() || !found->is_array()) return nullptr;
  std::size_t id = 0;
  for (const bool external : {false, true}) {
    std::size_t ofKind = 0;
    for (nlohmann::json& port : *found) {
      // These skips must match PortsOfKind, the limit of 8 included. Otherwise the default numbers
      // would drift and a mode could be stored on a different port from the one reported.
      if (!port.is_object() || IsExternal(port) != external || ofKind == kPortsPerKind) continue;
      ++ofKind;
      const std::uint8_t number = Json::ValueOr<std::uint8_t>(port, "connectionNumber", static_cast<std::uint8_t>(id));
      ++id;
      if (number == connection) return &port;
    }
  }
  return nullptr;
}

// A drive on the port (by the port part of its location) is a data drive
// or a spare of an array.
bool PortCarriesConfiguredDrives(const Controller& controller, const std::string& portName) {
  for (const Array& array : controller.arrays) {
    for (const std::vector<std::string>* drives : {&array.dataDrives, &array.spares}) {
      for (const std::string& text : *drives) {
        DriveLocation location;
        // Text that does not parse as a location is passed over and does not block a mode change.
        if (DriveLocation::Parse(text, location) && location.port == portName) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool ApplyConnectorModes(Controller& controller, const std::uint8_t* sensed, const std::uint8_t* sent) {
  constexpr std::uint8_t kModeHba = 1;
  constexpr std::uint8_t kModeMixed = 2;
  // Changes are gathered first and stored only after all 16 entries pass, so a bad last entry
  // leaves the earlier ports alone. The pointers stay good because storing a key in a port does
  // not move the list's elements.
  std::vector<std::pair<nlohmann::json*, std::uint8_t>> changes;
  for (std::size_t n = 0; n < kConnectorModeCount; ++n) {
    const std::uint8_t mode = sent[kConnectorModes + n];
    if (mode == sensed[kConnectorModes + n]) continue;
    nlohmann::json* port = PortOfConnection(controller, n);
    // The range test also comes before the shift below, which therefore moves by at most 2.
    if (port == nullptr || mode > kModeMixed) return false;
    const std::uint8_t support = Json::ValueOr<std::uint8_t>(*port, "modeSupport", 0);
    // Bit n of the support mask allows mode n: a mask of 5 (binary 101) allows modes 0 and 2 but
    // refuses 1.
    if (support != 0 && (support & (1u << mode)) == 0) return false;
    if (mode == kModeHba && PortCarriesConfiguredDrives(controller, Json::TextOr(*port, "name", ""))) return false;
    changes.emplace_back(port, mode);
  }
  for (const auto& [port, mode] : changes) (*port)["pendingMode"] = mode;
  return true;
}

}  // namespace Sim
