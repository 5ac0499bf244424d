// Discovery on the bundled large topology (8 controllers, 128 drives each)
// with the command cache off and on: adapters, then every controller's
// logical and physical unit lists, then the controller's own logical LUN
// report sent as a SCSI command through the read cache. The counters give
// what reached the simulated controllers per iteration, by SCSI operation
// code; with the cache on, every repeat is served from memory and the
// counts after the first iteration stay at zero.
//
//   build/<dir>/bench/discovery_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/lun_reports.h"
#include "command/physical_device_list.h"
#include "command/read_cache.h"
#include "command/storage_adapter_iterator.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReportLogical = 0xC2;
constexpr std::uint8_t kReportPhysical = 0xC3;

// A copy of the large topology in a scratch directory, installed as the
// process's port for the benchmark's lifetime.
class LargeTopology {
 public:
  LargeTopology() {
    char pattern[] = "/tmp/qmvlk_bench_XXXXXX";
    m_directory = ::mkdtemp(pattern);
    const std::string copy = m_directory + "/topology.json";
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/large-8x128.json", copy);
    std::string error;
    port = Sim::SimulatedPort::Load(copy, error);
    Interface::SysMod::Platform::Install(port);
  }
  ~LargeTopology() {
    Interface::SysMod::Platform::Install(nullptr);
    port.reset();
    std::filesystem::remove_all(m_directory);
  }
  LargeTopology(const LargeTopology&) = delete;
  LargeTopology& operator=(const LargeTopology&) = delete;
  std::shared_ptr<Sim::SimulatedPort> port;

 private:
  std::string m_directory;
};

void DiscoverEverything(benchmark::State& state) {
  StorageAdapterIterator adapters;
  std::size_t units = 0;
  for (const std::string& address : adapters.m_controllers) {
    ConcreteSCSIDevice controller(address);
    LogicalDeviceList logical(controller);
    PhysicalDeviceList physical(controller);
    ReportLogicalLunsEx report;
    report.Send(controller);
    units += logical.m_byNumber.size() + physical.Count(0);
  }
  if (units != 8 * (16 + 128)) state.SkipWithError("discovery found the wrong units");
}

// One topology for the process: the adapter lists of the first cached
// discovery live as long as the process, as do the cache states made then.
LargeTopology& Topology() {
  static LargeTopology* topology = new LargeTopology;
  return *topology;
}

void BM_DiscoveryLists(benchmark::State& state) {
  const bool cacheOn = state.range(0) != 0;
  LargeTopology& topology = Topology();
  if (!topology.port) {
    state.SkipWithError("the large topology did not load");
    return;
  }
  // The cache is switched on after a first discovery, as the program's
  // start-up does, and stays on: switching it off and on again would leave
  // the controllers without cache states for the rest of the process.
  if (cacheOn && !Interface::CommandMod::IsCommandCacheEnabled()) {
    DiscoverEverything(state);
    Interface::CommandMod::SetCommandCacheEnabled(true);
    Interface::CommandMod::SetDeviceCacheDefaultEnabled(true);
    DiscoverEverything(state);  // fills the cache
  }
  if (!cacheOn && Interface::CommandMod::IsCommandCacheEnabled()) {
    state.SkipWithError("run the uncached case first");
    return;
  }

  Sim::Counters& counters = topology.port->GetCounters();
  counters.Reset();
  for (auto _ : state) DiscoverEverything(state);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["report_logical_luns"] = static_cast<double>(counters.ScsiCommands(kReportLogical)) / iterations;
  state.counters["report_physical_luns"] = static_cast<double>(counters.ScsiCommands(kReportPhysical)) / iterations;
  state.counters["inquiry"] = static_cast<double>(counters.ScsiCommands(kInquiry)) / iterations;
  state.counters["controller_commands"] = static_cast<double>(counters.TotalCommands()) / iterations;
}

BENCHMARK(BM_DiscoveryLists)->ArgName("cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete &Topology();  // removes the scratch copy
  return 0;
}
