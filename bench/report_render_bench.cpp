// Rendering a large report: the HTML body, XML and text of a report tree
// with 100,000 members (ten controllers, each with ten sections of 1,000
// members, one member table of 10 rows per section).

#include <benchmark/benchmark.h>

#include <string>

#include "common/output_stream.h"
#include "report/tree/property.h"
#include "report/tree/property_factory.h"

namespace {

using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Attaches the node before it has any attributes. Callers fill it in through the returned pointer,
// so the parent must hold that same node.
PropertyPtr Child(const PropertyPtr& parent, const char* name) {
  PropertyPtr child = PropertyFactory::Create(name);
  parent->AddChild(child);
  return child;
}

// Returns nothing: the finished tree is reached afterwards through PropertyFactory's root.
void BuildLargeReport() {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  PropertyPtr item = Child(root, "MetaProperty");
  item->SetAttribute("id", "Time Generated");
  item->SetAttribute("value", "Tuesday May 14, 2024 at 10:42:07");
  for (int c = 0; c < 10; ++c) {
    PropertyPtr device = Child(root, "Device");
    device->SetAttribute("id", "CTRL" + std::to_string(c));
    device->SetAttribute("marketingName", "Corvex RX-840 in Slot " + std::to_string(c));
    device->SetAttribute("deviceType", "ArrayController");
    for (int s = 0; s < 10; ++s) {
      PropertyPtr section = Child(device, "MetaStructure");
      section->SetAttribute("id", "Section " + std::to_string(s));
      for (int m = 0; m < 1000; ++m) {
        PropertyPtr member = Child(section, "MetaProperty");
        member->SetAttribute("id", "Member " + std::to_string(m));
        // Puts &, < and > in every value so that the markup formats have characters to escape; m =
        // 2 gives "Value & <15838>".
        member->SetAttribute("value", "Value & <" + std::to_string(m * 7919) + ">");
      }
      PropertyPtr table = Child(section, "MetaPropertyStructure");
      table->SetAttribute("id", "Drive Map");
      // Over the 100 sections these tables add 1,000 rows with one Bay member each, on top of the
      // 100,000 plain members.
      for (int r = 0; r < 10; ++r) {
        PropertyPtr row = Child(table, "Row");
        PropertyPtr bay = Child(row, "MetaProperty");
        bay->SetAttribute("id", "Bay");
        bay->SetAttribute("value", std::to_string(r));
      }
    }
  }
}

void BM_RenderLargeReport(benchmark::State& state) {
  // Stays outside the timed loop, so only rendering is measured, and must come before the
  // GetRoot("") call that fetches the tree.
  BuildLargeReport();
  const int format = static_cast<int>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh buffer each iteration keeps bytes at the size of one rendering, not a running total.
    Common::OutputStreamToBuffer out;
    PropertyFactory::GetRoot("")->Write(out, format, false, 0);
    bytes = out.getBuffer().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
// Each Arg reaches Write as its format number through state.range(0), giving three separately
// timed cases.
BENCHMARK(BM_RenderLargeReport)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
