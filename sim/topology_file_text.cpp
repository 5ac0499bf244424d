// The text a save writes (TopologyFileText, sim/topology.h): the topology
// in the shape of the file it was read from, as an edit of that file's text.
#include "sim/topology.h"
#include "sim/topology_derived_values.h"
#include "sim/topology_shape.h"
#include "sim/topology_text.h"

namespace Sim {

using nlohmann::json;

std::string TopologyFileText(const Topology& topology) {
  const json now = TopologyToJson(topology);
  if (topology.sourceText == nullptr) return now.dump(2) + "\n";
  const std::string& source = *topology.sourceText;
  Topology asRead;
  std::string error;
  nlohmann::ordered_json file = nlohmann::ordered_json::parse(source, nullptr, false);
  if (file.is_discarded() || !ParseTopology(source, asRead, error)) return now.dump(2) + "\n";
  nlohmann::ordered_json shaped = KeepFileShape(file, TopologyToJson(asRead), now);
  DropDerivedOffsets(shaped, asRead, topology);
  if (shaped == file) return source;
  PinDerivedNumbers(shaped, now);
  return EditTopologyText(source, file, shaped);
}

}  // namespace Sim
