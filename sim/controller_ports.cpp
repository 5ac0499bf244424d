#include "sim/controller_ports.h"

#include <string>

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
    if (IsExternal(port) == external && out.size() < kPortsPerKind) out.push_back(&port);
  }
  return out;
}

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

bool HasListedPorts(const Controller& controller) { return !Ports(controller).empty(); }

std::uint8_t ListedPortCount(const Controller& controller, bool external) {
  return static_cast<std::uint8_t>(PortsOfKind(controller, external).size());
}

void PutSubsystemPorts(const Controller& controller, std::vector<std::uint8_t>& data) {
  if (data.size() < 2048) data.resize(2048, 0);
  std::uint8_t* p = data.data();
  std::size_t id = 0;
  for (const bool external : {false, true}) {
    const std::vector<const nlohmann::json*> ports = PortsOfKind(controller, external);
    for (std::size_t k = 0; k < ports.size(); ++k, ++id) {
      const nlohmann::json& port = *ports[k];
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
      if (cable.empty() || id >= kCableEntries) continue;
      const std::size_t entry = kCableInfo + id * kCableSize;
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
      if (connection < kConnectorModeCount)
        Bytes::Put8(data.data(), kConnectorModes + connection, Json::ValueOr<std::uint8_t>(*port, "pendingMode", mode));
      ++id;
    }
  }
}

}  // namespace Sim
