#include "sim/simulated_adapters.h"

#include <algorithm>
#include <cerrno>

#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr unsigned long kNvmeAdminCommand = 0xC0484E41ul;
constexpr unsigned kFirstMinor = 200;
constexpr char kAacDevicePrefix[] = "/dev/aac-ctl";
constexpr std::size_t kCsmiHeaderReturnCode = 8;

std::string AacLink(std::size_t k) { return "/dev/aac" + std::to_string(k); }
std::string AacDevice(std::size_t k) { return kAacDevicePrefix + std::to_string(k); }

}  // namespace

void SimulatedAdapters::Build(const Topology& topology) {
  nlohmann::json description = nlohmann::json::object();
  for (const char* key : {"hostBusAdapters", "aacraidAdapters", "nvmeDrives", "csmiUnknownControllerReturnCode"})
    if (topology.extra.contains(key)) description[key] = topology.extra[key];
  const std::string text = description.dump();
  if (text == m_built && !m_built.empty()) return;
  m_built = text;
  m_hostBusAdapters.clear();
  m_aacraid.clear();
  m_nvme.clear();
  const nlohmann::json& unknown = description.value("csmiUnknownControllerReturnCode", nlohmann::json());
  m_answerUnknownController = unknown.is_number_unsigned();
  m_unknownControllerReturnCode = m_answerUnknownController ? unknown.get<std::uint32_t>() : 0;
  for (const auto& j : description.value("hostBusAdapters", nlohmann::json::array()))
    m_hostBusAdapters.push_back(std::make_unique<CsmiAdapter>(j));
  for (const auto& j : description.value("aacraidAdapters", nlohmann::json::array()))
    m_aacraid.push_back(std::make_unique<AacraidAdapter>(j));
  // The driver's files are examined in byte order of their names, and the
  // k-th of them is reached through /dev/aac<k>.
  std::sort(m_aacraid.begin(), m_aacraid.end(),
            [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
  for (const auto& j : description.value("nvmeDrives", nlohmann::json::array()))
    m_nvme.push_back(std::make_unique<NvmeDrive>(j));
}

void SimulatedAdapters::AddFiles(VirtualFiles& files) const {
  unsigned minor = kFirstMinor;
  if (!m_hostBusAdapters.empty()) files.AddDeviceNode(kCsmiControlNodePath, VirtualFiles::Kind::kCharacterDevice, minor++);
  for (std::size_t k = 0; k < m_aacraid.size(); ++k) {
    files.AddTextFile("/proc/scsi/aacraid/" + m_aacraid[k]->Name(), m_aacraid[k]->ProcText());
    files.AddDeviceNode(AacDevice(k), VirtualFiles::Kind::kCharacterDevice, minor++);
    files.AddLink(AacLink(k), "aac-ctl" + std::to_string(k));
  }
  for (const auto& drive : m_nvme) files.AddDeviceNode(drive->Node(), VirtualFiles::Kind::kCharacterDevice, minor++);
}

bool SimulatedAdapters::OwnsNode(const std::string& path) const {
  if (path == kCsmiControlNodePath) return !m_hostBusAdapters.empty();
  for (std::size_t k = 0; k < m_aacraid.size(); ++k)
    if (path == AacDevice(k)) return true;
  for (const auto& drive : m_nvme)
    if (drive->Node() == path) return true;
  return false;
}

CsmiAdapter* SimulatedAdapters::HostBusAdapter(std::uint32_t controllerNumber) {
  for (const auto& adapter : m_hostBusAdapters)
    if (adapter->ControllerNumber() == controllerNumber) return adapter.get();
  return nullptr;
}

int SimulatedAdapters::Ioctl(const std::string& node, unsigned long request, void* argument) {
  if (argument == nullptr) return -EFAULT;
  auto* bytes = static_cast<std::uint8_t*>(argument);
  if (node == kCsmiControlNodePath) {
    // The header's controller number picks the adapter; the driver knows
    // no other.
    CsmiAdapter* adapter = HostBusAdapter(Bytes::Get32(bytes, 0));
    if (adapter != nullptr) return adapter->Ioctl(request, bytes);
    if (!m_answerUnknownController) return -ENODEV;
    Bytes::Put32(bytes, kCsmiHeaderReturnCode, m_unknownControllerReturnCode);
    return 0;
  }
  for (std::size_t k = 0; k < m_aacraid.size(); ++k)
    if (node == AacDevice(k)) return m_aacraid[k]->Ioctl(request, bytes);
  for (const auto& drive : m_nvme)
    if (drive->Node() == node) return request == kNvmeAdminCommand ? drive->AdminCommand(bytes) : -ENOTTY;
  return -ENXIO;
}

}  // namespace Sim
