#include "sysmod/csmi_pass_through.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "common/debug_log.h"
#include "sysmod/command_trace.h"
#include "sysmod/pass_through.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/requests.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

static_assert(sizeof(CSMIDriverInfoBuffer) <= kCsmiContextAreaSize);
static_assert(sizeof(CSMIControllerConfigBuffer) <= kCsmiContextAreaSize);

namespace {

// The informational requests: zeroed buffer at the start of the area, a
// read header, the ioctl issued directly.
bool InformationalRequest(CSMIContext& context, DeviceNode& node, unsigned long code, std::uint32_t size) {
  std::memset(context.area, 0, size);
  if (!node.IsOpen()) return false;
  if (!IsCSMIControlNode(node)) {
    context.lowLevelStatus = kRefusedPath;
    return false;
  }
  context.lowLevelStatus = 0;
  CSMIIoctlHeader header{};
  header.controllerNumber = static_cast<std::uint32_t>(node.csmiController);
  header.length = size;
  header.timeout = kCsmiTimeoutSeconds;
  header.direction = kCsmiDirectionRead;
  std::memcpy(context.area, &header, sizeof header);
  return DoIoctl(node.descriptor, code, context.area, context.lowLevelStatus);
}

std::uint32_t SspFlags(std::uint32_t direction) {
  switch (direction) {
    case Cmd::kDirectionIn:
      return kCsmiSspRead;
    case Cmd::kDirectionOut:
    case Cmd::kDirectionInOut:
      return kCsmiSspWrite;
    case Cmd::kDirectionNone:
      return kCsmiSspUnspecified;
    default:
      return 0;
  }
}

}  // namespace

bool IsCSMIControlNode(const DeviceNode& node) { return node.IsOpen() && node.csmiController >= 0; }

bool CSMIIoctl(CSMIContext& context, DeviceNode& node, unsigned long controlCode, void* buffer,
               std::uint32_t bufferSize, std::uint32_t& returnCodeOut) {
  const auto code = static_cast<unsigned>(controlCode);
  Common::DebugLog::PrintfMask(kCsmiLogCategory, "CSMI(Opcode: 0x%08X) BS:%d", code, static_cast<int>(bufferSize));
  if (!node.IsOpen()) {
    context.lowLevelStatus = node.openError;
    Common::DebugLog::PrintfMask(kCsmiLogCategory, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", code,
                                 context.lowLevelStatus);
    return false;
  }
  if (!IsCSMIControlNode(node)) {
    // Only the control node, opened with a controller number, knows CSMI:
    // on /dev/zrdrv-c0d0, or /dev/mpt2ctl without its number, the request
    // would go out naming controller 0xFFFFFFFF to a driver that never set it.
    context.lowLevelStatus = kRefusedPath;
    Common::DebugLog::PrintfMask(kCsmiLogCategory, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", code,
                                 context.lowLevelStatus);
    return false;
  }
  context.lowLevelStatus = 0;
  auto* header = static_cast<CSMIIoctlHeader*>(buffer);
  header->controllerNumber = static_cast<std::uint32_t>(node.csmiController);
  header->length = bufferSize;
  header->timeout = kCsmiTimeoutSeconds;
  const bool ok = DoIoctl(node.descriptor, controlCode, buffer, context.lowLevelStatus);
  returnCodeOut = header->returnCode;
  Common::DebugLog::PrintfMask(kCsmiLogCategory, "CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X",
                               code, ok ? "OK" : "Failed", returnCodeOut, context.lowLevelStatus);
  return ok;
}

bool CSMIGetDriverInfo(CSMIContext& context, DeviceNode& node) {
  return InformationalRequest(context, node, kCsmiGetDriverInfo, sizeof(CSMIDriverInfoBuffer));
}

bool CSMIGetControllerConfig(CSMIContext& context, DeviceNode& node) {
  return InformationalRequest(context, node, kCsmiGetControllerConfig, sizeof(CSMIControllerConfigBuffer));
}

bool CSMIGetControllerStatus(CSMIContext& context, DeviceNode& node) {
  return InformationalRequest(context, node, kCsmiGetControllerStatus, sizeof(CSMIControllerStatusBuffer));
}

const CSMIDriverInfoBuffer& DriverInfoOf(const CSMIContext& context) {
  return *reinterpret_cast<const CSMIDriverInfoBuffer*>(context.area);
}

const CSMIControllerConfigBuffer& ControllerConfigOf(const CSMIContext& context) {
  return *reinterpret_cast<const CSMIControllerConfigBuffer*>(context.area);
}

const CSMIControllerStatusBuffer& ControllerStatusOf(const CSMIContext& context) {
  return *reinterpret_cast<const CSMIControllerStatusBuffer*>(context.area);
}

bool CSMISSPPassThrough(CSMIContext& context, DeviceNode& node, std::uint32_t direction, const CSMITarget& target,
                        const std::uint8_t* cdb, std::uint8_t cdbLength, void* buffer, std::uint32_t& lengthInOut,
                        std::uint8_t* sense, std::uint32_t senseSize, std::uint8_t& scsiStatusOut) {
  const std::uint32_t length = lengthInOut;
  if (IsTraceActive())
    TraceCSMIPassThroughRequest(target.phy, target.sasAddress, direction, cdb, cdbLength, length, senseSize);
  bool result = false;
  if (!node.IsOpen()) {
    context.lowLevelStatus = node.openError;
  } else {
    const std::size_t total = sizeof(CSMISspPassThroughBuffer) + length;
    std::vector<std::uint8_t> bytes;
    try {
      bytes.assign(total, 0);
    } catch (const std::bad_alloc&) {
      bytes.clear();
    }
    if (bytes.size() == total) {
      auto* record = reinterpret_cast<CSMISspPassThroughBuffer*>(bytes.data());
      std::uint8_t* data = bytes.data() + sizeof(CSMISspPassThroughBuffer);
      const bool toDevice = direction == Cmd::kDirectionOut || direction == Cmd::kDirectionInOut;
      record->header.direction = toDevice ? kCsmiDirectionWrite : kCsmiDirectionRead;
      record->flags = SspFlags(direction);
      if (toDevice && length > 0 && buffer != nullptr) std::memcpy(data, buffer, length);
      record->phyIdentifier = target.phy;
      record->portIdentifier = 0xFF;
      record->connectionRate = 0;
      std::memcpy(record->destinationSasAddress, target.sasAddress, 8);
      // The length field says what the 16-byte field holds: a 20-byte CDB
      // told as 20 would have the driver send the flags after it as the
      // command's last four bytes.
      const std::uint8_t cdbCopy = std::min<std::uint8_t>(cdbLength, sizeof record->cdb);
      record->cdbLength = cdbCopy;
      if (cdb != nullptr) std::memcpy(record->cdb, cdb, cdbCopy);
      record->dataLength = length;

      std::uint32_t returnCode = 0;
      if (CSMIIoctl(context, node, kCsmiSspPassThrough, bytes.data(), static_cast<std::uint32_t>(total), returnCode)) {
        scsiStatusOut = record->status;
        if (returnCode != 0) {
          Common::DebugLog::PrintfMask(kCsmiLogCategory, "CSMIPT Failed. Code 0x%08X", returnCode);
        } else {
          const std::uint32_t transferred = record->dataBytes;
          const bool fromDevice = direction == Cmd::kDirectionIn || direction == Cmd::kDirectionInOut;
          if (fromDevice && buffer != nullptr) std::memcpy(buffer, data, std::min(length, transferred));
          lengthInOut = transferred;
          Common::DebugLog::PrintfMask(kCsmiLogCategory, "BSSPStatus = 0x%02X", record->sspStatus);
          if (record->dataPresent == kCsmiSenseDataPresent && sense != nullptr && senseSize > 0) {
            const std::uint32_t responseLength =
                (static_cast<std::uint32_t>(record->responseLength[0]) << 8) | record->responseLength[1];
            // Never past the 256-byte response area: response length 0x0400
            // with a 1024-byte sense buffer would read past the 360-byte
            // buffer of a transfer without data.
            const std::uint32_t n =
                std::min({responseLength, senseSize, static_cast<std::uint32_t>(sizeof record->response)});
            std::memcpy(sense, record->response, n);
          }
          result = true;
        }
      }
    }
  }
  if (IsTraceActive())
    TraceCSMIPassThroughResult(result, cdb, cdbLength, lengthInOut, scsiStatusOut, context.lowLevelStatus);
  return result;
}

bool CSMIDeviceRequest(CSMIContext& context, DeviceNode& node, const CSMITarget& target, std::uint8_t requestByte) {
  if (!node.IsOpen()) {
    context.lowLevelStatus = node.openError;
    return false;
  }
  CSMIDeviceRequestBuffer record{};
  record.header.direction = kCsmiDirectionRead;
  std::memcpy(record.sasAddress, target.sasAddress, sizeof record.sasAddress);
  std::uint32_t returnCode = 0;
  const unsigned long code = requestByte != 0 ? kCsmiDeviceRequestPause : kCsmiDeviceRequestResume;
  return CSMIIoctl(context, node, code, &record, sizeof record, returnCode);
}

bool ParseCSMITarget(const std::string& text, CSMITarget& target) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  target = CSMITarget{};
  target.phy = static_cast<std::uint8_t>(ReadDecimal(text.substr(0, colon)));
  DecodeHexBytes(text.substr(colon + 1), target.sasAddress, sizeof target.sasAddress);
  // The form is a decimal number and a SAS address of 16 hexadecimal
  // digits; any other text is no device's CSMI address and sends nothing.
  // The target above is still filled for the pass-through's lenient
  // reading. Read leniently as a device address, a short or non-hex SAS
  // address would reach another device's address: "CSMI:0:5000C500" goes
  // to 5000C50000000000, "CSMI:0:5000C5000000010G" to 5000C50000000100.
  // The number itself is not sent by the device request (the header
  // carries the node's controller number); a number that is not decimal
  // only makes the text another form.
  const std::string number = text.substr(0, colon);
  const std::string sasAddress = text.substr(colon + 1);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isHexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  return std::all_of(number.begin(), number.end(), isDigit) && sasAddress.size() == 16 &&
         std::all_of(sasAddress.begin(), sasAddress.end(), isHexDigit);
}

}  // namespace Core::SysMod
