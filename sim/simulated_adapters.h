// The adapters of the simulated machine that are not Corvex controllers:
// SAS host bus adapters on the CSMI control node, aacraid adapters and
// NVMe drives, read from the topology's "hostBusAdapters",
// "aacraidAdapters" and "nvmeDrives" lists. The port hands them the nodes
// they own and the files they show. The optional number
// "csmiUnknownControllerReturnCode" makes the CSMI control node answer a
// controller number no adapter has the way some drivers do: the ioctl
// succeeds and the header carries that return code (without it the ioctl
// fails with ENODEV).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/aacraid_adapter.h"
#include "sim/csmi_adapter.h"
#include "sim/nvme_drive.h"
#include "sim/topology.h"
#include "sim/virtual_files.h"

namespace Sim {

inline constexpr char kCsmiControlNodePath[] = "/dev/mpt2ctl";

class SimulatedAdapters {
 public:
  // Builds the adapters from the topology; adapters of an unchanged
  // description are kept, with what their drives have stored. False with
  // a reason ("<key> ...") when a description is not of its form; the
  // adapters are then left out.
  bool Build(const Topology& topology, std::string& error);
  // Device nodes, /proc/scsi/aacraid texts and /dev/aac links.
  void AddFiles(VirtualFiles& files) const;

  bool OwnsNode(const std::string& path) const;
  int Ioctl(const std::string& node, unsigned long request, void* argument);
  // Writes what the adapters' devices changed (an enclosure processor's
  // new firmware revision) into the topology's adapter entries, keeping
  // the adapters as they are; true when anything was written.
  bool StoreChanges(Topology& topology);

  CsmiAdapter* HostBusAdapter(std::uint32_t controllerNumber);

 private:
  template <typename Adapter>
  static bool BuildList(const nlohmann::json& description, const char* key,
                        std::vector<std::unique_ptr<Adapter>>& out, std::string& error);

  std::string m_built;  // the description the adapters were built from
  bool m_answerUnknownController = false;
  std::uint32_t m_unknownControllerReturnCode = 0;
  std::string m_error;  // why it could not be built
  std::vector<std::unique_ptr<CsmiAdapter>> m_hostBusAdapters;
  std::vector<std::unique_ptr<AacraidAdapter>> m_aacraid;  // in /dev/aac order
  std::vector<std::unique_ptr<NvmeDrive>> m_nvme;
};

}  // namespace Sim
