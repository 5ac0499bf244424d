// Naming every device of large-8x128.json, timed.
#include <chrono>
#include <cstdio>

#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::Handle;
using topology_names::TopologyReportNamesTest;
using topology_names::Walk;

// How long naming every device of the largest bundled topology takes.
TEST_F(TopologyReportNamesTest, LargeTopologyTiming) {
  const Handle root = Load("large-8x128.json");
  const auto start = std::chrono::steady_clock::now();
  std::size_t devices = 0;
  std::size_t named = 0;
  for (const Handle& device : Walk(root)) {
    ++devices;
    if (!VLKSDL_PRIVATE::GetReportDeviceName(device).empty()) ++named;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::printf("named %zu of %zu devices in %lld us\n", named, devices, static_cast<long long>(elapsed.count()));
  EXPECT_GT(named, 8u * 128u);
  ExpectNothingSent();
}

}  // namespace
