#include "sysmod/pass_through.h"

#include <linux/bsg.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cstring>

#include "common/debug_log.h"
#include "sysmod/aac_pass_through.h"
#include "sysmod/command_trace.h"
#include "sysmod/csmi_pass_through.h"
#include "sysmod/driver_records.h"
#include "sysmod/requests.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

// The SCSI generic records come from the kernel's headers; sg_io_v4 carries
// every address in 64 bits on either width.
static_assert(kSgIo == SG_IO);
static_assert(sizeof(sg_io_v4) == 160);
static_assert(sizeof(sg_io_hdr_t) == (sizeof(void*) == 8 ? 88 : 64));

namespace {

constexpr std::uint8_t kControllerRead = 0x26;
constexpr std::uint8_t kControllerWrite = 0x27;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;
constexpr std::uint8_t kReadLogicalDrive = 0x20;
constexpr std::uint8_t kWriteLogicalDrive = 0x30;
constexpr std::uint32_t kBlockSize = 512;
constexpr std::uint32_t kLogicalIOTimeout = 60;

std::uint64_t Widen(const void* pointer) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

std::uint16_t ClampTimeout(std::uint32_t timeout) {
  return static_cast<std::uint16_t>(std::clamp(timeout, kMinimumTimeout, kMaximumTimeout));
}

std::uint8_t TransferOf(std::uint32_t direction, std::uint32_t length) {
  if (length == 0) return kTransferNone;
  switch (direction) {
    case Cmd::kDirectionIn:
      return kTransferRead;
    case Cmd::kDirectionOut:
    case Cmd::kDirectionInOut:
      return kTransferWrite;
    default:
      return kTransferNone;
  }
}

void FillHead(ZrdrvPassThruHead& head, const std::uint8_t* lun, const std::uint8_t* cdb, std::uint8_t cdbLength,
              std::uint8_t type, std::uint32_t timeout) {
  std::memcpy(head.lun, lun, sizeof head.lun);
  head.cdbLength = std::min<std::uint8_t>(cdbLength, sizeof head.cdb);
  head.type = type;
  head.timeout = ClampTimeout(timeout);
  std::memcpy(head.cdb, cdb, head.cdbLength);
}

// A zeroed sg_io_v4 for one CDB with its data and sense buffers.
sg_io_v4 MakeBsgRequest(std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t length,
                        void* buffer, std::uint8_t* sense, std::uint32_t senseSize, std::uint32_t timeoutMs) {
  sg_io_v4 io{};
  io.guard = 'Q';
  io.protocol = BSG_PROTOCOL_SCSI;
  io.subprotocol = BSG_SUB_PROTOCOL_SCSI_CMD;
  io.request = Widen(cdb);
  io.request_len = cdbLength;
  io.response = Widen(sense);
  io.max_response_len = senseSize;
  if (direction == Cmd::kDirectionIn || direction == Cmd::kDirectionInOut) {
    io.din_xfer_len = length;
    io.din_xferp = Widen(buffer);
  }
  if (direction == Cmd::kDirectionOut || direction == Cmd::kDirectionInOut) {
    io.dout_xfer_len = length;
    io.dout_xferp = Widen(buffer);
  }
  io.timeout = timeoutMs;
  return io;
}

std::uint32_t TimeoutMs(std::uint32_t timeout) { return timeout * 1000u + 1u; }

// An SG_IO reply whose host status is not "ok", or whose driver status is
// neither "ok" nor "sense data present", reports a command that never
// completed: its SCSI status (0) means nothing.
constexpr std::uint32_t kDriverByteMask = 0x0F;
constexpr std::uint32_t kDriverSense = 0x08;

bool TransportFailed(std::uint32_t hostStatus, std::uint32_t driverStatus) {
  const std::uint32_t driver = driverStatus & kDriverByteMask;
  return hostStatus != 0 || (driver != 0 && driver != kDriverSense);
}

std::uint32_t TransportFailureCode(std::uint32_t hostStatus, std::uint32_t driverStatus) {
  return kTransportFailure | ((driverStatus & 0x7FFF) << 16) | (hostStatus & 0xFFFF);
}

bool SendScsiGeneric(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint32_t direction, const std::uint8_t* cdb,
                     std::uint8_t cdbLength, void* buffer, std::uint32_t length, std::uint32_t timeout,
                     std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatusOut) {
  if (node.isBsg) {
    sg_io_v4 io = MakeBsgRequest(direction, cdb, cdbLength, length, buffer, sense, senseLength, TimeoutMs(timeout));
    bool ok = DoIoctl(node.descriptor, kSgIo, &io, lowLevelOut);
    if (ok && TransportFailed(io.transport_status, io.driver_status)) {
      lowLevelOut = TransportFailureCode(io.transport_status, io.driver_status);
      ok = false;
    }
    if (!ok) {
      Common::DebugLog::PrintfMask(kTraceScsi, "SGIO transport_status: 0x%08X", io.transport_status);
      Common::DebugLog::PrintfMask(kTraceScsi, "SGIO driver_status: 0x%08X", io.driver_status);
    }
    scsiStatusOut = static_cast<std::uint8_t>(io.device_status);
    return ok;
  }
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  switch (direction) {
    case Cmd::kDirectionIn:
      io.dxfer_direction = SG_DXFER_FROM_DEV;
      break;
    case Cmd::kDirectionOut:
      io.dxfer_direction = SG_DXFER_TO_DEV;
      break;
    case Cmd::kDirectionInOut:
      io.dxfer_direction = SG_DXFER_TO_FROM_DEV;
      break;
    default:
      io.dxfer_direction = SG_DXFER_NONE;
      break;
  }
  io.cmd_len = cdbLength;
  io.cmdp = const_cast<unsigned char*>(cdb);
  io.dxfer_len = length;
  io.dxferp = buffer;
  io.sbp = sense;
  io.mx_sb_len = static_cast<unsigned char>(senseLength & 0xFF);
  io.timeout = TimeoutMs(timeout);
  bool ok = DoIoctl(node.descriptor, kSgIo, &io, lowLevelOut);
  if (ok && TransportFailed(io.host_status, io.driver_status)) {
    lowLevelOut = TransportFailureCode(io.host_status, io.driver_status);
    ok = false;
  }
  if (!ok) {
    Common::DebugLog::PrintfMask(kTraceScsi, "SGIO host_status: 0x%04X", static_cast<unsigned>(io.host_status));
    Common::DebugLog::PrintfMask(kTraceScsi, "SGIO driver_status: 0x%04X", static_cast<unsigned>(io.driver_status));
  }
  scsiStatusOut = io.status;
  return ok;
}

bool KvsiLunOf(const std::string& protocolAddress, std::uint8_t* lun) {
  std::memset(lun, 0, 8);
  if (!StartsWith(protocolAddress, kPrefixKvsi)) return false;
  DecodeHexBytes(std::string_view(protocolAddress).substr(std::strlen(kPrefixKvsi)), lun, 8);
  return true;
}

}  // namespace

bool KVSIPassThrough(PassThroughContext& context, DeviceNode& node, const std::uint8_t* lun, std::uint32_t direction,
                     const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout, std::uint32_t length,
                     void* buffer, std::uint8_t* sense, std::uint32_t senseSize, std::uint8_t& scsiStatusOut,
                     std::uint16_t& commandStatusOut) {
  if (!node.IsOpen()) {
    context.lowLevelStatus = node.openError;
    return false;
  }
  if (IsTraceActive()) TraceSCSIPassThroughRequest(direction, cdb, cdbLength, length, senseSize);

  bool ok = false;
  if (node.isBsg) {
    // A bsg node addresses one device: the LUN address is not used.
    const std::uint32_t timeoutMs = std::max(TimeoutMs(timeout), kMinimumBsgTimeoutMs);
    sg_io_v4 io = MakeBsgRequest(direction, cdb, cdbLength, length, buffer, sense, senseSize, timeoutMs);
    ok = DoIoctl(node.descriptor, kSgIo, &io, context.lowLevelStatus);
    if (ok) {
      scsiStatusOut = static_cast<std::uint8_t>(io.device_status);
      commandStatusOut = static_cast<std::uint16_t>(io.transport_status & 0xFFFF);
    }
  } else {
    const std::uint8_t type = MakeTypeByte(kRequestTypeCommand, kAttributeSimple, TransferOf(direction, length));
    ZrdrvPassThruHead out{};
    // The normal record's size field is 16 bits wide: anything longer goes
    // through the big record rather than being cut short.
    if (length > kMaxNormalTransfer || length >= kBigTransferThreshold) {
      ZrdrvBigPassThruNative record{};
      FillHead(record.head, lun, cdb, cdbLength, type, timeout);
      record.mallocSize = BigTransferMallocSize(length);
      record.bufferSize = length;
      record.buffer = reinterpret_cast<std::uintptr_t>(buffer);
      ok = DoIoctl(node.descriptor, ZRDRV_BIG_PASSTHRU, &record, context.lowLevelStatus);
      out = record.head;
    } else {
      ZrdrvPassThruNative record{};
      FillHead(record.head, lun, cdb, cdbLength, type, timeout);
      record.bufferSize = static_cast<std::uint16_t>(length);
      record.buffer = reinterpret_cast<std::uintptr_t>(buffer);
      ok = DoIoctl(node.descriptor, ZRDRV_PASSTHRU, &record, context.lowLevelStatus);
      out = record.head;
    }
    if (ok) {
      scsiStatusOut = out.scsiStatus;
      commandStatusOut = out.commandStatus;
      if (sense != nullptr) std::memcpy(sense, out.sense, std::min<std::uint32_t>(senseSize, sizeof out.sense));
    }
  }
  if (IsTraceActive()) TraceSCSIPassThroughResult(ok, cdb, cdbLength, length, context.lowLevelStatus);
  return ok;
}

bool KVSIControlMsg(PassThroughContext& context, DeviceNode& node, const std::uint8_t* lun, std::uint32_t direction,
                    const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout,
                    std::uint16_t& commandStatusOut) {
  if (!node.IsOpen()) {
    context.lowLevelStatus = node.openError;
    return false;
  }
  std::uint8_t messageByte = 0;
  const std::uint8_t transfer = direction == Cmd::kDirectionMessageRead ? kTransferRead : kTransferWrite;
  ZrdrvPassThruNative record{};
  FillHead(record.head, lun, cdb, cdbLength, MakeTypeByte(kRequestTypeMessage, kAttributeSimple, transfer), timeout);
  record.bufferSize = 1;
  record.buffer = reinterpret_cast<std::uintptr_t>(&messageByte);
  const bool ok = DoIoctl(node.descriptor, ZRDRV_PASSTHRU, &record, context.lowLevelStatus);
  if (ok) commandStatusOut = record.head.commandStatus;
  return ok;
}

bool SendBMICCDB(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode, const std::string& protocolAddress,
                 std::uint32_t direction, std::uint8_t opcode, std::uint16_t driveNumber, std::uint32_t commandValue,
                 void* buffer, std::uint32_t length, std::uint32_t timeout, std::uint8_t* sense,
                 std::uint32_t senseLength, std::uint8_t& scsiStatusOut, std::uint16_t& commandStatusOut,
                 std::uint32_t blockCount) {
  // CDB bytes 7-8 hold the transfer length in 16 bits: a request whose
  // length does not fit is refused rather than sent with a cut length.
  const std::uint32_t transferField = blockCount != 0 ? blockCount : length;
  if (transferField > 0xFFFF) {
    lowLevelOut = kRefusedTransfer;
    return false;
  }
  std::uint8_t cdb[10] = {};
  cdb[0] = direction == Cmd::kDirectionIn ? kControllerRead : kControllerWrite;
  cdb[1] = static_cast<std::uint8_t>(driveNumber & 0xFF);
  PutBigEndian32(cdb + 2, commandValue);
  cdb[6] = opcode;
  cdb[7] = static_cast<std::uint8_t>(transferField >> 8);
  cdb[8] = static_cast<std::uint8_t>(transferField);
  cdb[9] = static_cast<std::uint8_t>(driveNumber >> 8);

  if (mode == kModeControllerPassThrough) {
    const std::uint8_t controllerLun[8] = {};
    PassThroughContext context;
    const bool ok = KVSIPassThrough(context, node, controllerLun, direction, cdb, sizeof cdb, timeout, length, buffer,
                                    sense, senseLength, scsiStatusOut, commandStatusOut);
    lowLevelOut = context.lowLevelStatus;
    return ok;
  }
  if (mode == kModeCsmiPassThrough) {
    // The controller behind a host bus adapter: phy 0, SAS address 0.
    CSMIContext context;
    const CSMITarget controller;
    std::uint32_t lengthInOut = length;
    const bool ok = CSMISSPPassThrough(context, node, direction, controller, cdb, sizeof cdb, buffer, lengthInOut,
                                       sense, senseLength, scsiStatusOut);
    lowLevelOut = context.lowLevelStatus;
    return ok;
  }
  std::uint32_t lengthInOut = length;
  std::uint32_t senseInOut = senseLength;
  return SendSCSIOnNodeByMode(lowLevelOut, node, mode, protocolAddress, std::string(), kKindArrayController, direction,
                              cdb, sizeof cdb, buffer, lengthInOut, timeout, sense, senseInOut, scsiStatusOut);
}

bool SendSCSIOnNodeByMode(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                          const std::string& protocolAddress, const std::string& secondAddress,
                          const std::string& /*deviceKind*/, std::uint32_t direction, const std::uint8_t* cdb,
                          std::uint8_t cdbLength, void* buffer, std::uint32_t& lengthInOut, std::uint32_t timeout,
                          std::uint8_t* sense, std::uint32_t& senseLengthInOut, std::uint8_t& scsiStatusOut,
                          std::uint16_t* commandStatusOut) {
  if (!node.IsOpen()) {
    lowLevelOut = node.openError;
    return false;
  }
  if (mode == kModeControllerPassThrough) {
    std::uint8_t lun[8];
    if (!KvsiLunOf(protocolAddress, lun)) {
      lowLevelOut = kRefusedAddress;
      return false;
    }
    PassThroughContext context;
    std::uint16_t commandStatus = 0;
    const bool ok = KVSIPassThrough(context, node, lun, direction, cdb, cdbLength, timeout, lengthInOut, buffer, sense,
                                    senseLengthInOut, scsiStatusOut, commandStatus);
    lowLevelOut = context.lowLevelStatus;
    if (commandStatusOut != nullptr) *commandStatusOut = commandStatus;
    return ok;
  }
  if (mode == kModeAacRawSrb) {
    return SendSCSIOverAAC(lowLevelOut, node, protocolAddress, secondAddress, direction, cdb, cdbLength, buffer,
                           lengthInOut, sense, senseLengthInOut, scsiStatusOut);
  }
  return SendScsiGeneric(lowLevelOut, node, direction, cdb, cdbLength, buffer, lengthInOut, timeout, sense,
                         senseLengthInOut, scsiStatusOut);
}

bool SendLogicalIO(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode, const std::string& protocolAddress,
                   const std::string& secondAddress, std::uint32_t direction, std::uint32_t lbaLow,
                   std::uint32_t lbaHigh, void* buffer, std::uint32_t& lengthInOut, std::uint32_t blockSize) {
  if (!node.IsOpen()) {
    lowLevelOut = node.openError;
    return false;
  }
  const std::uint32_t blocks = lengthInOut / (blockSize == 0 ? kBlockSize : blockSize);
  std::uint8_t cdb[16] = {};
  std::uint8_t scsiStatus = 0;
  std::uint16_t commandStatus = 0;
  std::uint32_t noSense = 0;
  if (mode == kModeControllerPassThrough) {
    cdb[0] = direction == Cmd::kDirectionIn ? kRead16 : kWrite16;
    PutBigEndian32(cdb + 2, lbaHigh);
    PutBigEndian32(cdb + 6, lbaLow);
    PutBigEndian32(cdb + 10, blocks & 0x00FFFFFF);
    const bool sent =
        SendSCSIOnNodeByMode(lowLevelOut, node, mode, protocolAddress, secondAddress, kKindLogicalDrive, direction, cdb,
                             sizeof cdb, buffer, lengthInOut, kLogicalIOTimeout, nullptr, noSense, scsiStatus,
                             &commandStatus);
    // The logical I/O request has no SCSI status of its own: a transfer the
    // drive refused is a failure, never a success with an untouched buffer.
    // So is one the controller failed by its command status with SCSI status
    // GOOD (2 and 3, data underrun and overrun, count as success). Taken
    // as the send's result, a READ (16) answered with command status 4 (a
    // scsiOpcode 0x88 fault on "ld:3" of delete-lab's slot 1) read as
    // zeros: a refused deletion of logical drive 4, whose GPT header made
    // it write its saved blocks back, wrote those zeros over its boot block.
    const bool commandFailed = commandStatus != 0 && commandStatus != 2 && commandStatus != 3;
    if (sent && (scsiStatus != 0 || commandFailed)) lowLevelOut = kUnreportedFailure;
    return sent && scsiStatus == 0 && !commandFailed;
  }
  if (mode == kModeAacRawSrb) {
    std::uint8_t lun[8];
    KvsiLunOf(protocolAddress, lun);
    const bool write = direction != Cmd::kDirectionIn;
    cdb[0] = write ? kControllerWrite : kControllerRead;
    cdb[1] = lun[0];
    PutBigEndian32(cdb + 2, lbaLow);
    cdb[6] = write ? kWriteLogicalDrive : kReadLogicalDrive;
    cdb[7] = static_cast<std::uint8_t>(blocks >> 8);
    cdb[8] = static_cast<std::uint8_t>(blocks);
    cdb[9] = lun[1];
    PutBigEndian32(cdb + 10, lbaHigh);
    cdb[15] = static_cast<std::uint8_t>(blocks >> 16);
    const bool sent =
        SendSCSIOnNodeByMode(lowLevelOut, node, mode, secondAddress, std::string(), kKindArrayController, direction,
                             cdb, sizeof cdb, buffer, lengthInOut, kLogicalIOTimeout, nullptr, noSense, scsiStatus);
    if (sent && scsiStatus != 0) lowLevelOut = kUnreportedFailure;
    return sent && scsiStatus == 0;
  }
  lowLevelOut = kRefusedPath;
  return false;
}

}  // namespace Core::SysMod
