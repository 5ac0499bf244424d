// A scratch directory with one topology file in it, and the simulated port
// loaded from it; both go away with the fixture.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sim/simulated_platform.h"
#include "sim/tests/port_fixture.h"

namespace Sim::Testing {

// One controller with two drives and one logical drive; tests add to it
// through the json before loading.
inline nlohmann::json BaseTopology() {
  return nlohmann::json::parse(R"({
    "name": "test",
    "controllers": [{
      "driver": "qmra", "name": "qmra0", "model": "Corvex C400i", "slot": 2,
      "serialNumber": "CVXTEST0001", "firmwareVersion": "2.10", "firmwareBuild": 214,
      "driverVersion": "3.4.4-1",
      "pciIds": {"vendor": "0x1E5C", "device": "0x0400", "subsystemVendor": "0x1E5C", "subsystemDevice": "0x4001"},
      "pciLocation": {"domain": 0, "bus": 3, "device": 1, "function": 2},
      "limits": {"maxLogicalDrives": 64, "maxPhysicalDrives": 128, "maxDrivesPerLogicalDrive": 32},
      "enclosures": [{"port": "1I", "box": 1, "bays": 8}],
      "physicalDrives": [
        {"location": "1I:1:1", "number": 0, "serialNumber": "D1"},
        {"location": "1I:1:2", "number": 9, "serialNumber": "D2"}
      ],
      "arrays": [{"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"],
                  "logicalDrives": [{"number": 0, "raidLevel": "1", "sizeBlocks": 1000}]}]
    }]
  })");
}

class SimFixture : public PortFixture {
 protected:
  void WriteTopology(const nlohmann::json& topology) {
    std::ofstream out(m_topologyPath);
    out << topology.dump(2);
  }

  // Writes the topology and loads a port from it; fails the test when it
  // does not load.
  SimulatedPort& Load(const nlohmann::json& topology) {
    WriteTopology(topology);
    std::string error;
    m_port = SimulatedPort::Load(m_topologyPath, error);
    EXPECT_NE(m_port, nullptr) << error;
    if (!m_port) throw std::runtime_error(error);
    return *m_port;
  }

  // Opens the controller node read-write.
  int OpenNode(const std::string& node = "/dev/qmra0") {
    const int fd = m_port->Open(node, O_RDWR);
    EXPECT_GE(fd, 0) << node;
    return fd;
  }

  // The whole text of the file at path.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const std::string m_topologyPath = TopologyPath();
};

}  // namespace Sim::Testing
