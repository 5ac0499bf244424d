#include "sysmod/aac_pass_through.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/debug_log.h"
#include "sysmod/pass_through.h"
#include "sysmod/requests.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kControllerWriteCdb = 0x27;
constexpr std::uint8_t kWrappedCsmiOpcode = 0x68;
constexpr std::size_t kWrappedCdbSize = 16;
constexpr std::size_t kScsiPrefixLength = 5;  // "SCSI:" and "KVSI:"
constexpr std::uint32_t kNotTty = 25;

// Raw SRB status codes; the top two bits are flags (sense valid, queue frozen).
constexpr std::uint8_t kSrbStatusMask = 0x3F;
constexpr std::uint8_t kSrbSuccess = 0x01;
constexpr std::uint8_t kSrbError = 0x04;
constexpr std::uint8_t kSrbDataOverrun = 0x12;

// The low-level code of a raw SRB that did not complete: the SRB status
// when a reply came, else a failure nothing reported. Every failed or
// refused aacraid send leaves one: left 0, a raw SRB the firmware did not
// run (reply status 1) reaches the SCSI command as delivered with status 0,
// which it describes as ATTR_VALUE_STATUS_SUCCESS.
std::uint32_t SrbFailureCode(std::uint8_t srbStatus) {
  return srbStatus != 0 ? kTransportFailure | srbStatus : kUnreportedFailure;
}

std::uint32_t SrbFlags(std::uint32_t direction) {
  switch (direction) {
    case Cmd::kDirectionIn:
      return kSrbDataIn;
    case Cmd::kDirectionOut:
      return kSrbDataOut;
    case Cmd::kDirectionInOut:
      return kSrbDataIn | kSrbDataOut;
    default:
      return 0;
  }
}

std::uint32_t WrappedSspFlags(std::uint32_t direction) {
  switch (direction) {
    case Cmd::kDirectionIn:
      return kCsmiSspRead;
    case Cmd::kDirectionOut:
      return kCsmiSspWrite;
    case Cmd::kDirectionInOut:
      return kAacSspFlagsBoth;
    case Cmd::kDirectionNone:
      return kCsmiSspUnspecified;
    default:
      return 0;
  }
}

// Zero-filled bytes, or an empty vector when memory ran out.
std::vector<std::uint8_t> ZeroedBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  return bytes;
}

// The controller write CDB that carries a wrapped CSMI buffer.
void BuildWrappedCdb(std::uint8_t* cdb, std::uint32_t controlCode, std::uint32_t bufferSize) {
  std::memset(cdb, 0, kWrappedCdbSize);
  cdb[0] = kControllerWriteCdb;
  cdb[5] = static_cast<std::uint8_t>(controlCode);
  cdb[6] = kWrappedCsmiOpcode;
  cdb[7] = static_cast<std::uint8_t>(bufferSize >> 8);
  cdb[8] = static_cast<std::uint8_t>(bufferSize);
}

void FillWrappedHeader(AacCsmiHeader& header, std::uint32_t controlCode, std::uint32_t totalSize) {
  header.headerLength = sizeof(AacCsmiHeader);
  header.timeout = kCsmiTimeoutSeconds;
  header.controlCode = controlCode;
  header.length = totalSize - static_cast<std::uint32_t>(sizeof(AacCsmiHeader));
}

void PrepareFib(std::uint8_t* fib, std::uint16_t command) {
  std::memset(fib, 0, kFibHeaderAreaSize);
  FibHeader header{};
  header.transferState = 1;
  header.command = command;
  header.structureType = 4;
  header.size = 4;
  header.senderSize = kFibHeaderAreaSize;
  header.firstDataWord = 0;
  std::memcpy(fib, &header, sizeof header);
}

std::uint16_t FibWord(const std::uint8_t* fib, std::size_t offset) {
  return static_cast<std::uint16_t>(fib[offset] | (fib[offset + 1] << 8));
}

bool SendWrappedSsp(DeviceNode& node, const std::string& protocolAddress, const std::string& secondAddress,
                    std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, void* buffer,
                    std::uint32_t length, std::uint8_t* sense, std::uint32_t senseSize, std::uint8_t& scsiStatusOut,
                    std::uint32_t& lowLevelOut) {
  // Without the adapter's own address there is no path to the device: read
  // as setting nothing, a second address "SCSI-1" would send the wrapped
  // buffer as a write to whatever lies at channel 0, target 0, LUN 0.
  std::uint32_t channel = 0, target = 0, lun = 0;
  if (!ParseSCSIAddress(secondAddress, channel, target, lun)) {
    lowLevelOut = kRefusedPath;
    return false;
  }
  // The wrapped buffer's size travels in 16 bits: a transfer it cannot
  // express is refused rather than sent with a cut size.
  const std::uint64_t total = static_cast<std::uint64_t>(length) + kAacWrappedSspOverhead;
  if (total > 0xFFFF) {
    lowLevelOut = kRefusedTransfer;
    return false;
  }
  std::vector<std::uint8_t> bytes = ZeroedBytes(static_cast<std::size_t>(total));
  if (bytes.empty()) return false;
  auto* record = reinterpret_cast<AacWrappedSspBuffer*>(bytes.data());
  std::uint8_t* data = bytes.data() + sizeof(AacWrappedSspBuffer);
  FillWrappedHeader(record->header, kAacWrappedSsp, static_cast<std::uint32_t>(total));
  // The hex text after "KVSI:"; a bare "KVSI" decodes as an empty text.
  const std::string lunText =
      protocolAddress.size() > kScsiPrefixLength ? protocolAddress.substr(kScsiPrefixLength) : std::string();
  DecodeHexBytes(lunText, record->lun, sizeof record->lun);
  // As in the CSMI pass-through: the length field never counts past the
  // 16-byte field, whose next bytes are the flags.
  record->cdbLength = std::min<std::uint8_t>(cdbLength, sizeof record->cdb);
  if (cdb != nullptr) std::memcpy(record->cdb, cdb, record->cdbLength);
  record->flags = WrappedSspFlags(direction);
  record->dataLength = length;
  const bool toDevice = direction == Cmd::kDirectionOut || direction == Cmd::kDirectionInOut;
  if (toDevice && buffer != nullptr && length > 0) std::memcpy(data, buffer, length);

  std::uint8_t wrappedCdb[kWrappedCdbSize];
  BuildWrappedCdb(wrappedCdb, kAacWrappedSsp, static_cast<std::uint32_t>(total));
  std::uint8_t localSense[kSrbSenseSize] = {};
  std::uint32_t transferred = 0, senseLength = 0;
  std::uint8_t srbStatus = 0;
  const bool sent = SendAACRawSrb(node, channel, target, lun, kWrappedCdbSize, wrappedCdb, transferred, bytes.data(),
                                  static_cast<std::uint32_t>(total), Cmd::kDirectionInOut, senseLength, localSense,
                                  sizeof localSense, scsiStatusOut, srbStatus);
  if (!sent) lowLevelOut = SrbFailureCode(srbStatus);
  if (sent) {
    // The adapter's own status says only that the controller took the
    // wrapped request; the device's answer is the status inside it: read
    // alone, a drive answering CHECK CONDITION behind the controller would
    // give SCSI status 0, a refused command reported as GOOD.
    if (scsiStatusOut == 0) scsiStatusOut = record->status;
    const bool fromDevice = direction == Cmd::kDirectionIn || direction == Cmd::kDirectionInOut;
    if (fromDevice && buffer != nullptr && length > 0) std::memcpy(buffer, data, length);
    if (record->dataPresent == kCsmiSenseDataPresent && sense != nullptr && senseSize > 0) {
      const std::uint32_t responseLength =
          (static_cast<std::uint32_t>(record->responseLength[0]) << 8) | record->responseLength[1];
      std::uint32_t n = responseLength == 0 ? senseSize : std::min(responseLength, senseSize);
      // Never past the 256-byte response area: a 1024-byte sense buffer with
      // response length 0 would read 1024 bytes from offset 108 of the
      // 372-byte buffer of a transfer without data.
      n = std::min<std::uint32_t>(n, sizeof record->response);
      std::memcpy(sense, record->response, n);
    }
  }
  return sent;
}

}  // namespace

bool SrbCompleted(std::uint8_t srbStatus) {
  switch (srbStatus & kSrbStatusMask) {
    case kSrbSuccess:
    case kSrbError:         // the device answered; its SCSI status says how
    case kSrbDataOverrun:  // a short or long transfer, reported as such
      return true;
    default:
      return false;
  }
}

bool SendAACRawSrb(DeviceNode& node, std::uint32_t channel, std::uint32_t target, std::uint32_t lun,
                   std::uint32_t cdbSize, const std::uint8_t* cdb, std::uint32_t& transferredOut, void* buffer,
                   std::uint32_t length, std::uint32_t direction, std::uint32_t& senseLengthOut, std::uint8_t* sense,
                   std::uint32_t senseSize, std::uint8_t& scsiStatusOut, std::uint8_t& srbStatusOut) {
  if (cdbSize > sizeof(RawSrbHead::cdb)) return false;
  const bool withData = direction != Cmd::kDirectionNone;
  if (withData && (buffer == nullptr || length == 0)) return false;
  if (!node.IsOpen()) return false;

  const std::size_t requestSize = withData ? sizeof(RawSrbWithData) : sizeof(RawSrbHead);
  std::vector<std::uint8_t> bytes = ZeroedBytes(requestSize + sizeof(RawSrbReply));
  if (bytes.empty()) return false;
  RawSrbHead head{};
  head.function = 0;
  head.channel = channel;
  head.target = target;
  head.lun = lun;
  head.timeout = 0;
  head.flags = SrbFlags(direction);
  head.requestSize = static_cast<std::uint32_t>(requestSize);
  head.retryLimit = 0;
  head.cdbSize = cdbSize;
  if (cdb != nullptr && cdbSize > 0) std::memcpy(head.cdb, cdb, cdbSize);
  head.scatterCount = withData ? 1 : 0;
  std::memcpy(bytes.data(), &head, sizeof head);
  if (withData) {
    BasicSrbScatterEntry<std::uintptr_t> entry{};
    entry.address = reinterpret_cast<std::uintptr_t>(buffer);
    entry.length = length;
    std::memcpy(bytes.data() + sizeof head, &entry, sizeof entry);
  }

  std::uint32_t error = 0;
  if (!DoIoctl(node.descriptor, kAacSendRawSrb, bytes.data(), error)) {
    if (error == kNotTty) {
      Common::DebugLog::PrintfMask(kAacSrbLogCategory, "ioctl FSACTL_SEND_RAW_SRB not implemented by driver");
    } else {
      Common::DebugLog::PrintfMask(kAacSrbLogCategory, "Failed ioctl:FSACTL_SEND_RAW_SRB, errno=%d:%s\n",
                                   static_cast<int>(error), error == 0 ? "" : std::strerror(static_cast<int>(error)));
    }
    return false;
  }
  RawSrbReply reply{};
  std::memcpy(&reply, bytes.data() + requestSize, sizeof reply);
  if (reply.status != 0) {
    Common::DebugLog::PrintfMask(kAacSrbLogCategory, "SCSI command not sent, Firmware Status: %d\n",
                                 static_cast<int>(reply.status));
    return false;
  }
  transferredOut = reply.dataTransferLength;
  scsiStatusOut = static_cast<std::uint8_t>(reply.scsiStatus);
  srbStatusOut = static_cast<std::uint8_t>(reply.srbStatus);
  Common::DebugLog::PrintfMask(kAacSrbLogCategory, "SCSI Status: %d, SRB Status: %d\n", scsiStatusOut, srbStatusOut);
  // A reply that says the command never completed (SRB status 0x0A,
  // selection time-out, with SCSI status 0) would otherwise read as GOOD.
  if (!SrbCompleted(srbStatusOut)) return false;
  if (sense != nullptr && senseSize > 0) {
    const std::uint32_t n = std::min({senseSize, reply.senseDataSize, static_cast<std::uint32_t>(kSrbSenseSize)});
    std::memcpy(sense, reply.sense, n);
    senseLengthOut = n;
  }
  return true;
}

bool SendAACFib(DeviceNode& node, void* fib, std::uint32_t& errorOut) {
  if (!node.IsOpen()) {
    errorOut = node.openError;
    return false;
  }
  return DoIoctl(node.descriptor, kAacSendFib, fib, errorOut);
}

bool ParseSCSIAddress(const std::string& text, std::uint32_t& channelOut, std::uint32_t& targetOut,
                      std::uint32_t& lunOut) {
  if (text.size() < kScsiPrefixLength) return false;
  const std::string rest = text.substr(kScsiPrefixLength);
  const std::size_t first = rest.find(':');
  if (first == std::string::npos) return false;
  channelOut = static_cast<std::uint32_t>(ReadDecimal(rest.substr(0, first)));
  const std::size_t second = rest.find(':', first + 1);
  if (second == std::string::npos) return true;
  targetOut = static_cast<std::uint32_t>(ReadDecimal(rest.substr(first + 1, second - first - 1)));
  lunOut = static_cast<std::uint32_t>(ReadDecimal(rest.substr(second + 1)));
  return true;
}

bool SendSCSIOverAAC(std::uint32_t& lowLevelOut, DeviceNode& node, const std::string& protocolAddress,
                     const std::string& secondAddress, std::uint32_t direction, const std::uint8_t* cdb,
                     std::uint8_t cdbLength, void* buffer, std::uint32_t length, std::uint8_t* sense,
                     std::uint32_t senseSize, std::uint8_t& scsiStatusOut) {
  if (StartsWith(protocolAddress, "SCSI")) {
    std::uint32_t channel = 0, target = 0, lun = 0;
    // An address without its ":" is refused: read as setting nothing, "SCSI-1"
    // would send the CDB (a write too) to channel 0, target 0, LUN 0.
    if (!ParseSCSIAddress(protocolAddress, channel, target, lun)) {
      lowLevelOut = kRefusedAddress;
      return false;
    }
    std::uint32_t transferred = 0, senseLength = 0;
    std::uint8_t srbStatus = 0;
    const bool sent = SendAACRawSrb(node, channel, target, lun, cdbLength, cdb, transferred, buffer, length,
                                    direction, senseLength, sense, senseSize, scsiStatusOut, srbStatus);
    if (!sent) lowLevelOut = SrbFailureCode(srbStatus);
    return sent;
  }
  if (StartsWith(protocolAddress, "KVSI")) {
    return SendWrappedSsp(node, protocolAddress, secondAddress, direction, cdb, cdbLength, buffer, length, sense,
                          senseSize, scsiStatusOut, lowLevelOut);
  }
  lowLevelOut = kRefusedAddress;
  return false;
}

bool SendSMPOverAAC(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                    const std::string& protocolAddress, const std::string& secondAddress,
                    const std::string& deviceKind, std::uint8_t phy, std::uint8_t port, const std::uint8_t* sasAddress,
                    std::uint8_t& frameTypeInOut, std::uint8_t& functionInOut, std::uint8_t requestByte2,
                    std::uint8_t requestByte3, const void* request, std::uint32_t requestLength,
                    std::uint8_t& functionResultOut, std::uint8_t& responseLengthOut, void* response,
                    std::uint32_t responseSize) {
  if (!node.IsOpen()) {
    lowLevelOut = node.openError;
    return false;
  }
  if (mode != kModeAacRawSrb) return false;
  const std::string& adapter = deviceKind == kKindArrayController ? protocolAddress : secondAddress;
  std::uint32_t channel = 0, target = 0, lun = 0;
  // Refused as the wrapped SSP's address is: nothing goes to 0:0:0 unnamed.
  if (!ParseSCSIAddress(adapter, channel, target, lun)) {
    lowLevelOut = kRefusedPath;
    return false;
  }

  AacWrappedSmpBuffer record{};
  FillWrappedHeader(record.header, kAacWrappedSmp, sizeof record);
  CSMISmpParameters& p = record.parameters;
  p.phyIdentifier = phy;
  p.portIdentifier = port;
  p.connectionRate = 0;
  if (sasAddress != nullptr) std::memcpy(p.destinationSasAddress, sasAddress, sizeof p.destinationSasAddress);
  p.requestLength = requestLength;
  p.request.frameType = frameTypeInOut;
  p.request.function = functionInOut;
  p.request.byte2 = requestByte2;
  p.request.byte3 = requestByte3;
  if (request != nullptr)
    std::memcpy(p.request.additional, request, std::min<std::uint32_t>(requestLength, kSmpAdditionalBytes));

  Common::DebugLog::PrintfMask(kAacPayloadLogCategory, "CSMI Payload. Total Length: %d",
                               static_cast<int>(sizeof record));
  Common::DebugLog::HexDump(kAacPayloadLogCategory, &record, static_cast<std::int32_t>(sizeof record));

  std::uint8_t wrappedCdb[kWrappedCdbSize];
  BuildWrappedCdb(wrappedCdb, kAacWrappedSmp, sizeof record);
  std::uint8_t localSense[kSrbSenseSize] = {};
  std::uint32_t transferred = 0, senseLength = 0;
  std::uint8_t scsiStatus = 0, srbStatus = 0;
  const bool sent =
      SendAACRawSrb(node, channel, target, lun, kWrappedCdbSize, wrappedCdb, transferred, &record, sizeof record,
                    Cmd::kDirectionInOut, senseLength, localSense, sizeof localSense, scsiStatus, srbStatus);
  if (!sent) lowLevelOut = SrbFailureCode(srbStatus);
  if (sent) {
    frameTypeInOut = p.response.frameType;
    functionInOut = p.response.function;
    functionResultOut = p.response.functionResult;
    responseLengthOut = p.response.responseLength;
    if (response != nullptr)
      std::memcpy(response, p.response.additional, std::min<std::uint32_t>(responseSize, kSmpAdditionalBytes));
  }
  return sent;
}

bool ReadAACAdapterIdentity(AddressFields& fields) {
  DeviceNode node;
  if (!node.OpenAddress(fields, false)) {
    Common::DebugLog::PrintfMask(kAacIdentityLogCategory, "Could not open device node");
    return false;
  }
  std::vector<std::uint8_t> fib(kFibSize, 0);
  std::uint32_t error = 0;
  PrepareFib(fib.data(), kFibAdapterInfo);
  if (!SendAACFib(node, fib.data(), error)) {
    Common::DebugLog::PrintfMask(kAacIdentityLogCategory, "SendFIB Failed");
    return false;
  }
  if ((fib[kFibSupplementalOptionByte] & 1) == 0) {
    Common::DebugLog::PrintfMask(kAacIdentityLogCategory, "Supplemental adapter info flag not found");
    return false;
  }
  PrepareFib(fib.data(), kFibSupplementalAdapterInfo);
  if (!SendAACFib(node, fib.data(), error)) {
    Common::DebugLog::PrintfMask(kAacIdentityLogCategory, "Error in supplemental adapter info FIB");
    return false;
  }
  const std::uint16_t bus = FibWord(fib.data(), kFibVirtualBus);
  const std::uint16_t target = FibWord(fib.data(), kFibVirtualTarget);
  const std::uint16_t lun = FibWord(fib.data(), kFibVirtualLun);
  const std::string address = std::string(kPrefixScsi) + std::to_string(bus) + ":" + std::to_string(target) + ":" +
                              std::to_string(lun);
  fields[kFieldProtocolAddress] = address;
  fields[kFieldSecondAddress] = address;
  const bool result = bus != 0 || target != 0 || lun != 0;

  AacRevisionRecord revision{};
  if (DoIoctl(node.descriptor, kAacRevisionCheck, &revision, error)) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d\n", static_cast<int>((revision.version >> 24) & 0xFF),
                  static_cast<int>((revision.version >> 16) & 0xFF), static_cast<int>(revision.version & 0xFF),
                  static_cast<int>(revision.buildNumber));
    fields[kFieldDriverVersion2] = text;
  } else {
    Common::DebugLog::PrintfMask(kAacIdentityLogCategory, "Error calling Rev. Check IOCTL");
  }
  return result;
}

}  // namespace Core::SysMod
