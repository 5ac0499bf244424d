/*
 * Builds two ready-to-send admin commands: each constructor sets its opcode, namespace and cdw10
 * in the zeroed request, then has PointAt attach the object's own buffer.
 */
#include "command/nvme_commands.h"

#include <cstring>

namespace {

constexpr std::uint8_t kFill = 0x55;
constexpr std::uint8_t kIdentify = 0x06;
constexpr std::uint8_t kGetLogPage = 0x02;
constexpr std::uint32_t kControllerStructure = 1;
constexpr std::uint32_t kAllNamespaces = 0xFFFFFFFFu;
constexpr std::uint32_t kSmartHealthLog = 2;

// The command keeps only the raw address, so data must hold length bytes and outlive every send.
void PointAt(nvme_admin_cmd& command, std::uint8_t* data, std::uint32_t length) {
  std::memset(data, kFill, length);
  command.addr = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
  command.data_len = length;
  command.metadata = 0;
  command.metadata_len = 0;
}

}  // namespace

NVMEIdentifyController::NVMEIdentifyController() : m_data(kLength) {
  nvme_admin_cmd& command = m_request.command;
  command.opcode = kIdentify;
  command.nsid = 0;
  command.cdw10 = kControllerStructure;
  PointAt(command, m_data.get(), kLength);
  m_dataLength = kLength;
}

// With kLength 512, cdw10 comes to 0x007F0002: 512 / 4 - 1 = 127 (0x7F) above bit 16, page 2
// below.
NVMEGetLogPage::NVMEGetLogPage() : m_data(kLength) {
  nvme_admin_cmd& command = m_request.command;
  command.opcode = kGetLogPage;
  command.nsid = kAllNamespaces;
  // Number of dwords minus one in bits 31-16, the log page in bits 7-0.
  command.cdw10 = ((kLength / 4 - 1) << 16) | kSmartHealthLog;
  PointAt(command, m_data.get(), kLength);
  m_dataLength = kLength;
}
