// The topology loader: any text is refused with a reason or read into a
// model that writes back to a text that reads again to the same model, and
// whose adapters and enclosure processors build or are refused, never
// crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/enclosure_processors.h"
#include "sim/simulated_adapters.h"
#include "sim/topology.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Sim::Topology topology;
  std::string error;
  if (!Sim::ParseTopology(text, topology, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const Sim::Controller& controller : topology.controllers) {
    std::string fault;
    Sim::CheckEnclosureProcessors(controller, fault);
  }
  Sim::SimulatedAdapters adapters;
  std::string fault;
  adapters.Build(topology, fault);

  const std::string written = Sim::SerializeTopology(topology);
  Sim::Topology again;
  if (!Sim::ParseTopology(written, again, error)) std::abort();  // what was written reads back
  if (Sim::SerializeTopology(again) != written) std::abort();
  return 0;
}
