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
constexpr std::uint32_t kBlockLength = 512;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kReadCapacity16 = 0x10;

}  // namespace

NvmeDrive::NvmeDrive(const nlohmann::json& d, std::string& error)
    : m_node("/dev/nvme0"), m_serialNumber("SIMNVME0001"), m_model("Corvex N100 NVMe"), m_firmware("N1.0") {
  (void)(Json::ReadText(d, "node", m_node, error) && Json::ReadText(d, "serialNumber", m_serialNumber, error) &&
         Json::ReadText(d, "model", m_model, error) && Json::ReadText(d, "firmware", m_firmware, error) &&
         Json::Read(d, "temperatureKelvin", m_temperature, error) &&
         Json::Read(d, "percentageUsed", m_percentageUsed, error) && Json::Read(d, "blocks", m_blocks, error) &&
         Json::ReadText(d, "pciAddress", m_pciAddress, error));
  if (error.empty() && m_blocks == 0) error = "\"blocks\": a drive holds at least one block";
  // The driver's nodes sit directly in /dev, named as its class entries.
  if (error.empty() && (m_node.rfind("/dev/", 0) != 0 || Name().empty() || m_node.find('/', 5) != std::string::npos))
    error = "\"node\": not a node directly in /dev: " + m_node;
}

std::string NvmeDrive::Name() const {
  const std::size_t slash = m_node.rfind('/');
  return slash == std::string::npos ? m_node : m_node.substr(slash + 1);
}

void NvmeDrive::AddFiles(VirtualFiles& files) const {
  const std::string directory = "/sys/class/nvme/" + Name() + "/";
  files.AddTextFile(directory + "serial", m_serialNumber + "\n");
  files.AddTextFile(directory + "model", m_model + "\n");
  files.AddTextFile(directory + "firmware_rev", m_firmware + "\n");
  files.AddTextFile(directory + "address", m_pciAddress + "\n");
  files.AddTextFile(directory + "device/vendor", "0x1e5c\n");
  files.AddTextFile(directory + "device/device", "0x0100\n");
  files.AddTextFile(directory + "device/subsystem_vendor", "0x1e5c\n");
  files.AddTextFile(directory + "device/subsystem_device", "0x4e10\n");
}

void NvmeDrive::ScsiCommand(ScsiExchange& exchange) const {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  const std::uint64_t last = m_blocks - 1;
  if (!cdb.empty() && cdb[0] == kReadCapacity10 && cdb.size() >= 10) {
    std::vector<std::uint8_t> reply(8, 0);
    Bytes::PutBig(reply.data(), 0, last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last, 4);
    Bytes::PutBig(reply.data(), 4, kBlockLength, 4);
    exchange.Reply(reply, reply.size());
  } else if (cdb.size() >= 16 && cdb[0] == kServiceActionIn16 && (cdb[1] & 0x1F) == kReadCapacity16) {
    std::vector<std::uint8_t> reply(32, 0);
    Bytes::PutBig(reply.data(), 0, last, 8);
    Bytes::PutBig(reply.data(), 8, kBlockLength, 4);
    exchange.Reply(reply, Bytes::GetBig(cdb.data(), 10, 4));
  } else {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
  }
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
