// qmvlk-discovery: lists what adapter and device discovery finds on this
// machine, or on the simulated controllers that QMVLK_SIMULATION names:
// each storage adapter with its driver, slot, serial number, firmware and
// PCI location, and the logical and physical units behind each controller.
// A developer's view of the lowest layers, used by scripts/demo.sh.
#include <cstdio>
#include <string>

#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/physical_device_list.h"
#include "command/storage_adapter_iterator.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

std::string Field(const std::string& address, int index) {
  Core::SysMod::AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  return fields[index];
}

void ShowAdapter(const char* kind, const std::string& address) {
  using namespace Core::SysMod;
  std::printf("%s: driver %s, slot %s, serial number %s, firmware %s, PCI %s, node %s\n", kind,
              Field(address, kFieldDriverName).c_str(), Field(address, kFieldAdapterSlot).c_str(),
              Field(address, kFieldSerialNumber).c_str(), Field(address, kFieldFirmwareVersion).c_str(),
              Field(address, kFieldPciLocation).c_str(), Field(address, kFieldNodePath).c_str());
}

}  // namespace

int main() {
  // A topology that cannot be loaded is an error, not a machine without
  // adapters (the port has already said why).
  if (!Interface::SysMod::Platform::SimulationLoadError().empty()) return 1;
  StorageAdapterIterator adapters;
  const std::size_t count = adapters.m_controllers.size() + adapters.m_hostBusAdapters.size();
  std::printf("Storage adapters found: %zu\n", count);
  for (const std::string& address : adapters.m_controllers) {
    ShowAdapter("Controller", address);
    ConcreteSCSIDevice controller(address);
    LogicalDeviceList logical(controller);
    std::printf("   logical units: %zu\n", logical.m_byNumber.size());
    PhysicalDeviceList physical(controller);
    std::printf("   physical units: %u drives, %u SEPs, %u expanders\n",
                physical.Count(Core::SysMod::kKindCodePhysicalDrive), physical.Count(Core::SysMod::kKindCodeSep),
                physical.Count(Core::SysMod::kKindCodeExpander));
  }
  for (const std::string& address : adapters.m_hostBusAdapters) ShowAdapter("Host bus adapter", address);
  return 0;
}
