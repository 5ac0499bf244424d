/*
 * Turns each kind of outcome into a consistent set of command status, SCSI status, sense and
 * transferred count, so that a device model makes one call per answer.
 */
#include "sim/scsi_exchange.h"

#include <algorithm>
#include <cstring>

namespace Sim {

void ScsiExchange::Reply(const std::vector<std::uint8_t>& reply, std::size_t allocationLength) {
  // With no data-in buffer nothing is copied, and the statuses stay as they were.
  if (!DataIn() || data == nullptr) {
    transferred = 0;
    return;
  }
  // The smallest limit wins: a 96-byte reply, a 64-byte buffer and an allocation length of 36 move
  // 36 bytes.
  transferred = std::min({reply.size(), dataLength, allocationLength});
  if (transferred > 0) std::memcpy(data, reply.data(), transferred);
}

void ScsiExchange::RefuseCommand() {
  commandStatus = kCommandStatusInvalidCommand;
  scsiStatus = kScsiStatusGood;
  transferred = 0;
}

void ScsiExchange::TakeWrite() {
  transferred = dataLength;
  modelChanged = true;
}

void ScsiExchange::CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq) {
  commandStatus = kCommandStatusTargetStatus;
  scsiStatus = kScsiStatusCheckCondition;
  sense = FixedSense(senseKey, asc, ascq);
  transferred = 0;
}

std::vector<std::uint8_t> FixedSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq) {
  std::vector<std::uint8_t> sense(18, 0);
  sense[0] = 0x70;
  // The sense key is four bits wide; the mask keeps the flag bits above it zero.
  sense[2] = senseKey & 0x0F;
  sense[7] = 10;  // additional length: bytes 8..17
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

}  // namespace Sim
