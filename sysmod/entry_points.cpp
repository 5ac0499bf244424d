#include "sysmod/entry_points.h"

#include <fcntl.h>
#include <linux/nvme_ioctl.h>

#include <algorithm>
#include <cstring>

#include "common/debug_log.h"
#include "common/interruption.h"
#include "sysmod/aac_pass_through.h"
#include "sysmod/ata_pass_through.h"
#include "sysmod/command_trace.h"
#include "sysmod/csmi_pass_through.h"
#include "sysmod/driver_records.h"
#include "sysmod/pass_through.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint16_t kInvalidAddressStatus = 0x7F00;
constexpr std::uint32_t kAtaSenseSize = 64;
constexpr std::uint8_t kScsiCheckCondition = 0x02;
constexpr char kRescanFile[] = "/rescan";
constexpr char kAtaTransportScsi[] = "SCSI";
constexpr char kAtaTransportScsiPt[] = "SCSIPT";

static_assert(NVME_IOCTL_ADMIN_CMD == 0xC0484E41ul);

std::uint16_t ModeOf(const AddressFields& fields) {
  return static_cast<std::uint16_t>(ReadDecimal(fields[kFieldTransportMode]));
}

// The fields of the addresses a thread sent to last: a show sends each
// device's reads one after the other, between them the controller's own,
// so each address is split once for the run rather than once per request.
// Two addresses are kept, the device's and its controller's. A send made
// while the thread's fields are in use (one request sent from inside
// another) splits its own.
class LastAddressFields {
 public:
  LastAddressFields() = default;
  LastAddressFields(const LastAddressFields&) = delete;
  LastAddressFields& operator=(const LastAddressFields&) = delete;

  // The fields of address, held until Release; null when they are held.
  const AddressFields* Hold(const std::string& address) {
    if (m_held) return nullptr;
    Kept* kept = nullptr;
    for (Kept& k : m_kept)
      if (k.valid && k.address == address) kept = &k;
    if (kept == nullptr) {
      // The one not used last makes room.
      kept = &m_kept[m_lastUsed == 0 ? 1 : 0];
      kept->valid = false;
      ParseDeviceAddress(address, kept->fields);
      kept->address = address;
      kept->valid = true;
    }
    m_lastUsed = static_cast<std::size_t>(kept - m_kept);
    m_held = true;
    return &kept->fields;
  }
  void Release() { m_held = false; }

 private:
  struct Kept {
    std::string address;
    AddressFields fields;
    bool valid = false;
  };
  Kept m_kept[2];
  std::size_t m_lastUsed = 0;
  bool m_held = false;
};

LastAddressFields& ThreadAddressFields() {
  thread_local LastAddressFields last;
  return last;
}

// Opens the node the address names, runs send on it and closes it.
template <typename Send>
bool OnAddressNode(const std::string& address, Send send) {
  LastAddressFields& last = ThreadAddressFields();
  const AddressFields* held = last.Hold(address);
  if (held == nullptr) {
    AddressFields fields;
    ParseDeviceAddress(address, fields);
    DeviceNode node;
    node.OpenAddress(fields, false);
    return send(node, fields);
  }
  struct Releaser {
    LastAddressFields& last;
    ~Releaser() { last.Release(); }
  } releaser{last};
  DeviceNode node;
  node.OpenAddress(*held, false);
  return send(node, *held);
}

// A failed request must carry a reason; one that reported none gets a
// low-level code, so that no layer above reads it as success.
template <typename Request>
void EnsureFailureReported(bool result, Request& request) {
  if (!result && request.lowLevelStatus == 0 && request.commandStatus == 0 && request.scsiStatus == 0) {
    request.lowLevelStatus = kUnreportedFailure;
  }
}

bool StartsWith4(const std::string& text, const char* prefix) { return text.compare(0, 4, prefix, 4) == 0; }

}  // namespace

bool SendBMICOnNode(DeviceNode& node, const AddressFields& fields, Cmd::BMICRequest* request) {
  if (IsTraceActive()) TraceBMICRequest(*request);
  const std::uint16_t mode = ModeOf(fields);
  std::uint32_t lowLevel = 0;
  const bool result = SendBMICCDB(lowLevel, node, mode, fields[kFieldProtocolAddress], request->direction,
                                  request->opcode, request->driveNumber, request->commandValue, request->buffer,
                                  request->length, request->timeout, request->sense, request->senseLength,
                                  request->scsiStatus, request->commandStatus, request->blockCount);
  request->lowLevelStatus = lowLevel;
  EnsureFailureReported(result, *request);
  if (IsTraceActive()) TraceBMICResult(result, *request);
  return result;
}

bool SendSCSIOnNode(DeviceNode& node, const AddressFields& fields, Cmd::SCSIRequest* request) {
  if (IsTraceActive()) TraceSCSIRequest(*request);
  const std::uint16_t mode = ModeOf(fields);
  const std::string& protocol = fields[kFieldProtocolAddress];
  bool result = false;

  if (mode == kModeAacRawSrb || mode == kModeScsiGeneric) {
    std::uint32_t lowLevel = 0;
    std::uint32_t length = request->length;
    std::uint32_t senseLength = request->senseLength;
    result = SendSCSIOnNodeByMode(lowLevel, node, mode, protocol, fields[kFieldSecondAddress], fields[kFieldDeviceKind],
                                  request->direction, request->cdb, request->cdbLength, request->buffer, length,
                                  request->timeout, request->sense, senseLength, request->scsiStatus);
    request->commandStatus = 0;
    request->lowLevelStatus = lowLevel;
  } else if (StartsWith4(protocol, "KVSI") || StartsWith4(protocol, "BMIC")) {
    const std::string_view value = protocol.size() > 5 ? std::string_view(protocol).substr(5) : std::string_view();
    if (value.empty()) {
      Common::DebugLog::PrintfMask(kTraceScsi, "Invalid or empty KVSI address. Command failed.");
      request->commandStatus = kInvalidAddressStatus;
      if (IsTraceActive()) TraceSCSIResult(false, *request);
      return false;
    }
    std::uint8_t lun[8] = {};
    if (StartsWith4(protocol, "KVSI")) {
      DecodeHexBytes(value, lun, sizeof lun);
    } else {
      const std::uint32_t number = static_cast<std::uint32_t>(ReadDecimal(std::string(value)));
      lun[0] = static_cast<std::uint8_t>(number);
      lun[1] = static_cast<std::uint8_t>(number >> 8);
      lun[3] = 0x40;
    }
    PassThroughContext context;
    if (request->direction == Cmd::kDirectionMessageRead || request->direction == Cmd::kDirectionMessageWrite) {
      result = KVSIControlMsg(context, node, lun, request->direction, request->cdb, request->cdbLength,
                              request->timeout, request->commandStatus);
      request->scsiStatus = 0;
    } else {
      result = KVSIPassThrough(context, node, lun, request->direction, request->cdb, request->cdbLength,
                               request->timeout, request->length, request->buffer, request->sense, request->senseLength,
                               request->scsiStatus, request->commandStatus);
    }
    request->lowLevelStatus = context.lowLevelStatus;
  } else if (StartsWith4(protocol, "CSMI")) {
    const std::string value = protocol.size() > 5 ? protocol.substr(5) : std::string();
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) {
      request->lowLevelStatus = kRefusedAddress;
    } else if (colon == 0) {
      Common::DebugLog::PrintfMask(kTraceScsi, "Invalid or empty CSMI address. Command failed.");
      request->commandStatus = kInvalidAddressStatus;
    } else {
      CSMITarget target;
      ParseCSMITarget(value, target);
      CSMIContext context;
      std::uint32_t length = request->length;
      result = CSMISSPPassThrough(context, node, request->direction, target, request->cdb, request->cdbLength,
                                  request->buffer, length, request->sense, request->senseLength, request->scsiStatus);
      request->commandStatus = 0;
      request->lowLevelStatus = context.lowLevelStatus;
    }
  } else {
    request->lowLevelStatus = kRefusedAddress;
  }
  EnsureFailureReported(result, *request);
  if (IsTraceActive()) TraceSCSIResult(result, *request);
  return result;
}

bool SendATAOnNode(DeviceNode& node, const AddressFields& fields, Cmd::ATARequest* request) {
  const std::string& protocol = fields[kFieldProtocolAddress];
  std::uint8_t cdb[16] = {};
  bool result = false;
  if (!protocol.empty()) {
    if (!StartsWith4(protocol, "KVSI") && !StartsWith4(protocol, "CSMI")) {
      request->lowLevelStatus = kRefusedAddress;
      return false;
    }
    BuildATAPassThrough16(*request, cdb, sizeof cdb);
    std::uint8_t sense[kAtaSenseSize] = {};
    Cmd::SCSIRequest local{};
    local.direction = request->direction;
    local.timeout = request->timeout;
    local.cdb = cdb;
    local.cdbLength = sizeof cdb;
    local.buffer = request->buffer;
    local.length = request->length;
    local.sense = sense;
    local.senseLength = kAtaSenseSize;
    const bool sent = SendSCSIOnNode(node, fields, &local);
    request->lowLevelStatus = local.lowLevelStatus;
    request->scsiStatus = local.scsiStatus;
    // The CDB asks the drive to return its registers as CHECK CONDITION
    // sense data: any other status (GOOD, BUSY, TASK SET FULL) means they
    // never came back, and a TASK SET FULL with no sense is no success.
    result = sent && local.scsiStatus == kScsiCheckCondition && CheckATAStatusSense(sense, kAtaSenseSize);
    if (request->sense != nullptr) std::memcpy(request->sense, sense, std::min(request->senseLength, kAtaSenseSize));
    DecodeATAReturnedRegisters(*request, sense, kAtaSenseSize);
  } else if (fields[kFieldAtaTransport] == kAtaTransportScsi || fields[kFieldAtaTransport] == kAtaTransportScsiPt) {
    BuildATAPassThrough16(*request, cdb, sizeof cdb);
    std::uint32_t lowLevel = 0;
    std::uint32_t length = request->length;
    std::uint32_t senseLength = request->senseLength;
    result = SendSCSIOnNodeByMode(lowLevel, node, kModeScsiGeneric, protocol, fields[kFieldSecondAddress],
                                  fields[kFieldDeviceKind], request->direction, cdb, sizeof cdb, request->buffer,
                                  length, request->timeout, request->sense, senseLength, request->scsiStatus);
    request->lowLevelStatus = lowLevel;
  } else {
    request->scsiStatus = 0;
    request->lowLevelStatus = node.openError != 0 ? node.openError : kRefusedPath;
    return false;
  }
  EnsureFailureReported(result, *request);
  return result;
}

bool SendLogicalIOOnNode(DeviceNode& node, const AddressFields& fields, Cmd::LogicalIORequest* request) {
  std::uint32_t lowLevel = 0;
  std::uint32_t length = request->length;
  const bool result =
      SendLogicalIO(lowLevel, node, ModeOf(fields), fields[kFieldProtocolAddress], fields[kFieldSecondAddress],
                    request->direction, request->lbaLow, request->lbaHigh, request->buffer, length,
                    request->blockSize);
  request->status = (!result && lowLevel == 0) ? kUnreportedFailure : lowLevel;
  return result;
}

bool SendSMPOnNode(DeviceNode& node, const AddressFields& fields, Cmd::SMPRequest* request) {
  // SMP requests travel only over aacraid adapters.
  const std::uint16_t mode = ModeOf(fields);
  if (mode != kModeAacRawSrb) {
    request->status = node.IsOpen() ? kRefusedPath : node.openError;
    return false;
  }
  std::uint32_t lowLevel = 0;
  const bool result =
      SendSMPOverAAC(lowLevel, node, mode, fields[kFieldProtocolAddress], fields[kFieldSecondAddress],
                     fields[kFieldDeviceKind], request->phy, request->port, request->sasAddress, request->frameType,
                     request->function, request->requestByte2, request->requestByte3, request->buffer,
                     request->requestLength, request->functionResult, request->responseLength, request->buffer,
                     request->responseBufferLength);
  request->status = (!result && lowLevel == 0) ? kUnreportedFailure : lowLevel;
  return result;
}

bool SendNVMEAdminCommand(DeviceNode& node, Cmd::NVMERequest* request) {
  if (!node.IsOpen()) return false;
  Common::Interruption::CheckPoint();
  const int rc = Interface::SysMod::Platform::Get().Ioctl(node.descriptor, NVME_IOCTL_ADMIN_CMD, &request->command);
  return rc == 0;
}

bool SendCSMIOnNode(DeviceNode& node, const AddressFields& fields, unsigned char* request) {
  const std::string& protocol = fields[kFieldProtocolAddress];
  if (!StartsWith(protocol, kPrefixCsmi) || request == nullptr) return false;
  CSMITarget target;
  if (!ParseCSMITarget(protocol.substr(std::strlen(kPrefixCsmi)), target)) return false;
  CSMIContext context;
  return CSMIDeviceRequest(context, node, target, *request);
}

bool RescanNode(DeviceNode& node, const AddressFields& fields) {
  if (!node.IsOpen()) return false;
  if (node.isBsg) {
    const std::string& host = fields[kFieldAdapterKey];
    if (!host.empty()) {
      auto& port = Interface::SysMod::Platform::Get();
      const int fd = port.Open(host + kRescanFile, O_WRONLY | O_SYNC, 0);
      if (fd >= 0) {
        port.Write(fd, "1", 1);
        port.Close(fd);
      }
    }
    return false;
  }
  if (ModeOf(fields) != kModeControllerPassThrough) return false;
  std::uint32_t error = 0;
  return DoIoctl(node.descriptor, ZRDRV_REGISTER_NEW_DISKS, nullptr, error);
}

bool SendBMICRequest(const std::string& address, Cmd::BMICRequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendBMICOnNode(node, f, request); });
}

bool SendSCSIRequest(const std::string& address, Cmd::SCSIRequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendSCSIOnNode(node, f, request); });
}

bool SendATARequest(const std::string& address, Cmd::ATARequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendATAOnNode(node, f, request); });
}

bool SendLogicalIORequest(const std::string& address, Cmd::LogicalIORequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendLogicalIOOnNode(node, f, request); });
}

bool SendSMPRequest(const std::string& address, Cmd::SMPRequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendSMPOnNode(node, f, request); });
}

bool SendNVMERequest(const std::string& address, Cmd::NVMERequest* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields&) { return SendNVMEAdminCommand(node, request); });
}

bool SendCSMIRequest(const std::string& address, unsigned char* request) {
  return OnAddressNode(address,
                       [&](DeviceNode& node, const AddressFields& f) { return SendCSMIOnNode(node, f, request); });
}

bool RescanDevice(const std::string& address) {
  return OnAddressNode(address, [&](DeviceNode& node, const AddressFields& f) { return RescanNode(node, f); });
}

bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::uint64_t length) {
  return Interface::SysMod::Platform::Get().ReadPhysicalMemory(address, buffer, static_cast<std::size_t>(length)) == 0;
}

}  // namespace Core::SysMod
