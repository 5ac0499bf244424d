/*
 * Keeps the list of injected faults and answers, for one open, ioctl or command at a time, whether
 * one of them strikes. Each public Take method supplies a test for its own trigger, and the shared
 * Take scans the list in the order the faults were added. Firings are spent under the mutex, so
 * two threads cannot both use up the same one.
 */
#include "sim/fault_set.h"

#include <algorithm>

namespace Sim {

void FaultSet::Add(const Fault& fault, const std::vector<std::string>& nodes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Bound bound{fault, {}};
  if (!fault.node.empty())
    bound.nodes.push_back(fault.node);
  else
    bound.nodes = nodes;
  m_faults.push_back(std::move(bound));
  // Stored after the push and with the lock still held, so a nonzero count read without the lock
  // leads to a locked scan of a complete list.
  m_count.store(m_faults.size(), std::memory_order_release);
}

template <typename Match>
std::optional<Fault> FaultSet::Take(const std::string& node, Match match) {
  if (m_count.load(std::memory_order_acquire) == 0) return std::nullopt;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (Bound& bound : m_faults) {
    if (std::find(bound.nodes.begin(), bound.nodes.end(), node) == bound.nodes.end()) continue;
    if (!match(bound.fault)) continue;
    // A matching fault that does not fire does not end the scan, so a later one on the same node
    // can still strike. The caller gets a copy, taken after this firing was counted.
    if (bound.fault.Fire()) return bound.fault;
  }
  return std::nullopt;
}

std::optional<Fault> FaultSet::TakeOpen(const std::string& node) {
  return Take(node, [](const Fault& f) { return f.trigger == Fault::Trigger::kOpen; });
}

std::optional<Fault> FaultSet::TakeIoctl(const std::string& node, unsigned long request) {
  return Take(node, [request](const Fault& f) { return f.trigger == Fault::Trigger::kIoctl && f.ioctlRequest == request; });
}

std::optional<Fault> FaultSet::TakeCommand(const std::string& node, Fault::Trigger trigger, std::uint8_t opcode,
                                           std::uint32_t commandValue, std::uint16_t driveNumber) {
  return Take(node, [=](const Fault& f) {
    return f.trigger == trigger && f.device.empty() && f.Matches(opcode, commandValue, driveNumber);
  });
}

std::optional<Fault> FaultSet::TakeDeviceCommand(const std::string& node, std::uint8_t opcode,
                                                 const std::vector<std::string>& names) {
  return Take(node, [opcode, &names](const Fault& f) {
    return f.trigger == Fault::Trigger::kScsiCommand && !f.device.empty() &&
           std::find(names.begin(), names.end(), f.device) != names.end() && (f.opcode < 0 || f.opcode == opcode);
  });
}

bool FaultSet::NamesDevices() {
  if (m_count.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Bound& bound : m_faults)
    if (!bound.fault.device.empty()) return true;
  return false;
}

}  // namespace Sim
