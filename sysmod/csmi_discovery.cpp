#include "sysmod/csmi_discovery.h"

#include <cstring>
#include <memory>

#include "common/bytes.h"
#include "common/debug_log.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/requests.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kSmpRequestFrame = 0x40;
constexpr std::uint8_t kSmpReportGeneral = 0x00;
constexpr std::uint8_t kSmpDiscover = 0x10;
constexpr std::uint32_t kReportGeneralRequestLength = 4;
constexpr std::uint32_t kDiscoverRequestLength = 12;
constexpr std::uint8_t kInquiryLength = 0x74;
constexpr std::uint32_t kInquirySenseSize = 40;
constexpr std::uint8_t kKindTape = 0x11;

// Response frame byte n is response.additional[n - 4].
std::uint8_t ResponseByte(const CSMISmpResponse& response, std::size_t n) { return response.additional[n - 4]; }
const std::uint8_t* ResponseBytes(const CSMISmpResponse& response, std::size_t n) {
  return response.additional + (n - 4);
}

// One SMP function to the target; requestPhy is request byte 9 (the phy a
// DISCOVER asks about).
bool SmpPassThrough(CSMIContext& context, DeviceNode& node, const SMPTarget& target, CSMISmpPassThroughBuffer& buffer,
                    std::uint8_t function, std::uint32_t requestLength, std::uint8_t requestPhy) {
  std::memset(&buffer, 0, sizeof buffer);
  buffer.header.direction = kCsmiDirectionRead;
  CSMISmpParameters& p = buffer.parameters;
  p.phyIdentifier = target.phy;
  p.portIdentifier = target.port;
  p.connectionRate = 0;
  std::memcpy(p.destinationSasAddress, target.sasAddress, 8);
  p.requestLength = requestLength;
  p.request.frameType = kSmpRequestFrame;
  p.request.function = function;
  p.request.additional[9 - 4] = requestPhy;
  std::uint32_t returnCode = 0;
  return CSMIIoctl(context, node, kCsmiSmpPassThrough, &buffer, sizeof buffer, returnCode);
}

// The record of a device reached through entity.
CSMIPhysicalDeviceInfo MakeRecord(std::uint8_t kind, const CSMIPhyEntity& entity, bool hasParent,
                                  const CSMITarget& parent, std::uint8_t phy) {
  CSMIPhysicalDeviceInfo record{};
  record.kind = kind;
  record.phy = entity.identify.phyIdentifier;
  std::memcpy(record.sasAddress, entity.attached.sasAddress, 8);
  if (hasParent) {
    record.parentPhy = parent.phy;
    std::memcpy(record.parentSasAddress, parent.sasAddress, 8);
  }
  record.attachedPhy = phy;
  return record;
}

// Stores the record unless its SAS address is known: the first path to a
// device is the one kept. True when stored.
bool StoreOnce(CSMIDeviceRecords& records, const CSMIPhysicalDeviceInfo& record) {
  const std::uint64_t key = GetCSMIDeviceKey(record);
  if (records.find(key) != records.end()) return false;
  records[key] = record;
  return true;
}

std::string CsmiAddressText(std::uint8_t phy, const std::uint8_t* sasAddress) {
  return std::string(kPrefixCsmi) + std::to_string(phy) + ":" + Common::JoinBytes(sasAddress, 8, "");
}

std::string ProductId(const std::uint8_t* inquiry) {
  return std::string(reinterpret_cast<const char*>(inquiry + 16), 16);
}

}  // namespace

std::uint64_t GetCSMIDeviceKey(const CSMIPhysicalDeviceInfo& record) {
  std::uint64_t key = 0;
  for (int i = 7; i >= 0; --i) key = (key << 8) | record.sasAddress[i];
  return key;
}

bool CSMIReportGeneral(CSMIContext& context, DeviceNode& node, SMPTarget& target) {
  auto buffer = std::make_unique<CSMISmpPassThroughBuffer>();
  if (!SmpPassThrough(context, node, target, *buffer, kSmpReportGeneral, kReportGeneralRequestLength, 0)) return false;
  if (buffer->parameters.responseBytes == 0) return false;
  target.numberOfPhys = ResponseByte(buffer->parameters.response, 9);
  return true;
}

bool CSMIDiscoverPhy(CSMIContext& context, DeviceNode& node, const SMPTarget& target, CSMIDeviceRecords& records,
                     std::uint8_t phy) {
  auto buffer = std::make_unique<CSMISmpPassThroughBuffer>();
  if (!SmpPassThrough(context, node, target, *buffer, kSmpDiscover, kDiscoverRequestLength, phy)) return false;

  const CSMISmpResponse& r = buffer->parameters.response;
  if (std::memcmp(ResponseBytes(r, 24), target.sasAddress, 8) == 0) return false;
  const std::uint8_t type = (ResponseByte(r, 12) >> 4) & 0x07;
  if (type == 0) return false;

  CSMIPhyEntity entity{};
  entity.identify.phyIdentifier = target.phy;
  std::memcpy(entity.identify.sasAddress, ResponseBytes(r, 16), 8);
  entity.portIdentifier = target.port;
  entity.attached.deviceType = static_cast<std::uint8_t>(type << 4);
  std::memcpy(entity.attached.sasAddress, ResponseBytes(r, 24), 8);
  const std::uint8_t protocols = ResponseByte(r, 15);
  entity.attached.targetProtocols = protocols & (kCsmiProtocolSata | kCsmiProtocolSmp | kCsmiProtocolStp |
                                                 kCsmiProtocolSsp);
  CSMITarget parent;
  parent.phy = target.phy;
  std::memcpy(parent.sasAddress, target.sasAddress, 8);

  if (type == 1) {
    const bool virtualPhy = (ResponseByte(r, 43) & 0x80) != 0;
    if (virtualPhy || (entity.attached.targetProtocols & (kCsmiProtocolSata | kCsmiProtocolSsp)) != 0) {
      AddCSMIEndDevice(context, node, entity, true, parent, records, phy);
      return true;
    }
    return false;  // an initiator on the phy is not a device
  }
  AddCSMIExpander(context, node, entity, true, parent, records, phy);
  return true;
}

void AddCSMIEndDevice(CSMIContext& context, DeviceNode& node, const CSMIPhyEntity& entity, bool hasParent,
                      const CSMITarget& parent, CSMIDeviceRecords& records, std::uint8_t phy) {
  if (entity.attached.deviceType != kCsmiEndDevice) return;
  CSMITarget target;
  target.phy = entity.identify.phyIdentifier;
  std::memcpy(target.sasAddress, entity.attached.sasAddress, 8);
  const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, kInquiryLength, 0x00};
  std::uint8_t inquiry[kInquiryLength] = {};
  std::uint8_t sense[kInquirySenseSize] = {};
  std::uint32_t length = sizeof inquiry;
  std::uint8_t scsiStatus = 0;
  if (!CSMISSPPassThrough(context, node, Cmd::kDirectionIn, target, cdb, sizeof cdb, inquiry, length, sense,
                          sizeof sense, scsiStatus))
    return;
  // An INQUIRY that went through without data (a drive that answers only
  // CHECK CONDITION, NOT READY) leaves byte 0 as the zeroed buffer had it,
  // which would list a drive that is not there as a direct-access device.
  if (length == 0) return;
  std::uint8_t kind = 0;
  const std::string product = ProductId(inquiry);
  switch (inquiry[0]) {
    case 0x00:
      Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Direct Access Device. Product ID: %s", product.c_str());
      kind = kCsmiKindDirectAccess;
      break;
    case 0x0D:
      Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "SES Device. Product ID: %s", product.c_str());
      kind = kCsmiKindEnclosure;
      break;
    case 0x01:
      Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Sequential Access Device. Product ID: %s",
                                   product.c_str());
      kind = kKindTape;
      break;
    default:
      return;
  }
  StoreOnce(records, MakeRecord(kind, entity, hasParent, parent, phy));
}

void AddCSMIExpander(CSMIContext& context, DeviceNode& node, const CSMIPhyEntity& entity, bool hasParent,
                     const CSMITarget& parent, CSMIDeviceRecords& records, std::uint8_t phy) {
  // An expander is walked once, however many paths lead to it.
  if (!StoreOnce(records, MakeRecord(entity.attached.deviceType, entity, hasParent, parent, phy))) return;
  SMPTarget target;
  target.phy = entity.identify.phyIdentifier;
  target.port = entity.portIdentifier;
  std::memcpy(target.sasAddress, entity.attached.sasAddress, 8);
  if (!CSMIReportGeneral(context, node, target)) return;
  Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Expander reports %d phys", target.numberOfPhys);
  for (unsigned p = 0; p < target.numberOfPhys; ++p) {
    Interface::SysMod::Platform::Get().SleepMicroseconds(kCsmiDiscoverPauseMs * 1000ull);
    CSMIDiscoverPhy(context, node, target, records, static_cast<std::uint8_t>(p));
  }
}

std::uint32_t DiscoverCSMIPhysicalDevices(const std::string& adapterAddress, DeviceAddressLists& result) {
  for (auto& entry : result) entry.second.clear();
  result.clear();
  AddressFields fields;
  ParseDeviceAddress(adapterAddress, fields);
  Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Entered DiscoverCSMIPhysicalDevices.");

  DeviceNode node;
  node.OpenAddress(fields, false);
  CSMIContext context;
  std::uint32_t count = 0;
  if (!node.IsOpen()) {
    Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory,
                                 "Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X", node.openError);
    return 0;
  }

  CSMIDeviceRecords records;
  auto phyInfo = std::make_unique<CSMIPhyInfoBuffer>();
  std::memset(phyInfo.get(), 0, sizeof *phyInfo);
  phyInfo->header.direction = kCsmiDirectionRead;
  std::uint32_t returnCode = 0;
  if (!CSMIIoctl(context, node, kCsmiGetPhyInfo, phyInfo.get(), sizeof *phyInfo, returnCode)) {
    Common::DebugLog::PrintfMask(
        kCsmiDiscoveryLogCategory,
        "CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, llError: 0x%08X",
        phyInfo->header.returnCode, context.lowLevelStatus);
  } else {
    Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "CSMI GetPhysInfo returns %d phys",
                                 phyInfo->numberOfPhys);
    const unsigned phys = phyInfo->numberOfPhys < kCsmiMaxPhys ? phyInfo->numberOfPhys : kCsmiMaxPhys;
    const CSMITarget noParent;
    for (unsigned i = 0; i < phys; ++i) {
      const CSMIPhyEntity& entity = phyInfo->phy[i];
      const std::uint8_t type = entity.attached.deviceType;
      const std::uint8_t protocols = entity.attached.targetProtocols;
      const auto index = static_cast<std::uint8_t>(i);
      if (type == kCsmiEndDevice && (protocols & (kCsmiProtocolSata | kCsmiProtocolSsp)) != 0) {
        Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Phy %d: End device.", static_cast<int>(i));
        AddCSMIEndDevice(context, node, entity, false, noParent, records, index);
      } else if ((type == kCsmiEdgeExpander || type == kCsmiFanoutExpander) && (protocols & kCsmiProtocolSmp) != 0) {
        Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Phy %d: Expander.", static_cast<int>(i));
        AddCSMIExpander(context, node, entity, false, noParent, records, index);
      } else {
        Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "Phy %d: Unknown or not connected.",
                                     static_cast<int>(i));
      }
    }
  }

  // The map keeps ascending key order, so the lists come out sorted by the
  // little-endian SAS address.
  for (const auto& entry : records) {
    const CSMIPhysicalDeviceInfo& record = entry.second;
    const char* kind = nullptr;
    std::uint16_t code = 0;
    switch (record.kind) {
      case kCsmiKindDirectAccess:
        kind = kKindPhysicalDrive;
        code = kKindCodePhysicalDrive;
        break;
      case kKindTape:
        kind = kKindTapeDrive;
        code = kKindCodeTapeDrive;
        break;
      case kCsmiKindEnclosure:
        kind = kKindSep;
        code = kKindCodeSep;
        break;
      case kCsmiEdgeExpander:
      case kCsmiFanoutExpander:
        kind = kKindExpander;
        code = kKindCodeExpander;
        break;
      default:
        continue;
    }
    AddressFields out;
    out[kFieldAdapterKey] = fields[kFieldAdapterKey];
    out[kFieldNodePath] = fields[kFieldNodePath];
    out[kFieldTransportMode] = std::to_string(kModeCsmiDevice);
    out[kFieldProtocolAddress] = CsmiAddressText(record.phy, record.sasAddress);
    out[kFieldSecondAddress] = CsmiAddressText(record.parentPhy, record.parentSasAddress);
    out[kFieldDeviceKind] = kind;
    result[code].push_back(JoinDeviceAddress(out));
    ++count;
  }
  Common::DebugLog::PrintfMask(kCsmiDiscoveryLogCategory, "DiscoverCSMIPhysicalDevices discovered %d devices",
                               static_cast<int>(count));
  return count;
}

}  // namespace Core::SysMod
