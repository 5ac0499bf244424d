#include "command/sep_commands.h"

#include <algorithm>
#include <cstring>

#include "command/big_endian.h"
#include "command/scsi_basic_commands.h"
#include "command/scsi_request_fill.h"
#include "sysmod/port/platform_port.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kControllerRead = 0x26;
constexpr std::uint8_t kControllerWrite = 0x27;
constexpr std::uint8_t kSepSense = 0x11;
constexpr std::uint8_t kSepSet = 0x10;
constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kRead6 = 0x08;
constexpr std::uint8_t kWrite6 = 0x0A;
constexpr std::uint8_t kSobSignature[4] = {0xA5, 0xA5, 0x5A, 0x5A};

void SleepMs(std::uint32_t milliseconds) {
  Interface::SysMod::Platform::Get().SleepMicroseconds(static_cast<std::uint64_t>(milliseconds) * 1000);
}

// Polls with TEST UNIT READY until one succeeds or attempts run out,
// pausing between failed attempts.
void WaitUntilReady(SCSIDevice& device, int attempts, std::uint32_t pauseMs) {
  for (int i = 0; i < attempts; ++i) {
    TestUnitReady ready;
    if (ready.Send(device)) return;
    if (i + 1 < attempts) SleepMs(pauseMs);
  }
}

void BuildSepCdb(std::uint8_t* cdb, std::uint8_t direction, std::uint8_t value, std::uint8_t operation,
                 std::uint16_t length) {
  cdb[0] = direction;
  cdb[2] = value;
  cdb[6] = operation;
  BigEndian::Put16(cdb + 7, length);
}

}  // namespace

bool KVSIScan::Issue(SCSIDevice& device) {
  m_cdb[0] = 0x02;
  FillScsiRequest(m_request, Cmd::kDirectionMessageWrite, m_cdb, sizeof m_cdb, nullptr, 0);
  return ScsiCommand::Issue(device);
}

bool ReadSEPZoning::Issue(SCSIDevice& device) {
  BuildSepCdb(m_cdb, kControllerRead, 0, kSepSense, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  return ScsiCommand::Issue(device);
}

bool ReadSEPConfigurationMode::Issue(SCSIDevice& device) {
  BuildSepCdb(m_cdb, kControllerRead, 0, kSepSense, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  return ScsiCommand::Issue(device);
}

bool WriteSEPZoning::Issue(SCSIDevice& device) {
  BuildSepCdb(m_cdb, kControllerWrite, m_zoning != 0 ? 0x02 : 0x00, kSepSet, 0);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, nullptr, 0);
  return ScsiCommand::Issue(device);
}

bool WriteSEPConfigurationMode::Issue(SCSIDevice& device) {
  BuildSepCdb(m_cdb, kControllerWrite, m_mode, kSepSet, 0);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, nullptr, 0);
  return ScsiCommand::Issue(device);
}

bool ReadSwitchConfiguration::Issue(SCSIDevice& device) {
  m_cdb[0] = kReadBuffer;
  m_cdb[1] = 0x01;
  m_cdb[2] = 0x01;
  BigEndian::Put24(m_cdb + 6, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  BigEndian::ToHost16(m_buffer, kLength, 2);
  BigEndian::ToHost16(m_buffer, kLength, 16);
  return true;
}

WriteSwitchConfiguration::WriteSwitchConfiguration(const std::uint8_t* configuration) {
  std::memcpy(m_configuration, configuration, kLength);
}

bool WriteSwitchConfiguration::Issue(SCSIDevice& device) {
  BigEndian::FromHost16(m_configuration, kLength, 2);
  BigEndian::FromHost16(m_configuration, kLength, 16);
  m_cdb[0] = kWriteBuffer;
  m_cdb[1] = 0x01;
  m_cdb[2] = 0x01;
  BigEndian::Put24(m_cdb + 6, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_configuration, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  WaitUntilReady(device, 120, 2000);
  return true;
}

bool ReadChassisSerialNumber::Issue(SCSIDevice& device) {
  const std::uint8_t cdb[6] = {kRead6, 0x00, 0x00, 0x93, 0x20, 0x00};
  std::memcpy(m_cdb, cdb, sizeof cdb);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  return ScsiCommand::Issue(device);
}

WriteChassisSerialNumber::WriteChassisSerialNumber(const std::uint8_t* serialNumber) {
  std::memcpy(m_serialNumber, serialNumber, kLength);
}

bool WriteChassisSerialNumber::Issue(SCSIDevice& device) {
  const std::uint8_t cdb[6] = {kWrite6, 0xE0, 0x00, 0x93, 0x20, 0x00};
  std::memcpy(m_cdb, cdb, sizeof cdb);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_serialNumber, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  SleepMs(500);
  WaitUntilReady(device, 59, 500);
  SleepMs(500);
  return true;
}

bool ReadAutoRevNumber::Issue(SCSIDevice& device) {
  std::uint8_t table[256] = {};
  for (unsigned index = 0; index < sizeof table; index += 4) {
    std::uint8_t block[512] = {0x90, 0x02, 0xAC, static_cast<std::uint8_t>(index)};
    const std::uint8_t writeCdb[6] = {kWrite6, 0xE0, 0x00, 0x90, 0x08, 0x00};
    std::memcpy(m_cdb, writeCdb, sizeof writeCdb);
    FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, block, sizeof block);
    if (!ScsiCommand::Issue(device)) return false;
    std::uint8_t answer[8] = {};
    const std::uint8_t readCdb[6] = {kRead6, 0x00, 0x00, 0x90, 0x08, 0x00};
    std::memcpy(m_cdb, readCdb, sizeof readCdb);
    FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, answer, sizeof answer);
    const bool read = ScsiCommand::Issue(device);
    m_request.buffer = nullptr;
    if (!read) return false;
    std::memcpy(table + index, answer + 3, 4);
  }
  m_request.buffer = nullptr;
  for (std::size_t i = 0; i + 3 < sizeof table; ++i) {
    if (table[i] == 0x73) {
      *m_result = table[i + 3];
      break;
    }
  }
  return true;
}

bool ReadSOB::ReadOnce(SCSIDevice& device, std::uint32_t size) {
  m_buffer.assign(size, 0);
  m_cdb[0] = kReadBuffer;
  m_cdb[1] = 0x05;
  BigEndian::Put24(m_cdb + 6, size);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer.data(), size);
  if (!ScsiCommand::Issue(device)) {
    m_buffer.clear();
    m_request.buffer = nullptr;
    return false;
  }
  std::uint8_t* b = m_buffer.data();
  if (size >= 8 && std::memcmp(b + 4, kSobSignature, 4) == 0) {
    BigEndian::ToHost32(b, size, 0);
    std::uint32_t word0 = 0;
    std::memcpy(&word0, b, 4);
    const std::uint32_t limit = (word0 == 0 || word0 == 1) ? size : std::min(size, kFirstLength);
    for (std::uint32_t at = 4; at + 4 <= limit; at += 4) BigEndian::ToHost32(b, size, at);
  }
  return true;
}

bool ReadSOB::Issue(SCSIDevice& device) {
  m_buffer.clear();
  std::uint32_t requested = kFirstLength;
  if (!ReadOnce(device, requested)) return false;
  bool first = true;
  for (int reads = 1;; ++reads) {
    std::uint32_t reported = 0;
    if (m_buffer.size() >= kMinimumSize) std::memcpy(&reported, m_buffer.data() + 8, 4);
    if (!first && reported == requested) return true;
    // A size that cannot hold the structure, that the CDB cannot ask for,
    // or a device that never settles ends the read as a failure: a size of
    // 4 would leave word 2 outside the next buffer, one of 0x1000000 would
    // go into the 3-byte length field as 0, and a size that grows on every
    // read would read for ever.
    if (reported < kMinimumSize || reported > kMaximumSize || reads >= kMaximumReads) {
      m_buffer.clear();
      m_request.buffer = nullptr;
      return false;
    }
    first = false;
    requested = reported;
    if (!ReadOnce(device, requested)) return false;
  }
}
