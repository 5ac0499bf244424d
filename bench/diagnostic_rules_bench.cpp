// The diagnostic rules on the bundled large topology (8 controllers, 128
// drives each), started as the tool starts and with every controller
// selected so that its drives are discovered: the wall time of evaluating
// the rules of every device of the tree and of collecting their records,
// repeated, with the devices visited and the records made.
//
// Not a timed test; run it by hand:
//   build/<dir>/bench/diagnostic_rules_bench
//
// Measured in the sanitizer build on a shared machine (a test suite
// running beside it): 1961 devices, 151 ms a walk, 77 us a device, and no
// record: every device of the large topology is healthy. Most of the time
// is the attribute lookups of the rows that do not hold.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/session/application_layer.h"
#include "common/vector.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/device_finder.h"
#include "report/library/rules/diagnostic_messages.h"
#include "sal/sal_globals.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

std::size_t CountDevices(const Common::shared_ptr<Core::Device>& device) {
  std::size_t count = 1;
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    count += CountDevices(*it);
  return count;
}

void SelectEveryController() {
  Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& controller : found) {
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
    Common::vector<std::string> ids;
    ids.push_back(controller->GetUniqueId());
    VLKSAL::SelectDevices(ids);
  }
}

}  // namespace

int main() {
  char pattern[] = "/tmp/qmvlk_rules_bench_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const std::string copy = directory + "/topology.json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/large-8x128.json", copy);
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
  if (!port) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Interface::SysMod::Platform::Install(port);
  VLKSCL_PRIVATE::ApplicationLayer& layer = VLKSCL_PRIVATE::GetApplicationLayer();
  if (!layer.Initialize("qmvlkcli", false, false, error)) {
    std::fprintf(stderr, "start-up failed: %s\n", error.c_str());
    return 1;
  }
  SelectEveryController();
  const Common::shared_ptr<Core::Device> root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  const std::size_t devices = CountDevices(root);
  constexpr int kRounds = 20;
  std::size_t records = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    Common::vector<VLKSDL::ErrorReportDevice> collected;
    VLKSDL_PRIVATE::CollectDiagnosticMessages(root, collected);
    records = collected.size();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
  std::printf("rules of %zu devices: %.3f ms a walk (%.2f us a device), %zu records\n", devices, 1000.0 * seconds,
              1e6 * seconds / static_cast<double>(devices), records);
  layer.Shutdown();
  Interface::SysMod::Platform::Install(nullptr);
  port.reset();
  std::filesystem::remove_all(directory);
  return 0;
}
