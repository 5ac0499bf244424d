// A saved topology with what the simulator derives where the file is
// silent written out, for tests that compare two saved states: a value a
// run writes out unchanged then equals its absence, and a derived value
// that moved shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/cache_config_layout.h"
#include "sim/controller_information.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/topology.h"

namespace qmvlk_test {

// The topology with what the simulator derives where the file is silent
// written out: where each logical drive lies (its drives and first
// block) and the cache shares the controller reports. A value a run
// writes out unchanged then compares equal to its absence, and a derived
// value that moved shows.
inline nlohmann::json Resolved(nlohmann::json topology) {
  Sim::Topology model;
  std::string error;
  if (!Sim::ParseTopology(topology.dump(), model, error)) return topology;
  for (std::size_t c = 0; c < model.controllers.size() && c < topology["controllers"].size(); ++c) {
    const Sim::Controller& controller = model.controllers[c];
    nlohmann::json& saved = topology["controllers"][c];
    for (std::size_t a = 0; a < controller.arrays.size() && saved.contains("arrays"); ++a) {
      const Sim::Array& array = controller.arrays[a];
      const std::vector<Sim::LogicalDriveExtent> extents = Sim::ExtentsOf(controller, array);
      for (std::size_t l = 0; l < extents.size(); ++l) {
        nlohmann::json& drive = saved["arrays"][a]["logicalDrives"][l];
        drive["dataOffset"] = extents[l].dataOffset;
        drive["dataDrives"] = Sim::DataDrivesOf(array, array.logicalDrives[l]);
      }
    }
    if (saved.contains("information") && saved["information"].contains("cache")) {
      const std::vector<std::uint8_t> status = Sim::BuildCacheConfigStatus(controller);
      nlohmann::json& cache = saved["information"]["cache"];
      cache["readCache"] = Sim::Bytes::Get16(status.data(), Sim::Cache::kReadCacheSize);
      cache["writeCache"] = Sim::Bytes::Get16(status.data(), Sim::Cache::kWriteCacheSize);
      cache["readPercent"] = status[Sim::Cache::kPercentRead];
      cache["writePercent"] = status[Sim::Cache::kPercentWrite];
    }
    // The controller counts the rekey requests it took by key type; all
    // but the whole controller's show on the unit they changed.
    if (saved.contains("information") && saved["information"].contains("encryption") &&
        saved["information"]["encryption"].contains("rekeys")) {
      nlohmann::json& counts = saved["information"]["encryption"]["rekeys"];
      for (const char* unitKey : {"2", "4", "8", "16"}) counts.erase(unitKey);
    }
  }
  return topology;
}

}  // namespace qmvlk_test
