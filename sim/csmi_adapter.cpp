/*
 * Answers ioctls by rewriting the caller's buffer in place. The constructor turns the description
 * into nodes, Ioctl picks a handler by request code, and each handler checks the length declared
 * in the buffer's header before it fills fields at fixed offsets. Results come on two levels: a
 * negated errno when the call itself is refused, otherwise 0 with a return code in the header.
 * Phys refer to devices by name, while pass-through and pause requests find them by SAS address.
 * Commands and pauses leave flags on a node, which StoreChanges later turns into edits of the
 * description and clears.
 */
#include "sim/csmi_adapter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/command_log.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

using Bytes::Get32;
using Bytes::Put16;
using Bytes::Put32;

// Control codes of the CSMI interface.
constexpr unsigned long kDriverInfo = 0xCC770001ul;
constexpr unsigned long kControllerConfig = 0xCC770002ul;
constexpr unsigned long kControllerStatus = 0xCC770003ul;
constexpr unsigned long kPhyInfo = 0xCC770014ul;
constexpr unsigned long kSmpPassThrough = 0xCC770017ul;
constexpr unsigned long kSspPassThrough = 0xCC770018ul;
constexpr unsigned long kDevicePause = 0xCC770031ul;
constexpr unsigned long kDeviceResume = 0xCC770032ul;

// The header every buffer starts with.
constexpr std::size_t kHeaderLength = 4;
constexpr std::size_t kHeaderReturnCode = 8;
constexpr std::uint32_t kReturnSuccess = 0;
constexpr std::uint32_t kReturnFailed = 1;
// Reported in the buffer's header while the ioctl itself still returns 0.
constexpr std::uint32_t kReturnNoDevice = 0x2002;

// Device pause/resume request: 92 bytes, the device's SAS address at 20.
constexpr std::uint32_t kDeviceRequestSize = 92;
constexpr std::size_t kDeviceSasAddress = 20;

// A device's paused background activity, in its "devices" entry.
constexpr char kActivityKey[] = "backgroundActivity";

// Phy report: number of phys at 20, 64-byte entities from 24.
constexpr std::size_t kPhyCount = 20;
constexpr std::size_t kPhyEntities = 24;
constexpr std::size_t kPhyEntitySize = 64;
// In an identify: device type 0, initiator protocols 2, target protocols
// 3, SAS address 12, phy identifier 20.
// In an entity: own identify 0, port identifier 28, attached identify 36.

// SMP pass-through (20-byte header form).
constexpr std::size_t kSmpDestination = 24;
constexpr std::size_t kSmpRequest = 36;          // request frame byte 0
constexpr std::size_t kSmpResponseBytes = 1060;  // u32
constexpr std::size_t kSmpResponse = 1064;       // response frame byte 0
// The response area of 1020 bytes at 1064 ends exactly here.
constexpr std::size_t kSmpBufferSize = 2084;

// SSP pass-through.
constexpr std::size_t kSspDestination = 24;
constexpr std::size_t kSspCdbLength = 40;
// The field holds 16 bytes and runs up to the flags at 60, hence the limit on the CDB length in
// SspPassThrough.
constexpr std::size_t kSspCdb = 44;
constexpr std::size_t kSspFlags = 60;
constexpr std::size_t kSspDataLength = 88;
constexpr std::size_t kSspStatus = 93;
constexpr std::size_t kSspDataPresent = 96;
constexpr std::size_t kSspScsiStatus = 97;
constexpr std::size_t kSspResponseLength = 98;
constexpr std::size_t kSspResponse = 100;
// The response area, 100 + 256, ends where the transferred count begins at 356.
constexpr std::size_t kSspResponseSize = 256;
constexpr std::size_t kSspTransferred = 356;
// Also the length of the fixed part: the data follows it directly, in either direction.
constexpr std::size_t kSspData = 360;

// Eight bytes as 16 upper-case hex digits without separators, high nibble first: a byte 0x5A adds
// "5A".
std::string AddressText(const std::uint8_t* address) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 8; ++i) {
    text += digits[address[i] >> 4];
    text += digits[address[i] & 15];
  }
  return text;
}

}  // namespace

// A constructor has no result, so error is the only sign of failure, and it must be empty on
// entry: the check after each drive is built would take an old message for a new fault. Reading
// stops at the first fault, which leaves the adapter partly filled.
CsmiAdapter::CsmiAdapter(const nlohmann::json& d, std::string& error) {
  const nlohmann::json* location = nullptr;
  const nlohmann::json* devices = nullptr;
  if (!Json::Read(d, "controllerNumber", m_controllerNumber, error) ||
      !Json::ReadText(d, "serialNumber", m_serialNumber, error) || !Json::Read(d, "slot", m_slot, error) ||
      !Json::ReadNumbers(d, "firmware", m_firmware, 4, error) || !Json::ReadNumbers(d, "bios", m_bios, 4, error) ||
      !Json::ReadNumbers(d, "driverRevision", m_driverRevision, 4, error) ||
      !Json::Read(d, "status", m_status, error) || !Json::ReadObject(d, "pciLocation", location, error) ||
      !ReadSasAddress(d, "sasAddress", m_sasAddress, error) || !Json::ReadTexts(d, "phys", m_phys, error, true) ||
      !Json::ReadList(d, "devices", devices, error))
    return;
  // The location as a whole may be absent, and the three numbers then keep their default of 0.
  if (location != nullptr && (!Json::Read(*location, "bus", m_bus, error) ||
                              !Json::Read(*location, "device", m_device, error) ||
                              !Json::Read(*location, "function", m_function, error)))
    return;
  if (devices == nullptr) return;
  for (const auto& n : *devices) {
    if (!n.is_object()) {
      error = "\"devices\" holds a non-object entry: " + Json::Describe(n);
      return;
    }
    auto node = std::make_unique<Node>();
    std::string type;
    if (!Json::ReadText(n, "name", node->name, error) || !ReadSasAddress(n, "sasAddress", node->sasAddress, error) ||
        !Json::ReadFlag(n, "virtual", node->virtualPhy, error) || !Json::ReadText(n, "type", type, error))
      return;
    if (type == "expander") {
      node->expander = true;
      if (!Json::ReadFlag(n, "fanout", node->fanout, error) || !Json::ReadTexts(n, "phys", node->phys, error, true))
        return;
    } else {
      node->drive = std::make_unique<SimulatedDrive>(n, error);
      if (!error.empty()) return;
      const nlohmann::json* activity = nullptr;
      if (!Json::ReadObject(n, kActivityKey, activity, error) ||
          (activity != nullptr && !Json::ReadFlag(*activity, "paused", node->paused, error)))
        return;
    }
    // Each entry either becomes a node or ends the constructor, so this equals the entry's
    // position in "devices". StoreChanges relies on it to find the entry again, so a change that
    // skips entries must take the index from the list instead.
    node->index = m_nodes.size();
    m_nodes.push_back(std::move(node));
  }
}

// Expanders are passed over, as they have neither a revision nor background activity to save. The
// result tells whether the description was really altered, not merely whether a flag was set.
bool CsmiAdapter::StoreChanges(nlohmann::json& description) {
  bool stored = false;
  for (const auto& node : m_nodes) {
    if ((!node->changed && !node->activityChanged) || node->drive == nullptr) continue;
    // Kept before the flags are cleared, because the revision is written only for a node whose
    // drive reported a model change, not for one that was just paused or resumed.
    const bool revision = node->changed;
    node->changed = node->activityChanged = false;
    nlohmann::json& devices = description["devices"];
    if (!devices.is_array() || node->index >= devices.size() || !devices[node->index].is_object()) continue;
    nlohmann::json& device = devices[node->index];
    // The key's presence stands for the paused state. A pause and a resume between two calls set
    // activityChanged, but paused is false again and the key is still absent, so nothing is
    // stored.
    if (node->paused != device.contains(kActivityKey)) {
      if (node->paused)
        device[kActivityKey] = {{"paused", true}};
      else
        device.erase(kActivityKey);
      stored = true;
    }
    if (!revision) continue;
    // Flashing the revision that is already recorded does not count as a change.
    if (device.contains("revision") && device["revision"] == node->drive->Revision()) continue;
    device["revision"] = node->drive->Revision();
    stored = true;
  }
  return stored;
}

// Resolves the name a phy carries. Null means that no node has that name; FillIdentify takes null
// as nothing attached.
const CsmiAdapter::Node* CsmiAdapter::Find(const std::string& name) const {
  for (const auto& node : m_nodes)
    if (node->name == name) return node.get();
  return nullptr;
}

// Compares all 8 raw bytes and returns the first match, whether expander or drive, so callers must
// check the kind themselves before they use node->drive, which is null for an expander.
CsmiAdapter::Node* CsmiAdapter::FindByAddress(const std::uint8_t* sasAddress) {
  for (const auto& node : m_nodes)
    if (std::memcmp(node->sasAddress.data(), sasAddress, 8) == 0) return node.get();
  return nullptr;
}

// The attached half of an identify: type in the high nibble and the
// target protocols the device speaks.
void CsmiAdapter::FillIdentify(std::uint8_t* identify, const Node* node) const {
  // The caller must have zeroed the identify, since just the type, the target protocols and the
  // address are written. With no node the type stays 0, which means no device attached.
  if (node == nullptr) return;
  // Type 0x10 is an end device, 0x20 and 0x30 are expanders. The protocol bits are SATA 0x01, SMP
  // 0x02 and SSP 0x08, so a SAS drive gives 0x10 and 0x08.
  std::uint8_t type = 0x10, protocols = 0;
  if (node->expander) {
    type = node->fanout ? 0x30 : 0x20;
    protocols = 0x02;
  } else {
    protocols = node->drive->GetType() == SimulatedDrive::Type::kSata ? 0x01 : 0x08;
  }
  identify[0] = type;
  identify[3] = protocols;
  std::memcpy(identify + 12, node->sasAddress.data(), 8);
}

int CsmiAdapter::Ioctl(unsigned long request, std::uint8_t* b) {
  // Tested before the dispatch, as the handlers read the header's length at once.
  if (b == nullptr) return -EFAULT;
  switch (request) {
    case kDriverInfo:
      return DriverInfo(b);
    case kControllerConfig:
      return ControllerConfig(b);
    case kControllerStatus:
      return ControllerStatus(b);
    case kPhyInfo:
      return PhyInfo(b);
    case kSmpPassThrough:
      return SmpPassThrough(b);
    case kSspPassThrough:
      return SspPassThrough(b);
    case kDeviceResume:
    case kDevicePause:
      return DeviceRequest(b, request);
    default:
      return -ENOTTY;
  }
}

// The two texts of 81 bytes start at 20 and 101, so the four 16-bit revision numbers start at 182
// and end at 190, inside the 194 bytes required.
int CsmiAdapter::DriverInfo(std::uint8_t* b) {
  if (Get32(b, kHeaderLength) < 194) return -EINVAL;
  Bytes::PutText(b, 20, 81, "mpt2sas", '\0');
  Bytes::PutText(b, 101, 81, "Corvex SAS host bus adapter driver", '\0');
  for (int i = 0; i < 4; ++i) Put16(b, 182 + 2 * i, m_driverRevision[i]);
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

int CsmiAdapter::ControllerConfig(std::uint8_t* b) {
  if (Get32(b, kHeaderLength) < 200) return -EINVAL;
  Put16(b, 36, m_slot);
  b[40] = m_bus;
  b[41] = m_device;
  b[42] = m_function;
  Bytes::PutText(b, 72, 81, m_serialNumber, '\0');
  for (int i = 0; i < 4; ++i) Put16(b, 154 + 2 * i, m_firmware[i]);
  for (int i = 0; i < 4; ++i) Put16(b, 162 + 2 * i, m_bios[i]);
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

int CsmiAdapter::ControllerStatus(std::uint8_t* b) {
  if (Get32(b, kHeaderLength) < 56) return -EINVAL;
  Put32(b, 20, m_status);
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

int CsmiAdapter::PhyInfo(std::uint8_t* b) {
  const std::size_t count = std::min<std::size_t>(m_phys.size(), 32);
  // Room for all 32 entities, 2072 bytes, is required even when the adapter has fewer phys.
  // Entities past the count are left as the caller sent them.
  if (Get32(b, kHeaderLength) < kPhyEntities + 32 * kPhyEntitySize) return -EINVAL;
  b[kPhyCount] = static_cast<std::uint8_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* entity = b + kPhyEntities + i * kPhyEntitySize;
    std::memset(entity, 0, kPhyEntitySize);
    entity[0] = 0x10;  // the adapter's own phy: an end device, SSP/STP/SMP initiator
    entity[2] = 0x0E;
    std::memcpy(entity + 12, m_sasAddress.data(), 8);
    entity[20] = static_cast<std::uint8_t>(i);
    // Phys leading to the same device form one wide port.
    std::size_t port = i;
    // The port takes the number of the first phy with the same name: phys leading to A, B, A get
    // ports 0, 1, 0. Unconnected phys have empty names and must not be grouped, so each keeps its
    // own number.
    for (std::size_t j = 0; j < i; ++j)
      if (!m_phys[i].empty() && m_phys[j] == m_phys[i]) {
        port = j;
        break;
      }
    entity[28] = static_cast<std::uint8_t>(port);
    entity[29] = m_phys[i].empty() ? 0x01 : 0x0A;  // phy disabled, or 6 Gbit/s
    // The attached identify starts at 36 and its 28 bytes end the entity at 64. For an unknown
    // name it keeps the zeros of the memset above.
    FillIdentify(entity + 36, Find(m_phys[i]));
    if (!m_phys[i].empty()) entity[36 + 20] = static_cast<std::uint8_t>(i);
  }
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

// Only expanders answer SMP. An address that matches nothing or a drive gets the no-device code
// and an empty response, whereas an SMP error such as an unknown function is a successful
// pass-through with the error in response byte 2.
int CsmiAdapter::SmpPassThrough(std::uint8_t* b) {
  if (Get32(b, kHeaderLength) < kSmpBufferSize) return -EINVAL;
  Node* expander = FindByAddress(b + kSmpDestination);
  std::uint8_t* response = b + kSmpResponse;
  if (expander == nullptr || !expander->expander) {
    Put32(b, kSmpResponseBytes, 0);
    Put32(b, kHeaderReturnCode, kReturnNoDevice);
    return 0;
  }
  const std::uint8_t function = b[kSmpRequest + 1];
  // Clears what the caller left there, so fields not set below read as 0.
  std::memset(response, 0, 1020);
  response[0] = 0x41;
  response[1] = function;
  std::uint32_t length = 8;
  if (function == 0x00) {  // REPORT GENERAL
    response[9] = static_cast<std::uint8_t>(expander->phys.size());
    length = 32;
  } else if (function == 0x10) {  // DISCOVER
    const std::uint8_t phy = b[kSmpRequest + 9];
    response[9] = phy;
    if (phy >= expander->phys.size()) {
      response[2] = 0x10;  // phy does not exist
    } else {
      std::memcpy(response + 16, expander->sasAddress.data(), 8);
      const std::string& name = expander->phys[phy];
      // This name stands for the adapter itself, which is not among the nodes, so it is tested
      // before the lookup. A name that is neither leaves the attached type at 0.
      if (name == "initiator") {
        response[12] = 0x10;
        response[14] = 0x0E;
        std::memcpy(response + 24, m_sasAddress.data(), 8);
      } else if (const Node* node = Find(name)) {
        // DISCOVER places these fields elsewhere than an identify does, so they are built aside
        // and moved: the type from 0 to 12, the protocols from 3 to 15.
        std::uint8_t identify[28] = {};
        FillIdentify(identify, node);
        response[12] = identify[0];
        response[15] = identify[3];
        std::memcpy(response + 24, node->sasAddress.data(), 8);
        if (node->virtualPhy) response[43] = 0x80;
      }
      length = 56;
    }
  } else {
    response[2] = 0x01;  // unknown function
  }
  // Counted in 4-byte words beyond the first 8 bytes: 32 gives 6, 56 gives 12, and a response
  // without a body gives 0.
  response[3] = static_cast<std::uint8_t>((length - 8) / 4);
  Put32(b, kSmpResponseBytes, length);
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

int CsmiAdapter::SspPassThrough(std::uint8_t* b) {
  const std::uint32_t total = Get32(b, kHeaderLength);
  const std::uint32_t dataLength = Get32(b, kSspDataLength);
  // The total is compared with 360 first so that the subtraction cannot wrap. With 512 bytes of
  // data, a total of 872 passes and 871 is refused.
  if (total < kSspData || total - kSspData < dataLength) return -EINVAL;
  Node* node = FindByAddress(b + kSspDestination);
  if (node == nullptr || node->expander) {
    Put32(b, kHeaderReturnCode, kReturnNoDevice);
    return 0;
  }
  const std::uint8_t cdbLength = b[kSspCdbLength];
  if (cdbLength == 0 || cdbLength > 16) {
    Put32(b, kHeaderReturnCode, kReturnFailed);
    return 0;
  }
  ScsiExchange exchange;
  exchange.cdb.assign(b + kSspCdb, b + kSspCdb + cdbLength);
  const std::uint32_t flags = Get32(b, kSspFlags);
  // Without data or a direction bit the exchange carries no buffer. When both bits are set, the
  // transfer to the device wins.
  if (dataLength > 0 && (flags & 3) != 0) {
    exchange.direction = (flags & 2) ? ScsiExchange::Direction::kToDevice : ScsiExchange::Direction::kFromDevice;
    exchange.data = b + kSspData;
    exchange.dataLength = dataLength;
  }
  node->drive->Execute(exchange);
  // Only ever set here, so that a later command without a change does not hide an earlier one
  // before StoreChanges runs.
  if (exchange.modelChanged) node->changed = true;
  // A write that ended well without a count from the drive is reported as taken in full.
  if (exchange.DataOut() && exchange.transferred == 0 && exchange.scsiStatus == kScsiStatusGood)
    exchange.transferred = dataLength;
  b[kSspStatus] = 0;
  b[kSspScsiStatus] = exchange.scsiStatus;
  const std::size_t senseLength = std::min(exchange.sense.size(), kSspResponseSize);
  // The value 2 announces sense data in the response area, 0 an empty one.
  b[kSspDataPresent] = senseLength > 0 ? 2 : 0;
  // The length is big-endian, unlike the 32-bit fields written with Put32: the full 256 bytes give
  // 1 and 0.
  b[kSspResponseLength] = static_cast<std::uint8_t>(senseLength >> 8);
  b[kSspResponseLength + 1] = static_cast<std::uint8_t>(senseLength);
  if (senseLength > 0) std::memcpy(b + kSspResponse, exchange.sense.data(), senseLength);
  Put32(b, kSspTransferred, static_cast<std::uint32_t>(exchange.transferred));
  // Success means that the command was delivered. A check condition shows only in the SCSI status
  // and the sense data.
  Put32(b, kHeaderReturnCode, kReturnSuccess);
  return 0;
}

int CsmiAdapter::DeviceRequest(std::uint8_t* b, unsigned long request) {
  if (Get32(b, kHeaderLength) < kDeviceRequestSize) return -EINVAL;
  Node* node = FindByAddress(b + kDeviceSasAddress);
  // Recorded before the outcome is known, so requests to addresses without a device are listed as
  // well.
  m_deviceRequests.emplace_back(AddressText(b + kDeviceSasAddress), request);
  AppendDeviceRequestToCommandLog(request, AddressText(b + kDeviceSasAddress));
  // A drive or enclosure processor keeps its background activity paused
  // from a pause it took until a resume it takes; an expander keeps none.
  if (node != nullptr && node->drive != nullptr) {
    const bool paused = request == kDevicePause;
    // Repeating the current state, such as a second pause, marks nothing for StoreChanges.
    if (node->paused != paused) node->activityChanged = true;
    node->paused = paused;
  }
  // An expander gets success too, though nothing is kept for it.
  Put32(b, kHeaderReturnCode, node != nullptr ? kReturnSuccess : kReturnNoDevice);
  return 0;
}

}  // namespace Sim
