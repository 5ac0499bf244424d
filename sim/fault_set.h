// The faults in force while the simulated platform runs: the topology's
// faults, each bound to the nodes it covers, with its firings counted down
// as they happen. The topology itself keeps the faults as written.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/fault.h"

namespace Sim {

class FaultSet {
 public:
  // Binds fault to nodes; a fault that names its node covers that one only.
  void Add(const Fault& fault, const std::vector<std::string>& nodes);

  // The first fault of the kind that covers node and still fires, spending
  // one firing; empty when none does.
  std::optional<Fault> TakeOpen(const std::string& node);
  std::optional<Fault> TakeIoctl(const std::string& node, unsigned long request);
  // A command to the controller itself: the faults that name no device and
  // aim at its opcode, command value and drive number.
  std::optional<Fault> TakeCommand(const std::string& node, Fault::Trigger trigger, std::uint8_t opcode,
                                   std::uint32_t commandValue, std::uint16_t driveNumber);
  // A SCSI command to a device behind the controller, known by any of
  // names (its location, its device number): the SCSI faults naming it.
  std::optional<Fault> TakeDeviceCommand(const std::string& node, std::uint8_t opcode,
                                         const std::vector<std::string>& names);
  // Whether any fault names a device (so that a command to a device needs
  // its names at all).
  bool NamesDevices();

 private:
  struct Bound {
    Fault fault;
    std::vector<std::string> nodes;
  };
  template <typename Match>
  std::optional<Fault> Take(const std::string& node, Match match);

  std::mutex m_mutex;
  std::vector<Bound> m_faults;
  // How many faults m_faults holds, read without the lock: a run without
  // faults takes no lock on every request to find none.
  std::atomic<std::size_t> m_count{0};
};

}  // namespace Sim
