#include "sim/nvme_drive.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

// The admin command record of the nvme driver's ioctl.
constexpr std::size_t kOpcode = 0;
constexpr std::size_t kNamespace = 4;
constexpr std::size_t kAddress = 24;
constexpr std::size_t kDataLength = 36;
constexpr std::size_t kCdw10 = 40;
constexpr std::size_t kResult = 68;
constexpr int kInvalidField = 0x0002;

}  // namespace

NvmeDrive::NvmeDrive(const nlohmann::json& d, std::string& error)
    : m_node("/dev/nvme0"), m_serialNumber("SIMNVME0001"), m_model("Corvex N100 NVMe"), m_firmware("N1.0") {
  (void)(Json::ReadText(d, "node", m_node, error) && Json::ReadText(d, "serialNumber", m_serialNumber, error) &&
         Json::ReadText(d, "model", m_model, error) && Json::ReadText(d, "firmware", m_firmware, error) &&
         Json::Read(d, "temperatureKelvin", m_temperature, error) &&
         Json::Read(d, "percentageUsed", m_percentageUsed, error));
}

int NvmeDrive::AdminCommand(std::uint8_t* c) {
  if (c == nullptr) return -EFAULT;
  const std::uint8_t opcode = c[kOpcode];
  const std::uint32_t length = Bytes::Get32(c, kDataLength);
  auto* data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(Bytes::Get64(c, kAddress)));
  if (length > 0 && data == nullptr) return -EFAULT;
  std::vector<std::uint8_t> reply;
  const std::uint32_t cdw10 = Bytes::Get32(c, kCdw10);
  if (opcode == 0x06 && (cdw10 & 0xFF) == 1) {
    reply.assign(4096, 0);
    Bytes::Put16(reply.data(), 0, 0x1E5C);
    Bytes::Put16(reply.data(), 2, 0x1E5C);
    Bytes::PutText(reply.data(), 4, 20, m_serialNumber, ' ');
    Bytes::PutText(reply.data(), 24, 40, m_model, ' ');
    Bytes::PutText(reply.data(), 64, 8, m_firmware, ' ');
  } else if (opcode == 0x02 && (cdw10 & 0xFF) == 2 && Bytes::Get32(c, kNamespace) == 0xFFFFFFFFu) {
    reply.assign(512, 0);
    Bytes::Put16(reply.data(), 1, m_temperature);
    reply[3] = 100;  // available spare
    reply[4] = 10;   // threshold
    reply[5] = m_percentageUsed;
  } else {
    return kInvalidField;
  }
  std::memcpy(data, reply.data(), std::min<std::size_t>(length, reply.size()));
  Bytes::Put32(c, kResult, 0);
  return 0;
}

}  // namespace Sim
