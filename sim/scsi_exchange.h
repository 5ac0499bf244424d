// One CDB on its way through a simulated device, whatever driver interface
// carried it: the pass-through record, sg_io_hdr or sg_io_v4 decoders fill
// the request half, the device fills the answer half, and the decoder
// writes the answer back in its own record's form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// Command statuses a controller reports through its pass-through.
inline constexpr std::uint16_t kCommandStatusSuccess = 0;
inline constexpr std::uint16_t kCommandStatusTargetStatus = 1;  // the SCSI status and sense tell more
inline constexpr std::uint16_t kCommandStatusDataUnderrun = 2;
inline constexpr std::uint16_t kCommandStatusDataOverrun = 3;
inline constexpr std::uint16_t kCommandStatusInvalidCommand = 4;

inline constexpr std::uint8_t kScsiStatusGood = 0x00;
inline constexpr std::uint8_t kScsiStatusCheckCondition = 0x02;
inline constexpr std::uint8_t kScsiStatusTaskSetFull = 0x28;

inline constexpr std::uint8_t kSenseKeyNotReady = 0x02;
inline constexpr std::uint8_t kSenseKeyIllegalRequest = 0x05;
inline constexpr std::uint8_t kSenseKeyUnitAttention = 0x06;
inline constexpr std::uint8_t kSenseKeyAbortedCommand = 0x0B;
inline constexpr std::uint8_t kAscLogicalUnitNotResponding = 0x05;
inline constexpr std::uint8_t kAscInvalidOpcode = 0x20;
inline constexpr std::uint8_t kAscInvalidFieldInCdb = 0x24;
inline constexpr std::uint8_t kAscLogicalUnitNotSupported = 0x25;
inline constexpr std::uint8_t kAscPowerOnReset = 0x29;

struct ScsiExchange {
  enum class Direction { kNone, kToDevice, kFromDevice, kBoth };

  // Request.
  std::string node;  // the node the request arrived on
  std::vector<std::uint8_t> cdb;
  std::array<std::uint8_t, 8> lun{};  // pass-through only; all zero: the controller itself
  Direction direction = Direction::kNone;
  std::uint8_t* data = nullptr;
  std::size_t dataLength = 0;
  bool message = false;  // a controller message rather than a command

  // Answer.
  std::uint16_t commandStatus = kCommandStatusSuccess;
  std::uint8_t scsiStatus = kScsiStatusGood;
  std::vector<std::uint8_t> sense;  // fixed format when present
  std::size_t transferred = 0;      // bytes moved to or from data
  bool modelChanged = false;        // the topology changed and wants saving

  bool DataIn() const { return direction == Direction::kFromDevice || direction == Direction::kBoth; }
  bool DataOut() const { return direction == Direction::kToDevice || direction == Direction::kBoth; }

  // Copies reply into the data-in buffer, as far as it reaches.
  void Reply(const std::vector<std::uint8_t>& reply, std::size_t allocationLength);
  // CHECK CONDITION with fixed-format sense; commandStatus as the
  // controller reports a target status.
  void CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);
  // The controller refuses the command: invalid command, good SCSI
  // status, no byte moved.
  void RefuseCommand();
  // The controller takes the whole data-out buffer, and the topology
  // changed.
  void TakeWrite();
};

// Fixed-format sense data (response code 0x70, 18 bytes).
std::vector<std::uint8_t> FixedSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);

}  // namespace Sim
