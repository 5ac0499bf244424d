// Completing a topology just read from its file: what the file may leave
// out is filled in (controller names and nodes, drive numbers, the driver
// version), what it must not get wrong is checked (nodes, numbers and
// places used twice, lists naming no drive, values no field holds), and
// the drives that wait for a rescan are set aside.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/topology.h"

namespace Sim {

// Fills in what the topology may leave out and checks what it must not
// get wrong; run once after reading root into topology. False with a
// one-line reason in error.
bool CompleteTopology(const nlohmann::json& root, Topology& topology, std::string& error);

}  // namespace Sim
