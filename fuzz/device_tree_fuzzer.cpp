// The device tree of a simulated machine whose answers the input changes.
// Each machine's tree is first built once with the simulator's own
// answers; a run takes a copy of it, re-enumerates one device's subtree
// (the module root's: the whole machine) with changed answers, and prints
// every device of that subtree in detail, as "show" reads what the
// re-enumeration published. So the readers of controllers, host bus
// adapters and the drives behind them (identify data, inquiry and VPD
// pages, capacities, drive logs), enclosures and their processors (SES
// pages), expanders, phys, ports, tape drives, external controllers,
// logical drives and arrays all meet answers a driver could give, and the
// printers meet what those readers made of them. Whatever comes back,
// nothing crashes, reads past an answer's end or leaks.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/session/hypervisor_host.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/words/cli_printer.h"
#include "command/read_cache.h"
#include "common/output_stream.h"
#include "core/device.h"
#include "core/mod_root.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mutating_port.h"
#include "operations/registration/registration_entry_points.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

struct Machine {
  std::shared_ptr<qmvlk_fuzz::MutatingPort> port;
  DevicePtr tree;
};

std::vector<Machine>& Machines() {
  static std::vector<Machine> machines;
  return machines;
}

// device and everything below it, depth first.
void Collect(const DevicePtr& device, std::vector<DevicePtr>& out) {
  out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Collect(*it, out);
}

// Each machine from a copy of a bundled topology, so that nothing the run
// does reaches the source tree; together they hold every kind of device.
void LoadMachines() {
  const std::string directory = "/tmp/qmvlk_fuzz_device_tree." + std::to_string(::getpid());
  std::filesystem::create_directories(directory);
  for (const char* name : {"showcase.json", "enclosures.json", "hba-enclosures.json", "logical-drive-states.json",
                           "physical-drive-states.json"}) {
    const std::string copy = directory + "/" + name;
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string error;
    std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
    if (!port) continue;
    Machine machine;
    machine.port = std::make_shared<qmvlk_fuzz::MutatingPort>(port);
    Interface::SysMod::Platform::Install(machine.port);
    machine.tree = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate everything;
    machine.tree->Reenumerate(everything);
    Interface::SysMod::Platform::Install(nullptr);
    Machines().push_back(std::move(machine));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The operations of the command line, in its order.
  Operations::RegisterConfigModOperations();
  Operations::RegisterDiagnosticModOperations();
  Operations::RegisterStorageModOperations();
  Interface::CommandMod::SetCommandCacheEnabled(false);
  gHypervisorMarkerFile = "/nonexistent/qmvlkcli_esx";
  LoadMachines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Machines().empty()) return 0;
  qmvlk_fuzz::FuzzInput input(data, size);
  Machine& machine = Machines()[input.Byte() % Machines().size()];
  const std::uint8_t which = input.Byte();
  machine.port->SetInput(&input);
  Interface::SysMod::Platform::Install(machine.port);
  {
    DevicePtr root = machine.tree->CloneTree();
    std::vector<DevicePtr> devices;
    Collect(root, devices);
    DevicePtr start = devices[which % devices.size()];

    Core::Device::ReenumeratePredicate everything;
    start->Reenumerate(everything);

    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CShowOp show(true, printer, false, false, false, true, false, false, false, false);
    devices.clear();
    Collect(start, devices);
    for (const DevicePtr& device : devices) {
      if (device == root) continue;
      Common::shared_ptr<Core::DeviceOperation> none;
      try {
        show.Perform(device, none);
      } catch (...) {
        // A device the show refuses is told as an error, which is fine.
      }
    }
  }
  machine.port->SetInput(nullptr);
  Interface::SysMod::Platform::Install(nullptr);
  return 0;
}
