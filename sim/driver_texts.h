// The texts and binary files the drivers and the kernel show for the
// simulated controllers: the driver's per-controller file under
// /proc/driver/<driver>/, the kernel's PCI device list and each
// controller's PCI configuration space.
#pragma once

#include <string>

#include "sim/topology.h"

namespace Sim {

// The driver's file for one controller (or the topology's own text).
std::string DriverText(const Controller& controller);

// One line of /proc/bus/pci/devices for each controller.
std::string PciDevicesText(const Topology& topology);

// /proc/bus/pci/<bus>/<device>.<function>, or with the domain in front of
// the bus ("0001:03") outside domain 0.
std::string PciConfigPath(const Controller& controller);
// The first 256 bytes of the controller's configuration space.
std::string PciConfigSpace(const Controller& controller);

}  // namespace Sim
