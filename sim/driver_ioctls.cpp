/*
 * Turns ioctl records in the caller's memory into a ScsiExchange, has it executed, and writes
 * status, sense and residual back into the same record; the version and PCI requests just fill in
 * fields. Records are checked before anything is executed, so a negative errno means that no
 * command ran. Once a command has run the result is 0 even if the command failed, and the failure
 * is told by the status fields. modelChanged is only ever raised, so a caller can gather it over
 * several calls.
 */
#include "sim/driver_ioctls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/le_bytes.h"
#include "sim/wire_formats.h"

namespace Sim {

namespace {

using Bytes::Get16;
using Bytes::Get32;
using Bytes::Get64;
using Bytes::Get8;
using Bytes::Put16;
using Bytes::Put32;
using Bytes::Put8;

// Records carry addresses as 64-bit integers whatever the pointer size, hence the step through
// uintptr_t.
void* AddressOf(std::uint64_t address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

// Transports that carry no command status show a failed controller
// command the way a SCSI target would: as CHECK CONDITION.
void ShowCommandStatusAsSense(ScsiExchange& exchange) {
  const std::uint16_t status = exchange.commandStatus;
  // An exchange that already has a SCSI status other than GOOD keeps its own sense. Underrun and
  // overrun do not count as failures here, so they stay GOOD.
  if (exchange.scsiStatus != kScsiStatusGood || status == kCommandStatusSuccess ||
      status == kCommandStatusDataUnderrun || status == kCommandStatusDataOverrun)
    return;
  if (status == kCommandStatusInvalidCommand)
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
  else
    exchange.CheckCondition(kSenseKeyAbortedCommand, 0, 0);
}

// The length comes from the caller's record, so it is bounded before the copy. On false the
// exchange is unchanged, and both SG_IO forms answer -EINVAL.
bool ReadCdb(std::uint64_t address, std::uint32_t length, ScsiExchange& exchange) {
  if (length == 0 || length > Wire::PassThru::kCdbSize || address == 0) return false;
  const auto* cdb = static_cast<const std::uint8_t*>(AddressOf(address));
  exchange.cdb.assign(cdb, cdb + length);
  return true;
}

}  // namespace

int ServeDriverVersion(const Controller& controller, void* argument) {
  if (argument == nullptr) return -EFAULT;
  Put32(argument, 0, controller.PackedDriverVersion());
  return 0;
}

int ServePciInfo(const Controller& controller, void* argument) {
  namespace P = Wire::PciInfo;
  if (argument == nullptr) return -EFAULT;
  Put8(argument, P::kBus, controller.pciLocation.bus);
  // The device goes in bits 7-3 and the function in bits 2-0: device 3, function 1 gives (3 << 3)
  // | 1 = 0x19.
  Put8(argument, P::kDeviceFunction,
       static_cast<std::uint8_t>((controller.pciLocation.device << 3) | (controller.pciLocation.function & 7)));
  Put16(argument, P::kDomain, controller.pciLocation.domain);
  Put32(argument, P::kBoardId, controller.BoardId());
  return 0;
}

// The two forms differ only in where size and address are read. CDB, LUN, type and all answer
// fields use the same offsets, so everything after the branch is shared.
int ServePassThrough(SimulatedController& controller, const std::string& node, void* record, bool big,
                     bool& modelChanged) {
  namespace P = Wire::PassThru;
  if (record == nullptr) return -EFAULT;
  auto* r = static_cast<std::uint8_t*>(record);

  const std::uint8_t cdbLength = Get8(r, P::kCdbLength);
  const std::uint8_t type = Get8(r, P::kType);
  const std::uint8_t requestType = type & P::kRequestTypeMask;
  const std::uint8_t direction = static_cast<std::uint8_t>(type >> P::kDirectionShift);
  std::uint32_t size = 0;
  std::uint64_t address = 0;
  if (big) {
    // The piece size is only checked; the buffer is handed on whole. The product below is formed
    // in 64 bits, because in 32 bits a large piece size could wrap and be refused wrongly.
    const std::uint32_t pieceSize = Get32(r, P::kBigMallocSize);
    size = Get32(r, P::kBigBufferSize);
    address = Get64(r, P::kBigBufferAddress);
    // The driver cuts the buffer into at most kBigPieces pieces of the
    // piece size; a piece size that cannot cover the buffer fails.
    if (static_cast<std::uint64_t>(pieceSize) * P::kBigPieces < size) return -EINVAL;
  } else {
    size = Get16(r, P::kBufferSize);
    address = Get64(r, P::kBufferAddress);
  }
  if (cdbLength == 0 || cdbLength > P::kCdbSize) return -EINVAL;
  if (requestType != P::kRequestCommand && requestType != P::kRequestMessage) return -EINVAL;
  // The mapping below treats whatever is neither none nor read as a write, so a value of 3 has to
  // be stopped here.
  if (direction == 3) return -EINVAL;
  // The address matters only when data moves: a size without a direction, or a direction with size
  // 0, is accepted and runs as a command without data.
  if (direction != P::kDirectionNone && size > 0 && address == 0) return -EFAULT;

  ScsiExchange exchange;
  exchange.node = node;
  std::memcpy(exchange.lun.data(), r + P::kLun, exchange.lun.size());
  exchange.cdb.assign(r + P::kCdb, r + P::kCdb + cdbLength);
  exchange.message = requestType == P::kRequestMessage;
  if (direction != P::kDirectionNone && size > 0) {
    exchange.direction =
        direction == P::kDirectionRead ? ScsiExchange::Direction::kFromDevice : ScsiExchange::Direction::kToDevice;
    // This is the caller's own buffer, not a copy, so what the device returns lands there directly
    // and nothing is copied back afterwards.
    exchange.data = static_cast<std::uint8_t*>(AddressOf(address));
    exchange.dataLength = size;
  }
  controller.Execute(exchange);
  modelChanged = modelChanged || exchange.modelChanged;

  const std::size_t senseLength = std::min(exchange.sense.size(), P::kSenseSize);
  Put8(r, P::kScsiStatus, exchange.scsiStatus);
  Put8(r, P::kSenseLength, static_cast<std::uint8_t>(senseLength));
  Put16(r, P::kCommandStatus, exchange.commandStatus);
  // The residual is the part of the buffer left unused: 512 bytes offered and 36 transferred give
  // 476.
  Put32(r, P::kResidual, static_cast<std::uint32_t>(exchange.dataLength - exchange.transferred));
  // The whole field is cleared first, so that a short or empty sense leaves no bytes of an earlier
  // command behind it.
  std::memset(r + P::kSense, 0, P::kSenseSize);
  if (senseLength > 0) std::memcpy(r + P::kSense, exchange.sense.data(), senseLength);
  return 0;
}

namespace {

}  // namespace

int ServeSgIoHdr(const std::string& node, void* record, const std::function<void(ScsiExchange&)>& execute,
                 bool& modelChanged) {
  namespace H = Wire::SgIoHdr;
  if (record == nullptr) return -EFAULT;
  auto* r = static_cast<std::uint8_t*>(record);
  if (static_cast<std::int32_t>(Get32(r, H::kInterfaceId)) != H::kInterface) return -EINVAL;
  if (Get16(r, H::kIovecCount) != 0) return -EINVAL;  // scatter lists are not simulated
  ScsiExchange exchange;
  exchange.node = node;
  if (!ReadCdb(Get64(r, H::kCmdAddress), Get8(r, H::kCmdLength), exchange)) return -EINVAL;
  const auto direction = static_cast<std::int32_t>(Get32(r, H::kDirection));
  const std::uint32_t length = Get32(r, H::kTransferLength);
  const std::uint64_t address = Get64(r, H::kTransferAddress);
  switch (direction) {
    case H::kNone:
      break;
    case H::kToDevice:
      exchange.direction = ScsiExchange::Direction::kToDevice;
      break;
    case H::kFromDevice:
      exchange.direction = ScsiExchange::Direction::kFromDevice;
      break;
    case H::kToFromDevice:
      exchange.direction = ScsiExchange::Direction::kBoth;
      break;
    default:
      return -EINVAL;
  }
  if (direction != H::kNone && length > 0) {
    if (address == 0) return -EFAULT;
    exchange.data = static_cast<std::uint8_t*>(AddressOf(address));
    exchange.dataLength = length;
  } else {
    // Undoes a direction set by the switch when the length is 0, so that an exchange with a
    // direction has a buffer too.
    exchange.direction = ScsiExchange::Direction::kNone;
  }
  execute(exchange);
  modelChanged = modelChanged || exchange.modelChanged;
  // Must come before the sense is copied and the status stored, as it can change both: GOOD with
  // an invalid-command status leaves here as CHECK CONDITION with ILLEGAL REQUEST sense.
  ShowCommandStatusAsSense(exchange);

  const std::uint8_t maxSense = Get8(r, H::kMaxSenseLength);
  const std::uint64_t senseAddress = Get64(r, H::kSenseAddress);
  std::size_t senseWritten = 0;
  if (senseAddress != 0) {
    // The copy is cut to the room the caller declared. With no sense address, 0 bytes are reported
    // as written, though the driver status below still tells that sense exists.
    senseWritten = std::min<std::size_t>(exchange.sense.size(), maxSense);
    if (senseWritten > 0) std::memcpy(AddressOf(senseAddress), exchange.sense.data(), senseWritten);
  }
  Put8(r, H::kStatus, exchange.scsiStatus);
  // The masked form drops bit 0 of the status: CHECK CONDITION, 0x02, becomes 0x01.
  Put8(r, H::kMaskedStatus, static_cast<std::uint8_t>((exchange.scsiStatus >> 1) & 0x7F));
  Put8(r, H::kMessageStatus, 0);
  Put8(r, H::kSenseWritten, static_cast<std::uint8_t>(senseWritten));
  Put16(r, H::kHostStatus, 0);
  Put16(r, H::kDriverStatus, exchange.sense.empty() ? 0 : H::kDriverSense);
  Put32(r, H::kResidual, static_cast<std::uint32_t>(exchange.dataLength - exchange.transferred));
  Put32(r, H::kDuration, 0);
  Put32(r, H::kInfo, exchange.scsiStatus != kScsiStatusGood ? 1u : 0u);
  return 0;
}

namespace {

// Expects a record that is not null, which ServeSgIo checks before the call. Request and response
// addresses and both data directions have their own fields here, so the exchange direction follows
// from which lengths are nonzero.
int ServeSgIoV4(SimulatedController& controller, const std::string& node, std::uint8_t* r, bool& modelChanged) {
  namespace V = Wire::SgIoV4;
  if (static_cast<std::int32_t>(Get32(r, V::kGuard)) != V::kGuardValue) return -EINVAL;
  if (Get32(r, V::kProtocol) != V::kProtocolScsi || Get32(r, V::kSubprotocol) != V::kSubprotocolCommand)
    return -EINVAL;
  ScsiExchange exchange;
  exchange.node = node;
  if (!ReadCdb(Get64(r, V::kRequest), Get32(r, V::kRequestLength), exchange)) return -EINVAL;
  const std::uint32_t inLength = Get32(r, V::kDinLength);
  const std::uint32_t outLength = Get32(r, V::kDoutLength);
  const std::uint64_t inAddress = Get64(r, V::kDinAddress);
  const std::uint64_t outAddress = Get64(r, V::kDoutAddress);
  if ((inLength > 0 && inAddress == 0) || (outLength > 0 && outAddress == 0)) return -EFAULT;
  if (inLength > 0 && outLength > 0) {
    // One buffer for both ways: the device reads what was sent from it.
    exchange.direction = ScsiExchange::Direction::kBoth;
    // The outgoing bytes must be in place before Execute, since the answer may overwrite them.
    // With 24 bytes out and 512 in, the first 24 are replaced and the rest stay as the caller left
    // them. memmove allows the two buffers to overlap.
    if (inAddress != outAddress)
      std::memmove(AddressOf(inAddress), AddressOf(outAddress), std::min(inLength, outLength));
    exchange.data = static_cast<std::uint8_t*>(AddressOf(inAddress));
    exchange.dataLength = inLength;
  } else if (inLength > 0) {
    exchange.direction = ScsiExchange::Direction::kFromDevice;
    exchange.data = static_cast<std::uint8_t*>(AddressOf(inAddress));
    exchange.dataLength = inLength;
  } else if (outLength > 0) {
    exchange.direction = ScsiExchange::Direction::kToDevice;
    exchange.data = static_cast<std::uint8_t*>(AddressOf(outAddress));
    exchange.dataLength = outLength;
  }
  controller.Execute(exchange);
  modelChanged = modelChanged || exchange.modelChanged;

  const std::uint32_t maxResponse = Get32(r, V::kMaxResponseLength);
  const std::uint64_t responseAddress = Get64(r, V::kResponse);
  std::size_t responseLength = 0;
  if (responseAddress != 0) {
    // The sense is the response of this form, cut to the caller's limit; without a response
    // address the length reported is 0.
    responseLength = std::min<std::size_t>(exchange.sense.size(), maxResponse);
    if (responseLength > 0) std::memcpy(AddressOf(responseAddress), exchange.sense.data(), responseLength);
  }
  // Through bsg the controller's command status travels as the transport status.
  Put32(r, V::kDeviceStatus, exchange.scsiStatus);
  Put32(r, V::kTransportStatus, exchange.commandStatus);
  Put32(r, V::kDriverStatus, exchange.sense.empty() ? 0 : Wire::SgIoHdr::kDriverSense);
  Put32(r, V::kResponseLength, static_cast<std::uint32_t>(responseLength));
  const std::uint32_t residual = static_cast<std::uint32_t>(exchange.dataLength - exchange.transferred);
  Put32(r, V::kDinResidual, exchange.DataIn() ? residual : 0);
  Put32(r, V::kDoutResidual, 0);
  return 0;
}

}  // namespace

int ServeSgIo(SimulatedController& controller, const std::string& node, bool bsgNode, void* record,
              bool& modelChanged) {
  if (record == nullptr) return -EFAULT;
  auto* r = static_cast<std::uint8_t*>(record);
  // The node alone decides the record form; a record of the other kind is not detected here but
  // fails the guard or interface check of the chosen handler.
  if (bsgNode) return ServeSgIoV4(controller, node, r, modelChanged);
  // Capturing by reference is enough, because ServeSgIoHdr calls the function before it returns
  // and does not keep it.
  return ServeSgIoHdr(node, r, [&](ScsiExchange& exchange) { controller.Execute(exchange); }, modelChanged);
}

}  // namespace Sim
