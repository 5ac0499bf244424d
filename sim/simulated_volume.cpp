/*
 * Answers SCSI commands for one logical volume out of an identity and a block store. Execute picks
 * the command by the first CDB byte, checks the CDB's length before reading its fields, and ends
 * what it cannot serve as an illegal request. The 10 and 16 byte reads and writes meet in
 * TransferBlocks, which checks range and buffer before it touches the store and notes each write
 * for TakeWrittenBlocks. SetIdentity has to come first: a fresh volume has zero blocks and refuses
 * a transfer of one block or more.
 */
#include "sim/simulated_volume.h"

#include "sim/hex_text.h"
#include "sim/le_bytes.h"
#include "sim/scsi_replies.h"

namespace Sim {

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kRequestSense = 0x03;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kWrite10 = 0x2A;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
// Not an opcode: this is the service action in the low five bits of CDB byte 1, under opcode 0x9E.
constexpr std::uint8_t kReadCapacity16Action = 0x10;
constexpr std::uint8_t kAscLbaOutOfRange = 0x21;

constexpr std::uint8_t kDirectAccess = 0x00;
constexpr std::uint8_t kVpdSupportedPages = 0x00;
constexpr std::uint8_t kVpdUnitSerialNumber = 0x80;
constexpr std::uint8_t kVpdDeviceIdentification = 0x83;
constexpr char kVolumeVendor[] = "CORVEX";
constexpr char kVolumeProduct[] = "LOGICAL VOLUME";

}  // namespace

void SimulatedVolume::SetIdentity(const VolumeIdentity& identity) {
  m_identity = identity;
  if (m_identity.blockSize == 0) m_identity.blockSize = 512;
  // The store is replaced only when the block size differs, so a changed block count, revision or
  // number keeps the data.
  if (m_blocks.BlockSize() != m_identity.blockSize) m_blocks = BlockStore(m_identity.blockSize);
}

void SimulatedVolume::Execute(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.empty()) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
  switch (cdb[0]) {
    case kTestUnitReady:
      // Success leaves the exchange as the caller set it up.
      return;
    case kRequestSense:
      // The volume keeps no sense data from earlier failures, so this reports no error each time.
      // A CDB too short to hold byte 4 counts as an allocation length of 0.
      return exchange.Reply(FixedSense(0, 0, 0), cdb.size() > 4 ? cdb[4] : 0);
    case kInquiry:
      return Inquiry(exchange);
    case kReadCapacity10:
      return ReadCapacity(exchange, false);
    case kServiceActionIn16:
      if (cdb.size() >= 16 && (cdb[1] & 0x1F) == kReadCapacity16Action) return ReadCapacity(exchange, true);
      break;
    case kRead10:
    case kWrite10:
      // The block address is in bytes 2-5 and the count in bytes 7-8, with byte 6 skipped: 28 00
      // 00 00 01 00 00 00 08 00 reads 8 blocks from block 256. A shorter CDB falls through to the
      // refusal below.
      if (cdb.size() >= 10)
        return TransferBlocks(exchange, Bytes::GetBig(cdb.data(), 2, 4),
                              static_cast<std::uint32_t>(Bytes::GetBig(cdb.data(), 7, 2)), cdb[0] == kWrite10);
      break;
    case kRead16:
    case kWrite16:
      if (cdb.size() >= 16)
        return TransferBlocks(exchange, Bytes::GetBig(cdb.data(), 2, 8),
                              static_cast<std::uint32_t>(Bytes::GetBig(cdb.data(), 10, 4)), cdb[0] == kWrite16);
      break;
    default:
      break;
  }
  exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
}

void SimulatedVolume::Inquiry(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 6) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::size_t allocation = Bytes::GetBig16(cdb.data(), 3);
  std::vector<std::uint8_t> reply;
  // With the EVPD bit clear the standard data is asked for, and a page code is then an error.
  if ((cdb[1] & 0x01) == 0) {
    if (cdb[2] != 0) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return exchange.Reply(StandardInquiryData(kDirectAccess, kVolumeVendor, kVolumeProduct, m_identity.revision),
                          allocation);
  }
  switch (cdb[2]) {
    case kVpdSupportedPages:
      reply = {kDirectAccess, kVpdSupportedPages, 0, 3, kVpdSupportedPages, kVpdUnitSerialNumber,
               kVpdDeviceIdentification};
      break;
    case kVpdUnitSerialNumber: {
      const std::string serial = HexText(m_identity.uniqueId);
      reply = {kDirectAccess, kVpdUnitSerialNumber, 0, static_cast<std::uint8_t>(serial.size())};
      AppendBytes(reply, serial.data(), serial.size());
      break;
    }
    case kVpdDeviceIdentification: {
      // Byte 3, the page length, stays 0 until both designators are in: 4 + 4 + 16 + 8 = 32 bytes,
      // so it becomes 28.
      reply = {kDirectAccess, kVpdDeviceIdentification, 0, 0};
      // NAA 6 (binary, logical unit, type 3), 16 bytes.
      const std::uint8_t naa[4] = {0x01, 0x03, 0x00, 0x10};
      AppendBytes(reply, naa, sizeof naa);
      AppendBytes(reply, m_identity.uniqueId.data(), m_identity.uniqueId.size());
      // Vendor specific (binary, logical unit, type 0), 4 bytes.
      const std::uint8_t vendor[8] = {0x01, 0x00, 0x00, 0x04, 0, 0, static_cast<std::uint8_t>(m_identity.number >> 8),
                                      static_cast<std::uint8_t>(m_identity.number)};
      AppendBytes(reply, vendor, sizeof vendor);
      reply[3] = static_cast<std::uint8_t>(reply.size() - 4);
      break;
    }
    default:
      return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  }
  exchange.Reply(reply, allocation);
}

void SimulatedVolume::ReadCapacity(ScsiExchange& exchange, bool sixteen) {
  ReplyReadCapacity(exchange, m_identity.blocks, m_identity.blockSize, sixteen);
}

void SimulatedVolume::TransferBlocks(ScsiExchange& exchange, std::uint64_t lba, std::uint32_t count, bool write) {
  const std::uint64_t blocks = m_identity.blocks;
  // Subtracting avoids lba + count, which could wrap around for a huge address. With 1000 blocks,
  // address 996 takes a count of 4 but not 5, and address 1000 passes only with a count of 0.
  if (lba > blocks || count > blocks - lba)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLbaOutOfRange, 0);
  // Widened before multiplying: 0x800000 blocks of 512 bytes are 2^32 bytes, which would be 0 in
  // 32 bits.
  const std::size_t bytes = static_cast<std::size_t>(count) * m_identity.blockSize;
  // The buffer must hold every block asked for, in the direction asked
  // for: a shorter buffer would be overrun, never silently cut.
  if (bytes > 0 && (exchange.data == nullptr || bytes > exchange.dataLength ||
                    (write ? !exchange.DataOut() : !exchange.DataIn())))
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  if (write) {
    m_blocks.Write(lba, count, exchange.data);
    // Holds one write only, so a caller that wants every range must collect it after each command.
    // A write of 0 blocks sets the count to 0, which reads as none.
    m_written = {lba, count};
  } else
    m_blocks.Read(lba, count, exchange.data);
  exchange.transferred = bytes;
}

// When it returns false, lba and count are left unchanged. Seeded blocks are not reported, since
// SeedBlocks goes straight to the store.
bool SimulatedVolume::TakeWrittenBlocks(std::uint64_t& lba, std::uint32_t& count) {
  if (m_written.count == 0) return false;
  lba = m_written.lba;
  count = m_written.count;
  m_written = {};
  return true;
}

}  // namespace Sim
