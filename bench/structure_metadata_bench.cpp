// The cost of the controller structure registry: registering the 112
// layouts at start-up (once per process, so timed once), the static memory
// of the two tables, and formatting every member of PHYSICAL_DRIVE_STATUS
// once (each member found by name through the registry's indexes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace {

void BM_RegisterLayouts(benchmark::State& state) {
  for (auto _ : state) RegisterControllerStructureLayouts();
  std::uint32_t structures = 0;
  std::uint32_t members = 0;
  GetStructureInstances(structures);
  GetMemberInstances(members);
  state.counters["structures"] = structures;
  state.counters["members"] = members;
  state.counters["table_bytes"] =
      static_cast<double>(sizeof(StructureInstance) * kMaxStructureInstances +
                          sizeof(MemberInstance) * kMaxMemberInstances);
}
BENCHMARK(BM_RegisterLayouts)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FormatPhysicalDriveStatus(benchmark::State& state) {
  RegisterStandardTypeProxies();
  std::vector<unsigned char> buffer(2560, 0x5A);
  const StructureHandle handle = FindStructure("PHYSICAL_DRIVE_STATUS", buffer.data());
  std::vector<const char*> names;
  for (const char* name : GetStructureMembers(handle)) names.push_back(name);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const char* name : GetStructureMembers(handle)) {
      const std::string text = FormatStructureMember(handle, name);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.counters["members"] = static_cast<double>(names.size());
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatPhysicalDriveStatus)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
