#include "command/host_access_commands.h"

#include <algorithm>
#include <cstring>

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"
#include "common/debug_log.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kAccessControlIn = 0x86;
constexpr std::uint8_t kAccessControlOut = 0x87;
constexpr std::uint8_t kReportAcl = 0x00;
constexpr std::uint8_t kHostModes = 0x18;
constexpr std::uint8_t kHostAttributes = 0x19;
constexpr std::size_t kAttributeEntrySize = 40;
constexpr std::size_t kModeEntrySize = 20;
constexpr std::size_t kAclEntrySize = 40;

void CopyKey(std::uint8_t* out, const std::string& key) {
  std::memcpy(out, key.data(), std::min<std::size_t>(key.size(), 8));
}

// Entries that follow the 8-byte header, as many as the reply's own count
// allows and the reply holds.
std::size_t EntriesWithin(std::size_t claimed, std::size_t entrySize, std::size_t received) {
  const std::size_t room = received > 8 ? (received - 8) / entrySize : 0;
  return std::min(claimed, room);
}

}  // namespace

void HostAccessCommand::BuildCdb(std::uint8_t operationCode, std::uint8_t serviceAction, bool withKey,
                                 std::uint32_t length) {
  std::memset(m_cdb, 0, sizeof m_cdb);
  m_cdb[0] = operationCode;
  m_cdb[1] = serviceAction;
  if (withKey) CopyKey(m_cdb + 2, m_key);
  BigEndian::Put32(m_cdb + 10, length);
}

bool HostAccessCommand::ReadReport(SCSIDevice& device, std::uint8_t serviceAction,
                                   std::vector<std::uint8_t>& reply) {
  const auto length = static_cast<std::uint32_t>(reply.size());
  BuildCdb(kAccessControlIn, serviceAction, true, length);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, reply.data(), length);
  const bool sent = ScsiCommand::Issue(device);
  m_request.buffer = nullptr;
  return sent;
}

bool SSP1ReportACL::Issue(SCSIDevice& device) {
  m_result->clear();
  std::vector<std::uint8_t> reply(kLength, 0);
  if (!ReadReport(device, kReportAcl, reply)) return false;
  Common::DebugLog::Printf("Data Buffer: ");
  *m_flag = reply[1] & 0x01;
  const std::size_t n = EntriesWithin(BigEndian::Get16(reply.data() + 2), kAclEntrySize, kLength);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = reply.data() + 8 + i * kAclEntrySize;
    AccessControlRecord record;
    std::memcpy(record.bytes, entry + 32, 8);
    std::memcpy(record.bytes + 8, entry + 24, 8);
    m_result->push_back(record);
  }
  return true;
}

bool ReportHostModes::Issue(SCSIDevice& device) {
  m_modes->clear();
  std::vector<std::uint8_t> reply(kLength, 0);
  if (!ReadReport(device, kHostModes, reply)) return false;
  *m_result = BigEndian::Get32(reply.data() + 4);
  const std::uint32_t length = BigEndian::Get32(reply.data());
  const std::size_t claimed = length >= 4 ? (length - 4) / kModeEntrySize : 0;
  const std::size_t n = EntriesWithin(claimed, kModeEntrySize, kLength);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = reply.data() + 8 + i * kModeEntrySize;
    const char* name = reinterpret_cast<const char*>(entry + 4);
    (*m_modes)[entry[0]] = std::string(name, strnlen(name, 16));
  }
  return true;
}

bool ReportHostAttributes::Issue(SCSIDevice& device) {
  m_attributes->clear();
  std::vector<std::uint8_t> reply(kLength, 0);
  if (!ReadReport(device, kHostAttributes, reply)) return false;
  *m_result = BigEndian::Get32(reply.data() + 4);
  const std::uint32_t length = BigEndian::Get32(reply.data());
  const std::size_t claimed = length >= 4 ? (length - 4) / kAttributeEntrySize : 0;
  const std::size_t n = std::min(EntriesWithin(claimed, kAttributeEntrySize, kLength), kMaxEntries);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = reply.data() + 8 + i * kAttributeEntrySize;
    HostAttributeRecord record;
    record.attribute0 = entry[0];
    record.attribute1 = entry[1];
    std::memcpy(record.hostName, entry + 8, sizeof record.hostName);
    std::memcpy(&record.value, entry + 32, 4);
    record.enabled = 0;
    m_attributes->push_back(record);
  }
  return true;
}

bool MaintainHostAttributes::Issue(SCSIDevice& device) {
  const std::size_t count = m_attributes->size();
  m_parameters.assign(28 + kAttributeEntrySize * count, 0);
  std::uint8_t* list = m_parameters.data();
  CopyKey(list + 4, m_key);
  CopyKey(list + 12, m_secondKey);
  BigEndian::Put32(list + 24, m_value);
  std::size_t i = 0;
  for (auto it = m_attributes->begin(); it != m_attributes->end() && i < kMaxEntries; ++it, ++i) {
    std::uint8_t* entry = list + 28 + i * kAttributeEntrySize;
    entry[0] = it->attribute0;
    entry[1] = it->enabled != 0 ? 0x80 : 0x00;
    std::memcpy(entry + 8, it->hostName, sizeof it->hostName);
  }
  const auto length = static_cast<std::uint32_t>(m_parameters.size());
  BuildCdb(kAccessControlOut, kHostAttributes, false, length);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, list, length);
  return ScsiCommand::Issue(device);
}
