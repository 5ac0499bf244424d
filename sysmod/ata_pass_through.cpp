#include "sysmod/ata_pass_through.h"

namespace Core::SysMod {

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kProtocolPioInExtend = 0x09;
constexpr std::uint8_t kProtocolPioOutExtend = 0x0B;
constexpr std::uint8_t kProtocolNonDataExtend = 0x07;
// Check condition, block transfer, length in the sector count; from or to
// the device.
constexpr std::uint8_t kFlagsFromDevice = 0x2E;
constexpr std::uint8_t kFlagsToDevice = 0x26;
constexpr std::uint8_t kAtaReturnDescriptor = 0x09;
constexpr std::uint8_t kAtaReturnDescriptorLength = 0x0C;

std::uint8_t ResponseCode(const std::uint8_t* sense) { return sense[0] & 0x7F; }

bool IsFixedFormat(std::uint8_t code) { return code == 0x70 || code == 0x71; }

// Descriptor-format sense data with the ATA return descriptor first.
bool HasAtaReturnDescriptor(const std::uint8_t* sense, std::uint32_t senseLength) {
  const std::uint8_t code = ResponseCode(sense);
  return (code == 0x72 || code == 0x73) && senseLength >= 22 && sense[7] != 0 &&
         sense[8] == kAtaReturnDescriptor && sense[9] == kAtaReturnDescriptorLength;
}

// The sense key of fixed or descriptor sense data; 0 when there is none.
std::uint8_t SenseKey(const std::uint8_t* sense, std::uint32_t senseLength) {
  const std::uint8_t code = ResponseCode(sense);
  if (IsFixedFormat(code)) return senseLength > 2 ? sense[2] & 0x0F : 0;
  if (code == 0x72 || code == 0x73) return senseLength > 1 ? sense[1] & 0x0F : 0;
  return 0;
}

// Only NO SENSE and RECOVERED ERROR carry the returned ATA registers; every
// other sense key (HARDWARE ERROR, MEDIUM ERROR, ABORTED COMMAND, ILLEGAL
// REQUEST, ...) reports that the command failed.
constexpr std::uint8_t kSenseKeyNoSense = 0x00;
constexpr std::uint8_t kSenseKeyRecoveredError = 0x01;

}  // namespace

bool BuildATAPassThrough16(const Cmd::ATARequest& request, std::uint8_t* cdb, std::uint32_t cdbSize) {
  if (cdb == nullptr || cdbSize != 16) return false;
  cdb[0] = kAtaPassThrough16;
  if (request.direction == Cmd::kDirectionIn) {
    cdb[1] = kProtocolPioInExtend;
  } else if (request.direction == Cmd::kDirectionOut || request.direction == Cmd::kDirectionInOut) {
    cdb[1] = kProtocolPioOutExtend;
  } else {
    cdb[1] = kProtocolNonDataExtend;
  }
  cdb[2] = request.direction == Cmd::kDirectionIn ? kFlagsFromDevice : kFlagsToDevice;
  cdb[3] = request.featuresHigh;
  cdb[4] = request.featuresLow;
  if (request.countHigh == 0 && request.countLow == 0) {
    // No count given: the number of 512-byte sectors of the data.
    cdb[5] = static_cast<std::uint8_t>(request.length >> 17);
    cdb[6] = static_cast<std::uint8_t>(request.length >> 9);
  } else {
    cdb[5] = request.countHigh;
    cdb[6] = request.countLow;
  }
  cdb[7] = request.lba31_24;
  cdb[8] = request.lba7_0;
  cdb[9] = request.lba39_32;
  cdb[10] = request.lba15_8;
  cdb[11] = request.lba47_40;
  cdb[12] = request.lba23_16;
  cdb[13] = request.device;
  cdb[14] = request.command;
  cdb[15] = 0;
  return true;
}

bool CheckATAStatusSense(const std::uint8_t* sense, std::uint32_t senseLength) {
  if (sense == nullptr || senseLength == 0) return false;
  const std::uint8_t key = SenseKey(sense, senseLength);
  if (key != kSenseKeyNoSense && key != kSenseKeyRecoveredError) return false;
  if (HasAtaReturnDescriptor(sense, senseLength)) return (sense[21] & 0x01) == 0;
  const std::uint8_t code = ResponseCode(sense);
  if (!IsFixedFormat(code)) return code == 0;
  return senseLength > 4 && (sense[4] & 0x01) == 0;
}

void DecodeATAReturnedRegisters(Cmd::ATARequest& request, const std::uint8_t* sense, std::uint32_t senseLength) {
  request.outError = request.outCountHigh = request.outCountLow = 0;
  request.outLba31_24 = request.outLba7_0 = request.outLba39_32 = 0;
  request.outLba15_8 = request.outLba47_40 = request.outLba23_16 = 0;
  request.outDevice = request.outStatus = 0;
  request.outResponseCode = 0;
  if (sense == nullptr || senseLength == 0) return;
  request.outResponseCode = sense[0];
  if (IsFixedFormat(ResponseCode(sense))) {
    if (senseLength < 8) return;
    request.outError = sense[3];
    request.outStatus = sense[4];
    request.outDevice = sense[5];
    request.outCountLow = sense[6];
    if (sense[7] > 3 && senseLength >= 12) {
      request.outLba47_40 = sense[8];
      request.outLba23_16 = sense[9];
      request.outLba15_8 = sense[10];
      request.outLba7_0 = sense[11];
    }
    return;
  }
  if (HasAtaReturnDescriptor(sense, senseLength)) {
    request.outError = sense[11];
    request.outCountHigh = sense[12];
    request.outCountLow = sense[13];
    request.outLba31_24 = sense[14];
    request.outLba7_0 = sense[15];
    request.outLba39_32 = sense[16];
    request.outLba15_8 = sense[17];
    request.outLba47_40 = sense[18];
    request.outLba23_16 = sense[19];
    request.outDevice = sense[20];
    request.outStatus = sense[21];
  }
}

}  // namespace Core::SysMod
