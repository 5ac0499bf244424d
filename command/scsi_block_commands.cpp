#include "command/scsi_block_commands.h"

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kReadCapacity16ServiceAction = 0x10;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kWrite10 = 0x2A;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;
constexpr std::uint8_t kSanitize = 0x48;
constexpr std::uint32_t kSectorShift = 9;

}  // namespace

bool SCSIReadCapacity10::Issue(SCSIDevice& device) {
  m_cdb[0] = kReadCapacity10;
  BigEndian::Put32(m_cdb + 2, m_lba);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  BigEndian::ToHost32(m_buffer, kLength, 0);
  BigEndian::ToHost32(m_buffer, kLength, 4);
  return true;
}

bool SCSIReadCapacity16::Issue(SCSIDevice& device) {
  m_cdb[0] = kServiceActionIn16;
  m_cdb[1] = kReadCapacity16ServiceAction;
  BigEndian::Put64(m_cdb + 2, m_lba);
  BigEndian::Put32(m_cdb + 10, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  BigEndian::ToHost64(m_buffer, kLength, 0);
  BigEndian::ToHost32(m_buffer, kLength, 8);
  return true;
}

bool ScsiBlockTransfer10::Issue(SCSIDevice& device) {
  m_cdb[0] = m_opcode;
  BigEndian::Put32(m_cdb + 2, m_lba);
  BigEndian::Put16(m_cdb + 7, m_length >> kSectorShift);
  FillScsiRequest(m_request, m_direction, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool ScsiBlockTransfer16::Issue(SCSIDevice& device) {
  m_cdb[0] = m_opcode;
  BigEndian::Put64(m_cdb + 2, m_lba);
  // A block size of 0 (no caller gives one) counts no blocks rather than
  // dividing by zero, which would end the process.
  BigEndian::Put32(m_cdb + 10, m_blockSize == 0 ? 0 : m_length / m_blockSize);
  FillScsiRequest(m_request, m_direction, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

SCSIRead10::SCSIRead10(const std::uint32_t& lba, void* buffer, std::uint32_t length)
    : ScsiBlockTransfer10(kRead10, Cmd::kDirectionIn, lba, buffer, length) {}

SCSIWrite10::SCSIWrite10(const std::uint32_t& lba, void* buffer, std::uint32_t length)
    : ScsiBlockTransfer10(kWrite10, Cmd::kDirectionOut, lba, buffer, length) {}

SCSIRead16::SCSIRead16(const std::uint64_t& lba, void* buffer, std::uint32_t length, std::uint16_t blockSize)
    : ScsiBlockTransfer16(kRead16, Cmd::kDirectionIn, lba, buffer, length, blockSize) {}

SCSIWrite16::SCSIWrite16(const std::uint64_t& lba, void* buffer, std::uint32_t length, std::uint16_t blockSize)
    : ScsiBlockTransfer16(kWrite16, Cmd::kDirectionOut, lba, buffer, length, blockSize) {}

bool SCSISanitize::Issue(SCSIDevice& device) {
  m_cdb[0] = kSanitize;
  m_cdb[1] = static_cast<std::uint8_t>(0x80 | (m_allocationUnit ? 0x20 : 0) | (m_serviceAction & 0x1F));
  const std::uint8_t action = m_serviceAction & 0x1F;
  if (action == kBlockErase || action == kCryptoErase || action == kExitFailureMode) {
    FillScsiRequest(m_request, Cmd::kDirectionNone, m_cdb, sizeof m_cdb, nullptr, 0);
  } else {
    // One overwrite pass, no invert, no test; a four-byte zero pattern.
    const std::uint8_t list[8] = {0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    for (std::size_t i = 0; i < sizeof list; ++i) m_parameters[i] = list[i];
    BigEndian::Put16(m_cdb + 7, sizeof m_parameters);
    FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_parameters, sizeof m_parameters);
  }
  return ScsiCommand::Issue(device);
}
