// The simulated platform: a Platform::Port that serves a topology file
// (JSON, see sim/topologies/) instead of the operating system. It answers
// /proc and /sys texts, device nodes and their ioctls, and behind each
// controller node a simulated Corvex controller.
#pragma once

#include <memory>
#include <string>

#include "sysmod/port/platform_port.h"

namespace Sim {

// Loads the topology at path. On failure returns null and sets error to a
// one-line reason.
std::shared_ptr<Interface::SysMod::Platform::Port> MakeSimulatedPort(const std::string& topologyPath,
                                                                     std::string& error);

}  // namespace Sim
