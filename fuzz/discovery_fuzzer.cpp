// Adapter and device discovery over a simulated machine whose answers the
// input changes: /proc texts, identify and LUN-report structures, SCSI
// data and sense, CSMI buffers, aacraid FIBs and raw SRB replies, NVMe
// identify data. Whatever comes back, discovery ends without a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/physical_device_list.h"
#include "command/read_cache.h"
#include "command/storage_adapter_iterator.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mutating_port.h"
#include "sim/simulated_platform.h"
#include "sysmod/csmi_discovery.h"
#include "sysmod/physical_device_discovery.h"
#include "sysmod/port/platform_port.h"

namespace {

struct Machine {
  std::shared_ptr<qmvlk_fuzz::MutatingPort> port;
  Interface::CommandMod::AddressList controllers;
  Interface::CommandMod::AddressList hostBusAdapters;
};

std::vector<Machine>& Machines() {
  static std::vector<Machine> machines;
  return machines;
}

// Each machine from a copy of a bundled topology, so that nothing the run
// does reaches the source tree.
void LoadMachines() {
  const std::string directory = "/tmp/qmvlk_fuzz_discovery." + std::to_string(::getpid());
  std::filesystem::create_directories(directory);
  for (const char* name : {"hba-and-aacraid.json", "two-arrays.json", "two-controllers.json"}) {
    const std::string copy = directory + "/" + name;
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string error;
    std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
    if (!port) continue;
    // The adapters as found with the simulator's own answers; most runs
    // start from them, since probing for adapters costs most of a run.
    Machine machine;
    machine.port = std::make_shared<qmvlk_fuzz::MutatingPort>(port);
    Interface::SysMod::Platform::Install(machine.port);
    StorageAdapterIterator adapters;
    machine.controllers = adapters.m_controllers;
    machine.hostBusAdapters = adapters.m_hostBusAdapters;
    Interface::SysMod::Platform::Install(nullptr);
    Machines().push_back(std::move(machine));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LoadMachines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Machines().empty()) return 0;
  qmvlk_fuzz::FuzzInput input(data, size);
  const std::uint8_t first = input.Byte();
  Machine& machine = Machines()[first % Machines().size()];
  machine.port->SetInput(&input);
  Interface::SysMod::Platform::Install(machine.port);

  Interface::CommandMod::AddressList controllers = machine.controllers;
  Interface::CommandMod::AddressList hostBusAdapters = machine.hostBusAdapters;
  if ((first & 0xE0) == 0xE0) {  // one run in eight finds the adapters from changed answers
    StorageAdapterIterator adapters;
    controllers = adapters.m_controllers;
    hostBusAdapters = adapters.m_hostBusAdapters;
  }
  for (const std::string& address : controllers) {
    Interface::CommandMod::ClearControllerCache(address);
    ConcreteSCSIDevice controller(address);
    LogicalDeviceList logical(controller);
    PhysicalDeviceList physical(controller);
    Interface::CommandMod::ClearControllerCache(address);
  }
  for (const std::string& address : hostBusAdapters) {
    Core::SysMod::DeviceAddressLists lists;
    Core::SysMod::DiscoverCSMIPhysicalDevices(address, lists);
    Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, lists);
  }

  machine.port->SetInput(nullptr);
  Interface::SysMod::Platform::Install(nullptr);
  return 0;
}
