/*
 * Keeps the host bus adapters, aacraid adapters and NVMe drives of the simulated machine and
 * routes ioctls to them by device node. Build creates them from the topology and remembers the
 * description text, so that a later call with the same text keeps the living objects and their
 * state. AddFiles, OwnsNode and Ioctl derive the node names from the same lists and have to agree
 * on them. StoreChanges goes the other way, writing device changes into the topology and renewing
 * the remembered text.
 */
#include "sim/simulated_adapters.h"

#include <algorithm>
#include <cerrno>

#include "sim/driver_ioctls.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/wire_formats.h"

namespace Sim {

namespace {

constexpr unsigned long kNvmeAdminCommand = 0xC0484E41ul;
constexpr unsigned kFirstMinor = 200;
constexpr char kAacDevicePrefix[] = "/dev/aac-ctl";
constexpr std::size_t kCsmiHeaderReturnCode = 8;

std::string AacLink(std::size_t k) { return "/dev/aac" + std::to_string(k); }
std::string AacDevice(std::size_t k) { return kAacDevicePrefix + std::to_string(k); }

}  // namespace

// A missing list is no error and leaves out empty. The adapter's constructor reports a bad entry
// through fault, and the first fault ends the build with the key and the entry's index, counted
// from 0, in the message. Entries built before it stay in out, which is why Build clears the lists
// on failure.
template <typename Adapter>
bool SimulatedAdapters::BuildList(const nlohmann::json& description, const char* key,
                                  std::vector<std::unique_ptr<Adapter>>& out, std::string& error) {
  const nlohmann::json* list = nullptr;
  if (!Json::ReadList(description, key, list, error)) return false;
  if (list == nullptr) return true;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& item = (*list)[i];
    std::string fault;
    if (!item.is_object()) {
      fault = "is not an object: " + Json::Describe(item);
    } else {
      auto adapter = std::make_unique<Adapter>(item, fault);
      if (fault.empty()) out.push_back(std::move(adapter));
    }
    if (!fault.empty()) {
      error = std::string("\"") + key + "\" entry " + std::to_string(i) + ": " + fault;
      return false;
    }
  }
  return true;
}

namespace {

// The part of the topology the adapters are built from.
nlohmann::json AdapterDescription(const Topology& topology) {
  nlohmann::json description = nlohmann::json::object();
  // An absent key is left out, not stored as null, so that adding or removing one changes the text
  // Build compares.
  for (const char* key : {"hostBusAdapters", "aacraidAdapters", "nvmeDrives", "csmiUnknownControllerReturnCode"})
    if (topology.extra.contains(key)) description[key] = topology.extra[key];
  return description;
}

}  // namespace

bool SimulatedAdapters::StoreChanges(Topology& topology) {
  if (m_hostBusAdapters.empty() || !m_error.empty()) return false;
  auto list = topology.extra.find("hostBusAdapters");
  // Adapters and entries are paired by position, which holds because the host bus adapters keep
  // the order of their list. A list of another length no longer matches them and is left alone.
  if (list == topology.extra.end() || !list->is_array() || list->size() != m_hostBusAdapters.size()) return false;
  bool stored = false;
  // The call stands to the left of the ||, so each adapter stores its changes even after an
  // earlier one has reported some.
  for (std::size_t i = 0; i < m_hostBusAdapters.size(); ++i)
    stored = m_hostBusAdapters[i]->StoreChanges((*list)[i]) || stored;
  // The adapters already run what was written: they are not built again.
  if (stored) m_built = AdapterDescription(topology).dump();
  return stored;
}

bool SimulatedAdapters::Build(const Topology& topology, std::string& error) {
  const nlohmann::json description = AdapterDescription(topology);
  const std::string text = description.dump();
  // An empty m_built means that nothing has been built yet, since even a description without keys
  // dumps as "{}". A description that failed is remembered with its reason and fails again without
  // another attempt.
  if (text == m_built && !m_built.empty()) {
    if (m_error.empty()) return true;
    error = m_error;
    return false;
  }
  m_built = text;
  m_error.clear();
  m_hostBusAdapters.clear();
  m_aacraid.clear();
  m_nvme.clear();
  // Presence is kept apart from the value, because a return code of 0 is an answer too.
  m_answerUnknownController = description.contains("csmiUnknownControllerReturnCode");
  m_unknownControllerReturnCode = 0;
  if (!Json::Read(description, "csmiUnknownControllerReturnCode", m_unknownControllerReturnCode, m_error) ||
      !BuildList(description, "hostBusAdapters", m_hostBusAdapters, m_error) ||
      !BuildList(description, "aacraidAdapters", m_aacraid, m_error) ||
      !BuildList(description, "nvmeDrives", m_nvme, m_error)) {
    // One bad list discards all three, so no half-built set of adapters is shown.
    m_hostBusAdapters.clear();
    m_aacraid.clear();
    m_nvme.clear();
    m_answerUnknownController = false;
    error = m_error;
    return false;
  }
  // The driver's files are examined in byte order of their names, and the
  // k-th of them is reached through /dev/aac<k>.
  std::sort(m_aacraid.begin(), m_aacraid.end(),
            [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
  return true;
}

// Minor numbers are handed out in the order of the calls. With one adapter of each kind the
// control node gets 200, the aacraid node 201, the NVMe node 202 and its namespace 203. Without
// host bus adapters the rest move down by one.
void SimulatedAdapters::AddFiles(VirtualFiles& files) const {
  unsigned minor = kFirstMinor;
  if (!m_hostBusAdapters.empty()) files.AddDeviceNode(kCsmiControlNodePath, VirtualFiles::Kind::kCharacterDevice, minor++);
  for (std::size_t k = 0; k < m_aacraid.size(); ++k) {
    files.AddTextFile("/proc/scsi/aacraid/" + m_aacraid[k]->Name(), m_aacraid[k]->ProcText());
    files.AddDeviceNode(AacDevice(k), VirtualFiles::Kind::kCharacterDevice, minor++);
    // The link's target is relative, so it resolves within /dev.
    files.AddLink(AacLink(k), "aac-ctl" + std::to_string(k));
  }
  for (const auto& drive : m_nvme) {
    files.AddDeviceNode(drive->Node(), VirtualFiles::Kind::kCharacterDevice, minor++);
    files.AddDeviceNode(drive->NamespaceNode(), VirtualFiles::Kind::kBlockDevice, minor++);
    drive->AddFiles(files);
  }
}

// Only the nodes themselves are matched, not the /dev/aac links. A path accepted here needs a
// branch in Ioctl, which otherwise ends in ENXIO.
bool SimulatedAdapters::OwnsNode(const std::string& path) const {
  if (path == kCsmiControlNodePath) return !m_hostBusAdapters.empty();
  for (std::size_t k = 0; k < m_aacraid.size(); ++k)
    if (path == AacDevice(k)) return true;
  for (const auto& drive : m_nvme)
    if (drive->Node() == path || drive->NamespaceNode() == path) return true;
  return false;
}

// If two adapters share a number, the first in the list answers.
CsmiAdapter* SimulatedAdapters::HostBusAdapter(std::uint32_t controllerNumber) {
  for (const auto& adapter : m_hostBusAdapters)
    if (adapter->ControllerNumber() == controllerNumber) return adapter.get();
  return nullptr;
}

// Failures come back as negative errno values. The null test stands first because the control
// node's branch reads the header before it knows the adapter.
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
  for (const auto& drive : m_nvme) {
    // The controller node takes admin commands and the namespace node SG_IO; any other request on
    // either gives ENOTTY.
    if (drive->Node() == node) return request == kNvmeAdminCommand ? drive->AdminCommand(bytes) : -ENOTTY;
    if (drive->NamespaceNode() == node) {
      if (request != Wire::kSgIo) return -ENOTTY;
      bool changed = false;
      return ServeSgIoHdr(node, bytes, [&](ScsiExchange& exchange) { drive->ScsiCommand(exchange); }, changed);
    }
  }
  return -ENXIO;
}

}  // namespace Sim
