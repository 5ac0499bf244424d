// A simulated logical volume: a logical drive of a simulated controller as
// the host sees it behind the controller's pass-through at the drive's
// logical LUN. It answers TEST UNIT READY, REQUEST SENSE, INQUIRY (the
// standard data and the pages 0x00, 0x80 and 0x83), READ CAPACITY (10 and
// 16) and READ and WRITE (10 and 16) on the blocks of a sparse block
// store; anything else is CHECK CONDITION, ILLEGAL REQUEST. The
// controller's own read and write logical drive commands move the same
// blocks.
//
// store, each as large as the volume's block size (that of its first data
// drive). The identity comes from the controller's model and may change between
// commands (a drive extended, a controller flashed); the blocks stay.
//
// Replies the volume writes (offsets within the reply):
//   standard INQUIRY: byte 0 peripheral type 0 (direct access), 2 version
//     6, 3 response format 2, 4 additional length, 8-15 vendor, 16-31
//     product, 32-35 revision (the controller's firmware version);
//   VPD 0x80: bytes 4 on the serial number, the 32 hex digits of the
//     unique identifier;
//   VPD 0x83: an NAA 6 designator of the 16-byte unique identifier
//     (bytes 4-23) and a 4-byte vendor-specific designator holding the
//     drive number big-endian (bytes 24-31);
//   READ CAPACITY (10): last block address (32 bits, 0xFFFFFFFF when it
//     does not fit) and block length, big-endian; (16): last block address
//     (64 bits) and block length.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/block_store.h"
#include "sim/scsi_exchange.h"

namespace Sim {

// The controller commands that read and write a logical drive's blocks.
inline constexpr std::uint8_t kOpcodeReadLogicalDrive = 0x20;
inline constexpr std::uint8_t kOpcodeWriteLogicalDrive = 0x30;

struct VolumeIdentity {
  std::uint16_t number = 0;
  std::uint64_t blocks = 0;
  std::array<std::uint8_t, 16> uniqueId{};
  std::string revision;  // the controller's firmware version
  std::uint32_t blockSize = 512;
};

class SimulatedVolume {
 public:
  // A new block size starts the volume's blocks anew: the old ones no
  // longer line up with any block address.
  void SetIdentity(const VolumeIdentity& identity);
  const VolumeIdentity& Identity() const { return m_identity; }
  const BlockStore& Blocks() const { return m_blocks; }

  // Stores count blocks of bytes at lba on, as the topology seeds them.
  void SeedBlocks(std::uint64_t lba, std::uint32_t count, const std::uint8_t* bytes) { m_blocks.Write(lba, count, bytes); }

  void Execute(ScsiExchange& exchange);
  // Moves count blocks from lba on to (write false) or from the exchange's
  // data buffer, which must hold them: READ and WRITE, and the
  // controller's read and write logical drive commands.
  void TransferBlocks(ScsiExchange& exchange, std::uint64_t lba, std::uint32_t count, bool write);
  // The blocks the last command wrote, told once: false when none since.
  bool TakeWrittenBlocks(std::uint64_t& lba, std::uint32_t& count);

 private:
  void Inquiry(ScsiExchange& exchange);
  void ReadCapacity(ScsiExchange& exchange, bool sixteen);

  VolumeIdentity m_identity;
  BlockStore m_blocks{512};
  struct Written {
    std::uint64_t lba = 0;
    std::uint32_t count = 0;  // 0: none
  } m_written;
};

}  // namespace Sim
